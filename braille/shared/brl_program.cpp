// Program-level helpers of the braille programs, on the common library.
#include "braille/shared/brl_program.h"

#include <cstdio>
#include <vector>

#include "common/messages.h"
#include "common/params.h"
#include "common/startup.h"
#include "platform/host_files.h"
#include "platform/host_output.h"

void brl_get_value(const char* program, int code, const char* fallback, std::string& out) {
  std::vector<char> answer(BRL_NAME_BYTES, '\0');
  std::string shown = std::string("[") + fallback + "]";
  cget(program, code, shown.c_str(), BRL_NAME_BYTES, answer.data());
  out = answer.data();
  if (out.empty()) out = fallback;
  if (out == "..") exit_by_level();
}

bool brl_read_file(const std::string& path, std::string& data) {
  FILE* f = host_fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  data.clear();
  char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.append(chunk, got);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool brl_write_file(const std::string& path, const std::string& data) {
  FILE* f = host_fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

bool brl_same_as_input(const std::string& output, const std::vector<std::string>& inputs) {
  for (const std::string& in : inputs)
    if (!in.empty() && host_same_file(output.c_str(), in.c_str())) return true;
  return false;
}

std::string brl_table_path(const std::string& name) {
  std::string path;
  return table_file_find(name.c_str(), path) == TABLE_NOT_FOUND ? name : path;
}

void brl_report_table_error(const char* program, int rc, const table_error& error,
                            int missing_code, int bad_code) {
  if (rc == TABLE_NOT_FOUND) {
    // Where it was looked for, so a user can tell a missing install from a
    // mistyped name.
    std::string where = error.file + " (looked for in " + searched_folders_text() + ")";
    msg_report(program, missing_code, 200, where.c_str());
  }
  else msg_report(program, bad_code, 200, table_error_text(error).c_str());
}
