// Drive letters come from TRVDRVS entries of the form "letter=directory" or
// bare letters; without the variable from "/" and the mounts under /media
// and /mnt.
#include "platform/host_drives.h"

#include <sys/statvfs.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host_files.h"

namespace {

constexpr const char* DRIVES_VARIABLE = "TRVDRVS";
constexpr const char* MOUNT_TABLE = "/proc/self/mounts";
constexpr char FIRST_MOUNT_LETTER = 'd';

std::string with_slash(std::string directory) {
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

char lower(char c) { return char(std::tolower(uint8_t(c))); }

// The mount table escapes blanks and the like as \ooo.
std::string unescape_mount(const char* field) {
  std::string out;
  for (const char* p = field; *p; ++p) {
    if (p[0] == '\\' && p[1] >= '0' && p[1] <= '7' && p[2] >= '0' && p[2] <= '7' && p[3] >= '0' &&
        p[3] <= '7') {
      out += char((p[1] - '0') * 64 + (p[2] - '0') * 8 + (p[3] - '0'));
      p += 3;
    } else {
      out += *p;
    }
  }
  return out;
}

bool under(const std::string& path, const char* top) {
  size_t n = std::strlen(top);
  return path.size() > n && path.compare(0, n, top) == 0 && path[n] == '/';
}

// The entries of TRVDRVS between its ";" separators, empty ones included.
std::vector<std::string> drive_entries(const char* list) {
  std::vector<std::string> out;
  std::string entries = list;
  size_t start = 0;
  while (start <= entries.size()) {
    size_t end = entries.find(';', start);
    if (end == std::string::npos) end = entries.size();
    out.push_back(entries.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::vector<std::string> mount_directories() {
  std::vector<std::string> out;
  FILE* f = std::fopen(MOUNT_TABLE, "r");
  if (!f) return out;
  char line[4096];
  while (std::fgets(line, sizeof line, f)) {
    char device[1024], where[2048];
    if (std::sscanf(line, "%1023s %2047s", device, where) != 2) continue;
    std::string dir = unescape_mount(where);
    if (!under(dir, "/media") && !under(dir, "/mnt")) continue;
    dir = with_slash(dir);
    bool seen = false;
    for (const std::string& d : out) seen = seen || d == dir;
    if (!seen) out.push_back(dir);
  }
  std::fclose(f);
  return out;
}

}  // namespace

bool host_listed_drives(std::string* letters) {
  const char* list = std::getenv(DRIVES_VARIABLE);
  if (!list) return false;
  letters->clear();
  for (const std::string& entry : drive_entries(list)) {
    if (entry.size() >= 2 && entry[1] == '=') *letters += entry[0];
    else *letters += entry;
  }
  return true;
}

std::string host_mounted_drives() {
  std::string letters = "c";
  char next = FIRST_MOUNT_LETTER;
  size_t mounts = mount_directories().size();
  for (size_t i = 0; i < mounts && next <= 'z'; ++i) letters += next++;
  return letters;
}

std::string host_drive_directory(char letter) {
  letter = lower(letter);
  if (const char* list = std::getenv(DRIVES_VARIABLE)) {
    for (const std::string& entry : drive_entries(list))
      if (entry.size() > 2 && entry[1] == '=' && lower(entry[0]) == letter)
        return with_slash(entry.substr(2));
    return letter == 'c' ? std::string("/") : std::string();
  }
  if (letter == 'c') return "/";
  if (letter >= FIRST_MOUNT_LETTER && letter <= 'z') {
    std::vector<std::string> mounts = mount_directories();
    size_t index = size_t(letter - FIRST_MOUNT_LETTER);
    if (index < mounts.size()) return mounts[index];
  }
  return std::string();
}

uint64_t host_drive_total_blocks(const char* directory) {
  struct statvfs info;
  if (!directory || !*directory || statvfs(directory, &info) != 0) return 0;
  return uint64_t(info.f_blocks);
}

std::string host_dos_path(const char* dos_path) {
  std::string path = dos_path;
  std::string prefix;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(uint8_t(path[0]))) {
    prefix = host_drive_directory(path[0]);
    if (prefix.empty()) return std::string();
    path.erase(0, 2);
    // A drive-relative path ("C:NAME") starts at the drive's directory too.
    while (!path.empty() && (path[0] == '\\' || path[0] == '/')) path.erase(0, 1);
  }
  for (char& c : path)
    if (c == '\\') c = '/';
  return host_resolve_name((prefix + path).c_str());
}
