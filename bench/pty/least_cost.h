// SPDX-License-Identifier: GPL-3.0-or-later
// The least number of bytes that an xterm-compatible terminal needs to go
// from one screen to the next, under a stated model of what a writer may
// send: glyphs in UTF-8, cursor motion (CUP, CHA, VPA, CUF/CUB/CUU/CUD, CR,
// LF, BS), SGR colour and attribute changes, erase to the end of the line
// (EL) and erase characters (ECH) in the current background, repeat of the
// last glyph (REP), and up to two scrolls of whole rows (a DECSTBM region
// with SU/SD, or DL/IL) in the current pen, the default pen or any pen
// that erases to a background the screen after shows blank. Cursor
// visibility and shape changes count as their
// sequences. The DEC line-drawing character set and auto-wrap onto the
// next row are not used. Cells compare by how they look: a blank by its
// background alone.
#pragma once

#include <array>
#include <string>

namespace bench {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;

// Colour -1 is the terminal's default; 0..255 palette indexes; 1000 + RGB
// for a direct colour.
struct Pen {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool underline = false;
  bool italic = false;
  bool blink = false;
  bool reverse = false;
  bool conceal = false;
  bool strike = false;
  bool operator==(const Pen&) const = default;
};

struct Cell {
  std::string glyph = " ";  // UTF-8, one cell
  Pen pen;
  bool operator==(const Cell&) const = default;
};

// A terminal screen as a user sees it, with the writer's state: cursor
// (0-based), its visibility and shape, and the current pen.
struct Screen {
  std::array<Cell, kScreenRows * kScreenColumns> cells{};
  int cursorRow = 0;
  int cursorColumn = 0;
  bool cursorVisible = true;
  int cursorShape = 1;
  // A hidden cursor's place counts too (a program that parks it where
  // screen readers look).
  bool cursorPlaced = false;
  Pen pen;
  Cell& At(int row, int column) { return cells[row * kScreenColumns + column]; }
  const Cell& At(int row, int column) const { return cells[row * kScreenColumns + column]; }
};

struct LeastCost {
  long bytes = 0;
  int changedCells = 0;   // cells that look different after
  bool scrolled = false;  // the least uses a scroll of whole rows
};

// True when two cells look the same: blanks compare by background alone,
// reverse video by the colours it shows.
bool SameLook(const Cell& a, const Cell& b);

// Bytes of the cheapest SGR sequence that turns pen `from` into `to`
// (0 when they are equal).
int SgrCost(const Pen& from, const Pen& to);

// Bytes of the cheapest cursor motion from (row0, column0) to (row1,
// column1), all 0-based; column0 may be kScreenColumns, the pending wrap
// after the last column was written.
int MoveCost(int row0, int column0, int row1, int column1);

// The least bytes to turn `before` into `after`.
LeastCost ComputeLeastCost(const Screen& before, const Screen& after);

// True when every cell of the two screens looks the same.
bool SameScreen(const Screen& a, const Screen& b);

}  // namespace bench
