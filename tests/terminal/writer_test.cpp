// SPDX-License-Identifier: GPL-3.0-or-later
// The presenter's writer on xterm-256color: the bytes of the changes the
// program makes most (a bar move, a typed character, the entry editor's
// one-line scrolls, a cleared line end, a row of shade), spelled out.

#include <gtest/gtest.h>

#include <span>
#include <string>

// Last: terminfo's names are macros.
#include "support/writer_terminal.h"

namespace {

using namespace writerfix;

WriterPen Pen(int fg, int bg) {
  WriterPen p;
  p.foreground = fg;
  p.background = bg;
  return p;
}

const WriterPen kGrey = Pen(7, 0);    // PC attribute 7
const WriterPen kBar = Pen(0, 7);     // PC attribute 112
const WriterPen kWhite = Pen(15, 0);  // PC attribute 15

void Fill(WriterScreen& s, const WriterPen& pen) {
  for (WriterCell& c : s) c = {U' ', pen};
}

class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadTerminal("xterm-256color", strings));
    Fill(shown, kGrey);
    state.cursorKnown = true;
    state.penKnown = true;
    state.pen = kGrey;
  }
  std::string Update(const WriterScreen& want, bool visible = false, int row = 0, int column = 0,
                     std::span<const RowMove> moves = {}) {
    return terminal::WriteUpdate(shown, want, state, strings, visible, row, column, moves);
  }
  std::string UpdateMoved(const WriterScreen& want, std::span<const RowMove> moves) {
    return Update(want, false, 0, 0, moves);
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

// Rows 5 to 23 of the entry editor holding "AAAA...", "BBBB..." (20
// letters each), k = 0 for A.
std::u32string Letters(int k) { return std::u32string(20, static_cast<char32_t>(U'A' + k)); }

TEST_F(WriterTest, ScrolledRowsAreMovedByDeletingAndInsertingALine) {
  for (int k = 0; k < 19; ++k) Put(shown, 4 + k, 0, Letters(k), kGrey);
  WriterScreen want;
  Fill(want, kGrey);
  for (int k = 1; k <= 19; ++k) Put(want, 3 + k, 0, Letters(k), kGrey);
  const RowMove up[] = {{4, 22, 1}};
  // To row 5, delete a line; to row 23, insert one (rows 24 and 25 stay);
  // the new line is blank in the pen, so only its text is written, as
  // one letter and a repeat.
  EXPECT_EQ(UpdateMoved(want, up), "\x1b[5H\x1b[M\x1b[23H\x1b[LT\x1b[19b");
}

TEST_F(WriterTest, RowsScrolledDownAreMovedTheOtherWay) {
  for (int k = 1; k <= 19; ++k) Put(shown, 3 + k, 0, Letters(k), kGrey);
  WriterScreen want;
  Fill(want, kGrey);
  for (int k = 0; k < 19; ++k) Put(want, 4 + k, 0, Letters(k), kGrey);
  const RowMove down[] = {{4, 22, -1}};
  EXPECT_EQ(UpdateMoved(want, down), "\x1b[23H\x1b[M\x1b[5H\x1b[LA\x1b[19b");
}

// Down at the bottom of the entry editor: the bar's old row comes up
// without the bar and the new entry takes the bar on the last row. Moving
// rows 5 to 22 only keeps the bar row in place, where "REPLY" needs only
// its changed letters.
TEST_F(WriterTest, ARowBesideTheFreedOneStaysWhenThatIsCheaper) {
  for (int k = 0; k < 18; ++k) Put(shown, 4 + k, 0, Letters(k), kGrey);
  Put(shown, 22, 0, U"Sorry, no WRITE here", kBar);
  WriterScreen want;
  Fill(want, kGrey);
  for (int k = 1; k < 18; ++k) Put(want, 3 + k, 0, Letters(k), kGrey);
  Put(want, 21, 0, U"Sorry, no WRITE here", kGrey);
  Put(want, 22, 0, U"Sorry, no REPLY here", kBar);
  const RowMove up[] = {{4, 22, 1}};
  EXPECT_EQ(UpdateMoved(want, up),
            "\x1b[5H\x1b[M\x1b[22H\x1b[LSorry, no WRITE here\n\x1b[11G\x1b[30;47mREPLY");
}

// The writer does not look for moved rows itself, and a move that does not
// pay is not made: a page of new rows is written where it stands.
TEST_F(WriterTest, RowsAreMovedOnlyOnAHintThatPays) {
  for (int k = 0; k < 19; ++k) Put(shown, 4 + k, 0, Letters(k), kGrey);
  WriterScreen want;
  Fill(want, kGrey);
  for (int k = 1; k <= 19; ++k) Put(want, 3 + k, 0, Letters(k), kGrey);
  WriterState start = state;
  WriterScreen before = shown;
  std::string unhinted = Update(want);
  EXPECT_EQ(unhinted.find("\x1b[M"), std::string::npos);
  EXPECT_EQ(unhinted.substr(0, 10), "\x1b[5HB\x1b[19b");

  shown = before;
  state = start;
  WriterScreen page;
  Fill(page, kGrey);
  for (int k = 0; k < 19; ++k) Put(page, 4 + k, 0, Letters(k + 19).substr(0, 3), kGrey);
  const RowMove up[] = {{4, 22, 1}};
  std::string hinted = UpdateMoved(page, up);
  shown = before;
  state = start;
  EXPECT_EQ(hinted, Update(page));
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

// Where the shade goes through the alternate character set (no repeat
// for it), a row of it costs one byte a glyph between ESC ( 0 and ESC ( B,
// and the glyphs around it stay UTF-8.
TEST_F(WriterTest, ShadeInTheAlternateSetIsOneByteAGlyph) {
  strings.glyphBytes[U'\u2592'] = {'a', true};
  WriterScreen want = shown;
  Put(want, 0, 0, U"\u2502" + std::u32string(78, U'\u2592') + U"\u2502", Pen(3, 0));
  EXPECT_EQ(Update(want), "\x1b[33m\u2502\x1b(0" + std::string(78, 'a') + "\x1b(B\u2502");
  EXPECT_FALSE(state.alternate);
}

}  // namespace
