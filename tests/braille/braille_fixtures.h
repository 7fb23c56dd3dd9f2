// Helpers of the braille suites: the shipped tables, whole files, liblouis
// as a reference.
#pragma once
#include <string>
#include <vector>

#include "braille/paglin/paglin.h"
#include "braille/vorten/vorten_tables.h"
#include "tests/braille/braille_child.h"

// The shipped KESTRA.BTB and OLMIN.SCT, with "code" replaced when code is
// not empty.
vorten_tables fixture_vorten_tables(const std::string& code = "");
// The shipped DORIC.FCT, LUMEN.HCT, FARLO.SCT and PALIS.OCT.
paglin_tables fixture_paglin_tables();
// liblouis' own ASCII braille for text, through its BRF display table.
std::string fixture_louis_brf(const std::string& tables, const std::string& utf8);

// Runs a program of the build as the front end does: "@" plus an error file
// and a parameter file with the values one per line, in dir. Returns its
// exit status (-1 when it did not exit normally); the error file's text goes
// to messages. spec_dir replaces TRVSPEC when not empty.
int fixture_run(const std::string& program, const std::vector<std::string>& values,
                const std::string& dir, std::string& messages, const std::string& spec_dir = "");
// A fresh directory under /tmp (without the final '/'); the test ends when
// none can be made, since the tests remove what they get.
std::string fixture_temp_dir();
// The values of vorten and paglin as a default job passes them.
std::vector<std::string> fixture_vorten_values(const std::string& in, const std::string& out);
std::vector<std::string> fixture_paglin_values(const std::string& in, const std::string& out);
// Words (lower-case letters and digits) of liblouis' back-translation of BRF
// text, page by page, form feeds and line ends read as blanks.
std::vector<std::string> fixture_back_words(const std::string& tables, const std::string& brf);
std::vector<std::string> fixture_words(const std::string& text);

// What the programs made of one job in dir, run as the front end runs them:
// each program's exit status, their messages and the BRF.
struct fixture_chain {
  int vorten = -1;
  int paglin = -1;
  std::string messages;
  std::string brf_path;  // dir/QLTMP002.BRF
  std::string brf;
};
// vorten and paglin on markup, through dir/QLTMP000.$$$ and QLTMP001.$$$;
// code, when given, is vorten's fifth value (the job's braille code).
fixture_chain fixture_translate_markup(const std::string& dir, const std::string& markup,
                                       const std::string& code = "");
// wpxin on document first (a status above 1 fails the test), then
// vorten and paglin on its markup.
fixture_chain fixture_translate_document(const std::string& dir, const std::string& document,
                                         const std::string& code = "");
// Whether wpxin is built in this tree.
bool fixture_have_wpxin();
