// Helpers of the front end's tests (tests/jobs, tests/shell): whole files,
// the bytes of TRVWP.SET for a record and back, and the error boxes shown.
// Header only: the suites that include it link the job library and the
// toolkit, the other suites need neither.
#pragma once
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/jobs/settings.h"
#include "frontend/toolkit/ui_text.h"

// The whole file ("" when it cannot be read).
inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes the file anew; false when it cannot be written whole.
inline bool put_file_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

// The record as TRVWP.SET holds it.
inline std::string settings_image(const job_settings& record) {
  uint8_t bytes[SETTINGS_BYTES];
  settings_encode(record, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), SETTINGS_BYTES);
}

// The record of a whole image; an image of any other length gives the
// record all zero.
inline job_settings settings_from_image(const std::string& image) {
  job_settings record{};
  if (image.size() == static_cast<size_t>(SETTINGS_BYTES))
    settings_decode(reinterpret_cast<const uint8_t*>(image.data()), &record);
  return record;
}

// The texts of the error and notice boxes shown from box number first on
// (ui_error_count before the part under test).
inline std::vector<std::string> boxes_since(int first) {
  std::vector<std::string> shown;
  for (int i = first; i < ui_error_count(); ++i) shown.push_back(ui_error_text(i));
  return shown;
}
