// A folder of someone else's documents is inert: whatever lies beside the
// document (tables, message files, a configuration, liblouis tables) changes
// neither what vorten and paglin write nor what they say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/braille/braille_child.h"
#include "tests/braille/braille_fixtures.h"

using namespace braille_test;

namespace {

struct run_output {
  int vorten = -1, paglin = -1;
  std::string brl, brf, messages;
};

run_output translate(const std::string& dir) {
  run_output r;
  std::string m;
  std::remove((dir + "/out.brl").c_str());
  std::remove((dir + "/out.brf").c_str());
  r.vorten = fixture_run("vorten", fixture_vorten_values("doc.mrk", "out.brl"), dir, m);
  r.messages = m;
  r.paglin = fixture_run("paglin", fixture_paglin_values("out.brl", "out.brf"), dir, m);
  r.messages += m;
  r.brl = read_file(dir + "/out.brl");
  r.brf = read_file(dir + "/out.brf");
  return r;
}

TEST(InertFolder, FilesBesideTheDocumentChangeNothing) {
  const std::string dir = fixture_temp_dir();
  // The snowman has no braille: vorten says so, so its messages are read.
  ASSERT_TRUE(write_file(dir + "/doc.mrk", "$g2 $p Hello world \xE2\x98\x83.\r\n"));
  const run_output clean = translate(dir);
  ASSERT_EQ(clean.vorten, 0) << clean.messages;
  ASSERT_EQ(clean.paglin, 0) << clean.messages;
  ASSERT_NE(clean.messages.find("Character without braille"), std::string::npos) << clean.messages;
  ASSERT_FALSE(clean.brf.empty());

  const std::string garbage = "planted\r\n";
  const struct {
    const char* name;
    std::string text;
  } plants[] = {
      {"KESTRA.BTB", garbage},
      {"OLMIN.SCT", garbage},
      {"DORIC.FCT", garbage},
      {"LUMEN.HCT", garbage},
      {"FARLO.SCT", garbage},
      {"PALIS.OCT", garbage},
      // A liblouis table KESTRA.BTB names, by its bare name.
      {"en-ueb-g2.ctb", "include /dev/zero\n"},
      {"vorten.ERM", ">vorten 1150\r\nplanted %s %p %n\r\n"},
      // Verbosity 2 would name the routine in every message; the search
      // path it names would make the folder a trusted one.
      {"QLPRLS.QLR", "planted\r\nfor qel 1\r\n2\r\n...100\r\n" + dir + "/\r\n"},
  };
  for (const auto& plant : plants) {
    SCOPED_TRACE(plant.name);
    ASSERT_TRUE(write_file(dir + "/" + plant.name, plant.text));
    const run_output beside = translate(dir);
    EXPECT_EQ(beside.vorten, clean.vorten) << beside.messages;
    EXPECT_EQ(beside.paglin, clean.paglin) << beside.messages;
    EXPECT_EQ(beside.messages, clean.messages);
    EXPECT_EQ(beside.brl, clean.brl);
    EXPECT_EQ(beside.brf, clean.brf);
    std::remove((dir + "/" + plant.name).c_str());
  }
  remove_tree(dir + "/");
}

// The user who names the folder on the search path (TRVSPEC) gets its
// tables; its configuration file is still never read.
TEST(InertFolder, AFolderTheUserNamesLendsItsTablesButNoConfiguration) {
  const std::string dir = fixture_temp_dir();
  const std::string data = std::string(TRV_SOURCE_DIR) + "/data/";
  // The snowman's caution shows the verbosity a configuration would set.
  ASSERT_TRUE(write_file(dir + "/doc.mrk", "$g2 $p Hello world \xE2\x98\x83.\r\n"));
  ASSERT_TRUE(write_file(dir + "/QLPRLS.QLR", "planted\r\nfor qel 1\r\n2\r\n"));
  std::string messages;
  EXPECT_EQ(fixture_run("vorten", fixture_vorten_values("doc.mrk", "out.brl"), dir, messages,
                        dir + "/;" + data),
            0)
      << messages;
  EXPECT_NE(messages.find("? Character without braille"), std::string::npos) << messages;
  ASSERT_TRUE(write_file(dir + "/OLMIN.SCT", "planted\r\n"));
  EXPECT_NE(fixture_run("vorten", fixture_vorten_values("doc.mrk", "out.brl"), dir, messages,
                        dir + "/;" + data),
            0);
  EXPECT_NE(messages.find("OLMIN.SCT"), std::string::npos) << messages;
  remove_tree(dir + "/");
}

}  // namespace
