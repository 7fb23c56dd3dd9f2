// Outputs written beside their target and put in its place only when whole.
#include "platform/host_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/common/spine_support.h"

namespace {

size_t files_in(const std::string& dir) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file() ? 1 : 0;
  return n;
}

TEST(host_output, TheTargetChangesOnlyWhenTheOutputIsWhole) {
  scratch_dir dir;
  dir.write("Good.BRF", "old braille");
  ::chmod(dir.file("Good.BRF").c_str(), 0640);

  // Written in text mode: the old file stays whole until the commit, then
  // holds the new text.
  host_output out;
  FILE* f = host_output_open(out, dir.file("Good.BRF").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("new\n", f);
  EXPECT_EQ(dir.read("Good.BRF"), "old braille");
  ASSERT_EQ(host_output_commit(out), 0);
  EXPECT_EQ(dir.read("Good.BRF"), "new\r\n");
  struct stat st;
  ASSERT_EQ(::stat(dir.file("Good.BRF").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the file keeps its permissions";
  EXPECT_EQ(files_in(dir.path), 1u);

  // A discarded output leaves the old file and nothing beside it.
  f = host_output_open(out, dir.file("Good.BRF").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("half", f);
  host_output_discard(out);
  EXPECT_EQ(dir.read("Good.BRF"), "new\r\n");
  EXPECT_EQ(files_in(dir.path), 1u);

  // A folder that does not exist: nothing is made.
  EXPECT_EQ(host_output_open(out, dir.file("no/x.brf").c_str(), "wb"), nullptr);
}

// A new output among the work files is the user's alone whatever the
// umask; elsewhere it takes the umask's mode, and an existing one keeps its own.
TEST(host_output, NewFilesInThePrivateFolderAreTheUsersAlone) {
  scratch_dir dir;
  ASSERT_EQ(::mkdir(dir.file("work").c_str(), 0700), 0);
  dir.write("work/old.brf", "old");
  ::chmod(dir.file("work/old.brf").c_str(), 0640);
  host_output_private_folder(dir.file("work").c_str());
  mode_t old_mask = ::umask(0);
  for (const char* name : {"work/new.brf", "work/old.brf", "user.brf"}) {
    host_output out;
    ASSERT_NE(host_output_open(out, dir.file(name).c_str(), "wb"), nullptr) << name;
    ASSERT_EQ(host_output_commit(out), 0) << name;
  }
  ::umask(old_mask);
  host_output_private_folder(nullptr);
  struct mode_case {
    const char* name;
    mode_t mode;
  };
  for (const mode_case& c :
       {mode_case{"work/new.brf", 0600}, mode_case{"work/old.brf", 0640}, mode_case{"user.brf", 0666}}) {
    struct stat st;
    ASSERT_EQ(::stat(dir.file(c.name).c_str(), &st), 0) << c.name;
    EXPECT_EQ(st.st_mode & 0777, c.mode) << c.name;
  }
}

// A name of up to the file system's 255 bytes is written: the temporary
// file beside it takes as much of the name as fits.
TEST(host_output, NamesUpToTheLimitAreWritten) {
  scratch_dir dir;
  for (size_t length : {243u, 244u, 250u, 255u}) {
    std::string name(length, 'n');
    host_output out;
    FILE* f = host_output_open(out, dir.file(name).c_str(), "wb");
    ASSERT_NE(f, nullptr) << length;
    std::fputs("braille", f);
    ASSERT_EQ(host_output_commit(out), 0) << length;
    EXPECT_EQ(dir.read(name), "braille") << length;
  }
  EXPECT_EQ(files_in(dir.path), 4u);
}

// Reading finds a file whatever its letter case; an output must not land on
// a file that only matches so, or a name given for a new file would write
// over another one.
TEST(host_output, ANameMatchingAnotherFileOnlyByCaseIsRefused) {
  scratch_dir dir;
  dir.write("Good.BRF", "old braille");
  host_output out;
  errno = 0;
  EXPECT_EQ(host_output_open(out, dir.file("good.brf").c_str(), "wb"), nullptr);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(out.case_clash, dir.file("Good.BRF"));
  EXPECT_EQ(dir.read("Good.BRF"), "old braille");
  EXPECT_EQ(files_in(dir.path), 1u);
  // Both names there: each is its own file.
  dir.write("good.brf", "other");
  FILE* f = host_output_open(out, dir.file("good.brf").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  ASSERT_EQ(host_output_commit(out), 0);
  EXPECT_EQ(dir.read("good.brf"), "new");
  EXPECT_EQ(dir.read("Good.BRF"), "old braille");
}

// A link named as the output stays a link: the file at the end of the chain
// (relative hops, one not made yet) gets the text, beside itself, and keeps
// its permissions.
TEST(host_output, ALinkIsWrittenThroughNeverReplaced) {
  scratch_dir dir;
  ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0700), 0);
  dir.write("real/target.brf", "old");
  ::chmod(dir.file("real/target.brf").c_str(), 0640);
  ASSERT_EQ(::symlink("real/target.brf", dir.file("hop").c_str()), 0);
  ASSERT_EQ(::symlink("hop", dir.file("out.brf").c_str()), 0);
  ASSERT_EQ(::symlink("real/new.brf", dir.file("dangling.brf").c_str()), 0);
  ASSERT_EQ(::symlink("loop.brf", dir.file("loop.brf").c_str()), 0);
  struct case_t {
    const char* name;
    const char* end;
  };
  for (const case_t& c :
       {case_t{"out.brf", "real/target.brf"}, case_t{"dangling.brf", "real/new.brf"}}) {
    host_output out;
    FILE* f = host_output_open(out, dir.file(c.name).c_str(), "wb");
    ASSERT_NE(f, nullptr) << c.name;
    std::fputs(c.name, f);
    ASSERT_EQ(host_output_commit(out), 0) << c.name;
    struct stat st;
    ASSERT_EQ(::lstat(dir.file(c.name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.name;
    EXPECT_EQ(dir.read(c.end), c.name);
  }
  struct stat st;
  ASSERT_EQ(::stat(dir.file("real/target.brf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(files_in(dir.file("real")), 2u);
  host_output out;
  errno = 0;
  EXPECT_EQ(host_output_open(out, dir.file("loop.brf").c_str(), "wb"), nullptr);
  EXPECT_EQ(errno, ELOOP);
}

// /dev/stdout and /proc/self/fd/N name an open descriptor: its file is
// written in place (cut first), so what the caller redirected gets the text
// and no link of the system is replaced.
TEST(host_output, ADescriptorLinkWritesItsFileInPlace) {
  scratch_dir dir;
  dir.write("redirected", "old text, longer");
  int fd = ::open(dir.file("redirected").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::symlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), dir.file("stdout").c_str()), 0);
  for (const std::string& name : {"/proc/self/fd/" + std::to_string(fd), dir.file("stdout")}) {
    host_output out;
    FILE* f = host_output_open(out, name.c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    std::fputs("braille", f);
    ASSERT_EQ(host_output_commit(out), 0) << name;
    EXPECT_EQ(dir.read("redirected"), "braille") << name;
  }
  ::close(fd);
  struct stat st;
  ASSERT_EQ(::lstat(dir.file("stdout").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(files_in(dir.path), 1u);
}

// A FIFO (as a device) is written in place, also through a link to it:
// nothing is made beside it and no file takes its place.
TEST(host_output, AFifoIsWrittenInPlace) {
  scratch_dir dir;
  const std::string fifo = dir.file("PIPE");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(fifo.c_str(), dir.file("LINK").c_str()), 0);
  // A reader already there, so that opening to write does not wait.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  for (const char* name : {"PIPE", "LINK"}) {
    host_output out;
    FILE* f = host_output_open(out, dir.file(name).c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    std::fputs(name, f);
    ASSERT_EQ(host_output_commit(out), 0) << name;
    char got[8] = {};
    EXPECT_EQ(::read(reader, got, sizeof got - 1), 4) << name;
    EXPECT_STREQ(got, name);
  }
  ::close(reader);
  struct stat st;
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(files_in(dir.path), 0u);
}

// An output opened to be read back (a caller keeping its own cache of the
// file) reads what it wrote before it is committed.
TEST(host_output, PlusModesReadBackWhatWasWritten) {
  scratch_dir dir;
  dir.write("out.txt", "old");
  host_output out;
  FILE* f = host_output_open(out, dir.file("out.txt").c_str(), "w+b");
  ASSERT_NE(f, nullptr);
  std::fputs("written", f);
  std::rewind(f);
  char back[8] = {};
  EXPECT_EQ(std::fread(back, 1, 7, f), 7u);
  EXPECT_STREQ(back, "written");
  EXPECT_EQ(dir.read("out.txt"), "old");
  ASSERT_EQ(host_output_commit(out), 0);
  EXPECT_EQ(dir.read("out.txt"), "written");
  EXPECT_EQ(files_in(dir.path), 1u);
}

// In a forked child: doc.brf opened as an output with a part written.
void open_partial(host_output& out, const scratch_dir& dir) {
  if (!host_output_open(out, dir.file("doc.brf").c_str(), "wb")) ::_exit(3);
  std::fputs("partial", out.stream);
  std::fflush(out.stream);
}

TEST(host_output, ASignalRemovesTheTemporaryFileAndKeepsTheTarget) {
  scratch_dir dir;
  dir.write("doc.brf", "before");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    host_output_guard_signals();
    host_output out;
    open_partial(out, dir);
    ::raise(SIGTERM);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(dir.read("doc.brf"), "before");
  EXPECT_EQ(files_in(dir.path), 1u);
}

// A program that ends through exit() (a fatal message) leaves no temporary
// file; a forked worker that ends or takes a signal never removes its
// parent's.
TEST(host_output, AnEndOrAWorkerLeavesNothingWrong) {
  scratch_dir dir;
  dir.write("doc.brf", "before");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    host_output_guard_signals();
    host_output out;
    open_partial(out, dir);
    pid_t worker = ::fork();
    if (worker == 0) {
      ::raise(SIGTERM);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(worker, &status, 0);
    pid_t ender = ::fork();
    if (ender == 0) std::exit(0);
    ::waitpid(ender, &status, 0);
    // Both gone, and the temporary file is still there to be committed.
    ::_exit(files_in(dir.path) == 2 ? 7 : 8);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7) << "a worker removed its parent's temporary file";
  // The child itself left through _exit: its file stays for this check, then
  // goes; the same with exit() removes it.
  for (const auto& e : std::filesystem::directory_iterator(dir.path))
    if (e.path().filename() != "doc.brf") std::filesystem::remove(e.path());
  child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    host_output out;
    open_partial(out, dir);
    std::exit(4);
  }
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(dir.read("doc.brf"), "before");
  EXPECT_EQ(files_in(dir.path), 1u);
}

TEST(host_output, SameFileWhateverTheName) {
  scratch_dir dir;
  dir.write("Doc.WP", "x");
  dir.write("other.wp", "y");
  ::link(dir.file("Doc.WP").c_str(), dir.file("hard.wp").c_str());
  EXPECT_TRUE(host_same_file(dir.file("doc.wp").c_str(), dir.file("DOC.WP").c_str()));
  EXPECT_TRUE(host_same_file(dir.file("Doc.WP").c_str(), (dir.path + "./hard.wp").c_str()));
  EXPECT_FALSE(host_same_file(dir.file("Doc.WP").c_str(), dir.file("other.wp").c_str()));
  EXPECT_FALSE(host_same_file(dir.file("Doc.WP").c_str(), dir.file("new.brf").c_str()));
}

}  // namespace
