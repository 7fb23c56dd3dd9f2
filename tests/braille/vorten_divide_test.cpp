// Division points of long words (vorten_divide.h), on liblouis' own braille
// of the rulebook's words. In the expected texts "|" is a syllable point
// (the line would end with a hyphen there) and "\"|" a point of the line
// continuation indicator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "braille/vorten/louis.h"
#include "braille/vorten/vorten_divide.h"

namespace {

constexpr const char* GRADE2_TABLE = "en-ueb-g2.ctb";
constexpr const char* COMPUTER_TABLE = "en-us-comp6.ctb";

std::string marked(const char* table, bool computer, const std::u32string& text,
                   std::vector<vorten_division>* points_out = nullptr) {
  std::string cells;
  std::vector<int> positions;
  EXPECT_TRUE(louis_translate(table, text, cells, &positions));
  std::vector<vorten_division> points;
  vorten_divisions(table, computer, text, cells, positions, points);
  std::string out;
  size_t k = 0;
  for (size_t i = 0; i <= cells.size(); ++i) {
    for (; k < points.size() && points[k].at == i; ++k) out += points[k].syllable ? "|" : "\"|";
    if (i < cells.size()) out += cells[i];
  }
  EXPECT_EQ(k, points.size()) << "a point past the braille";
  if (points_out) *points_out = points;
  return out;
}

struct row {
  const char* rule;
  const char* table;
  bool computer;
  std::u32string text;
  std::string expected;
};

TEST(VortenDivide, PointsOfLongWords) {
  const row cases[] = {
      // Syllables from the dictionary, kept only between cells of different
      // letters: not inside "st" (/), not before the "ment" groupsign (;T).
      {"UEB 10.13.1 divided between syllables, never inside a contraction", GRADE2_TABLE, false,
       U"antidisestablishmentarianism", "AN|TIDIS|E/AB|LI%;T>|I|AN|ISM"},
      {"UEB 10.13.1 ... nor right after the capitals indicator", GRADE2_TABLE, false,
       U"ANTIDISESTABLISHMENTARIANISM", ",,AN|TIDIS|E/AB|LI%;T>|I|AN|ISM"},
      {"UEB 10.13.12 a final-letter groupsign (tion) does not begin the second line", GRADE2_TABLE,
       false, U"Internationalization", ",9T]|NA;N|AL|IZA;N"},
      {"UEB 10.13.5 the lower groupsign in touches an upper cell of its own line", GRADE2_TABLE, false,
       U"incomprehensibilities", "9COM|PRE|H5|SI|BIL|I|TIES"},
      {"UEB 10.13.1 a word with an accented letter is a word, divided at its syllables", GRADE2_TABLE,
       false, U"communiqu\u00E9s", "COM|MU|NIQU^/ES"},
      // The line ends with the word's own hyphen, with no hyphen added.
      {"UEB 10.13.2 a hyphenated compound is divided after its hyphens", GRADE2_TABLE, false,
       U"mother-in-law-to-be", "\"M-|9-|LAW-|TO-|BE"},
      {"UEB 10.12.3 an electronic address is divided after a dot or a slash", GRADE2_TABLE, false,
       U"www.rubberchicken.com/menus", "WWW4\"|RU2]*ICK54\"|COM_/\"|M5US"},
      {"UEB 10.12.3 an e-mail address after its underscores and the at sign", GRADE2_TABLE, false,
       U"braille_it_better@learn.org", "BRAILLE.-\"|IT.-\"|BETT]@A\"|LE>N4\"|ORG"},
      // The numeric mode goes on over the line end: no numeric indicator
      // begins the second line.
      {"UEB 6.2.1 a long number is divided after a comma", GRADE2_TABLE, false,
       U"100,000,000,000,000,000,000,000,000,000,000\u00B0C",
       "#AJJ1\"|JJJ1\"|JJJ1\"|JJJ1\"|JJJ1\"|JJJ1\"|JJJ1\"|JJJ1\"|JJJ1\"|JJJ1\"|JJJ^J,C"},
      {"UEB 6.2.1 a long number without separators between any two digits", GRADE2_TABLE, false,
       U"ISBN 97801403004140", ",,ISBN #I\"|G\"|H\"|J\"|A\"|D\"|J\"|C\"|J\"|J\"|D\"|A\"|D\"|J"},
      {"computer braille: signs only, no syllables", COMPUTER_TABLE, true,
       U"http://www.example.com/path/name", "HTTP://\"|WWW.\"|EXAMPLE.\"|COM/\"|PATH/\"|NAME"},
      // KESTRA.BTB lists our own table after liblouis': the dictionary
      // must still be found, and digits after a word (a note number) leave
      // its syllables as they are.
      {"UEB 10.13.1 with our table in the list and a number after the word", "en-ueb-g2.ctb,UEBPLUS.UTB",
       false, U"deoxyribonucleic12", "DE|OXYRI|BONU|CLEIC#AB"},
      {"UEB 6.10.2, 6.10.4 a number with numeric spaces is divided at them, not between digits",
       "en-ueb-g2.ctb,UEBPLUS.UTB", false, U"4\uE004500\uE004000\uE004000\uE004000",
       "#D\"\"|EJJ\"\"|JJJ\"\"|JJJ\"\"|JJJ"},
      {"... and so when liblouis itself takes the blanks for numeric spaces", GRADE2_TABLE, false,
       U"1 2 3 4 5 6 7 8 9", "#A\"\"|B\"\"|C\"\"|D\"\"|E\"\"|F\"\"|G\"\"|H\"\"|I"},
      {"words of ten cells or fewer get no points", GRADE2_TABLE, false,
       U"the overwhelmingly quiet understandings", "! OV]:ELM+LY QUIET \"U/&+S"},
  };
  for (const row& c : cases) EXPECT_EQ(marked(c.table, c.computer, c.text), c.expected) << c.rule;
}

TEST(VortenDivide, OnlyLongWordsAskForPositions) {
  EXPECT_FALSE(vorten_needs_divisions("! CAT SAT ON ! MAT4"));
  EXPECT_FALSE(vorten_needs_divisions("ABCDEFGHIJ ABCDEFGHIJ"));  // ten cells each
  EXPECT_TRUE(vorten_needs_divisions("A ABCDEFGHIJK"));
}

// Every point lies at the start of a print character's braille, inside a
// word and in increasing order, whatever the text.
TEST(VortenDivide, PointsAreInsideWordsAtCharacterStarts) {
  const std::u32string texts[] = {
      U"Counterrevolutionaries demonstrated electroencephalographically, 1,234,567,890,123",
      U"\"Uncharacteristically,\" she said (notwithstanding http://a.bc/d_e?f=g&h=i).",
      U"sesquipedalianism/floccinaucinihilipilification.org CAPITALISATION-REVOLUTIONARIES"};
  for (const std::u32string& t : texts) {
    std::string cells;
    std::vector<int> positions;
    ASSERT_TRUE(louis_translate(GRADE2_TABLE, t, cells, &positions));
    std::vector<vorten_division> points;
    vorten_divisions(GRADE2_TABLE, false, t, cells, positions, points);
    EXPECT_FALSE(points.empty());
    for (size_t k = 0; k < points.size(); ++k) {
      size_t at = points[k].at;
      ASSERT_GT(at, 0u);
      ASSERT_LT(at, cells.size());
      EXPECT_NE(cells[at - 1], ' ');
      EXPECT_NE(cells[at], ' ');
      if (k > 0) {
        EXPECT_GT(at, points[k - 1].at);
      }
      bool start = false;
      for (size_t i = 1; i < t.size(); ++i)
        if (static_cast<size_t>(positions[i]) == at && positions[i - 1] < positions[i]) start = true;
      EXPECT_TRUE(start) << cells << " at " << at;
      EXPECT_NE(cells[at - 1], ',') << cells << " at " << at;
      EXPECT_NE(cells[at - 1], '#') << cells << " at " << at;
    }
  }
}

}  // namespace
