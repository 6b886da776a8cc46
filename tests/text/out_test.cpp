// OUT of the export commands: never a file of the door.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/text_fixture.h"

namespace {

namespace fs = std::filesystem;
using textfix::Tool;

// OUT as messages show it: a backslash doubled.
std::string Shown(const std::string& out) {
  std::string s;
  for (char c : out) s += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return s;
}

struct OutTest : ::testing::Test {
  support::TempDir dir;
  std::vector<uint8_t> cfg = textfix::NewConfigFile();
  std::vector<uint8_t> lng = textfix::NewLanguageFile();
  void SetUp() override {
    dir.Write("TOLVER.CFG", cfg);
    dir.Write("TOLVER01.LNG", lng);
    dir.Write("tolver02.lng", lng);
    fs::create_directory("sub");
  }
  void TearDown() override { ::unsetenv("RERARIZE_DRIVE_C"); }

  static std::vector<std::string> Listing() {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(".")) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Every export refuses an OUT that the door would take for one of its files,
// by name under DOS rules or by the signature of a file already there, and
// leaves every file as it was.
TEST_F(OutTest, AnOutThatNamesOrHoldsADoorFileIsRefused) {
  const std::vector<uint8_t> lngBackup(lng.begin(), lng.end());
  dir.Write("lng.bak", lng);
  dir.Write("cfg-copy", cfg);
  ::setenv("RERARIZE_DRIVE_C", dir.path().c_str(), 1);
  const std::string named =
      ": is named as a file of the door (TOLVER.CFG, TOLVERnn.LNG; case does not matter); "
      "give another OUT\n";
  struct Case {
    std::vector<std::string> args;  // the command without its OUT
    std::string out;
    std::string why;
  };
  const Case cases[] = {
      {{"export-pot"}, "TOLVER02.LNG", named},
      {{"export-pot"}, "tolver09.lng", named},
      {{"export-pot"}, "sub/Tolver.Cfg", named},
      {{"export-cfg", "."}, "TOLVER01.LNG", named},
      {{"export-cfg", "TOLVER.CFG"}, "sub/TOLVER1.LNG", named},
      {{"export-lng", "TOLVER01.LNG"}, "TOLVER.CFG", named},
      {{"export-lng", "TOLVER01.LNG"}, "sub/TOLVER01.LNG", named},
      {{"export-po", "TOLVER01.LNG"}, "tolver02.LNG", named},
      {{"export-po", "TOLVER01.LNG"}, "C:\\SUB\\TOLVER.CFG", named},
      {{"export-pot"}, "lng.bak", ": holds a language file of the door; give another OUT\n"},
      {{"export-lng", "TOLVER01.LNG"}, "cfg-copy", ": holds a configuration of the door; give another OUT\n"},
      {{"export-cfg", "TOLVER.CFG"}, "C:\\lng.bak", ": holds a language file of the door; give another OUT\n"},
  };
  const std::vector<std::string> before = Listing();
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(c.out);
    const textfix::Result r = Tool(args);
    EXPECT_EQ(r.status, 1) << args[0] << " " << c.out;
    EXPECT_EQ(r.err, "tolver-text: " + Shown(c.out) + c.why) << args[0];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Listing(), before) << args[0] << " " << c.out;
  }
  EXPECT_EQ(dir.Read("TOLVER.CFG"), cfg);
  EXPECT_EQ(dir.Read("TOLVER01.LNG"), lng);
  EXPECT_EQ(dir.Read("tolver02.lng"), lng);
  EXPECT_EQ(dir.Read("lng.bak"), lngBackup);
  EXPECT_EQ(dir.Read("cfg-copy"), cfg);

  // Names the door does not read, a file too short for a signature, and a
  // text written before are taken.
  dir.Write("short", {5, 'T', 'O'});
  dir.Write("old.txt", {'o', 'l', 'd'});
  for (const std::string out : {"TOLVER01.TXT", "tolver.cfg.txt", "TOLVER123.LNG", "XTOLVER1.LNG",
                                "TOLVER.BAK", "short", "old.txt", "sub/tolver.po"}) {
    const textfix::Result r = Tool({"export-pot", out});
    EXPECT_EQ(r.status, 0) << out << ": " << r.err;
    EXPECT_EQ(textfix::Slurp(dir.path() / out).rfind("# PO template", 0), 0u) << out;
  }
}

}  // namespace
