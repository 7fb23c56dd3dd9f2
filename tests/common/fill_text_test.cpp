#include "common/fill_text.h"

#include <gtest/gtest.h>

#include <string>

struct fill_case {
  const char* pattern;
  std::string expected;
};

TEST(FillText, FillsOnlyTheShippedPlaceholders) {
  long bytes = 1234567890123L;
  const fill_case cases[] = {
      {"The file %s cannot be opened.", "The file A.WP cannot be opened."},
      {"%s %d seconds, %ld KB written.", "A.WP 7 seconds, 1234567890123 KB written."},
      {"from %.2f to %.2f", "from A.WP to 7"},
      {"%5s|%-5s|%3d", " A.WP|7    |1234567890123"},
      {"100%% %s", "100% A.WP"},
      // Not filled: what no shipped text uses, and placeholders past the values.
      {"%p %lx %n %x %c %ls %.2s %s", "%p %lx %n %x %c %ls %.2s A.WP"},
      {"%s %s %s %s %s", "A.WP 7 1234567890123 %s %s"},
      {"%100s %.10f %", "%100s %.10f %"},
      {"%.f %-", "%.f %-"},
  };
  for (const fill_case& c : cases)
    EXPECT_EQ(filled(c.pattern, "A.WP", 7, bytes), c.expected) << c.pattern;
}

TEST(FillText, RealsTakeTheirPrecisionAndNumbersShowAsNumbers) {
  EXPECT_EQ(filled("from %.2f to %.2f cm", 0.4318, 7.62), "from 0.43 to 7.62 cm");
  EXPECT_EQ(filled("%f", 0.5), "0.500000");
  EXPECT_EQ(filled("%s and %d", 3.25, "x"), "3.250000 and x");
  EXPECT_EQ(filled("%d", 4294967295UL), "4294967295");
  EXPECT_EQ(filled("no values %s"), "no values %s");
  EXPECT_EQ(filled("%s", static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(fill_text(nullptr, {}), "");
}
