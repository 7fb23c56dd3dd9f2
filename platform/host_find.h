// Directory searches and file attributes on the host, in place of the DOS
// find-first/next and get-attributes services. Attributes use the DOS
// bits: a name starting with "." is hidden, anything that is neither a
// regular file nor a directory is a system file, a file without write
// permission bits or one the program may not write is read-only.
#pragma once
#include <string>
#include <vector>

constexpr int HOST_ATTR_READONLY = 0x01;
constexpr int HOST_ATTR_HIDDEN = 0x02;
constexpr int HOST_ATTR_SYSTEM = 0x04;
constexpr int HOST_ATTR_VOLUME = 0x08;
constexpr int HOST_ATTR_DIRECTORY = 0x10;

struct host_dir_entry {
  std::string name;
  int attributes = 0;
};

// Every entry of the directory ("." and ".." included, as DOS lists them
// outside a root), in the order the system gives them. 0 or the errno.
int host_list_directory(const char* directory, std::vector<host_dir_entry>* entries);

// The attributes of an existing file (matched case-insensitively when the
// exact name is missing): 0, or ENOENT when there is none, or the errno.
int host_file_attributes(const char* path, int* attributes);
