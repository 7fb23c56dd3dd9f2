// liblouis behind one call: text in, North American ASCII braille out, with
// the position in the braille of every input character.
#pragma once
#include <string>
#include <vector>

// Braille cell of a dot pattern (bit 0 dot 1 .. bit 5 dot 6).
char louis_cell_of_dots(unsigned dots);

// Loads (and so checks) a liblouis table list; false when liblouis cannot.
bool louis_table_ok(const std::string& tables);

// Translates text; out gets one ASCII braille byte per cell and, when
// positions is given, positions[i] the index in out of input character i
// (asking for them costs liblouis about a third more time). False when
// liblouis fails.
bool louis_translate(const std::string& tables, const std::u32string& text, std::string& out,
                     std::vector<int>* positions);

// Releases liblouis' tables at the end of a run.
void louis_release();
