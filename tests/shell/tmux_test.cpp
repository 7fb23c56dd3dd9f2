// trvwp on the terminal backend inside tmux, as a user meets it: open the
// sample, read the window line by line, translate it to a named braille
// file through the menu, read the outcome, quit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/shell/shell_fixture.h"

namespace {

std::string output_of(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

class ShellTmux : public testing::Test {
 protected:
  void SetUp() override {
    if (output_of("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    socket_ = "shelltest" + std::to_string(getpid());
  }
  void TearDown() override { output_of(tmux("kill-server") + " 2>/dev/null"); }
  std::string tmux(const std::string& args) const {
    return "tmux -L " + socket_ + " -f /dev/null " + args;
  }
  std::string screen() const { return output_of(tmux("capture-pane -p") + " 2>/dev/null"); }
  std::string cursor() const {
    std::string c = output_of(tmux("display -p '#{cursor_x},#{cursor_y}'"));
    return c.substr(0, c.find('\n'));
  }
  void send(const std::string& keys) const { output_of(tmux("send-keys " + keys)); }
  // Polls until the condition holds or about `tenths` tenths of a second pass.
  template <typename F>
  bool eventually(F condition, int tenths = 100) const {
    for (int i = 0; i < tenths; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  bool shows(const std::string& text, int tenths = 100) const {
    return eventually([&] { return screen().find(text) != std::string::npos; }, tenths);
  }
  bool cursor_at(const std::string& where) const {
    return eventually([&] { return cursor() == where; });
  }
  std::string socket_;
};

TEST_F(ShellTmux, ReadTranslateAndQuitOnTheTerminal) {
  shelltest::shell_run s;
  s.save_record();
  std::string command = "env TERM=tmux-256color TRVSPEC=" TRV_SOURCE_DIR "/data/ TRVTEMP=" +
                        s.dir.path + "/ PATH=" TRV_BIN_DIR ":/usr/bin:/bin trvwp " TRV_SAMPLES_DIR
                        "/SJAANTJE.WP";
  ASSERT_EQ(std::system(tmux("new-session -d -x 80 -y 25 -c " + s.dir.path + " '" + command + "'").c_str()), 0);
  ASSERT_TRUE(shows("Document Name: (not given)")) << screen();
  EXPECT_TRUE(shows("Sluwe Sjaantje sloeg de slome slager"));
  // The terminal cursor sits on the name line and follows the reading line.
  EXPECT_TRUE(cursor_at("2,13")) << cursor();
  send("Down");
  EXPECT_TRUE(cursor_at("2,14")) << cursor();
  send("Down Down");
  EXPECT_TRUE(cursor_at("2,17")) << cursor();
  // File menu, Translate; the name field takes the typed name.
  send("M-f");
  ASSERT_TRUE(shows("Translate to braille file")) << screen();
  send("t");
  ASSERT_TRUE(shows("File name:")) << screen();
  send("-l sample.brf");
  send("Enter");
  // The sample has no font names: the job ends with that warning shown.
  ASSERT_TRUE(shows("Finished with warnings", 300)) << screen();
  EXPECT_TRUE(shows("no font names")) << screen();
  EXPECT_TRUE(cursor_at("2,17")) << cursor() << "\n" << screen();
  std::string brf = s.read("sample.brf");
  EXPECT_NE(brf.find(",SLUWE ,SJAANTJE"), std::string::npos) << brf;
  EXPECT_NE(brf.find("\r\n"), std::string::npos);
  send("Up Up Up");
  EXPECT_TRUE(cursor_at("2,13")) << cursor();
  // Quit ends the program and with it the session.
  send("M-f");
  ASSERT_TRUE(shows("Quit")) << screen();
  send("q");
  EXPECT_TRUE(eventually([&] { return output_of(tmux("list-sessions") + " 2>/dev/null").empty(); }));
  EXPECT_FALSE(s.exists("STDERR.TXT"));
}

TEST_F(ShellTmux, LibraryTextsOutliveTheScreen) {
  // "?" makes the library print the program's description and end it while
  // the screen is up; the text must be readable once the terminal is back.
  std::string command = "env TERM=tmux-256color TRVSPEC=" TRV_SOURCE_DIR "/data/ " TRV_BIN_DIR
                        "/trvwp ?; echo status $?; sleep 30";
  ASSERT_EQ(std::system(tmux("new-session -d -x 80 -y 25 '" + command + "'").c_str()), 0);
  ASSERT_TRUE(shows("status 0")) << screen();
  EXPECT_TRUE(shows("trvwp turns WordPerfect 5.0 and 5.1 documents into braille")) << screen();
}

}  // namespace
