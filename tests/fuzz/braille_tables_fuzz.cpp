// Any bytes as table files, read as each of the braille programs' tables:
// the input is up to four files parted by NULs (paglin's DORIC.FCT,
// LUMEN.HCT, FARLO.SCT and PALIS.OCT; the first two also as vorten's
// KESTRA.BTB and OLMIN.SCT). A fault is reported with a line inside its
// file, never a crash; paglin's tables once taken lay out a stream of
// paragraphs, a heading, a list, a table, notes and page changes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "braille/paglin/paglin.h"
#include "braille/paglin/paglin_tables.h"
#include "braille/vorten/vorten_tables.h"

namespace {

constexpr int PARTS = 4;
const char* const NAMES[PARTS] = {"FUZZ.FCT", "FUZZ.HCT", "FUZZ.SCT", "FUZZ.OCT"};
const char STREAM[] =
    "{brl 1}\n{p}THE FIRST PARAGRAPH OF WORDS, LONG ENOUGH TO RUN OVER ITS LINE{l}\n"
    "{hds}A HEADING{hde}{p}_4{li 1}ONE{l}{li 2}TWO{l}{lie}{p}NAME{tab 10}AGE{l}ANN{tab 10 r}#CJ{l}"
    "{p}WIDE{tab 5}AAAAAAAAAAAAAAAAAAAA{tab 9}BBBBBBBBBBBBBBBBBBBBBBBB{l}X{tab 5}Y{tab 9}Z{l}"
    "{leaf 12}{p}TEXT{nts}{ind 5}{tab 7}#A NOTE{l}{ind}{nte}{p}CHAPTER{tab 20 r dots}#AB{l}"
    "{tls}TITLE{tle}{rfs}FOOT{rfe}{pg}{leaf xii}{p}MORE{hy}WORDS{lc}END{l}\n";

int lines_of(const std::string& text) {
  int lines = 1;
  for (char c : text) lines += c == '\n';
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string parts[PARTS];
  int count = 0;
  for (size_t at = 0; count < PARTS; ++count) {
    size_t end = at;
    while (end < size && data[end] != 0) ++end;
    parts[count].assign(reinterpret_cast<const char*>(data) + at, end - at);
    if (end >= size) {
      ++count;
      break;
    }
    at = end + 1;
  }
  table_file files[PARTS];
  table_error error;
  for (int i = 0; i < PARTS; ++i) {
    const std::string& text = i < count ? parts[i] : parts[0];
    if (table_file_parse(NAMES[i], text.data(), text.size(), files[i], error) != TABLE_OK) {
      if (error.line < 1 || error.line > lines_of(text)) std::abort();
      return 0;
    }
    for (const table_entry& e : files[i].entries)
      if (e.line < 1 || e.line > lines_of(text) || e.key.empty()) std::abort();
  }
  auto line_inside = [&](const table_error& e) {
    for (int i = 0; i < PARTS; ++i)
      if (e.file == NAMES[i]) return e.line >= 0 && e.line <= lines_of(i < count ? parts[i] : parts[0]);
    return false;
  };
  vorten_tables v;
  if (vorten_tables_from(files[0], files[1], v, error) != TABLE_OK && !line_inside(error)) std::abort();
  paglin_tables p;
  if (paglin_tables_from(files[0], files[1], files[2], files[3], p, error) != TABLE_OK) {
    if (!line_inside(error)) std::abort();
    return 0;
  }
  paglin_settings s;
  s.cells = 32;
  s.lines = 12;
  std::string brf;
  std::vector<paglin_note> notes;
  paglin_format(p, s, STREAM, sizeof STREAM - 1, brf, notes);
  return 0;
}
