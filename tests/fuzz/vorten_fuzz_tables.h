// The shipped vorten tables (KESTRA.BTB, OLMIN.SCT) as values, so the vorten
// fuzz targets need no table files; and the check of the stream they make.
#pragma once
#include <cstdlib>
#include <string>

#include "braille/vorten/vorten.h"

inline vorten_tables fuzz_vorten_tables() {
  vorten_tables t;
  t.grade1 = "en-ueb-g1.ctb";
  t.grade2 = "en-ueb-g2.ctb";
  t.computer = "en-us-comp6.ctb";
  // Italic's indicators for every kind, as a table without lines for the
  // other kinds gives.
  for (int kind = TYPEFORM_ITALIC; kind < TYPEFORM_KINDS; ++kind) {
    t.typeforms[kind] = {".2", ".1", ".7", "", ".'"};
    t.shown_as[kind] = TYPEFORM_ITALIC;
  }
  t.passage_words = 3;
  t.superscript = "9";
  t.subscript = "5";
  t.computer_open = "_+";
  t.computer_close = "_:";
  return t;
}

// A stream holds only cells, codes in braces (never nested or left open)
// and line feeds.
inline void fuzz_check_stream(const std::string& stream) {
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
}
