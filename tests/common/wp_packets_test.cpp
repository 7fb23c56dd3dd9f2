// The prefix index walk and the document summary, from built documents and
// from documents damaged on purpose.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "common/wp_reader.h"
#include "tests/support/wpdoc_builder.h"

namespace {

struct file_closer {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};

struct opened {
  std::unique_ptr<FILE, file_closer> file;
  wp_doc doc{};
  explicit opened(const wpt::bytes_t& bytes) : file(wpt::open_bytes(bytes)) {
    EXPECT_EQ(wp_open(&doc, file.get()), 1);
  }
};

void set16(wpt::bytes_t& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void set32(wpt::bytes_t& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

wpt::wp_packet packet(uint16_t type, size_t size) {
  return {type, wpt::bytes_t(size, uint8_t(type))};
}

TEST(WpFindPacket, PositionsCountAcrossChainedBlocks) {
  wpt::wp_document d;
  d.packets = {packet(3, 4), packet(7, 5), packet(3, 6), packet(1, 7), packet(7, 8)};
  d.block_entries = {2, 0, 3};  // an empty block in the middle of the chain
  wpt::wp_layout where;
  opened o(d.bytes(&where));
  ASSERT_EQ(where.block_offsets.size(), 3u);
  EXPECT_EQ(where.block_offsets[0], 16u);
  wp_packet_entry e{};
  EXPECT_EQ(wp_find_packet(&o.doc, 0, 7, &e), 2);
  EXPECT_EQ(e.type, 7);
  EXPECT_EQ(e.length, 5u);
  EXPECT_EQ(e.offset, where.packet_offsets[1]);
  // Again from the position found gives the next packet of that type.
  EXPECT_EQ(wp_find_packet(&o.doc, 2, 7, &e), 5);
  EXPECT_EQ(e.offset, where.packet_offsets[4]);
  EXPECT_EQ(wp_find_packet(&o.doc, 5, 7, &e), 0);
  EXPECT_EQ(wp_find_packet(&o.doc, 0, 1, &e), 4);
  EXPECT_EQ(e.length, 7u);
  EXPECT_EQ(wp_find_packet(&o.doc, 0, 15, &e), 0);
}

TEST(WpFindPacket, SummaryInASecondBlockAndTheEndEntry) {
  wpt::wp_document d;
  d.packets = {packet(3, 2), packet(1, 3), packet(1, 9)};
  d.block_entries = {1, 1, 1};
  d.end_entry = true;
  opened o(d.bytes());
  wp_packet_entry e{};
  EXPECT_EQ(wp_find_packet(&o.doc, 0, 1, &e), 2);
  EXPECT_EQ(e.length, 3u);
  // A type 0 entry ends the index even when blocks would follow.
  wpt::wp_document early;
  early.packets = {packet(3, 2)};
  early.end_entry = true;
  opened p(early.bytes());
  EXPECT_EQ(wp_find_packet(&p.doc, 0, 1, &e), 0);
}

TEST(WpFindPacket, DamagedChains) {
  wpt::wp_document d;
  d.packets = {packet(3, 2), packet(4, 2), packet(5, 2)};
  d.block_entries = {1, 1, 1};
  wpt::wp_layout where;
  const wpt::bytes_t good = d.bytes(&where);
  wp_packet_entry e{};
  struct damage {
    const char* what;
    void (*apply)(wpt::bytes_t&, const wpt::wp_layout&);
    uint16_t wanted;
    int expected;
  };
  const damage cases[] = {
      {"wrong marker in the first block",
       [](wpt::bytes_t& b, const wpt::wp_layout& w) { set16(b, w.block_offsets[0], 0xFFFA); }, 9, -1},
      {"wrong marker in a later block",
       [](wpt::bytes_t& b, const wpt::wp_layout& w) { set16(b, w.block_offsets[2], 0x0000); }, 9, -1},
      {"last block points back at the first",
       [](wpt::bytes_t& b, const wpt::wp_layout& w) { set32(b, w.block_offsets[2] + 6, 16); }, 9, -1},
      {"a block points at itself",
       [](wpt::bytes_t& b, const wpt::wp_layout& w) {
         set32(b, w.block_offsets[1] + 6, w.block_offsets[1]);
       }, 9, -1},
      {"next block beyond the end of the file",
       [](wpt::bytes_t& b, const wpt::wp_layout& w) { set32(b, w.block_offsets[0] + 6, 0x7FFFFFF0); },
       9, -1},
      {"entry count 0 is a block without entries",
       [](wpt::bytes_t& b, const wpt::wp_layout& w) { set16(b, w.block_offsets[0] + 2, 0); }, 5, 2},
      {"entry count beyond the file",
       [](wpt::bytes_t& b, const wpt::wp_layout& w) { set16(b, w.block_offsets[2] + 2, 0xFFFF); },
       9, -1},
  };
  opened plain(good);
  ASSERT_EQ(wp_find_packet(&plain.doc, 0, 5, &e), 3);
  for (const damage& c : cases) {
    wpt::bytes_t b = good;
    c.apply(b, where);
    opened o(b);
    EXPECT_EQ(wp_find_packet(&o.doc, 0, c.wanted, &e), c.expected) << c.what;
  }
  // A file that ends inside the first block.
  opened cut(wpt::bytes_t(good.begin(), good.begin() + 22));
  EXPECT_EQ(wp_find_packet(&cut.doc, 0, 1, &e), -1);
}

wpt::bytes_t summary_document(uint8_t minor, const wpt::bytes_t& packet_bytes) {
  wpt::wp_document d;
  d.minor_version = minor;
  d.packets = {packet(3, 4), {1, packet_bytes}};
  d.body.text("body");
  return d.bytes();
}

TEST(WpSummary, Reads51Layout) {
  wpt::summary_fields f;
  f.creation_date = "1992-03-05";
  f.descriptive_name = std::string("Memo \xC0\x1B\x01\xC0", 9);
  f.descriptive_type = "Letter";
  f.subject = "Subj";
  f.author = "Ann";
  f.typist = "Tim";
  f.abstract_text = "Short";
  f.account = "42";
  f.keywords = "k1 k2";
  opened o(summary_document(1, wpt::summary_packet_51(f)));
  wp_summary s;
  std::memset(&s, 'Q', sizeof s);
  ASSERT_EQ(wp_read_summary(&o.doc, &s), WP_SUMMARY_OK);
  EXPECT_STREQ(s.creation_date, "1992-03-05");
  EXPECT_EQ(std::string(s.descriptive_name), f.descriptive_name);
  EXPECT_STREQ(s.descriptive_type, "Letter");
  EXPECT_STREQ(s.subject, "Subj");
  EXPECT_STREQ(s.author, "Ann");
  EXPECT_STREQ(s.typist, "Tim");
  EXPECT_STREQ(s.abstract_text, "Short");
  EXPECT_STREQ(s.account, "42");
  EXPECT_STREQ(s.keywords, "k1 k2");
}

TEST(WpSummary, Reads50LayoutAndBlankFixedFields) {
  wpt::summary_fields f;
  f.creation_date = "Mar 5";
  f.descriptive_name = "Name";
  f.subject = "S";
  f.author = "A";
  f.typist = "T";
  f.abstract_text = "Abs";
  opened o(summary_document(0, wpt::summary_packet_50(f)));
  wp_summary s;
  ASSERT_EQ(wp_read_summary(&o.doc, &s), WP_SUMMARY_OK);
  EXPECT_STREQ(s.creation_date, "Mar 5");
  EXPECT_STREQ(s.descriptive_name, "Name");
  EXPECT_STREQ(s.subject, "S");
  EXPECT_STREQ(s.author, "A");
  EXPECT_STREQ(s.typist, "T");
  EXPECT_STREQ(s.abstract_text, "Abs");
  EXPECT_STREQ(s.descriptive_type, "");
  EXPECT_STREQ(s.account, "");
  EXPECT_STREQ(s.keywords, "");

  wpt::summary_fields blank;
  blank.creation_date = std::string(26, ' ');
  blank.descriptive_name = std::string(68, ' ');
  blank.descriptive_type = "   ";
  blank.subject = "after blanks";
  opened p(summary_document(1, wpt::summary_packet_51(blank)));
  ASSERT_EQ(wp_read_summary(&p.doc, &s), WP_SUMMARY_OK);
  EXPECT_STREQ(s.creation_date, "");
  EXPECT_STREQ(s.descriptive_name, "");
  EXPECT_STREQ(s.descriptive_type, "");
  EXPECT_STREQ(s.subject, "after blanks");
}

}  // namespace
