// trvwp in tmux while the terminal shrinks below 80x25 and grows back: the
// program says what it needs, keeps running, and comes back with the same
// window, cursor and keys.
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

class FaultResize : public testing::Test {
 protected:
  void SetUp() override {
    if (output_of("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    socket_ = "resizetest" + std::to_string(getpid());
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
  void resize(int width, int height) const {
    output_of(tmux("resize-window -x " + std::to_string(width) + " -y " + std::to_string(height)));
  }
  template <typename F>
  bool eventually(F condition) const {
    for (int i = 0; i < 100; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  bool shows(const std::string& text) const {
    return eventually([&] { return screen().find(text) != std::string::npos; });
  }
  bool cursor_at(const std::string& where) const {
    return eventually([&] { return cursor() == where; });
  }
  std::string socket_;
};

TEST_F(FaultResize, BelowEightyByTwentyFiveAndBack) {
  shelltest::shell_run s;
  s.save_record();
  std::string command = "env TERM=tmux-256color TRVSPEC=" TRV_SOURCE_DIR "/data/ TRVTEMP=" +
                        s.dir.path + "/ PATH=" TRV_BIN_DIR ":/usr/bin:/bin trvwp " TRV_SAMPLES_DIR
                        "/SJAANTJE.WP";
  ASSERT_EQ(std::system(tmux("new-session -d -x 80 -y 25 -c " + s.dir.path + " '" + command + "'").c_str()), 0);
  ASSERT_TRUE(shows("Document Name: (not given)")) << screen();
  send("Down");
  EXPECT_TRUE(cursor_at("2,14")) << cursor();

  const struct { int width, height; } small[] = {{79, 25}, {80, 24}, {60, 20}};
  for (const auto& size : small) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    resize(size.width, size.height);
    EXPECT_TRUE(shows("at least 80 columns")) << screen();
    resize(80, 25);
    EXPECT_TRUE(shows("Document Name: (not given)")) << screen();
    EXPECT_TRUE(shows("Sluwe Sjaantje sloeg de slome slager")) << screen();
    EXPECT_TRUE(eventually([&] { return screen().find("at least 80 columns") == std::string::npos; }))
        << screen();
    EXPECT_TRUE(cursor_at("2,14")) << cursor() << "\n" << screen();
  }
  // Larger than needed is fine too: the 80x25 screen stays in the corner.
  resize(100, 30);
  EXPECT_TRUE(shows("Document Name: (not given)")) << screen();
  resize(80, 25);
  // The keys still reach the program: the menu opens and Quit ends it.
  send("Down");
  EXPECT_TRUE(cursor_at("2,16")) << cursor();   // past the type line to the status line
  send("M-f");
  ASSERT_TRUE(shows("Translate to braille file")) << screen();
  send("Escape");
  send("M-f");
  ASSERT_TRUE(shows("Quit")) << screen();
  send("q");
  EXPECT_TRUE(eventually([&] { return output_of(tmux("list-sessions") + " 2>/dev/null").empty(); }));
}

}  // namespace
