// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal writer against libvterm: random screens and the kinds of
// change the program makes (bar moves, scrolled rows with their hint,
// typed text, colour changes) are written for several terminal types, fed
// to libvterm, and every cell must come out as wanted, blanks with their
// colours too (a repaint must give the same cells as the updates), and a
// larger terminal's cells beyond them blanks in its own background; the
// writer's idea of the cursor must match. Some hints are wrong on purpose:
// they may cost bytes, never a cell.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/writer_vterm.h"
// Last: terminfo's names are macros.
#include "support/writer_terminal.h"

namespace {

using namespace writerfix;

class Terminal {
 public:
  explicit Terminal(const char* type, int lines = kRows, int columns = kColumns)
      : lines_(lines), columns_(columns) {
    EXPECT_TRUE(LoadTerminal(type, strings, lines, columns)) << type;
    vt = vterm_new(lines, columns);
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    state.cursorKnown = true;
    state.penKnown = true;
  }
  ~Terminal() { vterm_free(vt); }

  // Writes the update and checks the terminal against want.
  void Show(const WriterScreen& want, bool cursorVisible, int cursorRow, int cursorColumn,
            const std::vector<RowMove>& moves, const std::string& what) {
    std::string bytes = terminal::WriteUpdate(shown, want, state, strings, cursorVisible, cursorRow,
                                              cursorColumn, moves);
    total += bytes.size();
    std::string shownBytes;
    for (unsigned char ch : bytes) {
      if (ch == 0x1b) {
        shownBytes += "\\e";
      } else if (ch < 0x20) {
        shownBytes += "\\x" + std::to_string(ch);
      } else {
        shownBytes.push_back(static_cast<char>(ch));
      }
    }
    SCOPED_TRACE(shownBytes);
    auto rowText = [&](int r) {
      std::string seen, wanted;
      for (int c = 0; c < kColumns; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen, VTermPos{r, c}, &cell);
        uint32_t g = cell.chars[0] == 0 ? ' ' : cell.chars[0];
        seen += g < 128 ? static_cast<char>(g) : '#';
        char32_t x = want[r * kColumns + c].glyph;
        wanted += x < 128 ? static_cast<char>(x) : '#';
      }
      return "\n terminal " + seen + "\n want     " + wanted;
    };
    std::string rows;
    vterm_input_write(vt, bytes.data(), bytes.size());
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen, VTermPos{r, c}, &cell);
        const WriterCell& w = want[r * kColumns + c];
        uint32_t glyph = cell.chars[0] == 0 ? U' ' : cell.chars[0];
        int fg = ColourOf(cell.fg, true);
        int bg = ColourOf(cell.bg, false);
        bool reverse = cell.attrs.reverse != 0;
        ASSERT_EQ(glyph, static_cast<uint32_t>(w.glyph))
            << what << " at " << r << "," << c << rowText(r);
        ASSERT_EQ(fg, w.pen.foreground) << what << " at " << r << "," << c;
        ASSERT_EQ(bg, w.pen.background) << what << " at " << r << "," << c;
        ASSERT_EQ(cell.attrs.bold != 0, w.pen.bold) << what << " at " << r << "," << c;
        ASSERT_EQ(reverse, w.pen.reverse) << what << " at " << r << "," << c;
        ASSERT_EQ(cell.attrs.underline != 0, w.pen.underline) << what << " at " << r << "," << c;
        ASSERT_EQ(cell.attrs.blink != 0, w.pen.blink) << what << " at " << r << "," << c;
      }
    }
    // A larger terminal holds blanks in its own background beyond the
    // program's cells, whatever the rows' ends were erased in.
    for (int r = 0; r < lines_; ++r) {
      for (int c = r < kRows ? kColumns : 0; c < columns_; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen, VTermPos{r, c}, &cell);
        ASSERT_TRUE(cell.chars[0] == 0 || cell.chars[0] == ' ')
            << what << " beyond, at " << r << "," << c;
        ASSERT_EQ(ColourOf(cell.bg, false), -1) << what << " beyond, at " << r << "," << c;
        ASSERT_EQ(cell.attrs.reverse, 0u) << what << " beyond, at " << r << "," << c;
      }
    }
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
    if (cursorVisible) {
      ASSERT_EQ(pos.row, cursorRow) << what;
      ASSERT_EQ(pos.col, cursorColumn) << what;
    }
    if (state.cursorKnown && !state.pendingWrap) {
      ASSERT_EQ(pos.row, state.row) << what;
      ASSERT_EQ(pos.col, state.column) << what;
    }
  }

  int lines_;
  int columns_;
  WriterTerminal strings;
  WriterScreen shown{};
  WriterState state;
  std::size_t total = 0;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
};

int colours = 16;  // of the terminal under test; 0: none

WriterPen RandomPen(std::mt19937& rng) {
  WriterPen p;
  if (colours > 0) {
    p.foreground = static_cast<int>(rng() % static_cast<unsigned>(colours));
    p.background = static_cast<int>(rng() % 8);
  }
  p.bold = rng() % 5 == 0;
  p.blink = rng() % 9 == 0;
  p.reverse = rng() % 11 == 0;
  p.underline = rng() % 13 == 0;
  return p;
}

