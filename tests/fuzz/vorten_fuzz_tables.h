// The shipped vorten tables (KESTRA.BTB, OLMIN.SCT) as values, so the vorten
// fuzz targets need no table files.
#pragma once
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
