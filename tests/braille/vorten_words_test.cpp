// vorten's own rules for words liblouis gets wrong (vorten_words): each row
// a rulebook example with its braille, and examples beside them that the
// rules leave as liblouis gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "braille/vorten/vorten.h"
#include "tests/braille/braille_fixtures.h"

namespace {

struct word_row {
  const char* rule;
  std::string markup;
  std::string braille;  // upper case, as the stream has it
};

void expect_words(const std::string& grade, const std::vector<word_row>& rows) {
  const vorten_tables& tables = fixture_vorten_tables();
  for (const word_row& row : rows) {
    std::string stream;
    std::vector<vorten_note> notes;
    const std::string markup = grade + " " + row.markup;
    ASSERT_EQ(vorten_convert(tables, markup.data(), markup.size(), stream, notes), VORTEN_OK);
    for (const char* code : {"{hy}", "{lc}"})
      for (size_t at; (at = stream.find(code)) != std::string::npos;) stream.erase(at, 4);
    EXPECT_EQ(stream, "{brl 1}\n" + row.braille + "\n") << row.rule << ": " << row.markup;
  }
}

TEST(VortenWords, LettersJoinedByHyphensByRule) {
  const std::vector<word_row> cases = {
      {"UEB 5.3.2", "I spell it u-n-t-i-d-y.", ",I SPELL X ;;U-N-T-I-D-Y4"},
      {"UEB 5.5.2 terminated before the contracted rest", "p-p-p-p-p-p-p-perishing",
       ";;P-P-P-P-P-P-P-;'P]I%+"},
      {"UEB 5.9.1", "br-r-r-r d-d-d-don't", ";;BR-R-R-R ;;D-D-D-DON'T"},
      {"UEB 5.9.1 after a contracted part", "about-f-f-f-face", "AB-;;F-F-F-FACE"},
      {"UEB 5.9.1 fewer cells with symbol indicators", "d-d-d-dictionary p-p-please",
       ";D-;D-;D-DIC;N>Y ;P-;P-PL1SE"},
      {"UEB 10.12.14 two symbol indicators", "br-r-r t-n", "BR-;R-;R ;T-;N"},
      {"UEB 10.12.16 equal cells keep the contraction", "m-m-m-mine", ";M-;M-;M-M9E"},
      {"UEB 8.3.1 capitals", "B-E-L-I-E-V-E", ";;,B-,E-,L-,I-,E-,V-,E"},
      {"UEB 10.12.15", "M-a-c-L-e-a-n", ";;,M-A-C-,L-E-A-N"},
      {"UEB 5.8.1 a passage stays", "T-SHIRTS FOR SALE", ";,,,T-%IRTS = SALE,'"},
  };
  expect_words("$g2", cases);
}

TEST(VortenWords, CapitalsByRule) {
  const std::vector<word_row> cases = {
      {"UEB 10.12.2 single capitals", "C. P. E. Bach", ";,C4 ;,P4 ;,E4 ,BA*"},
      {"UEB 10.12.15", "N O W!", ";,N ,O ;,W6"},
      {"UEB 10.9.1", "COULD'VE MUST'VE", ",,CD',,VE ,,M/',,VE"},
      {"UEB 8.6.2 inside a passage", "IT'S A HOAX! (APRIL FOOL!)", ",,,X'S A HOAX6 \"<APRIL FOOL6\">,'"},
  };
  expect_words("$g2", cases);
}

TEST(VortenWords, LettersAfterANumberByRule) {
  const std::vector<word_row> cases = {
      {"UEB 5.6.2", "c:\\personal\\2009finances", "C3_*P]SONAL_*#BJJI;'F9.ES"},
      {"UEB 10.12.3", "http://www.99chances.com", "HTTP3_/_/WWW4#II;'*.ES4COM"},
      {"UEB 5.6.1 shorter spelt out", "1st shopping4you 4starhotel", "#AST %OPP+#DYOU #DSTARHOTEL"},
  };
  expect_words("$g2", cases);
}

TEST(VortenWords, ShortformLettersAndQuotedPartsByRule) {
  const std::vector<word_row> cases = {
      {"UEB 10.9.6", "Dobrljin ozbrl", ";;,DOBRLJIN ;;OZBRL"},
      {"UEB 10.9.3 the shortform itself", "braille brl", "BRL ;BRL"},
      {"UEB 10.12.12", "\"just\"ice", "8JU/0ICE"},
  };
  expect_words("$g2", cases);
}

TEST(VortenWords, UncontractedTextIsLeftAlone) {
  // Grade 1 braille has no grade 1 indicators to choose between.
  expect_words("$g1", {{"UEB 5.9.1", "c-h-e-e-s-e 2009finances", "C-H-E-E-S-E #BJJI;FINANCES"}});
}

}  // namespace
