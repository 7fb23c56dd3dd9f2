// liblouis is asked for dot patterns, not for its display characters, so the
// cells we write never depend on a display table found on the host.
#include "braille/vorten/louis.h"

#include <liblouis/liblouis.h>

namespace {

// NA ASCII braille by dot pattern, index = dots bits.
constexpr char kCells[65] =
    " A1B'K2L@CIF/MSP\"E3H9O6R^DJG>NTQ,*5<-U8V.%[$+X!&;:4\\0Z7(_?W]#Y)=";

}  // namespace

char louis_cell_of_dots(unsigned dots) { return kCells[dots & 0x3F]; }

bool louis_table_ok(const std::string& tables) {
  // Our own message names a table that fails; liblouis' log would only
  // repeat it in the error file.
  lou_setLogLevel(LOU_LOG_OFF);
  return lou_getTable(tables.c_str()) != nullptr;
}

bool louis_translate(const std::string& tables, const std::u32string& text, std::string& out,
                     std::vector<int>* positions) {
  out.clear();
  if (positions) positions->assign(text.size(), 0);
  if (text.empty()) return true;
  std::vector<widechar> in(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (sizeof(widechar) == 2 && c > 0xFFFF) c = 0xFFFD;
    in[i] = static_cast<widechar>(c);
  }
  size_t capacity = text.size() * 2 + 64;
  std::vector<widechar> buffer;
  std::vector<int> out_pos(positions ? text.size() : 0);
  while (true) {
    buffer.assign(capacity, 0);
    int inlen = static_cast<int>(in.size());
    int outlen = static_cast<int>(capacity);
    if (!lou_translate(tables.c_str(), in.data(), &inlen, buffer.data(), &outlen, nullptr, nullptr,
                       positions ? out_pos.data() : nullptr, nullptr, nullptr, dotsIO))
      return false;
    if (inlen >= static_cast<int>(in.size()) && outlen < static_cast<int>(capacity)) {
      out.resize(outlen);
      for (int i = 0; i < outlen; ++i) {
        widechar w = buffer[i];
        out[i] = (w & 0x8000) ? kCells[w & 0x3F] : (w == ' ' ? ' ' : kCells[w & 0x3F]);
      }
      if (positions)
        for (size_t i = 0; i < text.size(); ++i) (*positions)[i] = out_pos[i];
      return true;
    }
    capacity *= 2;  // the braille did not fit; liblouis stops where it ran out
  }
}

void louis_release() { lou_free(); }
