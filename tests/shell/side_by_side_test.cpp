// Front ends of one user side by side: each run keeps its work files in a
// private folder of its own, so two batch runs translating different
// documents at once each emboss their own braille, and a dead run's
// folder goes with the next start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
