// Simulated braille through each printer table: PostScript and PDF drawn by
// a real interpreter and checked dot by dot on the picture, Unicode braille
// and dot pictures checked byte by byte, and the print options as the front
// end passes them for each printer type.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "braille/sendal/sendal_pages.h"
#include "braille/sendal/sendal_printer.h"
#include "braille/sendal/sendal_sheet.h"
#include "braille/shared/brf_pages.h"
#include "braille/shared/table_file.h"
#include "tests/braille/braille_child.h"

using namespace braille_test;

namespace {

const std::string PAGE = ",AB C\r\nd5\r\n\f#A=\r\n\f";

bool load_printer(const std::string& name, printer_table& out) {
  std::string text = read_file(std::string(TRV_SOURCE_DIR) + "/data/" + name);
  TableFile file;
  TableError error;
  if (table_file_parse(name.c_str(), text.data(), text.size(), file, error) != TABLE_OK) return false;
  return printer_table_from(file, out, error) == TABLE_OK;
}

std::vector<std::string> print_values(const std::string& brf, const std::string& device,
                                      const std::string& table,
                                      const std::vector<std::string>& options,
                                      const char* top = "0", const char* margin = "0") {
  std::vector<std::string> v = {brf, device, "1", "-", "1-*", "4", table};
  v.insert(v.end(), options.begin(), options.end());
  v.insert(v.end(), {top, "0", margin});
  return v;
}

struct gray_image {
  int width = 0, height = 0;
  std::string pixels;
  int at(double x, double y) const {
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    if (ix < 0 || iy < 0 || ix >= width || iy >= height) return 255;
    return static_cast<unsigned char>(pixels[static_cast<size_t>(iy) * width + ix]);
  }
  int darkest(double x, double y, double reach) const {
    int d = 255;
    for (double dy = -reach; dy <= reach; dy += 0.5)
      for (double dx = -reach; dx <= reach; dx += 0.5) d = std::min(d, at(x + dx, y + dy));
    return d;
  }
};

// A binary PGM (P5, maxval 255).
bool read_pgm(const std::string& path, gray_image& out) {
  std::string bytes = read_file(path);
  size_t pos = 0;
  std::vector<long> fields;
  if (bytes.compare(0, 2, "P5") != 0) return false;
  pos = 2;
  while (fields.size() < 3 && pos < bytes.size()) {
    while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
    if (bytes[pos] == '#') {
      while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
      continue;
    }
    size_t start = pos;
    while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[pos]))) ++pos;
    fields.push_back(std::strtol(bytes.substr(start, pos - start).c_str(), nullptr, 10));
  }
  ++pos;
  if (fields.size() != 3 || fields[2] != 255) return false;
  out.width = static_cast<int>(fields[0]);
  out.height = static_cast<int>(fields[1]);
  out.pixels = bytes.substr(pos);
  return out.pixels.size() >= static_cast<size_t>(out.width) * out.height;
}

class SendalPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = make_temp_dir();
    ASSERT_FALSE(dir.empty());
    brf = dir + "DOC.BRF";
    ASSERT_TRUE(write_file(brf, PAGE));
  }
  void TearDown() override { remove_tree(dir); }
  std::string dir, brf;
};

