// Finding the resource file: the current directory, then the data search
// path (TRVSPEC entries, or the installed data directory).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/toolkit/tk_state.h"

#ifndef TRV_DATA_DIR
#define TRV_DATA_DIR "/usr/local/share/trvwp/"
#endif

namespace {

std::vector<std::string> search_directories() {
  std::vector<std::string> dirs{""};
  const char* spec = std::getenv("TRVSPEC");
  if (spec && *spec) {
    std::string value(spec);
    size_t start = 0;
    while (start <= value.size()) {
      size_t semi = value.find(';', start);
      if (semi == std::string::npos) semi = value.size();
      std::string entry = value.substr(start, semi - start);
      if (entry.empty()) break;          // an empty entry ends the list
      if (entry.back() != '/' && entry.back() != '\\') entry += '/';
      dirs.push_back(entry);
      start = semi + 1;
    }
  } else {
    dirs.push_back(TRV_DATA_DIR);
  }
  return dirs;
}

}  // namespace

int tk_load_resources(const char* file_name, std::string* error) {
  std::string first_problem;
  for (const std::string& dir : search_directories()) {
    std::string path = dir + file_name;
    frl_resources res;
    std::string why;
    int rc = frl_read_file(path.c_str(), &res, &why);
    if (rc == 0) {
      tk.res = std::move(res);
      tk.resources_loaded = true;
      tk.resources_tried = true;
      return 0;
    }
    if (rc == -2) {                        // found but damaged: say so
      if (error) *error = "The resource file " + why;
      return -1;
    }
  }
  if (error)
    *error = std::string("The resource file ") + file_name +
             " was not found in the current directory or along the data search path "
             "(TRVSPEC).";
  return -1;
}
