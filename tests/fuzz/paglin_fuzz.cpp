// paglin's layout on any stream and any page settings: it must end, stay
// inside the page and write only cells, CR LF and form feeds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "braille/paglin/paglin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  paglin_tables tables;
  for (int i = 0; i < 64; ++i) tables.output[i] = static_cast<char>(0x20 + i);
  paglin_settings s;
  s.paginate = (data[0] & 1) != 0;
  s.braille_numbers = (data[0] & 2) != 0;
  s.print_numbers = (data[0] & 4) != 0;
  s.lines = 3 + data[1] % 30;
  s.cells = 1 + data[2] % 60;
  s.pos_braille_odd = data[3] % 5;
  s.pos_braille_even = (data[3] / 5) % 5;
  s.pos_print_odd = data[4] % 5;
  s.pos_print_even = (data[4] / 5) % 5;
  s.start_braille = 1 + data[5] % 200;
  std::string stream = "{brl 1}\n";
  stream.append(reinterpret_cast<const char*>(data + 6), size - 6);
  std::string brf;
  std::vector<paglin_note> notes;
  paglin_format(tables, s, stream.data(), stream.size(), brf, notes);
  int lines = 0;
  for (size_t a = 0; a < brf.size();) {
    if (brf[a] == '\f') {
      if (!s.paginate || lines > s.lines) std::abort();
      lines = 0;
      ++a;
      continue;
    }
    size_t b = brf.find("\r\n", a);
    if (b == std::string::npos || static_cast<int>(b - a) > s.cells) std::abort();
    for (size_t i = a; i < b; ++i)
      if (brf[i] < 0x20 || brf[i] > 0x5F) std::abort();
    ++lines;
    a = b + 2;
  }
  return 0;
}
