// The presenter's writer on xterm-256color: the bytes of the changes the
// program makes most (a bar move, a typed character, the entry editor's
// one-line scroll, a cleared line end, a row of shade), spelled out.

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal_writer.h"

// Last: terminfo's names are macros.
#include <curses.h>
#include <term.h>
#undef lines
#undef columns

namespace {

using platform::WriterCell;
using platform::WriterPen;
using platform::WriterScreen;
using platform::WriterState;
using platform::WriterTerminal;

WriterPen Pen(int fg, int bg) {
  WriterPen p;
  p.foreground = fg;
  p.background = bg;
  return p;
}

const WriterPen kGrey = Pen(7, 0);     // PC attribute 7
const WriterPen kBar = Pen(0, 7);      // PC attribute 112
const WriterPen kWhite = Pen(15, 0);   // PC attribute 15

void Fill(WriterScreen& s, const WriterPen& pen) {
  for (WriterCell& c : s) c = {U' ', pen};
}

void Put(WriterScreen& s, int row, int column, const std::u32string& text, const WriterPen& pen) {
  for (std::size_t i = 0; i < text.size(); ++i) s[row * platform::kColumns + column + i] = {text[i], pen};
}

class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int error = 0;
    ASSERT_EQ(setupterm("xterm-256color", -1, &error), OK);
    platform::LoadWriterTerminal(strings, platform::kRows, platform::kColumns);
    Fill(shown, kGrey);
    state.cursorKnown = true;
    state.penKnown = true;
    state.pen = kGrey;
  }
  std::string Update(const WriterScreen& want, bool visible = false, int row = 0, int column = 0) {
    return platform::WriteUpdate(shown, want, state, strings, visible, row, column);
  }

  WriterTerminal strings;
  WriterScreen shown{};
  WriterState state;
};

TEST_F(WriterTest, BarMoveSendsTheTwoLabelsAndNothingAfter) {
  Put(shown, 3, 2, U"SysOp`s Name  ", kBar);
  Put(shown, 4, 2, U"System-Path   ", kGrey);
  WriterScreen want = shown;
  Put(want, 3, 2, U"SysOp`s Name  ", kGrey);
  Put(want, 4, 2, U"System-Path   ", kBar);
  // CUP to row 4, column 3; the label in the pen already set; LF and CHA
  // to the next label; one SGR for both colours. No reset, no cursor move
  // at the end (the cursor is hidden).
  EXPECT_EQ(Update(want), "\x1b[4;3HSysOp`s Name  \n\x1b[3G\x1b[30;47mSystem-Path   ");
  EXPECT_EQ(Update(want), "");
}

TEST_F(WriterTest, TypedCharacterIsOneByte) {
  state.row = 3;
  state.column = 18;
  state.pen = kWhite;
  WriterScreen want = shown;
  Put(want, 3, 18, U"a", kWhite);
  EXPECT_EQ(Update(want, true, 3, 19), "a");
  Put(want, 3, 19, U"b", kWhite);
  EXPECT_EQ(Update(want, true, 3, 20), "b");
}

TEST_F(WriterTest, OneLineScrollDeletesAndInsertsALine) {
  // Rows 5 to 23 hold "AAAA...", "BBBB..." (20 letters each); after the
  // key they hold B to T.
  auto text = [](int k) { return std::u32string(20, static_cast<char32_t>(U'A' + k)); };
  for (int k = 0; k < 19; ++k) Put(shown, 4 + k, 0, text(k), kGrey);
  WriterScreen want;
  Fill(want, kGrey);
  for (int k = 1; k <= 19; ++k) Put(want, 3 + k, 0, text(k), kGrey);
  // To row 5, delete a line; to row 23, insert one (rows 24 and 25 stay);
  // the new line is blank in the pen, so only its text is written, as
  // one letter and a repeat.
  EXPECT_EQ(Update(want), "\x1b[5H\x1b[M\x1b[23H\x1b[LT\x1b[19b");
}

TEST_F(WriterTest, BlankLineEndIsErased) {
  Put(shown, 0, 0, U"abcdefghij", kGrey);
  WriterScreen want;
  Fill(want, kGrey);
  Put(want, 0, 0, U"ab", kGrey);
  EXPECT_EQ(Update(want), "\x1b[3G\x1b[K");
}

TEST_F(WriterTest, RowOfOneAsciiGlyphIsRepeated) {
  WriterScreen want = shown;
  Put(want, 0, 0, std::u32string(80, U'='), Pen(3, 0));
  EXPECT_EQ(Update(want), "\x1b[33m=\x1b[79b");
}

// tmux repeats an ASCII character but not a multibyte glyph, so a row of
// shade is written out in full.
TEST_F(WriterTest, MultibyteGlyphIsNeverRepeated) {
  WriterScreen want = shown;
  Put(want, 0, 0, std::u32string(80, U'\u2592'), Pen(3, 0));
  std::string shade;
  for (int i = 0; i < 80; ++i) shade += "\u2592";
  EXPECT_EQ(Update(want), "\x1b[33m" + shade);
}

}  // namespace