// Each PostScript and PDF table, with and without the unraised dots: the
// first page rendered at 200 dpi, every dot position of every cell looked at
// where the table's geometry puts it.
TEST_F(SendalPrint, PostScriptAndPdfPagesShowTheDots) {
  struct row {
    const char* table;
    std::vector<std::string> options;
    bool empty_dots, ink;
  };
  const row rows[] = {
      {"ORLAN.PDT", {"+", "+", "+", "."}, true, true},
      {"SELVO.PDT", {"-", "-"}, false, false},
      {"MERIX.PDT", {"+", "+", "0", "+", "."}, true, true},
      {"CARDA.PDT", {"-", "+", "-", "."}, false, true},
  };
  constexpr double DPI = 200;
  for (const row& r : rows) {
    printer_table table;
    ASSERT_TRUE(load_printer(r.table, table)) << r.table;
    bool pdf = table.output == PRINT_PDF;
    std::string out = dir + (pdf ? "job.pdf" : "job.ps");
    child_result result = run_child(dir, "sendal", print_values(brf, out, r.table, r.options, "1", "2"));
    ASSERT_EQ(result.status, 0) << r.table << "\n" << result.messages;
    std::string picture = dir + "page";
    std::string command =
        pdf ? "pdftoppm -q -gray -r 200 -f 1 -l 1 -singlefile '" + out + "' '" + picture + "'"
            : "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r200 -dFirstPage=1 -dLastPage=1 "
              "-sOutputFile='" + picture + ".pgm' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    gray_image image;
    ASSERT_TRUE(read_pgm(picture + ".pgm", image)) << r.table;

    brf_document doc;
    brf_split_pages(PAGE.data(), PAGE.size(), doc);
    sendal_page_plan plan;
    sendal_fault fault;
    ASSERT_EQ(sendal_plan_pages("1-*", 1, false, 2, plan, fault), 0);
    print_job job;
    job.doc = &doc;
    job.plan = &plan;
    job.table = &table;
    job.layout = {1, false, 2};
    std::vector<std::string> options = r.options;
    print_settings_from(table, options, job.settings, fault);
    ASSERT_EQ(fault.code, 0);
    sheet_geometry g = sheet_geometry_for(job);
    double k = DPI / 72;
    EXPECT_NEAR(image.width, g.width * k, 2) << r.table;
    const char* lines[] = {",AB C", "D5"};
    for (int line = 0; line < 2; ++line) {
      std::string text = lines[line];
      for (size_t c = 0; c < text.size(); ++c) {
        int pattern = table.patterns[static_cast<unsigned char>(text[c])];
        for (int bit = 0; bit < 6; ++bit) {
          double x = sheet_dot_x(g, 2 + static_cast<int>(c), bit) * k;
          double y = (g.height - sheet_dot_y(g, 1 + line, bit)) * k;
          std::string where = std::string(r.table) + " line " + std::to_string(line + 1) +
                              " cell " + std::to_string(c + 1) + " dot " + std::to_string(bit + 1);
          if (pattern >> bit & 1) {
            EXPECT_LT(image.at(x, y), 90) << where << " should be raised";
          } else {
            EXPECT_GT(image.at(x, y), 170) << where << " should be flat";
            int ring = image.darkest(x, y, g.radius * k);
            if (r.empty_dots) EXPECT_LT(ring, 170) << where << " should show a circle";
            else EXPECT_GT(ring, 170) << where << " should show nothing";
          }
        }
        if (text[c] == ' ') continue;
        // Ink text: something printed under a non-blank cell, only when asked.
        double ix = (sheet_ink_x(g, 2 + static_cast<int>(c)) + 0.3 * g.ink_size) * k;
        double iy = (g.height - sheet_dot_y(g, 1 + line, 0) + g.ink_drop - 0.35 * g.ink_size) * k;
        int ink = image.darkest(ix, iy, 0.3 * g.ink_size * k);
        if (r.ink) EXPECT_LT(ink, 128) << r.table << " ink under " << text[c];
        else EXPECT_GT(ink, 200) << r.table << " no ink under " << text[c];
      }
    }
    // Nothing where the binding margin and the top line are.
    EXPECT_GT(image.darkest(sheet_dot_x(g, 0, 0) * k, (g.height - sheet_dot_y(g, 0, 1)) * k,
                            g.cell * k * 0.9),
              200)
        << r.table;
  }
}

TEST_F(SendalPrint, PdfCopiesSharePagesAndCountRight) {
  std::string out = dir + "copies.pdf";
  std::vector<std::string> v = print_values(brf, out, "CARDA.PDT", {"-", "-"});
  v[2] = "3";
  ASSERT_EQ(run_child(dir, "sendal", v).status, 0);
  std::string info = dir + "info.txt";
  ASSERT_EQ(std::system(("pdfinfo '" + out + "' > '" + info + "'").c_str()), 0);
  EXPECT_NE(read_file(info).find("Pages:           6"), std::string::npos) << read_file(info);
  EXPECT_NE(read_file(info).find("612 x 792 pts (letter)"), std::string::npos) << read_file(info);
  // The braille copies out of the PDF as Unicode braille.
  std::string text = dir + "text.txt";
  ASSERT_EQ(std::system(("pdftotext -f 2 -l 2 '" + out + "' '" + text + "'").c_str()), 0);
  EXPECT_NE(read_file(text).find(unicode_braille(0x3c) + unicode_braille(0x01) + unicode_braille(0x3f)),
            std::string::npos)
      << read_file(text);
}

std::string u(int pattern) { return unicode_braille(pattern); }

