// vorten on any markup: it must end and write a stream that holds only
// cells, codes in braces and line feeds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "braille/vorten/vorten.h"
#include "tests/fuzz/vorten_fuzz_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorten_tables t = fuzz_vorten_tables();
  std::string stream;
  std::vector<vorten_note> notes;
  vorten_convert(t, reinterpret_cast<const char*>(data), size, stream, notes);
  fuzz_check_stream(stream);
  return 0;
}
