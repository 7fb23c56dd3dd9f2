// Drive letters come from TRVDRVS entries of the form "letter=directory";
// entries without "=" only name a drive for the file chooser and map nothing.
#include "platform/host_drives.h"

#include <cctype>
#include <cstdlib>

#include "platform/host_files.h"

namespace {

constexpr const char* DRIVES_VARIABLE = "TRVDRVS";

std::string with_slash(std::string directory) {
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

}  // namespace

std::string host_drive_directory(char letter) {
  letter = char(std::tolower(uint8_t(letter)));
  if (const char* list = std::getenv(DRIVES_VARIABLE)) {
    std::string entries = list;
    size_t start = 0;
    while (start <= entries.size()) {
      size_t end = entries.find(';', start);
      if (end == std::string::npos) end = entries.size();
      std::string entry = entries.substr(start, end - start);
      if (entry.size() > 2 && entry[1] == '=' && std::tolower(uint8_t(entry[0])) == letter)
        return with_slash(entry.substr(2));
      start = end + 1;
    }
  }
  return letter == 'c' ? std::string("/") : std::string();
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
