// The shipped vorten tables (KESTRA.BTB, OLMIN.SCT) as values, so the vorten
// fuzz targets need no table files.
#pragma once
#include "braille/vorten/vorten.h"

inline vorten_tables fuzz_vorten_tables() {
  vorten_tables t;
  t.grade1 = "en-ueb-g1.ctb";
  t.grade2 = "en-ueb-g2.ctb";
  t.computer = "en-us-comp6.ctb";
  t.symbol = ".2";
  t.word = ".1";
  t.passage = ".7";
  t.terminator = ".'";
  t.passage_words = 3;
  t.superscript = "9";
  t.subscript = "5";
  t.computer_open = "_+";
  t.computer_close = "_:";
  return t;
}
