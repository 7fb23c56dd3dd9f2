#include "tests/braille/braille_fixtures.h"

#include <gtest/gtest.h>
#include <liblouis/liblouis.h>

#include <fstream>
#include <sstream>
#include <vector>

std::string fixture_read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

VortenTables fixture_vorten_tables(const std::string& code) {
  std::string btb_text = fixture_read(std::string(TRV_SOURCE_DIR) + "/data/KESTRA.BTB");
  std::string sct_text = fixture_read(std::string(TRV_SOURCE_DIR) + "/data/OLMIN.SCT");
  if (!code.empty()) {
    size_t at = btb_text.find("\ncode ueb");
    btb_text.replace(at, 9, "\ncode " + code);
  }
  TableFile btb, sct;
  TableError error;
  VortenTables tables;
  EXPECT_EQ(table_file_parse("KESTRA.BTB", btb_text.data(), btb_text.size(), btb, error), TABLE_OK);
  EXPECT_EQ(table_file_parse("OLMIN.SCT", sct_text.data(), sct_text.size(), sct, error), TABLE_OK);
  EXPECT_EQ(vorten_tables_from(btb, sct, tables, error), TABLE_OK) << table_error_text(error);
  return tables;
}

std::string fixture_louis_brf(const std::string& tables, const std::string& utf8) {
  std::vector<widechar> in;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    unsigned cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    in.push_back(static_cast<widechar>(cp));
    i += extra + 1;
  }
  std::vector<widechar> out(in.size() * 4 + 64);
  int inlen = static_cast<int>(in.size());
  int outlen = static_cast<int>(out.size());
  std::string list = "en-us-brf.dis," + tables;
  EXPECT_TRUE(lou_translateString(list.c_str(), in.data(), &inlen, out.data(), &outlen, nullptr,
                                  nullptr, 0));
  std::string s;
  for (int i = 0; i < outlen; ++i) s += static_cast<char>(out[i]);
  return s;
}
