// SPDX-License-Identifier: GPL-3.0-or-later
// The presenter's writer: turns what the terminal shows into what the
// program presented with as few bytes as it can find. It moves the cursor
// the cheapest way, joins SGR changes into one sequence, erases blank line
// ends, repeats runs of one glyph, moves the rows that the program scrolled
// with the terminal's line insert/delete or scroll region, keeps the pen
// from one update to the next and leaves a hidden cursor where it is.
// Pure: the terminal's control strings come in a table (description.h
// fills it), the bytes go out as a string.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/pc.h"

namespace terminal {

// The program's screen as the emulated PC has it.
using platform::kColumns;
using platform::kRows;

// How a cell is drawn. Colours are terminal colour numbers, -1 for the
// terminal's own default.
struct WriterPen {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool dim = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  // Field by field as the defaulted comparison would, read in three loads
  // a side (the colours, four flags, the last flag): the writer compares
  // pens by the thousand on every update, and the fuzz build (sanitizers
  // and coverage) checks every load.
  bool operator==(const WriterPen& o) const {
    const auto* a = reinterpret_cast<const unsigned char*>(this);
    const auto* b = reinterpret_cast<const unsigned char*>(&o);
    uint64_t coloursA, coloursB;
    uint32_t flagsA, flagsB;
    std::memcpy(&coloursA, a, sizeof coloursA);
    std::memcpy(&coloursB, b, sizeof coloursB);
    std::memcpy(&flagsA, a + offsetof(WriterPen, bold), sizeof flagsA);
    std::memcpy(&flagsB, b + offsetof(WriterPen, bold), sizeof flagsB);
    return ((coloursA ^ coloursB) | (flagsA ^ flagsB) |
            static_cast<unsigned>(a[offsetof(WriterPen, underline)] ^
                                  b[offsetof(WriterPen, underline)])) == 0;
  }
};
// (The layout the comparison reads: both colours in the first eight bytes,
// the flags one byte each from bold to underline.)
static_assert(sizeof(bool) == 1 && sizeof(int) == 4 && offsetof(WriterPen, background) == 4 &&
              offsetof(WriterPen, bold) == 8 && offsetof(WriterPen, dim) == 9 &&
              offsetof(WriterPen, blink) == 10 && offsetof(WriterPen, reverse) == 11 &&
              offsetof(WriterPen, underline) == 12);

struct WriterCell {
  char32_t glyph = U' ';
  WriterPen pen;
  // Field by field as the defaulted comparison would, read in three loads
  // a side (the glyph and the foreground, the background and four flags,
  // the last flag): the writer compares cells by the thousand on every
  // update, and this form runs faster than the defaulted one in the fuzz
  // build (sanitizers and coverage).
  bool operator==(const WriterCell& o) const {
    const auto* a = reinterpret_cast<const unsigned char*>(this);
    const auto* b = reinterpret_cast<const unsigned char*>(&o);
    uint64_t frontA, frontB, backA, backB;
    std::memcpy(&frontA, a, sizeof frontA);
    std::memcpy(&frontB, b, sizeof frontB);
    std::memcpy(&backA, a + 8, sizeof backA);
    std::memcpy(&backB, b + 8, sizeof backB);
    return ((frontA ^ frontB) | (backA ^ backB) |
            static_cast<unsigned>(pen.underline ^ o.pen.underline)) == 0;
  }
};
// (The layout the comparison reads: the glyph and the pen's colours in the
// first eight bytes, the four flags from bold to reverse in the next.)
static_assert(sizeof(char32_t) == 4 && offsetof(WriterCell, pen) == 4 &&
              offsetof(WriterCell, pen) + offsetof(WriterPen, bold) == 12 &&
              offsetof(WriterCell, pen) + offsetof(WriterPen, reverse) == 15);

// The program's 25 rows of 80 cells, row after row; a fresh one is a
// cleared terminal (blanks in the default colours).
using WriterScreen = std::array<WriterCell, kRows * kColumns>;

// The glyph of a cell whose content is not known: it matches no wanted
// cell, so the cell is written.
constexpr char32_t kUnknownGlyph = 0xFFFF;

// How a glyph goes out in a character set of one byte a glyph.
struct GlyphByte {
  char byte = '?';
  bool alternate = false;  // the byte is sent in the alternate character set
  bool operator==(const GlyphByte&) const = default;
};
using GlyphTable = std::unordered_map<char32_t, GlyphByte>;

// Whole rows the program moved since the last update: rows top to bottom
// (0-based, inclusive) moved up by `lines` (> 0) or down (< 0), the freed
// rows blanked. A hint: the writer moves the terminal's rows so when that
// costs fewer bytes, and writes whatever then still differs.
struct RowMove {
  int top = 0;
  int bottom = 0;
  int lines = 0;
};

// The control strings of one terminal, expanded for every parameter the
// writer uses (index = the parameter); an empty string: the terminal
// lacks it.
struct WriterTerminal {
  int lines = kRows;  // the terminal's size; the program uses the top left 80 x 25
  int columns = kColumns;
  bool backColourErase = false;  // erased cells take the current background
  bool autoMargins = true;
  bool newlineGlitch = true;     // after the last column the cursor waits there
  bool lineFeedReturns = false;  // the tty turns LF into CR LF on output
  // Where the cursor goes after the last column is not known (some wrap at
  // once, some wait there): it is placed anew, and the bottom right cell is
  // never written.
  bool wrapUnknown = false;
  // The glyphs' character set: UTF-8, or (utf8 false) one byte each as
  // glyphBytes gives it; a glyph missing there goes out as '?'. In UTF-8
  // a glyph that glyphBytes sends through the alternate character set
  // goes out so, the others in UTF-8.
  bool utf8 = true;
  GlyphTable glyphBytes;
  std::string enterAlternate, leaveAlternate;  // smacs, rmacs
  std::string enableAlternate;                 // enacs, once at the start
  std::vector<std::string> cursorAddress;      // [row * kColumns + column]
  std::vector<std::string> columnAddress;      // [column]
  std::vector<std::string> rowAddress;         // [row]
  std::vector<std::string> right;              // [n]
  std::vector<std::string> left;               // [n]
  std::vector<std::string> down;               // [n]
  std::vector<std::string> up;                 // [n]
  std::vector<std::string> eraseChars;         // [n]
  std::string eraseLine;
  std::string clearScreen;                // also homes the cursor
  std::vector<std::string> repeatTail;    // [n]: after one glyph, makes it n glyphs
  bool repeatWide = false;                // the repeat also works after a multibyte glyph
  std::vector<std::string> scrollRegion;  // [top * kRows + bottom]
  std::string resetRegion;                // the whole terminal again
  std::vector<std::string> scrollUp;      // [n]: the region moves up n rows
  std::vector<std::string> scrollDown;    // [n]
  std::vector<std::string> insertLines;   // [n]
  std::vector<std::string> deleteLines;   // [n]
  std::string resetAttributes;            // sgr0
  std::string bold, dim, blink, reverse, underline;
  bool sgrOff = true;  // SGR 22, 24, 25, 27, 39 and 49 switch single attributes off
  std::vector<std::string> foreground;  // [colour 0..15]
  std::vector<std::string> background;  // [colour 0..15]
  int colours = 0;                      // the colours setaf and setab can give (0: none)
  // What the backend sends around the cells.
  std::string cursorInvisible, cursorNormal;
  std::string ringBell;     // the bell, or a flash of the screen
  std::string enterScreen;  // the alternate screen; empty: the terminal has none
  std::string leaveScreen;
  std::string keypadOn;   // keypad transmit: the keys as the description names them
  std::string keypadOff;  // the cursor keys in their normal mode
  std::string insertOff;
  std::string wrapOn;  // automatic margins
};

// What the writer knows of the terminal's state between updates.
struct WriterState {
  bool cursorKnown = false;
  bool pendingWrap = false;  // the last column was written, the cursor waits there
  int row = 0;               // 0-based
  int column = 0;
  bool penKnown = false;
  WriterPen pen;
  bool alternate = false;  // in the alternate character set (only within an update)
  bool operator==(const WriterState&) const = default;
};

// The bytes that turn `shown` into `want` and, when the cursor is to be
// seen, put it at (cursorRow, cursorColumn), 0-based; `moves` are the rows
// the program moved meanwhile, oldest first. `shown` becomes `want`;
// `state` follows the terminal. The bytes end in the normal character set.
std::string WriteUpdate(WriterScreen& shown, const WriterScreen& want, WriterState& state,
                        const WriterTerminal& terminal, bool cursorVisible, int cursorRow,
                        int cursorColumn, std::span<const RowMove> moves = {});

// The SGR bytes that change the pen from `state` to `to` (empty when it is
// already set); `state` takes the new pen.
std::string SetPen(WriterState& state, const WriterPen& to, const WriterTerminal& terminal);

// UTF-8 of one glyph.
std::string Utf8Of(char32_t glyph);

// Appends one glyph as the terminal takes it, switching the alternate
// character set in `state` on or off as the glyph needs.
void AppendGlyph(std::string& out, WriterState& state, char32_t glyph,
                 const WriterTerminal& terminal);

}  // namespace terminal
