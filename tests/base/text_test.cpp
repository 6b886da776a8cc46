// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/base.h"

namespace {

TEST(UpCase, Characters) {
  struct Case {
    uint8_t in, out;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {'a', 'A'}, {'z', 'Z'}, {'m', 'M'}, {'A', 'A'}, {'`', '`'}, {'{', '{'}, {'1', '1'},
      {132, 142},  // a umlaut
      {148, 153},  // o umlaut
      {129, 154},  // u umlaut
      {130, 130},  // e acute stays
      {134, 134},  // a ring stays
      {164, 164},  // n tilde stays
      {225, 225},  // sharp s stays
      {142, 142}, {153, 153}, {154, 154}, {0, 0}, {255, 255},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(base::UpCaseChar(c.in), c.out) << int(c.in);
}

TEST(UpCase, Strings) {
  EXPECT_EQ(base::UpCaseStr("M\x81ller"), "M\x9aLLER");
  // clang-format off
  EXPECT_EQ(base::UpCaseStr("Stra\xE1" "e"), "STRA\xE1" "E");
  // clang-format on
  EXPECT_EQ(base::UpCaseStr(""), "");
  // The length is given since the literal would otherwise end at the zero byte, which must pass
  // through like any other character.
  EXPECT_EQ(base::UpCaseStr(std::string("a\0b", 3)), std::string("A\0B", 3));
}

TEST(Paths, Backslashes) {
  struct Case {
    std::string in, stripped, added;
  };
  // At most one backslash is taken off, even when that leaves "C:" or nothing, and one is added
  // only when the text does not end in one. An empty path therefore becomes "\".
  const std::vector<Case> cases = {
      {"C:\\BBS\\", "C:\\BBS", "C:\\BBS\\"},
      {"C:\\BBS", "C:\\BBS", "C:\\BBS\\"},
      {"C:\\BBS\\\\", "C:\\BBS\\", "C:\\BBS\\\\"},
      {"C:\\", "C:", "C:\\"},
      {"\\", "", "\\"},
      {"", "", "\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base::StripBackslash(c.in), c.stripped) << c.in;
    EXPECT_EQ(base::AddBackslash(c.in), c.added) << c.in;
  }
}

TEST(Paths, SplitPath) {
  struct Case {
    std::string path, dir, name, ext;
  };
  // The name is cut to 8 characters and the extension to 4 with its dot. The extension starts at
  // the first dot behind the directory, and a blank ends the path only in that last part, not in a
  // directory.
  const std::vector<Case> cases = {
      {"C:\\PROT\\DSZ.COM port *C speed *B rx *F", "C:\\PROT\\", "DSZ", ".COM"},
      {"EDIT", "", "EDIT", ""},
      {"C:\\TOOLS\\VERYLONGNAME.EXE", "C:\\TOOLS\\", "VERYLONG", ".EXE"},
      {"C:EDIT.EXE", "C:", "EDIT", ".EXE"},
      {"C:\\DIR.X\\FILE", "C:\\DIR.X\\", "FILE", ""},
      {"\\", "\\", "", ""},
      {"", "", "", ""},
      {".PROFILE", "", "", ".PRO"},
      {"A.B.C", "", "A", ".B.C"},
      {"A B\\C.D", "A B\\", "C", ".D"},
  };
  for (const Case& c : cases) {
    // The "x" in each shows that SplitPath sets all three results, the empty ones too.
    std::string dir = "x", name = "x", ext = "x";
    base::SplitPath(c.path, dir, name, ext);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(ext, c.ext) << c.path;
  }
}

TEST(Paths, SplitPathCutsALongDirectoryButNamesFromItsEnd) {
  std::string longDir = "C:\\" + std::string(70, 'D') + "\\";  // 74 characters
  std::string dir, name, ext;
  base::SplitPath(longDir + "PROG.EXE", dir, name, ext);
  // The directory is cut to 67 characters, 3 for the drive and root and 64 of the 70 letters,
  // while name and extension still come from the end of the full path.
  EXPECT_EQ(dir, "C:\\" + std::string(64, 'D'));
  EXPECT_EQ(dir.size(), 67u);
  EXPECT_EQ(name, "PROG");
  EXPECT_EQ(ext, ".EXE");
}

TEST(Numbers, IntToStr) {
  struct Case {
    int32_t n;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {65000, "65000"},
      {2147483647, "2147483647"},
      {-2147483647 - 1, "-2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(base::IntToStr(c.n), c.text) << c.n;
}

TEST(Numbers, StrToInt) {
  struct Case {
    std::string text;
    int32_t n;
  };
  // Leading blanks, one sign and a $ for hexadecimal are taken; anything else that is not a digit
  // makes the whole text 0, so a failure looks the same as a real 0. The range is checked after
  // the sign: $80000000 is too large, but -$80000000 is the lowest value.
  const std::vector<Case> cases = {
      {"  42", 42},
      {"42 ", 0},
      {"$1F", 31},
      {"$1f", 31},
      {"-$10", -16},
      {"+5", 5},
      {"-7", -7},
      {"007", 7},
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {"+", 0},
      {"$", 0},
      {"-$", 0},
      {"4 2", 0},
      {"12a", 0},
      {"$1G", 0},
      {"\t5", 0},
      {"- 5", 0},
      {"--5", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", 0},
      {"-$80000000", -2147483647 - 1},
      {"$FFFFFFFF", 0},
      {"99999999999999999999", 0},
      {"0000000000000000000012", 12},
  };
  for (const Case& c : cases) EXPECT_EQ(base::StrToInt(c.text), c.n) << '"' << c.text << '"';
}

TEST(Numbers, StrToIntMax) {
  struct Case {
    std::string text;
    int32_t n;
  };
  const std::vector<Case> cases = {
      {"65000", 65000}, {"65001", 0},     {"-1", 0},    {"", 0},  {"0", 0},
      {"  100", 100},   {"$FDE8", 65000}, {"$FDE9", 0}, {"x", 0}, {"70000", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base::StrToIntMax(c.text, 65000), c.n) << '"' << c.text << '"';
  }
  EXPECT_EQ(base::StrToIntMax("10", 9), 0);
  EXPECT_EQ(base::StrToIntMax("9", 9), 9);
}

}  // namespace
