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
  bool in_code = false;
  for (char c : stream) {
    if (c == '{') {
      if (in_code) std::abort();
      in_code = true;
    } else if (c == '}') {
      if (!in_code) std::abort();
      in_code = false;
    } else if (!in_code && c != '\n' && (c < 0x20 || c > 0x5F)) {
      std::abort();
    }
  }
  if (in_code) std::abort();
  return 0;
}
