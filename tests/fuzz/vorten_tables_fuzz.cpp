// vorten's tables as the program loads them. The input is KESTRA.BTB, a NUL,
// OLMIN.SCT, a NUL, the text of a character-set file, a NUL and markup
// (none: a line of every kind of emphasis, both levels and computer
// braille, a character without braille). Both tables are written to a scratch folder and read through
// vorten_tables_load: a refusal names one of the two files and a line inside
// it; tables taken hold indicators of cells alone, and the markup comes out
// with them as a stream of cells, codes and line feeds. The character-set
// text goes through vorten_csm_parse, whose entries keep the file's order;
// the shipped character sets are read along the search path (TRVSPEC, else
// the tree's data/) when the first note needs a name.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "braille/shared/brl_stream.h"
#include "braille/vorten/vorten.h"
#include "braille/vorten/vorten_chars.h"
#include "braille/vorten/vorten_tables.h"
#include "common/helpers.h"
#include "common/qel_state.h"
#include "tests/fuzz/vorten_fuzz_tables.h"

namespace {

constexpr size_t MOST_MARKUP = 1024;
const char STANDARD_MARKUP[] =
    "$ems1 word$eme1 $ems2 bold words in a row$eme2 $ems3 u$eme3 $ems5 td1$eme5 "
    "x$sps 2$spe y$sbs 3$sbe $cz dir/file.c $tx \xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xC2\xA9 "
    "\xE2\x94\x82 \xE2\x98\x83 end.$l\r\n";

std::string scratch_folder() {
  std::string data = std::getenv("TRVSPEC") ? std::getenv("TRVSPEC") : "";
  if (data.empty()) {
    data = __FILE__;
    data.erase(data.rfind('/'));
    data.erase(data.rfind('/'));
    data.erase(data.rfind('/') + 1);
    data += "data/";
  }
  memset(qel.search_path, 0, sizeof qel.search_path);
  copy_bounded(qel.search_path, data.c_str(), sizeof qel.search_path);
  char name[] = "/tmp/vtabfuzzXXXXXX";
  if (::mkdtemp(name) == nullptr) std::abort();
  return std::string(name) + "/";
}

// The next part of the input up to a NUL (or its end).
std::string part(const uint8_t* data, size_t size, size_t& at) {
  size_t begin = at;
  while (at < size && data[at] != 0) ++at;
  std::string text(reinterpret_cast<const char*>(data) + begin, at - begin);
  if (at < size) ++at;
  return text;
}

void write_file(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

int lines_of(const std::string& text) {
  int lines = 1;
  for (char c : text) lines += c == '\n';
  return lines;
}

bool cells_only(const std::string& indicator) {
  for (char c : indicator)
    if (!brl_is_cell(static_cast<unsigned char>(c)) || c == ' ') return false;
  return true;
}

void check_indicators(const vorten_tables& t) {
  for (int kind = TYPEFORM_ITALIC; kind < TYPEFORM_KINDS; ++kind) {
    const vorten_indicators& i = t.typeforms[kind];
    for (const std::string* s : {&i.symbol, &i.word, &i.passage, &i.last, &i.terminator})
      if (!cells_only(*s)) std::abort();
    if (t.shown_as[kind] < TYPEFORM_ITALIC || t.shown_as[kind] > kind) std::abort();
  }
  for (const std::string* s : {&t.superscript, &t.subscript, &t.computer_open, &t.computer_close})
    if (!cells_only(*s)) std::abort();
  if (t.passage_words < 1 || t.passage_words > 99) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = scratch_folder();
  size_t at = 0;
  const std::string btb = part(data, size, at);
  const std::string sct = part(data, size, at);
  const std::string csm = part(data, size, at);
  std::string markup(reinterpret_cast<const char*>(data) + at, size - at);
  if (markup.size() > MOST_MARKUP) return 0;
  if (markup.empty()) markup = STANDARD_MARKUP;

  int number = -1;
  for (const vorten_csm_entry& e : vorten_csm_parse(7, csm)) {
    if (e.set != 7 || e.number <= number) std::abort();
    number = e.number;
  }

  const std::string btb_path = dir + "FUZZ.BTB", sct_path = dir + "FUZZ.SCT";
  write_file(btb_path, btb);
  write_file(sct_path, sct);
  vorten_tables t;
  table_error error;
  if (vorten_tables_load(btb_path.c_str(), sct_path.c_str(), t, error) != TABLE_OK) {
    const std::string& file = error.file;
    bool named =
        file == btb_path || file == sct_path || file.ends_with("FUZZ.BTB") || file.ends_with("FUZZ.SCT");
    if (!named || error.text.empty()) std::abort();
    if (error.line < 0 || error.line > lines_of(file.ends_with("BTB") ? btb : sct)) std::abort();
    return 0;
  }
  check_indicators(t);
  // liblouis gets the shipped lists: the names a table gives are held to
  // their own rules by the program, not here.
  const vorten_tables shipped = fuzz_vorten_tables();
  t.grade1 = shipped.grade1;
  t.grade2 = shipped.grade2;
  t.computer = shipped.computer;
  std::string stream;
  std::vector<vorten_note> notes;
  vorten_convert(t, markup.data(), markup.size(), stream, notes);
  fuzz_check_stream(stream);
  return 0;
}
