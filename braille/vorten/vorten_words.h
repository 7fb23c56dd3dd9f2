// Words whose braille the rules of UEB decide where liblouis chooses
// otherwise: letters spelt out or stammered with hyphens (a grade 1 word
// indicator where it takes fewer cells than symbol indicators, UEB 5.9.1),
// single capital letters that liblouis takes for a capitals passage (UEB
// 8.3), a word in capitals with an apostrophe (the contractions of the same
// word in small letters, UEB 10.9.1) and letters after a number that are
// shorter contracted after a grade 1 terminator (UEB 5.5.2, 6.5), the
// letters of the braille shortform inside a word (UEB 10.9.6). A
// segment is translated whole as always; only where its text holds such a
// word are the positions asked for and that word's braille mended.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "braille/vorten/vorten_typeform.h"

// Whether text holds a word one of the rules may change: only then does the
// segment's translation need its positions.
bool vorten_words_may_apply(const std::u32string& text);

// Mends b (positions given), text's braille with the UEB grade 2 table list
// table; grade1 is the code's uncontracted table list, attr what the markup
// says of each character (a word whose emphasis or level changes inside is
// left as it is). False when liblouis fails.
bool vorten_mend_words(const std::string& table, const std::string& grade1, const std::u32string& text,
                       const std::vector<vorten_attr>& attr, vorten_braille& b);
