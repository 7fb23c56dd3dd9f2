// The wpxin program's own run on any document: the first byte chooses the
// options as in the wpxin target (so its corpus serves here as well), the
// rest is in.wp in a scratch folder, and wpxin_main converts it to out.txt
// in a child process, since it ends by exit. The child must end by exit,
// not by a signal; a run without a fault leaves the markup, and no run
// leaves anything else in the folder.
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/qel_state.h"
#include "wpimport/convert_flow.h"

// Written by the coverage build's runtime; absent from other builds.
extern "C" int __llvm_profile_write_file(void) __attribute__((weak));

namespace {

// The child's exit: after the program's own exit handlers (registered
// later, so run first), before libFuzzer's, which would take any exit for
// a finding. The status is the one exit_by_level gives.
void end_child() {
  if (__llvm_profile_write_file) __llvm_profile_write_file();
  std::fflush(nullptr);
  std::_Exit(exit_status_for_level(qel.highest_level));
}

std::string scratch_folder() {
  char name[] = "/tmp/wpxprogXXXXXX";
  if (::mkdtemp(name) == nullptr) std::abort();
  if (!std::getenv("TRVSPEC")) {
    // The source tree's data/, two folders up from this file.
    std::string spec = __FILE__;
    spec.erase(spec.rfind('/'));
    spec.erase(spec.rfind('/'));
    spec.erase(spec.rfind('/') + 1);
    setenv("TRVSPEC", (spec + "data/").c_str(), 1);
  }
  return name;
}

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) std::abort();
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  return names;
}

const char* yes(bool on) { return on ? "+" : "-"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = scratch_folder();
  if (size < 1) return 0;
  const std::string in = dir + "/in.wp", out = dir + "/out.txt";
  std::remove(out.c_str());
  FILE* f = std::fopen(in.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  const uint8_t o = data[0];
  std::vector<std::string> args = {"wpxin",
                                   ":/dev/null",
                                   in,
                                   out,
                                   yes(o & 1),
                                   yes(o & 2),
                                   yes(o & 4),
                                   yes(o & 8),
                                   yes(o & 16),
                                   std::to_string((o >> 5) & 3),
                                   (o & 128) ? "120" : "300",
                                   yes(o & 128)};
  pid_t child = ::fork();
  if (child < 0) std::abort();
  if (child == 0) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::atexit(end_child);
    wpxin_main(static_cast<int>(args.size()), argv.data());
    std::_Exit(99);  // wpxin_main never returns
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) std::abort();
  if (!WIFEXITED(status)) {
    std::fprintf(stderr, "wpxin ended by signal %d\n", WIFSIGNALED(status) ? WTERMSIG(status) : -1);
    std::abort();
  }
  const int code = WEXITSTATUS(status);
  if (code != 0 && code != 1 && code != 2 && code != 4) std::abort();
  bool markup = false;
  for (const std::string& n : entries(dir)) {
    if (n == "out.txt") markup = true;
    else if (n != "in.wp") std::abort();
  }
  if (code <= 1 && !markup) std::abort();
  return 0;
}
