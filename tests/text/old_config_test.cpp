// SPDX-License-Identifier: GPL-3.0-or-later
// The views read a configuration of a record's size whatever its signature
// (the TOLVER.BAK of another format or of an older version), with a
// warning, so that its settings can be carried over; the imports write only
// signed files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/text_fixture.h"

namespace {

using textfix::Tool;

// A configuration of an older version: another signature, settings of its
// own, a reserved byte in use.
std::vector<uint8_t> OldConfig() {
  std::vector<uint8_t> r = textfix::NewConfigFile();
  textfix::PutShort(r, 0, "TOLV3");
  textfix::PutShort(r, 846, "Jo Doe");    // sysop name
  textfix::PutShort(r, 88, "C:\\BBS\\");  // system path
  r[510] = 1;                             // tagging not allowed
  r[341] = 12;                            // marks colour light-red
  r[100] = 0x42;                          // a reserved byte
  return r;
}

const std::string kWarning =
    "warning: not signed TOLV4 but \"TOLV3\" (another format, or an older version); read as a "
    "configuration";

TEST(OldConfig, TheViewsReadItWithAWarning) {
  support::TempDir dir;
  dir.Write("TOLVER.BAK", OldConfig());
  const textfix::Result shown = Tool({"show-config", "TOLVER.BAK"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.err, "tolver-text: TOLVER.BAK: " + kWarning + "\n");
  EXPECT_NE(shown.out.find("TOLV3"), std::string::npos) << "show-config shows the file as it is";
  EXPECT_NE(shown.out.find("Jo Doe"), std::string::npos);
  const textfix::Result exported = Tool({"export-cfg", "TOLVER.BAK"});
  EXPECT_EQ(exported.status, 0);
  EXPECT_EQ(exported.err,
            "tolver-text: TOLVER.BAK: " + kWarning + "; exported with the signature TOLV4\n");
  EXPECT_EQ(exported.out.find("TOLV3"), std::string::npos) << "the export is for a signed file";
  EXPECT_EQ(dir.Read("TOLVER.BAK"), OldConfig()) << "nothing is written";
}

// export-cfg TOLVER.BAK | import-cfg - TOLVER.CFG: every setting, reserved
// bytes too, reaches the new file, which stays signed TOLV4.
TEST(OldConfig, ItsSettingsCarryOverIntoASignedFile) {
  support::TempDir dir;
  dir.Write("TOLVER.BAK", OldConfig());
  dir.Write("TOLVER.CFG", textfix::NewConfigFile());
  const textfix::Result exported = Tool({"export-cfg", "TOLVER.BAK"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const textfix::Result imported = Tool({"import-cfg", "-", "TOLVER.CFG"}, exported.out);
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  std::vector<uint8_t> want = OldConfig();
  want[5] = '4';
  EXPECT_EQ(dir.Read("TOLVER.CFG"), want);
}

// Only a file of exactly a record's size is taken unsigned; the imports
// and check still refuse it.
TEST(OldConfig, OnlyTheViewsAndOnlyARecordsSize) {
  support::TempDir dir;
  std::vector<uint8_t> shorter = OldConfig();
  shorter.pop_back();
  std::vector<uint8_t> longer = OldConfig();
  longer.push_back(0);
  dir.Write("TOLVER.BAK", OldConfig());
  dir.Write("SHORT.BAK", shorter);
  dir.Write("LONG.BAK", longer);
  dir.Write("TOLVER01.LNG", textfix::NewLanguageFile());
  dir.Write("t.txt", std::vector<uint8_t>{'\n'});
  const std::string notSigned = ": not a configuration of the door (no signature TOLV4)\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"show-config", "SHORT.BAK"},
       "tolver-text: SHORT.BAK: 3999 bytes, shorter than a configuration (4000 bytes)\n"},
      {{"export-cfg", "LONG.BAK"}, "tolver-text: LONG.BAK" + notSigned},
      {{"show-config", "TOLVER01.LNG"}, "tolver-text: TOLVER01.LNG" + notSigned},
      {{"import-cfg", "t.txt", "TOLVER.BAK"}, "tolver-text: TOLVER.BAK" + notSigned},
      {{"import-cfg", "TOLVER.BAK", "TOLVER01.LNG"},
       "tolver-text: TOLVER.BAK: this is no text but a file of a configuration's size; export it "
       "first: tolver-text export-cfg TOLVER.BAK | tolver-text import-cfg - FILE\n"},
  };
  for (const auto& c : cases) {
    const textfix::Result r = Tool(c.args);
    EXPECT_EQ(r.status, 1) << c.args[1];
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(dir.Read("TOLVER.BAK"), OldConfig());
}

}  // namespace
