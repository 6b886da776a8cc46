/*
 * Checks helpers of the screen layer: upper case in code page 437, path and number handling, and
 * scrolling. The helper tests mostly run tables of inputs and expected results, naming the input
 * when a case fails, and need no screen. The scrolling tests do need one, so their fixture
 * installs a scripted backend and fills each row with its own letter, which then shows where
 * scrolled text came from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc.h"
#include "screen/screen.h"
#include "support/scripted.h"

namespace {

using support::AttrAt;
using support::RowBytes;

TEST(UpCase, Characters) {
  struct Case {
    uint8_t in, out;
  };
  // The backquote and the brace sit just outside a to z and guard the ends of that range. Codes
  // 130, 134 and 164 stay as they are although code page 437 has capitals for them.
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
  // The cast prints the code as a number; a uint8_t would be streamed as a character.
  for (const Case& c : cases) EXPECT_EQ(screen::UpCaseChar(c.in), c.out) << int(c.in);
}

TEST(UpCase, Strings) {
  EXPECT_EQ(screen::UpCaseStr("M\x81ller"), "M\x9aLLER");
  // The literal is split because the hex escape would otherwise take the e as another digit.
  EXPECT_EQ(screen::UpCaseStr("Stra\xE1" "e"), "STRA\xE1" "E");
  EXPECT_EQ(screen::UpCaseStr(""), "");
  // The explicit length keeps the zero byte and the b after it in the string.
  EXPECT_EQ(screen::UpCaseStr(std::string("a\0b", 3)), std::string("A\0B", 3));
}

TEST(Paths, Backslashes) {
  struct Case {
    std::string in, stripped, added;
  };
  const std::vector<Case> cases = {
      {"C:\\BBS\\", "C:\\BBS", "C:\\BBS\\"},
      {"C:\\BBS", "C:\\BBS", "C:\\BBS\\"},
      {"C:\\BBS\\\\", "C:\\BBS\\", "C:\\BBS\\\\"},
      {"C:\\", "C:", "C:\\"},
      {"\\", "", "\\"},
      {"", "", "\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen::StripBackslash(c.in), c.stripped) << c.in;
    EXPECT_EQ(screen::AddBackslash(c.in), c.added) << c.in;
  }
}

TEST(Paths, SplitPath) {
  struct Case {
    std::string path, dir, name, ext;
  };
  // The directory runs through the last backslash, or the colon of a drive. After it, the name
  // ends at the first dot and keeps 8 characters, and the extension keeps 4 with its dot. That
  // cut, not the space, drops the arguments after DSZ.COM.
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
    // The x shows that a part missing from the path is set to empty rather than left alone.
    std::string dir = "x", name = "x", ext = "x";
    screen::SplitPath(c.path, dir, name, ext);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(ext, c.ext) << c.path;
  }
}

TEST(Paths, SplitPathCutsALongDirectoryButNamesFromItsEnd) {
  std::string longDir = "C:\\" + std::string(70, 'D') + "\\";  // 74 characters
  std::string dir, name, ext;
  screen::SplitPath(longDir + "PROG.EXE", dir, name, ext);
  // The directory is cut to 67 characters, 3 + 64, yet the name is still taken from after the last
  // backslash of the full path.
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
  // The lowest value is written as a subtraction because 2147483648 does not fit an int.
  const std::vector<Case> cases = {
      {0, "0"}, {7, "7"}, {-7, "-7"}, {65000, "65000"},
      {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(screen::IntToStr(c.n), c.text) << c.n;
}

TEST(Numbers, StrToInt) {
  struct Case {
    std::string text;
    int32_t n;
  };
  // Leading spaces are skipped, but a tab, a trailing space or any stray character makes the
  // result 0, the same as for a real zero. Hex digits after $ give a magnitude, not a bit pattern:
  // $FFFFFFFF is too large and gives 0, while -$80000000 just fits. Leading zeros do not count
  // towards overflow.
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
  for (const Case& c : cases) EXPECT_EQ(screen::StrToInt(c.text), c.n) << '"' << c.text << '"';
}

TEST(Numbers, StrToIntMax) {
  struct Case {
    std::string text;
    int32_t n;
  };
  // The limit itself is accepted, and a value outside 0 to the limit becomes 0 instead of being
  // clamped. $FDE8 is 65000.
  const std::vector<Case> cases = {
      {"65000", 65000}, {"65001", 0}, {"-1", 0}, {"", 0},  {"0", 0},
      {"  100", 100},   {"$FDE8", 65000}, {"$FDE9", 0}, {"x", 0}, {"70000", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen::StrToIntMax(c.text, 65000), c.n) << '"' << c.text << '"';
  }
  EXPECT_EQ(screen::StrToIntMax("10", 9), 0);
  EXPECT_EQ(screen::StrToIntMax("9", 9), 9);
}

class Scroll : public ::testing::Test {
 protected:
  void SetUp() override {
    support::Install(b);
    // Row r shows the letter 'A' + r - 1 in every column.
    for (int r = 1; r <= 25; ++r) {
      std::string row(80, static_cast<char>('A' + r - 1));
      screen::WriteAt(1, static_cast<uint8_t>(r), 0x1E, row);
    }
  }
  support::ScriptedBackend b;
};

TEST_F(Scroll, UpMovesRowsAndBlanksTheBottom) {
  screen::ScrollUp(1, 5, 80, 23, 1, 7);
  EXPECT_EQ(RowBytes(4), std::string(80, 'D'));
  EXPECT_EQ(RowBytes(5), std::string(80, 'F'));
  EXPECT_EQ(RowBytes(22), std::string(80, 'W'));
  EXPECT_EQ(RowBytes(23), std::string(80, ' '));
  EXPECT_EQ(AttrAt(1, 23), 7);
  EXPECT_EQ(AttrAt(1, 22), 0x1E);
  EXPECT_EQ(RowBytes(24), std::string(80, 'X'));
}

TEST_F(Scroll, DownMovesRowsAndBlanksTheTop) {
  // Row 23 loses its W and takes V from row 22.
  screen::ScrollDown(1, 5, 80, 23, 1, 7);
  EXPECT_EQ(RowBytes(4), std::string(80, 'D'));
  EXPECT_EQ(RowBytes(5), std::string(80, ' '));
  EXPECT_EQ(AttrAt(80, 5), 7);
  EXPECT_EQ(RowBytes(6), std::string(80, 'E'));
  EXPECT_EQ(RowBytes(23), std::string(80, 'V'));
  EXPECT_EQ(RowBytes(24), std::string(80, 'X'));
}

TEST_F(Scroll, InnerRectangleAndZeroLines) {
  screen::ScrollUp(3, 2, 5, 4, 2, 0x70);
  EXPECT_EQ(RowBytes(2, 1, 6), "BBDDDB");
  EXPECT_EQ(RowBytes(3, 1, 6), "CC   C");
  EXPECT_EQ(RowBytes(4, 1, 6), "DD   D");
  EXPECT_EQ(AttrAt(3, 3), 0x70);
  EXPECT_EQ(AttrAt(2, 3), 0x1E);

  screen::ScrollDown(10, 10, 12, 12, 0, 0x40);  // 0 lines blanks it all
  EXPECT_EQ(RowBytes(10, 9, 13), "J   J");
  EXPECT_EQ(RowBytes(11, 9, 13), "K   K");
  EXPECT_EQ(RowBytes(12, 9, 13), "L   L");
  EXPECT_EQ(AttrAt(11, 11), 0x40);
}

}  // namespace
