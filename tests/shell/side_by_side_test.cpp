// Front ends of one user side by side: each run keeps its work files in a
// private folder of its own, so two batch runs translating different
// documents at once each emboss their own braille, and a dead run's
// folder goes with the next start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/shell/shell_fixture.h"

using namespace shelltest;

namespace {

// The embosser is a file named relative to each run's own folder.
constexpr const char* DEVICE = "emboss.brf";
constexpr int ROUNDS = 5;

TEST(SideBySide, TwoBatchRunsAtOnceEachEmbossTheirOwnDocument) {
  shell_run s;
  s.emboss_to(DEVICE);
  const struct {
    const char* folder;
    const char* text;
    const char* braille;  // what its braille holds, and the other's lacks
  } docs[] = {{"a", "Alpha document here.", ",ALPHA"}, {"b", "Bravo paper there.", ",BRAVO"}};
  for (const auto& d : docs) {
    ASSERT_EQ(mkdir(s.path(d.folder).c_str(), 0755), 0);
    s.document(std::string(d.folder) + "/DOC.WP", wpt::wp_body().text(d.text).byte(0x0A));
  }
  for (int round = 0; round < ROUNDS; ++round) {
    for (const auto& d : docs) std::remove(s.path(std::string(d.folder) + "/" + DEVICE).c_str());
    auto results = s.run_together({{"a", {"/braille", "DOC.WP"}}, {"b", {"/braille", "DOC.WP"}}});
    for (size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(std::string(docs[i].folder) + " round " + std::to_string(round));
      EXPECT_EQ(results[i].status, 0) << results[i].stderr_text;
      std::string brf = s.read(std::string(docs[i].folder) + "/" + DEVICE);
      EXPECT_NE(brf.find(docs[i].braille), std::string::npos) << brf;
      EXPECT_EQ(brf.find(docs[1 - i].braille), std::string::npos) << brf;
    }
    EXPECT_TRUE(s.run_folders().empty()) << "a run left its work folder";
  }
}

// A run killed outright leaves its folder; the next start removes it, and
// only it: another user's name pattern look-alike, or one of a live run,
// stays.
TEST(SideBySide, TheFolderOfADeadRunGoesWithTheNextStart) {
  shell_run s;
  // A folder of this name pattern whose owner mark names a process that is
  // gone (a child reaped at once), and one whose owner is alive (this test).
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  struct planted {
    const char* name;
    long owner;
    bool removed;
  } folders[] = {{"trvDEAD01", gone, true},
                 {"trvALIVE1", static_cast<long>(getpid()), false},
                 {"trvNOMARK", 0, false}};
  for (const planted& f : folders) {
    ASSERT_EQ(mkdir(s.path(f.name).c_str(), 0700), 0);
    std::string mark = s.path(std::string(f.name) + "/OWNER.PID");
    if (f.owner) {
      FILE* out = std::fopen(mark.c_str(), "w");
      ASSERT_NE(out, nullptr);
      std::fprintf(out, "%ld\n", f.owner);
      std::fclose(out);
    }
    FILE* left = std::fopen(s.path(std::string(f.name) + "/QLTMP000.$$$").c_str(), "w");
    ASSERT_NE(left, nullptr);
    std::fclose(left);
  }
  s.run({}, "");
  for (const planted& f : folders) EXPECT_EQ(s.exists(f.name), !f.removed) << f.name;
}

// Whether process pid has ended (gone, or a zombie nobody reaps yet).
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t paren = text.rfind(')');
  return text.empty() ||
         (paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'Z');
}

// A front end killed outright takes its running step with it: the step
// gets SIGTERM from the system when its parent dies, never running on as
// an orphan.
TEST(SideBySide, AStepEndsWithTheFrontEndKilledOutright) {
  constexpr int WAIT_TENTHS = 300;  // far longer than a step needs to see its parent go
  shell_run s;
  s.emboss_to(DEVICE);
  std::string doc = s.document("DOC.WP", wpt::wp_body().text("Some text.").byte(0x0A));
  const std::string pid_file = s.path("step.pid");
  s.fake_program("wpxin", "echo $$ > \"" + pid_file + ".new\"; mv \"" + pid_file + ".new\" \"" +
                              pid_file + "\"\nexec sleep 120\n");
  s.save_record();
  pid_t front = s.launch({"/braille", doc}, "", false, "", "k");
  std::string text;
  for (int i = 0; i < WAIT_TENTHS && text.empty(); ++i) {
    usleep(100 * 1000);
    text = s.read("step.pid");
  }
  ASSERT_FALSE(text.empty()) << "the step never started";
  pid_t step = static_cast<pid_t>(std::stol(text));
  ASSERT_FALSE(ended(step));
  kill(front, SIGKILL);
  s.collect(front, "k");
  bool gone = false;
  for (int i = 0; i < WAIT_TENTHS && !gone; ++i) {
    gone = ended(step);
    if (!gone) usleep(100 * 1000);
  }
  EXPECT_TRUE(gone) << "the step runs on as an orphan";
  if (!gone) kill(step, SIGKILL);
  // Its folder is left to the next start, which removes it.
  EXPECT_EQ(s.run_folders().size(), 1u);
  s.run({}, "");
  EXPECT_TRUE(s.run_folders().empty());
}

}  // namespace