TEST_F(SendalPrint, UnicodeBrailleCharacterByCharacter) {
  std::string out = dir + "job.txt";
  child_result result = run_child(dir, "sendal", print_values(brf, out, "GRISA.PDT", {"+", "+", "+", "."}));
  ASSERT_EQ(result.status, 0) << result.messages;
  std::string expected = "  1 " + u(0x20) + u(0x01) + u(0x03) + u(0x00) + u(0x09) + "\r\n" +
                         "    ,AB.C\r\n" + "  2 " + u(0x19) + u(0x22) + "\r\n" + "    d5\r\n" +
                         "\f" + "  1 " + u(0x3c) + u(0x01) + u(0x3f) + "\r\n" + "    #A=\r\n" + "\f";
  EXPECT_EQ(read_file(out), expected);

  result = run_child(dir, "sendal", print_values(brf, out, "GRISA.PDT", {"-", "-"}, "1", "2"));
  ASSERT_EQ(result.status, 0) << result.messages;
  expected = "\r\n  " + u(0x20) + u(0x01) + u(0x03) + " " + u(0x09) + "\r\n  " + u(0x19) + u(0x22) +
             "\r\n\f\r\n  " + u(0x3c) + u(0x01) + u(0x3f) + "\r\n\f";
  EXPECT_EQ(read_file(out), expected);
}

TEST_F(SendalPrint, DotPicturesForACharacterPrinter) {
  std::string out = dir + "job.prn";
  write_file(brf, "AB\r\n,\f");
  // The front end's vector for this type: "-", wide ("+" above 32 cells), ink text.
  child_result result = run_child(dir, "sendal", print_values(brf, out, "TOVAL.PDT", {"-", "+", "-"}));
  ASSERT_EQ(result.status, 0) << result.messages;
  EXPECT_EQ(read_file(out), "\x0fo  o\r\n   o\r\n\r\n\r\n\r\n\r\n o\r\n\r\n\f\x12");
  result = run_child(dir, "sendal", print_values(brf, out, "TOVAL.PDT", {"-", "-", "+", "+", "."}));
  ASSERT_EQ(result.status, 0) << result.messages;
  EXPECT_EQ(read_file(out),
            "  1 o  o\r\n       o\r\n\r\n    A  B\r\n\r\n  2\r\n\r\n     o\r\n    ,\r\n\r\n\f");
}

// The print options exactly as the front end builds them for each printer
// type, with both print switches set.
TEST(SendalPrintOptions, FrontEndVectorsPerType) {
  struct row {
    const char* table;
    std::vector<std::string> values;
    print_settings expected;
  };
  const row rows[] = {
      {"ORLAN.PDT", {"+", "+", "+", "."}, {true, true, true, '.', 0, false}},
      {"MERIX.PDT", {"+", "+", "0", "+", "."}, {true, true, true, '.', 0, false}},
      {"TOVAL.PDT", {"-", "+", "+", "+", "."}, {false, true, true, '.', 0, true}},
      {"GRISA.PDT", {"+", "-"}, {true, false, false, ' ', 0, false}},
      {"SELVO.PDT", {"-", "+", "+", "."}, {false, true, true, '.', 0, false}},
      {"CARDA.PDT", {"+", "+", "+", "."}, {true, true, true, '.', 0, false}},
  };
  for (const row& r : rows) {
    printer_table table;
    ASSERT_TRUE(load_printer(r.table, table)) << r.table;
    print_settings s;
    sendal_fault warning;
    print_settings_from(table, r.values, s, warning);
    EXPECT_EQ(warning.code, 0) << r.table << " " << warning.extra;
    EXPECT_EQ(s.empty_dots, r.expected.empty_dots) << r.table;
    EXPECT_EQ(s.ink_text, r.expected.ink_text) << r.table;
    EXPECT_EQ(s.line_numbers, r.expected.line_numbers) << r.table;
    EXPECT_EQ(s.ink_blank, r.expected.ink_blank) << r.table;
    EXPECT_EQ(s.wide, r.expected.wide) << r.table;
  }
  printer_table table;
  ASSERT_TRUE(load_printer("ORLAN.PDT", table));
  print_settings s;
  sendal_fault warning;
  print_settings_from(table, {"yes", "+"}, s, warning);
  EXPECT_NE(warning.code, 0);
  EXPECT_FALSE(s.empty_dots);
  EXPECT_TRUE(s.ink_text);
}

}  // namespace
