// Directory searches and attributes with opendir, stat and access.
#include "platform/host_find.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_files.h"

namespace {

int attributes_of(const std::string& path, const char* name, const struct stat& info) {
  int attributes = 0;
  if (name[0] == '.' && std::string(name) != "." && std::string(name) != "..")
    attributes |= HOST_ATTR_HIDDEN;
  if (S_ISDIR(info.st_mode)) attributes |= HOST_ATTR_DIRECTORY;
  else if (!S_ISREG(info.st_mode)) attributes |= HOST_ATTR_SYSTEM;
  // No write bit at all is the DOS read-only attribute; a file the program
  // may not write counts as one too.
  bool no_write_bits = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  if (!S_ISDIR(info.st_mode) && (no_write_bits || access(path.c_str(), W_OK) != 0))
    attributes |= HOST_ATTR_READONLY;
  return attributes;
}

}  // namespace

int host_list_directory(const char* directory, std::vector<host_dir_entry>* entries) {
  entries->clear();
  std::string dir = directory && *directory ? directory : ".";
  DIR* d = opendir(dir.c_str());
  if (!d) return errno;
  if (dir.back() != '/') dir += '/';
  while (struct dirent* e = readdir(d)) {
    std::string path = dir + e->d_name;
    struct stat info;
    // A dangling link or a file gone meanwhile is not listed.
    if (stat(path.c_str(), &info) != 0) continue;
    entries->push_back(host_dir_entry{e->d_name, attributes_of(path, e->d_name, info)});
  }
  closedir(d);
  return 0;
}

int host_file_attributes(const char* path, int* attributes) {
  std::string resolved = host_resolve_name(path);
  struct stat info;
  if (stat(resolved.c_str(), &info) != 0) return errno;
  size_t slash = resolved.find_last_of('/');
  std::string name = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
  *attributes = attributes_of(resolved, name.c_str(), info);
  return 0;
}
