#include "platform/host_run_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The owner mark: the id of the process whose run the folder is.
constexpr const char* OWNER_MARK = "OWNER.PID";
constexpr mode_t RUN_DIR_MODE = S_IRWXU;
constexpr size_t MARK_BYTES = 32;

// The process named in the mark of the folder open as dir_fd; 0 when there
// is no mark of ours (none, a link, another user's, not a number).
pid_t marked_owner(int dir_fd) {
  int fd = ::openat(dir_fd, OWNER_MARK, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st {};
  char text[MARK_BYTES] = {};
  ssize_t n = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
    n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return 0;
  char* end = nullptr;
  long pid = std::strtol(text, &end, 10);
  return pid > 0 && (*end == '\n' || *end == '\0') ? static_cast<pid_t>(pid) : 0;
}

// Removes the files directly in the folder open as dir_fd (links as
// links); whatever else is there stays.
void remove_files_in(int dir_fd) {
  int copy = ::dup(dir_fd);
  if (copy < 0) return;
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return;
  }
  while (struct dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat st {};
    if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
      ::unlinkat(dir_fd, entry->d_name, 0);
  }
  ::closedir(dir);
}

bool named_like_run_dir(const char* name, const char* prefix) {
  size_t n = std::strlen(prefix);
  return std::strncmp(name, prefix, n) == 0 && std::strlen(name) == n + HOST_RUN_DIR_SUFFIX;
}

}  // namespace

int host_make_run_dir(const char* parent, const char* prefix, std::string* made) {
  std::string pattern = std::string(parent ? parent : "") + prefix + "XXXXXX";
  if (!::mkdtemp(pattern.data())) return errno;
  // mkdtemp makes it 700 already; said again whatever the umask did.
  ::chmod(pattern.c_str(), RUN_DIR_MODE);
  std::string mark = pattern + "/" + OWNER_MARK;
  int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  char text[MARK_BYTES];
  int length = std::snprintf(text, sizeof text, "%ld\n", static_cast<long>(::getpid()));
  bool ok = fd >= 0 && ::write(fd, text, static_cast<size_t>(length)) == length;
  int e = errno;
  if (fd >= 0) ::close(fd);
  if (!ok) {
    ::unlink(mark.c_str());
    ::rmdir(pattern.c_str());
    return e ? e : EIO;
  }
  *made = pattern + "/";
  return 0;
}

void host_clean_dead_run_dirs(const char* parent, const char* prefix) {
  const char* folder = parent && *parent ? parent : ".";
  int parent_fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent_fd < 0) return;
  int list_fd = ::dup(parent_fd);
  DIR* list = list_fd >= 0 ? ::fdopendir(list_fd) : nullptr;
  if (!list) {
    if (list_fd >= 0) ::close(list_fd);
    ::close(parent_fd);
    return;
  }
  while (struct dirent* entry = ::readdir(list)) {
    if (!named_like_run_dir(entry->d_name, prefix)) continue;
    // Opened without following a link, then judged by what was opened.
    int dir_fd = ::openat(parent_fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir_fd < 0) continue;
    struct stat st {};
    bool ours =
        ::fstat(dir_fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) == RUN_DIR_MODE;
    pid_t owner = ours ? marked_owner(dir_fd) : 0;
    bool dead = owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH;
    if (dead) remove_files_in(dir_fd);
    ::close(dir_fd);
    if (dead) ::unlinkat(parent_fd, entry->d_name, AT_REMOVEDIR);
  }
  ::closedir(list);
  ::close(parent_fd);
}

void host_end_run_dir(const std::string& dir, bool keep_files) {
  std::string name = dir;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  if (name.empty()) return;
  int dir_fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir_fd < 0) return;
  // Only the run that made it ends it: a forked child that exits, or a
  // second call, leaves it alone.
  if (marked_owner(dir_fd) != ::getpid()) {
    ::close(dir_fd);
    return;
  }
  if (keep_files) ::unlinkat(dir_fd, OWNER_MARK, 0);
  else remove_files_in(dir_fd);
  ::close(dir_fd);
  if (!keep_files) ::rmdir(name.c_str());
}
