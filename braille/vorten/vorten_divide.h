// Where a long word of translated braille may be divided at the end of a
// line: paglin cannot tell symbols or syllables apart in cells, so vorten
// marks the places ({hy} and {lc} of the braille stream).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct vorten_division {
  size_t at;      // index in the segment's cells before which a line may end
  bool syllable;  // a syllable break (the line ends with a hyphen); else the
                  // line continuation indicator ends it
};

// True when some word of cells is long enough to need division points, so
// the caller knows to ask liblouis for positions.
bool vorten_needs_divisions(const std::string& cells);

// Cells [first, last) that are one unit (a transcriber's note): the words
// beside it are judged without it, and no point falls inside it or at its
// edges.
struct vorten_unit {
  size_t first;
  size_t last;
};

// text is a segment's print text, cells its braille (one byte per cell,
// blanks between words), positions[i] the index in cells where the braille
// of text[i] starts. computer: the segment is in computer braille. Appends
// the division points of every word that needs them, in increasing order.
// units are in increasing order. dictionary is liblouis' hyphenation
// dictionary of the text's language ("" divides at no syllable).
void vorten_divisions(const std::string& table, bool computer, const std::u32string& text,
                      const std::string& cells, const std::vector<int>& positions,
                      std::vector<vorten_division>& out, const std::vector<vorten_unit>& units = {},
                      const std::string& dictionary = "hyph_en_US.dic");

// Loads the hyphenation dictionary with the tables table names, as
// vorten_divisions uses it, while the program still has descriptors free;
// false when liblouis cannot, and plain words then get no syllable points.
bool vorten_divisions_ready(const std::string& table, const std::string& dictionary = "hyph_en_US.dic");
