// Every character of WordPerfect's sets 1-11 through vorten: no liblouis
// escape text in the braille, and each character without braille named.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "braille/vorten/louis.h"
#include "braille/vorten/vorten.h"
#include "braille/vorten/vorten_chars.h"
#include "tests/braille/braille_fixtures.h"

namespace {

std::string utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    char bytes[4];
    size_t n = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    static const unsigned LEAD_BITS[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (size_t k = n - 1; k > 0; --k, c >>= 6) bytes[k] = static_cast<char>(0x80 | (c & 0x3F));
    bytes[0] = static_cast<char>(LEAD_BITS[n] | c);
    out.append(bytes, n);
  }
  return out;
}

std::vector<vorten_csm_entry> all_characters() {
  std::vector<vorten_csm_entry> all;
  for (int set = 1; set <= VORTEN_CHAR_SETS; ++set) {
    std::vector<vorten_csm_entry> one = vorten_csm_load(set);
    EXPECT_FALSE(one.empty()) << "CHMAP" << set;
    all.insert(all.end(), one.begin(), one.end());
  }
  return all;
}

TEST(Characters, EverySetCharacterHasBrailleOrItsName) {
  const std::vector<vorten_csm_entry> chars = all_characters();
  ASSERT_GT(chars.size(), 1400u);
  struct code_row {
    const char* code;
    int grade;
  } codes[] = {{"", 2}, {"", 1}, {"ebae", 2}};
  for (const code_row& code : codes) {
    vorten_tables tables = fixture_vorten_tables(code.code);
    const std::string& list = code.grade == 1 ? tables.grade1 : tables.grade2;
    // Each character on a line of its own; "$" doubled as the markup has it.
    std::string markup = code.grade == 1 ? "$g1 " : "$g2 ";
    std::set<char32_t> unbrailled;
    int with_braille = 0;
    for (const vorten_csm_entry& e : chars) {
      bool all_known = true;
      for (char32_t c : e.text) {
        if (c < 0x80 || c == 0xA0 || louis_has_braille(list, c)) continue;
        unbrailled.insert(c);
        all_known = false;
      }
      with_braille += all_known;
      markup += "x ";
      for (char b : utf8(e.text)) markup.append(b == '$' ? 2 : 1, b);
      markup += " $l\r\n";
    }
    std::string stream;
    std::vector<vorten_note> notes;
    ASSERT_EQ(vorten_convert(tables, markup.data(), markup.size(), stream, notes), VORTEN_OK);
    EXPECT_EQ(stream.find("'\\X"), std::string::npos)
        << list << ": " << stream.substr(stream.find("'\\X") - 40, 80);
    std::set<std::string> named;
    for (const vorten_note& n : notes)
      if (n.code == VORTEN_MSG_NO_BRAILLE) named.insert(n.extra);
    for (char32_t c : unbrailled) {
      vorten_csm_entry entry;
      ASSERT_TRUE(vorten_char_name(c, entry)) << std::hex << static_cast<unsigned>(c);
      std::string message = "[" + entry.name + "] (WordPerfect " + std::to_string(entry.set) + "," +
                            std::to_string(entry.number) + ")";
      EXPECT_EQ(named.count(message), 1u) << list << ": " << message;
    }
    EXPECT_EQ(named.size(), unbrailled.size()) << list;
    RecordProperty(std::string(code.code[0] ? code.code : "ueb") + "_g" + std::to_string(code.grade) +
                       "_with_braille",
                   with_braille);
    std::printf("%s: %d of %zu characters have braille; %zu code points named in brackets\n",
                list.c_str(), with_braille, chars.size(), unbrailled.size());
  }
}

TEST(Characters, RepresentativeCharactersAsTheRulebookHasThem) {
  vorten_tables ueb = fixture_vorten_tables();
  struct row {
    const char* rule;
    const char* print;
    const char* braille;
  } cases[] = {
      {"UEB 4.2.1", "caf\xC3\xA9", "CAF^/E"},
      {"UEB 4.2.1", "se\xC3\xB1or", "SE^]NOR"},
      {"UEB 4.2.1", "fa\xC3\xA7" "ade", "FA^&CADE"},
      {"UEB 4.2.2", "Zo\xC3\xAB", ",ZO^3E"},
      // Accents UEB has no modifier for take the transcriber-defined ones.
      {"UEB 4.2.1", "M\xC4\x85ka", ",M^_2AKA"},
      {"UEB 4.2.1", "\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", "^_1Z^/O@*L^/C"},
      {"UEB 4.2.1", "\xC5\x90r", ",^_-OR"},
      {"UEB 4.5.1", "\xCE\xB1 \xCE\xA9", ".A ,.W"},
      {"UEB 4.5.1, 4.2.2", "\xCE\x86\xCE\xBB\xCF\x86\xCE\xB1", ",^/.A.L.F.A"},
      {"UEB 3.10", "\xE2\x82\xAC" "5 \xC2\xA3" "5", "@E#E @L#E"},
      {"UEB 3.3", "\xE2\x80\xA0", "@,?"},
      {"UEB 3.21", "5\xE2\x80\xB0", "#E.00"},
      {"UEB 7.2", "a\xE2\x80\x92" "b", "A,-;B"},
  };
  for (const row& c : cases) {
    std::string markup = std::string("$g2 ") + c.print;
    std::string stream;
    std::vector<vorten_note> notes;
    ASSERT_EQ(vorten_convert(ueb, markup.data(), markup.size(), stream, notes), VORTEN_OK);
    EXPECT_EQ(stream.substr(stream.find('\n') + 1), std::string(c.braille) + "\n") << c.rule << ": " << c.print;
    EXPECT_TRUE(notes.empty()) << c.print;
  }
}

}  // namespace
