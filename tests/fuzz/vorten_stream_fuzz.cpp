// vorten read in pieces against vorten on the whole markup: the first byte
// chooses the piece and read sizes, the rest is the markup; the two streams
// and their notes must be the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "braille/vorten/vorten.h"
#include "tests/braille/vorten_in_memory.h"
#include "tests/fuzz/vorten_fuzz_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  vorten_tables t = fuzz_vorten_tables();
  std::string markup(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string whole;
  std::vector<vorten_note> notes;
  int rc = vorten_convert(t, markup.data(), markup.size(), whole, notes);

  vorten_stream_options options;
  options.piece = (data[0] >> 4) * 3 + 1;
  options.block = (data[0] & 0x0F) + 1;
  vorten_memory_result s = vorten_stream_in_memory(t, markup, options);
  if (s.rc != rc || s.stream != whole) std::abort();
  if (s.notes.size() != notes.size()) std::abort();
  for (size_t i = 0; i < notes.size(); ++i)
    if (s.notes[i].code != notes[i].code || s.notes[i].extra != notes[i].extra) std::abort();
  return 0;
}
