// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc.h"
#include "screen/screen.h"
#include "support/scripted.h"

namespace {

using support::AttrAt;
using support::RowBytes;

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
  // The arguments run left, top, right, bottom, lines, attribute. Row 5 loses its E and takes F
  // from row 6.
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
  screen::ScrollDown(1, 5, 80, 23, 1, 7);
  EXPECT_EQ(RowBytes(4), std::string(80, 'D'));
  EXPECT_EQ(RowBytes(5), std::string(80, ' '));
  EXPECT_EQ(AttrAt(80, 5), 7);
  EXPECT_EQ(RowBytes(6), std::string(80, 'E'));
  EXPECT_EQ(RowBytes(23), std::string(80, 'V'));
  EXPECT_EQ(RowBytes(24), std::string(80, 'X'));
}

TEST_F(Scroll, InnerRectangleAndZeroLines) {
  // Columns 3 to 5 of row 2 take the D of row 4, two rows below.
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
