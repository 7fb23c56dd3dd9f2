// The table-file reader: words, quotes, escapes, sections, and faults that
// name the file and line.
#include <gtest/gtest.h>

#include <string>

#include "braille/shared/table_file.h"

namespace {

int parse(const std::string& text, table_file& file, table_error& error) {
  return table_file_parse("T.TAB", text.data(), text.size(), file, error);
}

TEST(TableFile, WordsQuotesEscapesAndSections) {
  table_file file;
  table_error error;
  std::string text =
      "# heading comment\r\n"
      "Grade 2 en-ueb-g2.ctb   # trailing comment\r\n"
      "\n"
      "[Emphasis]\n"
      "bold \"^#\" a#b \\x41\\s \"\" \"q\\\"\"\n"
      "   \t\n"
      "caps\n";
  ASSERT_EQ(parse(text, file, error), TABLE_OK) << table_error_text(error);
  ASSERT_EQ(file.entries.size(), 3u);
  EXPECT_EQ(file.entries[0].line, 2);
  EXPECT_EQ(file.entries[0].section, "");
  EXPECT_EQ(file.entries[0].key, "grade");
  EXPECT_EQ(file.entries[0].values, (std::vector<std::string>{"2", "en-ueb-g2.ctb"}));
  EXPECT_EQ(file.entries[1].line, 5);
  EXPECT_EQ(file.entries[1].section, "emphasis");
  EXPECT_EQ(file.entries[1].values, (std::vector<std::string>{"^#", "a#b", "A ", "", "q\""}));
  EXPECT_EQ(file.entries[2].key, "caps");
  EXPECT_TRUE(file.entries[2].values.empty());
  ASSERT_NE(table_find(file, "EMPHASIS", "Bold"), nullptr);
  EXPECT_EQ(table_find(file, "", "bold"), nullptr);
}

TEST(TableFile, SyntaxFaultsNameFileAndLine) {
  struct row {
    const char* text;
    int line;
    const char* fault;
  };
  const row cases[] = {
      {"a 1\nb \"open\n", 2, "a quoted word is not closed"},
      {"a \\q\n", 1, "unknown escape \\q"},
      {"\n\na \\x4\n", 3, "\\x needs two hexadecimal digits"},
      {"[sec] extra\n", 1, "a section line is [name] alone"},
      {"[]\n", 1, "a section line is [name] alone"},
      {"a b\\", 1, "a backslash ends the line"},
      {"# c\n\"\" 1\n", 2, "a line starts with an empty key"},
  };
  for (const row& c : cases) {
    table_file file;
    table_error error;
    EXPECT_EQ(parse(c.text, file, error), TABLE_MALFORMED) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_EQ(error.text, c.fault) << c.text;
    EXPECT_EQ(table_error_text(error), "T.TAB line " + std::to_string(c.line) + ": " + c.fault);
  }
}

TEST(TableFile, CheckAcceptsOnlyDeclaredEntries) {
  const table_key keys[] = {
      {"", "grade", 2, 2},
      {"emphasis", "bold", 1, -1},
      {"emphasis", "caps", 0, 1},
  };
  struct row {
    const char* text;
    int rc;
    int line;
    const char* fault;
  };
  const row cases[] = {
      {"grade 1 a\n[emphasis]\nbold x y z\ncaps\n", TABLE_OK, 0, ""},
      {"grade 1\n", TABLE_MALFORMED, 1, "\"grade\" takes 2 values, not 1"},
      {"[emphasis]\nbold\n", TABLE_MALFORMED, 2, "\"bold\" takes 1 or more values, not 0"},
      {"[emphasis]\ncaps a b\n", TABLE_MALFORMED, 2, "\"caps\" takes 0 to 1 values, not 2"},
      {"grade 1 a\ncolour red\n", TABLE_MALFORMED, 2, "unknown key \"colour\""},
      {"[other]\ncaps\n", TABLE_MALFORMED, 2, "unknown section [other]"},
      {"[emphasis]\ngrade 1 a\n", TABLE_MALFORMED, 2, "unknown key \"grade\""},
  };
  for (const row& c : cases) {
    table_file file;
    table_error error;
    ASSERT_EQ(parse(c.text, file, error), TABLE_OK);
    EXPECT_EQ(table_file_check(file, keys, std::size(keys), error), c.rc) << c.text;
    if (c.rc != TABLE_OK) {
      EXPECT_EQ(error.line, c.line) << c.text;
      EXPECT_EQ(error.text, c.fault) << c.text;
    }
  }
}

TEST(TableFile, TypedValues) {
  table_file file;
  table_error error;
  ASSERT_EQ(parse("n 40 0x1F -3 abc 99\nmode Left\n", file, error), TABLE_OK);
  const table_entry& e = file.entries[0];
  long v = 0;
  EXPECT_EQ(table_value_int(file, e, 0, 1, 100, v, error), TABLE_OK);
  EXPECT_EQ(v, 40);
  EXPECT_EQ(table_value_int(file, e, 1, 0, 255, v, error), TABLE_OK);
  EXPECT_EQ(v, 31);
  EXPECT_EQ(table_value_int(file, e, 2, 0, 9, v, error), TABLE_MALFORMED);
  EXPECT_EQ(table_value_int(file, e, 3, 0, 9, v, error), TABLE_MALFORMED);
  EXPECT_EQ(table_value_int(file, e, 4, 0, 9, v, error), TABLE_MALFORMED);
  EXPECT_EQ(error.text, "\"99\" is not a number from 0 to 9");
  EXPECT_EQ(table_value_int(file, e, 5, 0, 9, v, error), TABLE_MALFORMED);
  EXPECT_EQ(error.line, 1);
  const char* const modes[] = {"right", "left", "centre"};
  int m = -1;
  EXPECT_EQ(table_value_choice(file, file.entries[1], 0, modes, 3, m, error), TABLE_OK);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(table_value_choice(file, file.entries[0], 0, modes, 3, m, error), TABLE_MALFORMED);
  EXPECT_EQ(error.text, "\"40\" is not one of right, left, centre");
}

}  // namespace
