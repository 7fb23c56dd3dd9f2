// Helpers of the braille suites: the shipped tables, whole files, liblouis
// as a reference.
#pragma once
#include <string>

#include "braille/vorten/vorten_tables.h"

std::string fixture_read(const std::string& path);
// The shipped KESTRA.BTB and OLMIN.SCT, with "code" replaced when code is
// not empty.
VortenTables fixture_vorten_tables(const std::string& code = "");
// liblouis' own ASCII braille for text, through its BRF display table.
std::string fixture_louis_brf(const std::string& tables, const std::string& utf8);
