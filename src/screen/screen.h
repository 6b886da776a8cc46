// The screen toolkit: direct drawing, windows and saved screens, the cursor,
// the save prompt, the line input editor and the colour pickers.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/base.h"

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
using CharSet = std::bitset<256>;
extern CharSet TextChars;
extern CharSet DirChars;
extern CharSet NameChars;
extern CharSet DigitChars;
extern CharSet AddressChars;
void InitCharSets();
uint8_t EditField(uint8_t x, uint8_t y, uint8_t maxLen, CharSet allowed, bool upCase,
                  base::ShortString init, base::ShortString& s);
void LineCursor();
void BlockCursor();

// --- Colour pickers -------------------------------------------------------------
void PickColour(uint8_t x, uint8_t y, uint8_t& bg, uint8_t& fg);
void PickForeground(uint8_t x, uint8_t y, uint8_t bg, uint8_t& fg);

// --- Scrolling -----------------------------------------------------------------
void ScrollUp(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t lines,
              uint8_t attr);
void ScrollDown(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t lines,
                uint8_t attr);

}  // namespace screen
