// vorten's conversion: the braille is liblouis' own, grade switches, courier
// and braille-font passages, emphasis indicators and the layout codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "braille/vorten/vorten.h"
#include "tests/braille/braille_fixtures.h"

namespace {

std::string convert(const VortenTables& tables, const std::string& markup,
                    std::vector<VortenNote>* notes_out = nullptr) {
  std::string stream;
  std::vector<VortenNote> notes;
  EXPECT_EQ(vorten_convert(tables, markup.data(), markup.size(), stream, notes), VORTEN_OK);
  if (notes_out) *notes_out = notes;
  const std::string header = "{brl 1}\n";
  EXPECT_EQ(stream.substr(0, header.size()), header);
  return stream.substr(header.size());
}

TEST(Vorten, SentenceIsWhatLiblouisGives) {
  VortenTables ueb = fixture_vorten_tables();
  VortenTables ebae = fixture_vorten_tables("ebae");
  const char* sentences[] = {
      "The quick brown fox jumps over the lazy dog, and the children knew it.",
      "In 1999, about 45% of \"people\" said: yes!",
      "Caf\xC3\xA9 na\xC3\xAFve \xE2\x80\x94 r\xC3\xA9sum\xC3\xA9.",
      "Sjaantje: Hollandse meisjes houden van fietsen.",
  };
  for (const char* s : sentences) {
    EXPECT_EQ(convert(ueb, std::string("$g2 ") + s), fixture_louis_brf("en-ueb-g2.ctb", s) + "\n") << s;
    EXPECT_EQ(convert(ueb, std::string("$g1 ") + s), fixture_louis_brf("en-ueb-g1.ctb", s) + "\n") << s;
    EXPECT_EQ(convert(ebae, std::string("$g2 ") + s), fixture_louis_brf("en-us-g2.ctb", s) + "\n") << s;
  }
}

TEST(Vorten, GradesModesAndEmphasis) {
  VortenTables ueb = fixture_vorten_tables();
  VortenTables ebae = fixture_vorten_tables("ebae");
  auto g2 = [](const std::string& s) { return fixture_louis_brf("en-ueb-g2.ctb", s); };
  auto g1 = [](const std::string& s) { return fixture_louis_brf("en-ueb-g1.ctb", s); };
  auto comp = [](const std::string& s) { return fixture_louis_brf("en-us-comp6.ctb", s); };
  struct Case {
    const VortenTables* tables;
    std::string markup;
    std::string expected;
  };
  const Case cases[] = {
      // Grade switch mid-text: each part through its own table.
      {&ueb, "$g2 children and $g1 children and", g2("children and") + " " + g1("children and") + "\n"},
      // Courier: computer braille between the indicators, glued to the text.
      {&ueb, "$g2 type $cbi x=a{b}; $txi now",
       g2("type") + " _+" + comp("x=a{b};") + "_: " + g2("now") + "\n"},
      {&ueb, "$cb $wb-cb int main $wb $tx the",
       "_+" + comp("int main") + "_: " + g2("the") + "\n"},
      // Braille font: the characters are the cells, lower case read as upper.
      {&ueb, "$g2 the $cz ,! qk $$4 $tx the", g2("the") + " ,! QK $4 " + g2("the") + "\n"},
      // Up to three words: every word marked; more: passage indicators.
      {&ueb, "$g2 a _good _day", g2("a") + " .2" + g2("good") + " .2" + g2("day") + "\n"},
      // UEB takes three words as a passage; EBAE marks each of up to three.
      {&ueb, "$g2 a _good _long _day", g2("a") + " .7" + g2("good long day") + ".'\n"},
      {&ebae, "$g2 _good _long _day", "." + fixture_louis_brf("en-us-g2.ctb", "good") + " ." +
           fixture_louis_brf("en-us-g2.ctb", "long") + " ." + fixture_louis_brf("en-us-g2.ctb", "day") + "\n"},
      {&ueb, "$g2 __one two three _four five",
       ".7" + g2("one two three four") + ".' " + g2("five") + "\n"},
      {&ebae, "$g2 __one two three _four five",
       ".." + fixture_louis_brf("en-us-g2.ctb", "one two three") + " ." +
           fixture_louis_brf("en-us-g2.ctb", "four five") + "\n"},
      // Underscores that mark no word stay text.
      {&ueb, "$g2 a _ b", g2("a _ b") + "\n"},
      // A dollar sign of the text, doubled in the markup.
      {&ueb, "$g2 cost $$5", g2("cost $5") + "\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(convert(*c.tables, c.markup), c.expected) << c.markup;
}

TEST(Vorten, LayoutCodesIntoTheStream) {
  VortenTables ueb = fixture_vorten_tables();
  auto g2 = [](const std::string& s) { return fixture_louis_brf("en-ueb-g2.ctb", s); };
  struct Case {
    std::string markup;
    std::string expected;
  };
  const Case cases[] = {
      {"$g2 $ind5 $p word $l\r\n", "{ind 5}{p}\n" + g2("word") + "{l}\n"},
      {"$g2 $inm3 $taa3 a$tas9R $:b $rm6 c", "{inm 3}{tab 3}" + g2("a") + "{tab 9 r}" + g2("b") + "{rm 6}" + g2("c") + "\n"},
      {"$g2 a$tas9R $:b$; c $fr $:d$;", g2("a") + "{tab 9 r}" + g2("b") + "{ae} " + g2("c") + "{fr}" + g2("d") + "{ae}\n"},
      {"$g2 x $tas12Lp\" y $frp\" $:z", g2("x") + "{tab 12 l dots}" + g2("y") + "{fr dots}" + g2("z") + "\n"},
      {"$g2 $cp3:2 $l $hds title $hde $l\r\n", "{cp 3 2}{l}\n{hds}" + g2("title") + "{hde}{l}\n"},
      {"$g2 a\r\n$pg\r\nb\r\n$leaf- IV\r\nc", g2("a") + "{pg}\n" + g2("b") + "{leaf IV}\n" + g2("c") + "\n"},
      // With print page markers a hard page break is "$l $sl-1": still a new page.
      {"$g2 a $l\r\n\r\n$l $sl-1\r\n$leaf- 2\r\nb", g2("a") + "{l}\n{l}\n{pg}\n{leaf 2}\n" + g2("b") + "\n"},
      {"$g2 $tls head $tle $rfs foot $rfe $cp2 x", "{tls}" + g2("head") + "{tle}{rfs}" + g2("foot") + "{rfe}{cp 2}" + g2("x") + "\n"},
      {"$g2 $ind5\r\n$tab7\r\n1note $l\r\n$ind\r\n", "{ind 5}{tab 7}" + g2("1note") + "{l}\n{ind}\n"},
      {"$g2 $ptys4 $inm3 $taa3 v$ptye $ind1 $inm1 $rm0w", "{inm 3}{tab 3}" + g2("v") + "{ind 1}{inm 1}{rm 0}" + g2("w") + "\n"},
      // A soft line break is a word space; a grave accent leaves the blank.
      {"$g2 one\r\ntwo $cbi x$txi` y", g2("one two") + " _+" + fixture_louis_brf("en-us-comp6.ctb", "x") + "_: " + g2("y") + "\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(convert(ueb, c.markup), c.expected) << c.markup;
}

TEST(Vorten, FaultsAreNotedOnceAndSkipped) {
  VortenTables ueb = fixture_vorten_tables();
  std::vector<VortenNote> notes;
  std::string out = convert(ueb, "$g2 a $zork b $zork c \xFF d $cz \xE2\x98\x83 $tx", &notes);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].code, VORTEN_MSG_UNKNOWN_CODE);
  EXPECT_EQ(notes[0].extra, "$zork");
  EXPECT_EQ(notes[1].code, VORTEN_MSG_BAD_BYTE);
  EXPECT_EQ(notes[1].extra, "FF");
  EXPECT_EQ(notes[2].code, VORTEN_MSG_NOT_CELL);
  EXPECT_EQ(notes[2].extra, "U+2603");
  EXPECT_EQ(out, fixture_louis_brf("en-ueb-g2.ctb", "a b c d") + "\n");
}

}  // namespace

namespace {

TEST(Vorten, TablesRefuseWhatTheyDoNotUse) {
  const std::string btb_ok = "code u\n[u]\ngrade1 a\ngrade2 b\ncomputer c\nemphasis e\n";
  const std::string sct_ok =
      "[e]\nword .\npassage ..\nlast .\nterminator \"\"\npassage_words 4\ncomputer_open _+\ncomputer_close _:\n"
      "[replace]\nchar \"\\xC2\\xA0\" \" \"\n";
  struct Case {
    std::string btb, sct, fault;
  };
  const Case cases[] = {
      {btb_ok, sct_ok, ""},
      {btb_ok + "grade1 z\n", sct_ok, ""},  // a later line overrides
      {"grade1 a\n" + btb_ok, sct_ok, "B line 1: \"grade1\" belongs in a [section]"},
      {"code v\n[u]\ngrade1 a\n", sct_ok, "B: section [v] lacks \"grade1\""},
      {btb_ok, std::string(sct_ok).replace(sct_ok.find("passage_words 4"), 15, "passage_words 1"),
       "S line 6: \"1\" is not a number from 2 to 99"},
      {btb_ok, sct_ok + "word x\n", "S line 11: unknown key \"word\""},
      {btb_ok, "char a b\n" + sct_ok, "S line 1: \"char\" belongs in [replace]"},
      {btb_ok, sct_ok + "char ab c\n", "S line 11: \"ab\" is not one character"},
      {btb_ok, "[e]\nword \"a b\"\n", "S line 2: \"a b\" is not ASCII braille without blanks"},
      {btb_ok, "[e]\nword .\n", "S: section [e] lacks \"passage\""},
  };
  for (const Case& c : cases) {
    TableFile btb, sct;
    TableError error;
    ASSERT_EQ(table_file_parse("B", c.btb.data(), c.btb.size(), btb, error), TABLE_OK);
    ASSERT_EQ(table_file_parse("S", c.sct.data(), c.sct.size(), sct, error), TABLE_OK);
    VortenTables t;
    int rc = vorten_tables_from(btb, sct, t, error);
    if (c.fault.empty()) {
      EXPECT_EQ(rc, TABLE_OK) << table_error_text(error);
      EXPECT_EQ(t.passage, "..");
      ASSERT_EQ(t.replace.size(), 1u);
      EXPECT_EQ(t.replace[0].to, U" ");
    } else {
      EXPECT_EQ(rc, TABLE_MALFORMED) << c.fault;
      EXPECT_EQ(table_error_text(error), c.fault);
    }
  }
}

TEST(Vorten, WorkersGiveTheSameStream) {
  VortenTables ueb = fixture_vorten_tables();
  std::string markup = "$g2 ";
  for (int i = 0; i < 300; ++i) {
    markup += "$p The children knew the river " + std::to_string(i) + ". ";
    if (i % 7 == 0) markup += "$g1 uncontracted words here $g2 ";
    if (i % 11 == 0) markup += "__one two three four $l\r\nfive _six ";  // a passage over a line end
    if (i % 13 == 0) markup += "$cbi code{x} $txi ";
    if (i % 17 == 0) markup += "$cz ,BRL $tx ";
    markup += "and more words follow.$l\r\n";
  }
  std::vector<VortenPart> parts = vorten_split(ueb, markup.data(), markup.size(), 4);
  ASSERT_GE(parts.size(), 3u);
  for (size_t i = 1; i < parts.size(); ++i) EXPECT_EQ(parts[i].begin, parts[i - 1].end);
  std::string serial, parallel;
  std::vector<VortenNote> n1, n2;
  EXPECT_EQ(vorten_convert(ueb, markup.data(), markup.size(), serial, n1), VORTEN_OK);
  EXPECT_EQ(vorten_convert_parallel(ueb, markup.data(), markup.size(), 4, parallel, n2), VORTEN_OK);
  EXPECT_EQ(parallel, serial);
  EXPECT_NE(serial.find(".7"), std::string::npos);
}

}  // namespace
