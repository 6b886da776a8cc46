// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include "support/dos_fixture.h"

namespace dostest {
namespace {

using platform::dos::ResolveName;

std::string Resolve(const std::string& dosName) {
  std::string host;
  return ResolveName(dosName, host) ? host : "<none>";
}

TEST_F(DosTest, ExistingNamesResolveToTheirRealSpelling) {
  MakeDir("Door/Sub");
  MakeFile("Door/Tolver.Cfg");
  const std::string want = At("Door/Tolver.Cfg");
  for (const char* name :
       {"DOOR\\TOLVER.CFG", "door/tolver.cfg", "DoOr\\tOlVeR.cFg", "Door/Tolver.Cfg",
        "DOOR\\SUB\\..\\TOLVER.CFG", ".\\DOOR\\.\\TOLVER.CFG"}) {
    EXPECT_EQ(Resolve(name), want) << name;
  }
  EXPECT_EQ(Resolve("."), root_.string());
  EXPECT_EQ(Resolve("DOOR\\SUB\\"), At("Door/Sub").string());  // trailing backslash
}

TEST_F(DosTest, MissingLastComponentKeepsTheGivenSpelling) {
  MakeDir("Door");
  MakeFile("Door/Plain");
  EXPECT_EQ(Resolve("door\\TOLVER07.LNG"), At("Door/TOLVER07.LNG").string());
  EXPECT_EQ(Resolve("NewFile.Txt"), At("NewFile.Txt").string());
  // A directory on the way must exist and be a directory.
  for (const char* name : {"NODIR\\X.TXT", "DOOR\\NODIR\\X.TXT", "DOOR\\PLAIN\\X.TXT"}) {
    EXPECT_EQ(Resolve(name), "<none>") << name;
  }
}

TEST_F(DosTest, ExactSpellingWinsOverCaseVariants) {
  MakeFile("abc");
  MakeFile("ABC");
  EXPECT_EQ(Resolve("abc"), At("abc").string());
  EXPECT_EQ(Resolve("ABC"), At("ABC").string());
  EXPECT_EQ(Resolve("Abc"), At("ABC").string());  // first variant in byte order
}

TEST_F(DosTest, NamesThatNameNothing) {
  MakeDir("Door");
  for (const char* name : {"", "DOOR\\\\X.TXT", "\\\\DOOR", "A*.TXT", "?.TXT", "DO*\\X.TXT",
                           "E:\\X.TXT", "E:", "1:\\X", "DOOR\\A:B", "DOOR\\A\x01"}) {
    EXPECT_EQ(Resolve(name), "<none>") << name;
  }
}

TEST_F(DosTest, CodePage437NamesBecomeUtf8AndFoldTheirCase) {
  MakeFile("\xC3\x84rger.txt");  // "Ärger.txt" on the host
  // 0x84 is a-umlaut in code page 437: found by its upper-case twin.
  EXPECT_EQ(Resolve("\x84RGER.TXT"), At("\xC3\x84rger.txt").string());
  EXPECT_EQ(Resolve("\x94L.TXT"), At("\xC3\xB6L.TXT").string());  // new: o-umlaut
}

TEST_F(DosTest, DriveLettersFollowTheEnvironment) {
  MakeDir("c/Bbs");
  MakeFile("c/Bbs/F.TXT");
  MakeDir("d/Sub");
  MapDrive('C', At("c"));
  MapDrive('D', At("d"));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\BBS\\F.TXT", At("c/Bbs/F.TXT")},
      {"c:/bbs/f.txt", At("c/Bbs/F.TXT")},
      {"C:\\", At("c")},
      {"C:\\BBS\\", At("c/Bbs")},
      {"D:\\SUB\\NEW.TXT", At("d/Sub/NEW.TXT")},
      // The current directory lies on no drive: "X:NAME" is from X's root.
      {"D:SUB", At("d/Sub")},
      {"C:\\..", "<none>"},  // above the drive's root
      {"E:\\F.TXT", "<none>"},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(Resolve(name), want) << name;

  // The map is read at each resolution.
  MapDrive('E', At("d"));
  EXPECT_EQ(Resolve("E:\\SUB"), At("d/Sub").string());
  ::unsetenv("RERARIZE_DRIVE_C");
  EXPECT_EQ(Resolve("C:\\BBS"), "<none>");
  MapDrive('F', At("missing"));
  EXPECT_EQ(Resolve("F:\\"), "<none>");
}

TEST_F(DosTest, BackslashAloneIsTheRootOfTheCurrentDrive) {
  MakeDir("c/Door");
  MakeDir("c/Door/Deeper");
  MakeDir("d");
  MapDrive('C', At("c"));
  MapDrive('D', At("d"));
  MapDrive('E', At("c/Door"));  // the deepest mapped directory holding the cwd wins
  fs::current_path(At("c/Door/Deeper"));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\\", At("c/Door")},
      {"\\X.TXT", At("c/Door/X.TXT")},
      {"..", At("c/Door")},
      {"..\\..", "<none>"},
      {"C:X.TXT", At("c/Door/Deeper/X.TXT")},  // cwd lies on C
      {"C:\\X.TXT", At("c/X.TXT")},
      {"D:X.TXT", At("d/X.TXT")},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(Resolve(name), want) << name;

  // In no mapped drive, the host root is the root.
  ::unsetenv("RERARIZE_DRIVE_C");
  ::unsetenv("RERARIZE_DRIVE_E");
  EXPECT_EQ(Resolve("\\"), "/");
  fs::current_path(root_);
}

TEST_F(DosTest, OnlyTheVariablesOfTheLettersMapADrive) {
  MakeDir("c/Door");
  fs::current_path(At("c/Door"));
  // Names beside the 26 variables, and a letter mapped to nothing.
  const std::vector<std::string> others = {"RERARIZE_DRIVE_c",  "RERARIZE_DRIVE_CC",
                                           "RERARIZE_DRIVE_",   "RERARIZE_DRIVE",
                                           "XRERARIZE_DRIVE_C", "RERARIZE_DRIVE_@",
                                           "RERARIZE_DRIVE_["};
  for (const std::string& var : others) ::setenv(var.c_str(), At("c").c_str(), 1);
  ::setenv("RERARIZE_DRIVE_G", "", 1);
  EXPECT_EQ(Resolve("\\"), "/");
  EXPECT_EQ(Resolve("G:\\"), "<none>");
  // The letters at both ends of the alphabet do.
  for (const char d : {'A', 'Z'}) {
    MapDrive(d, At("c"));
    EXPECT_EQ(Resolve("\\X.TXT"), At("c/X.TXT").string()) << d;
    ::unsetenv((std::string("RERARIZE_DRIVE_") + d).c_str());
  }
  for (const std::string& var : others) ::unsetenv(var.c_str());
  fs::current_path(root_);
}

}  // namespace
}  // namespace dostest
