// Everyday slips on the headless screen: a typed output name in a folder
// that is not there, documents whose summary or index is damaged. Each is
// an error box that names the file and why, read at the cursor, and the
// program goes on with every window it had.
#include <gtest/gtest.h>

#include "tests/shell/shell_fixture.h"

using shelltest::cursor;
using shelltest::row;
using shelltest::shell_run;
using shelltest::shows;

namespace {

constexpr int NAME_ROW = 13;

wpt::wp_body one_line(const std::string& text) { return wpt::wp_body().text(text).byte(0x0A); }

// The picture's cursor line holds the text: what a screen reader reads.
bool read_at_cursor(const std::string& picture, const std::string& text) {
  return row(picture, cursor(picture).first).find(text) != std::string::npos;
}

void set32(wpt::bytes_t& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Damaged documents in dir: a summary too short for its fields, one cut
// off by the end of the file, an index block that names itself as next.
void write_damaged(const shell_run& s) {
  wpt::wp_document short_summary;
  short_summary.packets.push_back({1, wpt::bytes_t(10, 'a')});
  short_summary.body = one_line("short");
  short_summary.write(s.path("SHORT.WP"));
  wpt::wp_document cut;
  wpt::summary_fields f;
  f.descriptive_name = "Cut";
  cut.packets.push_back({1, wpt::summary_packet_51(f)});
  wpt::wp_layout layout;
  wpt::bytes_t bytes = cut.bytes(&layout);
  bytes.resize(layout.packet_offsets[0] + 4);
  wpt::write_bytes(s.path("CUT.WP"), bytes);
  wpt::wp_document looped;
  looped.packets = {{3, wpt::bytes_t(2, 0)}, {4, wpt::bytes_t(2, 0)}};
  looped.block_entries = {1, 1};
  looped.body = one_line("looped");
  wpt::bytes_t lb = looped.bytes(&layout);
  set32(lb, layout.block_offsets[1] + 6, layout.block_offsets[1]);
  wpt::write_bytes(s.path("LOOP.WP"), lb);
}

}  // namespace

TEST(Slips, DamagedDocumentsAreRefusedAndTheProgramGoesOn) {
  shell_run s;
  write_damaged(s);
  std::string good = s.document("GOOD.WP", one_line("Good text"));
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"SHORT.WP", "The document summary of SHORT.WP has a damaged field."},
      {"CUT.WP", "The document summary of CUT.WP cannot be read: the file is damaged."},
      {"LOOP.WP", "The document summary of LOOP.WP cannot be read: the file is damaged."},
      {"MISSING.WP", "The file MISSING.WP cannot be opened: it does not exist."},
      {"NO_DIR/MISSING.WP",
       "The file MISSING.WP cannot be opened: its folder does not exist or cannot be entered."},
  };
  for (const auto& c : cases) {
    // Named on the command line after a good one: the box, then the good
    // window is still there and read.
    auto r = s.run({good, s.path(c.file)}, "Snap Enter Snap");
    EXPECT_EQ(r.status, 0) << c.file << r.stderr_text;
    ASSERT_EQ(r.errors.size(), 1u) << c.file;
    EXPECT_EQ(r.errors[0], c.message);
    ASSERT_EQ(r.snaps.size(), 2u) << c.file;
    std::string name = c.file;
    name = name.substr(name.rfind('/') + 1);
    EXPECT_TRUE(read_at_cursor(r.snaps[0], name)) << r.snaps[0];
    EXPECT_TRUE(shows(r.snaps[1], "GOOD.WP")) << r.snaps[1];
    EXPECT_EQ(cursor(r.snaps[1]).first, NAME_ROW) << r.snaps[1];
  }
  // Chosen in the open chooser, where the looped one is listed: the box,
  // and the program keeps running with nothing opened.
  auto chosen = s.run({}, "A-F O L Enter Snap Enter A-F Snap Esc");
  EXPECT_EQ(chosen.status, 0) << chosen.stderr_text;
  ASSERT_EQ(chosen.errors.size(), 1u);
  EXPECT_EQ(chosen.errors[0], "The document summary of LOOP.WP cannot be read: the file is damaged.");
  ASSERT_EQ(chosen.snaps.size(), 2u);
  EXPECT_TRUE(read_at_cursor(chosen.snaps[0], "LOOP.WP")) << chosen.snaps[0];
  EXPECT_TRUE(shows(chosen.snaps[1], "Open document")) << chosen.snaps[1];
}

TEST(Slips, BatchModeNamesTheRefusedDocumentAndEmbossesTheRest) {
  shell_run s;
  write_damaged(s);
  s.emboss_to("emboss.out");
  std::string good = s.document("GOOD.WP", one_line("Good text"));
  s.fake_chain(0);
  auto r = s.run({"/braille", s.path("LOOP.WP"), good}, "");
  EXPECT_TRUE(s.exists("sent")) << r.stderr_text;
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("LOOP.WP"), std::string::npos) << r.errors[0];
  // No fatal end (GOOD.WP was embossed after it); without a terminal the
  // run's status 1 is explained on the message stream by the box's text.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.stderr_text.find(r.errors[0]), std::string::npos) << r.stderr_text;
}

