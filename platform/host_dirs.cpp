// Directories and deletion on the host.
#include "platform/host_dirs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host_files.h"

int host_current_directory(char* buffer, size_t size) {
  if (size < 2) return ERANGE;
  if (getcwd(buffer, size - 1) == nullptr) return errno;
  size_t length = strlen(buffer);
  if (length == 0 || buffer[length - 1] != '/') {
    buffer[length] = '/';
    buffer[length + 1] = 0;
  }
  return 0;
}

bool host_directory_usable(const char* directory) {
  if (directory == nullptr || *directory == 0) return true;
  std::string resolved = host_resolve_name(directory);
  struct stat info;
  if (stat(resolved.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  return access(resolved.c_str(), X_OK) == 0;
}

int host_delete_file(const char* path) {
  if (unlink(path) == 0) return 0;
  int error = errno;
  if (error != ENOENT) return error;
  std::string resolved = host_resolve_name(path);
  if (resolved == path) return ENOENT;
  return unlink(resolved.c_str()) == 0 ? 0 : errno;
}

std::string host_real_path(const char* name) {
  if (name == nullptr || *name == 0) return std::string();
  std::string resolved = host_resolve_name(name);
  char* real = realpath(resolved.c_str(), nullptr);
  if (real == nullptr) return std::string();
  std::string path = real;
  free(real);
  return path;
}
