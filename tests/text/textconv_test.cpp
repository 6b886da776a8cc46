// SPDX-License-Identifier: GPL-3.0-or-later
// textconv: the view of any file that suits it, for diff tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/text_fixture.h"

namespace {

using textfix::Tool;

std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// A door file shows as its export, whatever name the file has: a diff tool
// hands over temporary files of its own names.
TEST(Textconv, ADoorFileShowsAsItsExportUnderAnyName) {
  support::TempDir dir;
  dir.Write("TOLVER.CFG", textfix::NewConfigFile());
  dir.Write("TOLVERnn.LNG", textfix::NewLanguageFile());
  const std::string config = Tool({"export-cfg", "TOLVER.CFG"}).out;
  const std::string language = Tool({"export-lng", "TOLVERnn.LNG"}).out;
  ASSERT_FALSE(config.empty());
  ASSERT_FALSE(language.empty());
  const struct {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string view;
  } cases[] = {
      {"TOLVER.CFG", textfix::NewConfigFile(), config},
      {"Xy12Ab_TOLVER.CFG", textfix::NewConfigFile(), config},
      {"a\\b:c*.tmp", textfix::NewConfigFile(), config},
      {"TOLVER02.LNG", textfix::NewLanguageFile(), language},
      {"9a8b7c_TOLVER02.LNG", textfix::NewLanguageFile(), language},
  };
  for (const auto& c : cases) {
    dir.Write(c.name, c.bytes);
    const textfix::Result r = Tool({"textconv", c.name});
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(r.out, c.view) << c.name;
  }
}

// Bytes behind the record, which the export does not hold, follow it as a
// commented hex listing with their offsets in the file.
TEST(Textconv, BytesBehindTheRecordFollowAsComments) {
  support::TempDir dir;
  std::vector<uint8_t> cfg = textfix::NewConfigFile();
  dir.Write("TOLVER.CFG", cfg);
  const std::string view = Tool({"export-cfg"}).out;
  for (uint8_t b : {0x01, 0x02, 0x41, 0x42, 0x43}) cfg.push_back(b);
  dir.Write("long.cfg", cfg);
  const textfix::Result r = Tool({"textconv", "long.cfg"});
  EXPECT_EQ(r.status, 0);
  // clang-format off
  EXPECT_EQ(r.out, view +
                       "\n# 5 bytes behind the record, which the door does not read:\n"
                       "# 00000FA0  01 02 41 42 43" + std::string(36, ' ') + "|..ABC|\n"
                       "# 00000FA5\n");
  // clang-format on
}

// Anything else, near misses of the door's files included, is a hex listing.
TEST(Textconv, AnyOtherFileIsAHexListing) {
  support::TempDir dir;
  const std::string mixed = std::string("AB\x00\x1F \x7E\x7F\x80\xFFxyz0123!", 17);
  std::string shortLanguage(5999, '\0');
  shortLanguage.replace(0, 6, "\x05TOLV8");
  std::string shortConfig(3999, '\0');
  shortConfig.replace(0, 6, "\x05TOLV4");
  const struct {
    std::string bytes;
    std::string listing;  // the whole listing, or its first and last line
  } cases[] = {
      // clang-format off
      {"", "00000000\n"},
      {mixed,
       "00000000  41 42 00 1F 20 7E 7F 80  FF 78 79 7A 30 31 32 33  |AB.. ~...xyz0123|\n"
       "00000010  21" + std::string(48, ' ') + "|!|\n"
       "00000011\n"},
      {shortLanguage,
       "00000000  05 54 4F 4C 56 38 00 00  00 00 00 00 00 00 00 00  |.TOLV8..........|\n"
       "0000176F\n"},
      {shortConfig,
       "00000000  05 54 4F 4C 56 34 00 00  00 00 00 00 00 00 00 00  |.TOLV4..........|\n"
       "00000F9F\n"},
      // clang-format on
  };
  for (const auto& c : cases) {
    dir.Write("OTHER.CFG", Bytes(c.bytes));
    const textfix::Result r = Tool({"textconv", "OTHER.CFG"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = textfix::Lines(r.out);
    const std::vector<std::string> want = textfix::Lines(c.listing);
    if (c.bytes.size() < 100) {
      EXPECT_EQ(r.out, c.listing);
    } else {
      ASSERT_EQ(want.size(), 2u);
      EXPECT_EQ(lines.size(), (c.bytes.size() + 15) / 16 + 1);
      EXPECT_EQ(lines.front(), want.front());
      EXPECT_EQ(lines.back(), want.back());
    }
  }
}

// A file of a configuration's size without its signature (another format,
// an older version) shows as a configuration, with a warning that names it.
TEST(Textconv, AnUnsignedConfigurationShowsWithAWarning) {
  support::TempDir dir;
  std::vector<uint8_t> cfg = textfix::NewConfigFile();
  cfg[5] = '3';
  dir.Write("TOLVER.BAK", cfg);
  const textfix::Result r = Tool({"textconv", "TOLVER.BAK"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "tolver-text: TOLVER.BAK: warning: not signed TOLV4 but \"TOLV3\" (another format, or "
            "an older version); read as a configuration\n");
  EXPECT_NE(r.out.find("TOLV3"), std::string::npos) << r.out;
  cfg[5] = '4';
  dir.Write("TOLVER.CFG", cfg);
  const std::string view = Tool({"export-cfg"}).out;
  std::string differing;
  const std::vector<std::string> got = textfix::Lines(r.out), want = textfix::Lines(view);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] != want[i]) differing += got[i] + "\n";
  }
  EXPECT_EQ(differing.find('\n'), differing.size() - 1) << "one line differs:\n" << differing;
}

TEST(Textconv, WhatCannotBeReadIsAnError) {
  support::TempDir dir;
  std::filesystem::create_directory("sub");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"textconv", "missing"}, 1, "tolver-text: missing: No such file or directory\n"},
      {{"textconv", "sub"}, 1, "tolver-text: sub: Is a directory\n"},
      {{"textconv"},
       2,
       "tolver-text: textconv needs FILE\nTry 'tolver-text --help' for more information.\n"},
      {{"textconv", "a", "b"},
       2,
       "tolver-text: textconv needs FILE\nTry 'tolver-text --help' for more information.\n"},
  };
  for (const auto& c : cases) {
    const textfix::Result r = Tool(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.size();
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
