// fork, a pipe per child, results read back in order. A child only computes
// and writes; it leaves through _exit so no buffered stdio or exit handler of
// the parent runs twice.
#include "platform/host_workers.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool read_all(int fd, std::string& out) {
  char chunk[65536];
  while (true) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace

int host_cpu_count() {
  // The processors this process may run on (taskset, cgroup cpusets), not
  // all the machine has.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

bool host_run_workers(int count, const std::function<std::string(int)>& work,
                      std::vector<std::string>& results) {
  results.assign(count, std::string());
  std::vector<pid_t> pids;
  std::vector<int> fds;
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) {
    int p[2];
    if (pipe(p) != 0) {
      ok = false;
      break;
    }
    pid_t pid = fork();
    if (pid < 0) {
      close(p[0]);
      close(p[1]);
      ok = false;
      break;
    }
    if (pid == 0) {
      close(p[0]);
      for (int fd : fds) close(fd);
      std::string result = work(i);
      _exit(write_all(p[1], result.data(), result.size()) ? 0 : 1);
    }
    close(p[1]);
    pids.push_back(pid);
    fds.push_back(p[0]);
  }
  for (size_t i = 0; i < pids.size(); ++i) {
    if (!read_all(fds[i], results[i])) ok = false;
    close(fds[i]);
    int status = 0;
    while (waitpid(pids[i], &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
  }
  return ok;
}
