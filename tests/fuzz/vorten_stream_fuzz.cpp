// vorten read in pieces against vorten on the whole markup: the first byte
// chooses the piece and read sizes, the rest is the markup; the two streams
// and their notes must be the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "braille/vorten/vorten.h"
#include "tests/fuzz/vorten_fuzz_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  vorten_tables t = fuzz_vorten_tables();
  std::string markup(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string whole;
  std::vector<vorten_note> notes;
  int rc = vorten_convert(t, markup.data(), markup.size(), whole, notes);

  size_t at = 0;
  size_t block = (data[0] & 0x0F) + 1;
  std::string streamed;
  std::vector<vorten_note> streamed_notes;
  vorten_io io;
  io.read = [&](char* buffer, size_t n) -> long {
    n = std::min({n, block, markup.size() - at});
    markup.copy(buffer, n, at);
    at += n;
    return static_cast<long>(n);
  };
  io.read_again = [&](uint64_t offset, size_t n, std::string& bytes) {
    bytes = markup.substr(offset, n);
    return true;
  };
  io.write = [&](const char* d, size_t n) {
    streamed.append(d, n);
    return true;
  };
  io.note = [&](const vorten_note& n) { streamed_notes.push_back(n); };
  vorten_stream_options options;
  options.piece = (data[0] >> 4) * 3 + 1;
  options.block = block;
  if (vorten_convert_stream(t, io, options) != rc || streamed != whole) std::abort();
  if (streamed_notes.size() != notes.size()) std::abort();
  for (size_t i = 0; i < notes.size(); ++i)
    if (streamed_notes[i].code != notes[i].code || streamed_notes[i].extra != notes[i].extra) std::abort();
  return 0;
}
