// SPDX-License-Identifier: GPL-3.0-or-later
// The screen toolkit: direct drawing, windows and saved screens, the cursor,
// the save prompt, the line input editor and the colour pickers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/base.h"
#include "platform/pc.h"

namespace screen {

// --- Drawing, windows, saved screens ----------------------------------------
void InitScreen();
bool IsColourDisplay();
void WriteAt(uint8_t column, uint8_t row, uint8_t attr, std::string_view text);
void BlankCells(uint8_t column, uint8_t row, uint8_t count, uint8_t attr);
void ShadeArea(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attr);
void DrawWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attr,
                std::string_view title, bool shadow);
// Saved screens: four slots, each a copy of the whole display, owned by the
// modal loops that draw over it and nested as those loops are:
// - slot 4 holds the DOS screen while the program runs;
// - slot 1 is held by an editor that the main menu opened, which gives the
//   main menu back exactly as it found it;
// - slot 2 only above slot 1 (a page or box of that editor);
// - slot 3 only above both, or alone under the main menu's save prompt;
// - a slot is filled only when it is free, and given back only when no slot
//   above it (1 < 2 < 3) is in use.
// Debug builds assert the rule. Otherwise a full slot is replaced by the
// new copy, restoring a free slot leaves the screen as it is, and slots
// outside 1 to 4 do nothing.
void SaveScreen(uint8_t slot);
void RestoreScreen(uint8_t slot);
// True while the slot holds a saved screen (for tests and checks).
bool SlotInUse(uint8_t slot);
void HideCursor();
void RestoreCursor();
bool ConfirmSave(uint8_t& key, bool shadow);
// Asks on row 25, with the bell, whether to overwrite a file that someone
// else changed since it was read; true on y or Y. Row 25 comes back as it
// was.
bool ConfirmOverwrite(std::string_view fileName);

// Reads one key as the menus do: a code, or after a 0 the extended key's
// scan code in its place.
uint8_t ReadMenuKey();

// Puts the toolkit's own state (slots, recorded cursor) back to its start.
void ResetScreenState();

// --- Line input editor --------------------------------------------------------
// The characters that the line editor takes into a field, one bit per code.
class CharSet {
 public:
  constexpr explicit CharSet(base::CharSetId id) {
    for (int c = 0; c < 256; ++c) {
      if (base::InCharSet(id, static_cast<uint8_t>(c))) bits_[c / 64] |= uint64_t{1} << (c % 64);
    }
  }
  constexpr bool test(std::size_t c) const {
    return c < 256 && ((bits_[c / 64] >> (c % 64)) & 1) != 0;
  }

 private:
  std::array<uint64_t, 4> bits_{};
};
inline constexpr CharSet TextChars{base::CharSetId::kText};
inline constexpr CharSet DirChars{base::CharSetId::kDir};
inline constexpr CharSet NameChars{base::CharSetId::kName};
inline constexpr CharSet DigitChars{base::CharSetId::kDigit};
inline constexpr CharSet AddressChars{base::CharSetId::kAddress};
// The set of an id, for the editors that keep the id.
constexpr const CharSet& CharSetOf(base::CharSetId id) {
  switch (id) {
    case base::CharSetId::kDir: return DirChars;
    case base::CharSetId::kName: return NameChars;
    case base::CharSetId::kDigit: return DigitChars;
    case base::CharSetId::kAddress: return AddressChars;
    case base::CharSetId::kText: break;
  }
  return TextChars;
}
uint8_t EditField(uint8_t x, uint8_t y, uint8_t maxLen, const CharSet& allowed, bool upCase,
                  base::ShortString init, base::ShortString& s);
void LineCursor();
void BlockCursor();

// --- Colour pickers -------------------------------------------------------------
void PickColour(uint8_t x, uint8_t y, uint8_t& bg, uint8_t& fg);
void PickForeground(uint8_t x, uint8_t y, uint8_t bg, uint8_t& fg);

// --- The mouse in lists and pickers --------------------------------------------
// The keys a mouse event stands for, given out one by one before anything
// new is read: up to two runs of one key each.
struct KeySteps {
  platform::KeyEvent key[2]{};
  int count[2]{};
  bool Empty() const { return count[0] == 0 && count[1] == 0; }
  platform::KeyEvent Take();
};

// A list with a bar as the mouse sees it: the item numbered `first` (in the
// loop's own numbering) on row `top`, one item a row for `count` rows, each
// from column `left` to `right`; the bar begins at `barColumn`.
struct BarList {
  uint8_t left = 1;
  uint8_t right = 80;
  uint8_t top = 1;
  uint8_t barColumn = 1;
  int first = 0;
  int count = 0;
  KeySteps steps{};
};

// The next key of a list whose bar is on item `current`, whole (an
// extended key with its flag). The hidden cursor waits on the bar's first
// cell. A left press on another item gives the Down or Up keys that take
// the bar there, one on the item under the bar Enter; a wheel notch is Up
// or Down, the right button Esc. Other mouse reports are read over, a paste
// too (with the bell).
platform::KeyEvent ReadBarInput(BarList& list, int current);
// The same as one code, as ReadMenuKey gives it.
uint8_t ReadBarKey(BarList& list, int current);

// A colour picker's grid as the mouse sees it: 16 cells a row from column x,
// `rows` rows from row y (8 for colour pairs, 1 for a foreground).
struct PickerGrid {
  uint8_t x = 1;
  uint8_t y = 1;
  uint8_t rows = 1;
  KeySteps steps{};
};

// The next key of a picker whose marker is on row bg (0 for the one row of
// a foreground picker) and column fg, as one code: the hidden cursor waits
// on the marker; a left press on another cell gives the arrow keys that
// take the marker there, one on the marker Enter; a wheel notch is Up or
// Down, the right button Esc.
uint8_t ReadPickerKey(PickerGrid& grid, uint8_t bg, uint8_t fg);

// --- Scrolling -----------------------------------------------------------------
void ScrollUp(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t lines,
              uint8_t attr);
void ScrollDown(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t lines,
                uint8_t attr);

}  // namespace screen
