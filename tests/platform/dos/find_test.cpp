// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/dos_fixture.h"

namespace dostest {
namespace {

using platform::dos::FindFirst;
using platform::dos::FindNext;
using platform::dos::SearchRec;

struct Hit {
  std::string name;
  uint8_t attr;
  uint32_t size;
  bool operator==(const Hit&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Hit& h) {
  return os << h.name << "/" << int(h.attr) << "/" << h.size;
}

std::vector<Hit> FindAll(const std::string& pattern, uint8_t mask) {
  std::vector<Hit> hits;
  SearchRec rec;
  for (bool ok = FindFirst(pattern, mask, rec); ok; ok = FindNext(rec)) {
    hits.push_back({rec.name, rec.attr, rec.size});
  }
  platform::dos::FindClose(rec);
  return hits;
}

std::vector<std::string> Names(const std::string& pattern, uint8_t mask = 0x20) {
  std::vector<std::string> names;
  for (const Hit& h : FindAll(pattern, mask)) names.push_back(h.name);
  return names;
}

using List = std::vector<std::string>;

TEST_F(DosTest, WildcardsFollowDosRulesOnNameAndExtension) {
  for (const char* f : {"TOLVER.LNG", "TOLVER1.LNG", "tolver07.lng", "TOLVER.CFG", "README", "A.B",
                        "AB", "ABC.TXT", "VERYLONG.EXE",
                        // none of these fits 8.3, so none is ever found
                        "TOLVERABC.LNG", "X.LNGX", ".hidden", "with space.txt", "two.dots.txt",
                        "verylongname.exe", "TRAIL.", "\xC3\xA9T\xC3\xA9.TXT"}) {
    MakeFile(f);
  }
  const std::vector<std::pair<std::string, List>> cases = {
      {"TOLVER*.LNG", {"TOLVER.LNG", "tolver07.lng", "TOLVER1.LNG"}},
      {"tolver*.lng", {"TOLVER.LNG", "tolver07.lng", "TOLVER1.LNG"}},
      {"T*R.LNG", {"TOLVER.LNG", "tolver07.lng", "TOLVER1.LNG"}},  // after "*" nothing counts
      {"*.LN?", {"TOLVER.LNG", "tolver07.lng", "TOLVER1.LNG"}},
      {"*.*",
       {"A.B", "AB", "ABC.TXT", "README", "TOLVER.CFG", "TOLVER.LNG", "tolver07.lng", "TOLVER1.LNG",
        "VERYLONG.EXE", "\x82T\x82.TXT"}},
      {"*", {"AB", "README"}},  // no dot: no extension
      {"*.", {"AB", "README"}},
      {"A?", {"AB"}},
      {"A?.*", {"A.B", "AB"}},  // "?" also matches nothing at the end
      {"A??", {"AB"}},
      {"?", {}},
      {"A?B.*", {}},  // but not nothing in the middle
      {"?BC.TXT", {"ABC.TXT"}},
      {"AB?.TXT", {"ABC.TXT"}},
      {"tolver.cfg", {"TOLVER.CFG"}},
      {"VERYLONGNAME.EXE", {"VERYLONG.EXE"}},  // cut to 8.3 as DOS cuts it
      {"TOLVER1.LNGX", {"TOLVER1.LNG"}},
      {"NOSUCH.*", {}},
      {"\x90T\x90.TXT", {"\x82T\x82.TXT"}},  // e-acute matched by its capital
  };
  for (const auto& [pattern, want] : cases) EXPECT_EQ(Names(pattern), want) << pattern;
}

TEST_F(DosTest, MaskDecidesWhichEntriesAreFound) {
  MakeDir("Door/SubDir");
  MakeFile("Door/F.TXT", Pattern(12));
  MakeFile("Door/RO.TXT", Pattern(3));
  MakeFile("Door/.HID");
  ::chmod(At("Door/RO.TXT").c_str(), 0444);
  const Hit dot{".", 0x10, 0}, dotdot{"..", 0x10, 0}, sub{"SubDir", 0x10, 0};
  const Hit file{"F.TXT", 0x20, 12}, ro{"RO.TXT", 0x01, 3};
  const std::vector<std::pair<uint8_t, std::vector<Hit>>> cases = {
      {0x00, {file, ro}},  // ordinary and read-only files are always found
      {0x20, {file, ro}},
      {0x01, {file, ro}},
      {0x02, {file, ro}},
      {0x10, {dot, dotdot, file, ro, sub}},
      {0x3F, {dot, dotdot, file, ro, sub}},
      {0x08, {}},  // the volume label alone: there is none
  };
  for (const auto& [mask, want] : cases) {
    EXPECT_EQ(FindAll("DOOR\\*.*", mask), want) << "mask " << int(mask);
  }
  EXPECT_EQ(Names("DOOR\\?", 0x10), List({"."}));
  EXPECT_EQ(Names("DOOR\\??", 0x10), List({".", ".."}));
}

TEST_F(DosTest, DriveRootHoldsNoDotEntries) {
  MakeDir("c/Empty");
  MapDrive('C', At("c"));
  EXPECT_EQ(Names("C:\\*.*", 0x3F), List({"Empty"}));
  EXPECT_EQ(Names("C:\\EMPTY\\*.*", 0x3F), List({".", ".."}));
  MapDrive('D', At("c/Empty"));
  EXPECT_EQ(Names("D:\\*.*", 0x3F), List({}));
  fs::current_path(At("c/Empty"));
  EXPECT_EQ(Names("*.*", 0x3F), List({}));  // the current directory is D's root
  fs::current_path(root_);
}

// How the file tests ask whether a file or a directory exists: a search for
// the name with the archive mask, and for path + "\*.*" with every bit.
// FindAny must answer as FindFirst does, also where a name's own spelling
// is not the entry that matches.
TEST_F(DosTest, FindAnyAnswersAsFindFirst) {
  MakeDir("c/Door/Empty");
  MakeDir("c/Door/SUB");
  MakeDir("c/Bare");
  MakeFile("c/Door/F.TXT");
  MakeFile("c/Door/.hid");
  MakeFile("c/Door/Long name.txt");
  MakeDir("c/Door/a.txt");  // a directory under one spelling, a file under another
  MakeFile("c/Door/A.TXT");
  MakeFile("c/Door/REAL.DAT", Pattern(3));
  ASSERT_EQ(::mkfifo(At("c/Door/PIPE.DAT").c_str(), 0644), 0);
  fs::create_symlink(At("c/gone"), At("c/Door/BROKEN.DAT"));
  fs::create_symlink(At("c/Door/REAL.DAT"), At("c/Door/LINK.DAT"));
  MakeDir("r");
  MakeFile("r/not 8.3 name");  // a root that holds no DOS entry
  MapDrive('C', At("c"));
  MapDrive('R', At("r"));
  struct Case {
    std::string pattern;
    uint8_t mask;
    bool found;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"C:\\DOOR\\F.TXT", 0x20, true},  {"c:\\door\\f.txt", 0x20, true},
      {"C:\\DOOR\\*.TXT", 0x20, true},  {"C:\\DOOR\\?.TXT", 0x20, true},
      {"C:\\DOOR\\EMPTY", 0x20, false},  // a directory is not a file
      {"C:\\DOOR\\EMPTY", 0x10, true},
      {"C:\\DOOR\\SUB", 0x20, false},      {"C:\\DOOR\\SUB", 0x10, true},
      {"C:\\DOOR\\.HID", 0x20, false},   {"C:\\DOOR\\G.TXT", 0x20, false},
      {"E:\\DOOR\\F.TXT", 0x20, false},  {"C:\\NODIR\\F.TXT", 0x20, false},
      {"C:\\DOOR\\", 0x20, false},       {"C:\\D*\\F.TXT", 0x20, false},
      {"C:\\DOOR\\a.txt", 0x20, true},   // the file A.TXT answers to it
      {"C:\\DOOR\\A.TXT", 0x20, true},
      {"C:\\DOOR\\a.TXT", 0x20, true},
      {"C:\\DOOR\\Long name.txt", 0x20, false},  // not an 8.3 name
      {"C:\\DOOR\\LONGNAMEXYZ.TXT", 0x20, false},
      {"C:\\DOOR\\REALFILE.DAT", 0x20, false},
      {"C:\\DOOR\\REAL.DATA", 0x20, true},  // cut to 8.3 as DOS cuts it
      {"C:\\DOOR\\PIPE.DAT", 0x3F, false},  // not a plain file
      {"C:\\DOOR\\BROKEN.DAT", 0x3F, false},
      {"C:\\DOOR\\LINK.DAT", 0x20, true},
      // A colon ends the directory part wherever it stands; only "X:" is a
      // drive. What follows another one is no longer taken as a longer name.
      {"C:\\DOOR\\F.TXT x C:Y", 0x20, false}, {"C:\\DOOR\\F.TXTX:", 0x20, false},
      {"C:\\DOOR\\F.TXT x", 0x20, true},
      // Directories: path + "\*.*".
      {"C:\\DOOR\\EMPTY\\*.*", 0x3F, true},  // "." and ".."
      {"C:\\DOOR\\*.*", 0x3F, true},         {"C:\\BARE\\*.*", 0x3F, true},
      {"C:\\DOOR\\MISSING\\*.*", 0x3F, false},
      {"C:\\DOOR\\F.TXT\\*.*", 0x3F, false},  // a file is no directory
      {"C:\\DOOR\\EMPTY\\\\*.*", 0x3F, false},  // two backslashes in a row
      {"C:\\*.*", 0x3F, true},                  // the root counts when it holds an entry
      {"R:\\*.*", 0x3F, false},
      {"E:\\*.*", 0x3F, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SearchRec rec;
    EXPECT_EQ(FindFirst(c.pattern, c.mask, rec), c.found) << c.pattern;
    EXPECT_EQ(platform::dos::FindAny(c.pattern, c.mask), c.found) << c.pattern;
  }
}

TEST_F(DosTest, SearchEndsAndStaysEnded) {
  MakeFile("ONE.TXT");
  SearchRec rec;
  ASSERT_TRUE(FindFirst("*.TXT", 0x20, rec));
  EXPECT_EQ(rec.name, "ONE.TXT");
  EXPECT_FALSE(FindNext(rec));
  EXPECT_FALSE(FindNext(rec));
  EXPECT_FALSE(FindFirst("*.DAT", 0x20, rec));
  EXPECT_FALSE(FindNext(rec));
}

TEST_F(DosTest, OnlyPlainFilesAndDirectoriesAreSeen) {
  MakeFile("REAL.TXT", Pattern(5));
  ASSERT_EQ(::mkfifo(At("PIPE.TXT").c_str(), 0644), 0);
  fs::create_symlink(At("REAL.TXT"), At("LINK.TXT"));
  fs::create_symlink(At("gone"), At("BROKEN.TXT"));
  EXPECT_EQ(FindAll("*.TXT", 0x3F),
            (std::vector<Hit>{{"LINK.TXT", 0x20, 5}, {"REAL.TXT", 0x20, 5}}));
}

}  // namespace
}  // namespace dostest
