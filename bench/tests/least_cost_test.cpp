// SPDX-License-Identifier: GPL-3.0-or-later
// The least-cost model: SGR and cursor motion costs, and whole screens
// where the cheapest way is known by hand (write-through, erase, scroll).

#include "pty/least_cost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using bench::Cell;
using bench::ComputeLeastCost;
using bench::MoveCost;
using bench::Pen;
using bench::Screen;
using bench::SgrCost;

Pen Colours(int fg, int bg) {
  Pen p;
  p.fg = fg;
  p.bg = bg;
  return p;
}

TEST(LeastCost, SgrCosts) {
  Pen bold15 = Colours(15, -1);
  bold15.bold = true;
  Pen reverse;
  reverse.reverse = true;
  struct Case {
    const char* what;
    Pen from;
    Pen to;
    int bytes;
  } cases[] = {
      {"same pen", Pen{}, Pen{}, 0},
      {"ESC[37m", Pen{}, Colours(7, -1), 5},
      {"ESC[30;47m", Colours(7, 0), Colours(0, 7), 8},
      {"ESC[m beats ESC[39;22m", bold15, Pen{}, 3},
      {"ESC[94m", Pen{}, Colours(12, -1), 5},
      {"ESC[101m", Pen{}, Colours(-1, 9), 6},
      {"ESC[38;5;200m", Pen{}, Colours(200, -1), 11},
      {"ESC[7m", Pen{}, reverse, 4},
      {"ESC[;31m beats ESC[31;22;27m",
       [] {
         Pen p = Colours(7, -1);
         p.bold = p.reverse = true;
         return p;
       }(),
       Colours(1, -1), 6},
  };
  for (const Case& c : cases) EXPECT_EQ(SgrCost(c.from, c.to), c.bytes) << c.what;
}

TEST(LeastCost, MoveCosts) {
  struct Case {
    const char* what;
    int r0, c0, r1, c1;
    int bytes;
  } cases[] = {
      {"stay", 0, 0, 0, 0, 0},
      {"ESC[C", 4, 10, 4, 11, 3},
      {"ESC[10C", 4, 10, 4, 20, 5},
      {"CR LF", 4, 10, 5, 0, 2},
      {"ESC[23H", 0, 0, 22, 0, 5},
      {"ESC[11;41H", 3, 5, 10, 40, 8},
      {"two backspaces", 4, 10, 4, 8, 2},
      {"LF CR from a pending wrap", 4, 80, 5, 0, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(MoveCost(c.r0, c.c0, c.r1, c.c1), c.bytes) << c.what;
}

void Write(Screen& s, int row, int column, const std::string& text, Pen pen = Pen{}) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    Cell& cell = s.At(row, column + static_cast<int>(i));
    cell.glyph = std::string(1, text[i]);
    cell.pen = pen;
  }
}

Screen Hidden() {
  Screen s;
  s.cursorVisible = false;
  return s;
}

TEST(LeastCost, Screens) {
  // One letter at row 3, column 6 (1-based): LF LF ESC[5C, then the letter.
  {
    Screen before = Hidden();
    Screen after = before;
    Write(after, 2, 5, "A");
    auto least = ComputeLeastCost(before, after);
    EXPECT_EQ(least.bytes, 7);
    EXPECT_EQ(least.changedCells, 1);
  }
  // Only the colour changes under the cursor: ESC[31m and the letter.
  {
    Screen before = Hidden();
    Write(before, 0, 0, "X");
    Screen after = before;
    Write(after, 0, 0, "X", Colours(1, -1));
    EXPECT_EQ(ComputeLeastCost(before, after).bytes, 6);
  }
  // "abcdefghij" becomes "ab": writing "ab" over itself (2) beats a jump
  // (4), then ESC[K (3).
  {
    Screen before = Hidden();
    Write(before, 0, 0, "abcdefghij");
    Screen after = Hidden();
    Write(after, 0, 0, "ab");
    EXPECT_EQ(ComputeLeastCost(before, after).bytes, 5);
  }
  // A row of 80 shade glyphs: the glyph (3 bytes of UTF-8), then ESC[79b.
  {
    Screen before = Hidden();
    Screen after = before;
    for (int c = 0; c < 80; ++c) after.At(0, c).glyph = "\u2592";
    EXPECT_EQ(ComputeLeastCost(before, after).bytes, 8);
  }
  // A blank's foreground does not show: nothing to send.
  {
    Screen before = Hidden();
    Screen after = before;
    after.At(5, 5).pen = Colours(3, -1);
    EXPECT_EQ(ComputeLeastCost(before, after).bytes, 0);
  }
  // A hidden cursor parked on row 6, column 11: ESC[6;11H where its place
  // counts, nothing where it does not; and after writing a letter at row
  // 3, column 6 the cursor comes back home: 7 bytes, then ESC[H.
  {
    Screen before = Hidden();
    Screen after = before;
    after.cursorRow = 5;
    after.cursorColumn = 10;
    EXPECT_EQ(ComputeLeastCost(before, after).bytes, 0);
    after.cursorPlaced = true;
    EXPECT_EQ(ComputeLeastCost(before, after).bytes, 7);
    Screen letter = before;
    letter.cursorPlaced = true;
    Write(letter, 2, 5, "A");
    EXPECT_EQ(ComputeLeastCost(before, letter).bytes, 10);
  }
  // The cursor shown where it stands: ESC[?25h alone.
  {
    Screen before = Hidden();
    Screen after = before;
    after.cursorVisible = true;
    EXPECT_EQ(ComputeLeastCost(before, after).bytes, 6);
  }
}