// Batch mode without a terminal: a window left waiting for an answer is
// named with what it waits for, so the caller learns why the status is 1.
TEST(Slips, BatchModeWithoutATerminalSaysWhatWaits) {
  shell_run s;
  s.emboss_to("emboss.out");
  std::string doc = s.document("MEMO.WP", one_line("Memo text"));
  s.fake_chain(1);  // warnings: the window asks whether to emboss anyway
  auto r = s.run({"/braille", doc}, "", false);
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(s.exists("sent"));
  EXPECT_NE(r.stderr_text.find("MEMO.WP: the braille written, 0 braille pages, with warnings. The "
                               "window waits for an answer, and there is no terminal to give it."),
            std::string::npos)
      << r.stderr_text;
}

TEST(Slips, OutputNameInAMissingFolderIsRefusedInTheChooser) {
  shell_run s;
  std::string doc = s.document("MEMO.WP", one_line("Memo text"));
  s.fake_chain(0);
  // The name in a folder that is not there: the box names the folder, the
  // chooser stays open on its name field, and another name is taken.
  auto r = s.run({doc}, "A-F T \"nodir/x.brf\" Enter Snap Enter Snap \"memo.brf\" Enter Snap");
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0],
            "The folder nodir/ does not exist or cannot be entered. Please type another name.");
  ASSERT_EQ(r.snaps.size(), 3u);
  EXPECT_TRUE(read_at_cursor(r.snaps[0], "The folder nodir/")) << r.snaps[0];
  EXPECT_TRUE(read_at_cursor(r.snaps[1], "nodir/x.brf")) << r.snaps[1];
  EXPECT_TRUE(shows(r.snaps[2], "Document view")) << r.snaps[2];
  EXPECT_TRUE(s.exists("memo.brf"));
  EXPECT_FALSE(s.exists("nodir"));
}

// A name that exists already: the confirmation is read at the cursor and
// names the file; N keeps the chooser with the name, Y writes over it.
TEST(Slips, AnExistingOutputNameIsConfirmedByName) {
  shell_run s;
  std::string doc = s.document("MEMO.WP", one_line("Memo text"));
  s.fake_chain(0);
  wpt::write_bytes(s.path("memo.brf"), wpt::bytes_t{'o', 'l', 'd'});
  auto r = s.run({doc}, "A-F T \"memo.brf\" Enter Snap n Snap Enter Snap y Snap");
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  ASSERT_EQ(r.snaps.size(), 4u);
  EXPECT_TRUE(read_at_cursor(r.snaps[0], "The file memo.brf exists already. Write over it?"))
      << r.snaps[0];
  EXPECT_TRUE(read_at_cursor(r.snaps[1], "memo.brf")) << r.snaps[1];
  EXPECT_TRUE(shows(r.snaps[1], "File name:")) << r.snaps[1];
  EXPECT_TRUE(read_at_cursor(r.snaps[2], "The file memo.brf exists already.")) << r.snaps[2];
  EXPECT_TRUE(shows(r.snaps[3], "Document view")) << r.snaps[3];
  EXPECT_NE(s.read("memo.brf"), "old");
}

// Long names are listed whole, so two that begin alike do not read alike
// at the cursor, and a typed output name keeps its blanks.
TEST(Slips, LongNamesReadWholeAndOutputNamesKeepTheirBlanks) {
  shell_run s;
  s.document("report_2023_final.wp", one_line("Final"));
  s.document("report_2023_draft.wp", one_line("Draft"));
  auto listed = s.run({}, "A-F O Snap Down Snap Esc");
  ASSERT_EQ(listed.snaps.size(), 2u);
  EXPECT_TRUE(read_at_cursor(listed.snaps[0], "report_2023_draft.wp  Draft")) << listed.snaps[0];
  EXPECT_TRUE(read_at_cursor(listed.snaps[1], "report_2023_final.wp  Final")) << listed.snaps[1];

  s.fake_chain(0);
  std::string doc = s.path("report_2023_final.wp");
  auto named = s.run({doc}, "A-F T \"my letter.brf\" Snap Enter Snap");
  EXPECT_EQ(named.status, 0) << named.stderr_text;
  ASSERT_EQ(named.snaps.size(), 2u);
  EXPECT_TRUE(read_at_cursor(named.snaps[0], "File name:")) << named.snaps[0];
  EXPECT_TRUE(read_at_cursor(named.snaps[0], "my letter.brf")) << named.snaps[0];
  EXPECT_TRUE(shows(named.snaps[1], "Document view")) << named.snaps[1];
  EXPECT_TRUE(s.exists("my letter.brf"));
  EXPECT_FALSE(s.exists("myletter.brf"));
}