char32_t RandomGlyph(std::mt19937& rng) {
  static const char32_t glyphs[] = {U' ', U' ',      U' ',      U'a',      U'Z',
                                    U'0', U'\u2592', U'\u2550', U'\u2502', U'\u00e4'};
  return glyphs[rng() % (sizeof glyphs / sizeof glyphs[0])];
}

// One random change of the kinds the program makes; a scroll adds its
// hint to moves, now and then a wrong one.
void Change(WriterScreen& s, std::mt19937& rng, std::vector<RowMove>& moves) {
  auto at = [&s](int r, int c) -> WriterCell& { return s[r * kColumns + c]; };
  switch (rng() % 6) {
    case 0: {  // a box of one glyph and pen
      int top = static_cast<int>(rng() % kRows);
      int left = static_cast<int>(rng() % kColumns);
      int bottom = std::min(kRows - 1, top + static_cast<int>(rng() % 8));
      int right = std::min(kColumns - 1, left + static_cast<int>(rng() % 60));
      WriterCell cell{RandomGlyph(rng), RandomPen(rng)};
      for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) at(r, c) = cell;
      break;
    }
    case 1: {  // a text
      int r = static_cast<int>(rng() % kRows);
      int c = static_cast<int>(rng() % kColumns);
      WriterPen pen = RandomPen(rng);
      int n = static_cast<int>(rng() % 40);
      for (int i = 0; i < n && c + i < kColumns; ++i)
        at(r, c + i) = {static_cast<char32_t>(U'a' + rng() % 26), pen};
      break;
    }
    case 2:
    case 3: {  // rows of a region move up or down, the freed ones blank
      int top = static_cast<int>(rng() % (kRows - 2));
      int bottom = top + 1 + static_cast<int>(rng() % (kRows - 1 - top));
      int k = 1 + static_cast<int>(rng() % 3);
      WriterScreen before = s;
      WriterCell blank{U' ', RandomPen(rng)};
      bool up = rng() % 2 == 0;
      for (int r = top; r <= bottom; ++r) {
        int from = up ? r + k : r - k;
        for (int c = 0; c < kColumns; ++c) {
          at(r, c) = from >= top && from <= bottom ? before[from * kColumns + c] : blank;
        }
      }
      RowMove move{top, bottom, up ? k : -k};
      if (rng() % 8 == 0)
        move = {static_cast<int>(rng() % kRows), static_cast<int>(rng() % kRows),
                static_cast<int>(rng() % 7) - 3};
      moves.push_back(move);
      break;
    }
    case 4: {  // a bar: the pen of a stretch changes
      int r = static_cast<int>(rng() % kRows);
      int c = static_cast<int>(rng() % 60);
      WriterPen pen = RandomPen(rng);
      for (int i = 0; i < 14; ++i) at(r, c + i).pen = pen;
      break;
    }
    default: {  // one cell
      at(static_cast<int>(rng() % kRows), static_cast<int>(rng() % kColumns)) = {RandomGlyph(rng),
                                                                                 RandomPen(rng)};
      break;
    }
  }
}

void RunRandom(const char* type, int lines, int columns, unsigned seed, int colourCount = 16) {
  colours = colourCount;
  Terminal t(type, lines, columns);
  std::mt19937 rng(seed);
  WriterScreen want{};
  for (int step = 0; step < 500; ++step) {
    int changes = 1 + static_cast<int>(rng() % 3);
    std::vector<RowMove> moves;
    for (int i = 0; i < changes; ++i) Change(want, rng, moves);
    bool visible = rng() % 3 == 0;
    int row = static_cast<int>(rng() % kRows);
    int column = static_cast<int>(rng() % kColumns);
    t.Show(want, visible, row, column, moves, std::string(type) + " step " + std::to_string(step));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(WriterRoundTrip, RandomScreensOnXterm256) { RunRandom("xterm-256color", kRows, kColumns, 1); }
TEST(WriterRoundTrip, RandomScreensOnALargerXterm) { RunRandom("xterm-256color", 30, 100, 2); }
TEST(WriterRoundTrip, RandomScreensOnTmux) { RunRandom("tmux-256color", kRows, kColumns, 3); }
TEST(WriterRoundTrip, RandomScreensOnScreen) { RunRandom("screen-256color", kRows, kColumns, 7); }
TEST(WriterRoundTrip, RandomScreensOnAnEightColourXterm) {
  RunRandom("xterm", kRows, kColumns, 4, 8);
}
TEST(WriterRoundTrip, RandomScreensOnTheLinuxConsole) { RunRandom("linux", kRows, kColumns, 5, 8); }
TEST(WriterRoundTrip, RandomScreensOnAMonochromeVt100) {
  RunRandom("vt100", kRows, kColumns, 6, 0);
}

}  // namespace
