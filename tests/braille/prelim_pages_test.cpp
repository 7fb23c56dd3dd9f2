// The preliminary pages: vorten passes "$prs " and "$pre " on as {prs} and
// {pre}; paglin numbers the transcriber-generated pages between them t1,
// t2, ... in the braille page number's corner with no print page number
// (Formats 2.2.1 a and b), and the body starts on a new page with its
// numbering as set, its first print page no continuation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "braille/paglin/paglin.h"
#include "braille/vorten/vorten.h"
#include "tests/braille/braille_fixtures.h"

namespace {

// Text on either side is translated on its own, as at any page break; a
// name that only begins like the code is no code.
TEST(VortenPrelim, CodesPassAsStreamCodes) {
  const vorten_tables tables = fixture_vorten_tables();
  auto g2 = [](const std::string& s) { return fixture_louis_brf("en-ueb-g2.ctb", s); };
  const struct {
    std::string markup;
    std::string stream;  // after the header
    size_t notes;
  } cases[] = {
      // Headings as everywhere: a blank line below them (Formats 4.4).
      {"$g2 $prs $hds Title$hde\r\n$pre\r\nBody",
       "{prs}\n{hds}" + g2("Title") + "{hde}{pre}\n" + g2("Body") + "\n", 0},
      {"$g2 for$prs the$pre and", g2("for") + "{prs}\n" + g2("the") + "{pre}\n" + g2("and") + "\n", 0},
      {"$g2 $prefix", "", 1},
  };
  for (const auto& c : cases) {
    std::string stream;
    std::vector<vorten_note> notes;
    ASSERT_EQ(vorten_convert(tables, c.markup.data(), c.markup.size(), stream, notes), VORTEN_OK);
    EXPECT_EQ(stream, "{brl 1}\n" + c.stream) << c.markup;
    EXPECT_EQ(notes.size(), c.notes) << c.markup;
  }
}

// Pages of lines as the BRF has them: CR LF after each line, a form feed
// after each page.
std::string pages(const std::vector<std::vector<std::string>>& lines_of_pages) {
  std::string brf;
  for (const auto& page : lines_of_pages) {
    for (const std::string& line : page) brf += line + "\r\n";
    brf += '\f';
  }
  return brf;
}

paglin_settings small_page(bool braille_numbers) {
  paglin_settings s;
  s.lines = 4;
  s.cells = 16;
  s.braille_numbers = braille_numbers;
  s.pos_braille_odd = s.pos_braille_even = NUM_BOTTOM_RIGHT;
  s.start_braille = 5;
  s.print_numbers = true;
  s.pos_print_odd = s.pos_print_even = NUM_TOP_RIGHT;
  return s;
}

TEST(PaglinPrelim, PreliminaryPagesTable) {
  const paglin_tables tables = fixture_paglin_tables();
  paglin_settings flowing = small_page(true);
  flowing.paginate = false;
  const struct {
    const char* what;
    paglin_settings settings;
    std::string stream;
    std::string expected;
  } cases[] = {
      {"t1 and t2 bottom right, no print number; the body from braille page 5, print page 1",
       small_page(true), "{prs}{hds}TITLE{hde}{pg}{hds}NOTES{hde}{p}X{pre}{p}BODY",
       pages({{"     TITLE", "", "", "             T#A"},
              {"     NOTES", "", "  X", "             T#B"},
              {"  BODY        #A", "", "", "              #E"}})},
      {"braille numbers off: none on the preliminary pages either", small_page(false),
       "{prs}{hds}TITLE{hde}{pre}{p}BODY", pages({{"     TITLE"}, {"  BODY        #A"}})},
      {"a page of text before {prs} ends there; the body goes on from its number", small_page(true),
       "{p}A{prs}{hds}T{hde}{pre}{p}B",
       pages({{"  A           #A", "", "", "              #E"},
              {"       T", "", "", "             T#A"},
              {"  B           #A", "", "", "              #F"}})},
      {"nothing between the two: no page", small_page(true), "{prs}{pre}{p}BODY",
       pages({{"  BODY        #A", "", "", "              #E"}})},
      {"without pages the text simply follows", flowing, "{prs}{hds}TITLE{hde}{pre}{p}BODY",
       "     TITLE\r\n\r\n  BODY\r\n"},
  };
  for (const auto& c : cases) {
    const std::string stream = "{brl 1}\n" + c.stream;
    std::string brf;
    std::vector<paglin_note> notes;
    ASSERT_EQ(paglin_format(tables, c.settings, stream.data(), stream.size(), brf, notes), PAGLIN_OK);
    EXPECT_EQ(brf, c.expected) << c.what;
    EXPECT_TRUE(notes.empty()) << c.what << ": " << (notes.empty() ? "" : notes[0].extra);
  }
}

}  // namespace
