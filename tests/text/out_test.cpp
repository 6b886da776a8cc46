// SPDX-License-Identifier: GPL-3.0-or-later
// OUT of the export commands: never a file of the door, and replaced whole
// or not at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos.h"
#include "support/dir_snapshot.h"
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
  void TearDown() override {
    ::unsetenv("RERARIZE_DRIVE_C");
    platform::dos::SetWriteLimit(platform::dos::kNoWriteLimit);
    platform::dos::SetFaultHook(nullptr);
  }

  static std::set<std::string> Listing() {
    return support::NamesIn(support::SnapshotDir(".", true, false));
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
      {{"export-lng", "TOLVER01.LNG"},
       "cfg-copy",
       ": holds a configuration of the door; give another OUT\n"},
      {{"export-cfg", "TOLVER.CFG"},
       "C:\\lng.bak",
       ": holds a language file of the door; give another OUT\n"},
  };
  const std::set<std::string> before = Listing();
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

bool FailRename(platform::dos::FaultPoint p, const std::string&) {
  return p == platform::dos::FaultPoint::Rename;
}

// A disk that fills up or fails while OUT is written leaves the text that
// was there byte for byte, and no temporary file beside it; a written OUT
// keeps its permission bits, and a link to it stays a link.
TEST_F(OutTest, AnOutIsReplacedWholeOrNotAtAll) {
  const std::vector<uint8_t> earlier{'e', 'a', 'r', 'l', 'i', 'e', 'r', '\n'};
  dir.Write("de.txt", earlier);
  fs::permissions("de.txt", fs::perms(0640));
  fs::create_symlink("de.txt", "link.txt");
  const std::set<std::string> before = Listing();
  platform::dos::SetWriteLimit(100);
  textfix::Result r = Tool({"export-lng", "TOLVER01.LNG", "de.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tolver-text: de.txt: No space left on device\n");
  r = Tool({"export-pot", "link.txt"});
  EXPECT_EQ(r.err, "tolver-text: link.txt: No space left on device\n");
  platform::dos::SetWriteLimit(platform::dos::kNoWriteLimit);
  platform::dos::SetFaultHook(FailRename);
  r = Tool({"export-cfg", "TOLVER.CFG", "de.txt"});
  EXPECT_EQ(r.err, "tolver-text: de.txt: Input/output error\n");
  platform::dos::SetFaultHook(nullptr);
  EXPECT_EQ(dir.Read("de.txt"), earlier);
  EXPECT_EQ(Listing(), before);

  r = Tool({"export-lng", "TOLVER01.LNG", "link.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink("link.txt"));
  EXPECT_EQ(textfix::Slurp("de.txt"), Tool({"export-lng", "TOLVER01.LNG"}).out);
  EXPECT_EQ(fs::status("de.txt").permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(Listing(), before);

  // A read-only OUT is refused, as a read-only door file is.
  fs::permissions("de.txt", fs::perms(0440));
  r = Tool({"export-pot", "de.txt"});
  EXPECT_EQ(r.err, "tolver-text: de.txt: Permission denied\n");
  EXPECT_EQ(textfix::Slurp("de.txt"), Tool({"export-lng", "TOLVER01.LNG"}).out);
}

// A pipe as OUT gets the text as it comes and stays a pipe.
TEST_F(OutTest, APipeIsWrittenInPlace) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  std::string got;
  std::thread reader([&got] { got = textfix::Slurp("pipe"); });
  const textfix::Result r = Tool({"export-pot", "pipe"});
  if (r.status != 0) std::ofstream("pipe").close();  // lets the reader end
  reader.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(got, Tool({"export-pot"}).out);
  EXPECT_TRUE(fs::is_fifo("pipe"));
}

}  // namespace
