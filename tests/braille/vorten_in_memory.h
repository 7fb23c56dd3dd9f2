// vorten's streaming conversion over markup held in memory, for the suite
// and the fuzz target that hold it against vorten_convert on the whole.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "braille/vorten/vorten.h"

struct vorten_memory_result {
  int rc = VORTEN_OK;
  std::string stream;
  std::vector<vorten_note> notes;
};

// The markup is handed over options.block bytes at a time, as a file's
// reads would come, and read again from memory for a piece done twice.
inline vorten_memory_result vorten_stream_in_memory(const vorten_tables& tables,
                                                    const std::string& markup,
                                                    const vorten_stream_options& options) {
  vorten_memory_result r;
  size_t at = 0;
  vorten_io io;
  io.read = [&](char* buffer, size_t n) -> long {
    n = std::min({n, options.block, markup.size() - at});
    markup.copy(buffer, n, at);
    at += n;
    return static_cast<long>(n);
  };
  io.read_again = [&](uint64_t offset, size_t n, std::string& bytes) {
    bytes = markup.substr(offset, n);
    return true;
  };
  io.write = [&](const char* data, size_t n) {
    r.stream.append(data, n);
    return true;
  };
  io.note = [&](const vorten_note& n) { r.notes.push_back(n); };
  r.rc = vorten_convert_stream(tables, io, options);
  return r;
}