TEST(LeastCost, RowsMoveWhole) {
  // Rows 5 to 23 (1-based) hold lines 0..18; after the key they hold lines
  // 1..19. Cheapest: ESC[5H ESC[M (delete a line at row 5), ESC[23H ESC[L
  // (insert one at row 23, so rows 24 and 25 stay), then "Line 19" on the
  // blank row 23: 4 + 3 + 5 + 3 + 7 bytes.
  Screen before = Hidden();
  Screen after = Hidden();
  for (int k = 0; k < 19; ++k) Write(before, 4 + k, 0, "Line " + std::to_string(k));
  for (int k = 1; k <= 19; ++k) Write(after, 3 + k, 0, "Line " + std::to_string(k));
  Write(before, 23, 0, "----");
  Write(after, 23, 0, "----");
  auto least = ComputeLeastCost(before, after);
  EXPECT_TRUE(least.scrolled);
  EXPECT_EQ(least.bytes, 22);
}

TEST(LeastCost, RowsMoveWithAPenThatErasesToTheirBackground) {
  // As above, but the list's rows are blue (blanks of background 4) and
  // the current pen is the default. Setting ESC[44m first lets the inserted
  // row come in blue: ESC[44m ESC[5H ESC[M ESC[23H ESC[L, then "Line 19"
  // (5 + 4 + 3 + 5 + 3 + 7). With the default pen the row would need
  // ESC[44m and ESC[K after the text too (30).
  Screen before = Hidden();
  Screen after = Hidden();
  Pen blue = Colours(-1, 4);
  std::string blanks(80, ' ');
  for (int r = 4; r <= 22; ++r) {
    Write(before, r, 0, blanks, blue);
    Write(after, r, 0, blanks, blue);
  }
  for (int k = 0; k < 19; ++k) Write(before, 4 + k, 0, "Line " + std::to_string(k), blue);
  for (int k = 1; k <= 19; ++k) Write(after, 3 + k, 0, "Line " + std::to_string(k), blue);
  Write(before, 23, 0, "----");
  Write(after, 23, 0, "----");
  auto least = ComputeLeastCost(before, after);
  EXPECT_TRUE(least.scrolled);
  EXPECT_EQ(least.bytes, 27);
}

TEST(LeastCost, TwoListsMoveUpApart) {
  // Rows 1-10 and 12-21 (1-based) hold two lists of long lines, a line
  // between them stays; each list moves up one row and leaves a blank row
  // at its end. ESC[M at home moves everything up, ESC[10H ESC[L puts the
  // separator and the second list back, LF LF ESC[M moves the second list
  // (its rows below are blank): 3 + 4 + 3 + 2 + 3.
  Screen before = Hidden();
  Screen after = Hidden();
  auto line = [](char list, int k) {
    return std::string(1, list) + std::to_string(k) + std::string(60, 'a' + k);
  };
  std::string separator(70, '=');
  for (int k = 0; k < 10; ++k) {
    Write(before, k, 0, line('A', k));
    Write(before, 11 + k, 0, line('B', k));
  }
  for (int k = 1; k < 10; ++k) {
    Write(after, k - 1, 0, line('A', k));
    Write(after, 10 + k, 0, line('B', k));
  }
  Write(before, 10, 0, separator);
  Write(after, 10, 0, separator);
  auto least = ComputeLeastCost(before, after);
  EXPECT_TRUE(least.scrolled);
  EXPECT_EQ(least.bytes, 15);
}

}  // namespace
