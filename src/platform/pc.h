// SPDX-License-Identifier: GPL-3.0-or-later
// The PC services the program logic relies on: text display memory, the
// BIOS video service, the console and the keyboard. They are kept in memory
// here; a Backend shows the display on a real device and delivers keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr std::size_t kDisplayBytes = 4000;

// Cursor shape as the BIOS keeps it: start and end scan line. A start line
// with bit 5 set (0x20) hides the cursor.
struct CursorShape {
  uint8_t start = 6;
  uint8_t end = 7;
  bool Hidden() const { return (start & 0x20) != 0; }
};

// One key as the keyboard delivers it: an ordinary character code, or an
// extended key given by its scan code.
struct KeyEvent {
  bool extended = false;
  uint8_t code = 0;
};

// A mouse report: what a button or the wheel did over which cell (1-based).
// Only presses and the wheel act; releases and moves are reported so that
// no one mistakes them for anything.
struct MouseEvent {
  enum class Action : uint8_t { kLeft, kMiddle, kRight, kWheelUp, kWheelDown, kRelease, kMove };
  Action action = Action::kLeft;
  int column = 1;
  int row = 1;
  bool operator==(const MouseEvent&) const = default;
};

// One thing from the input device: a key, a mouse report, or a text pasted
// as a whole (its CP437 codes, control codes already left out).
struct InputEvent {
  enum class Kind : uint8_t { kKey, kMouse, kPaste };
  Kind kind = Kind::kKey;
  KeyEvent key{};
  MouseEvent mouse{};
  std::string paste;
};

// A scroll of the BIOS video service: the rectangle (1-based, inclusive)
// and the rows its content moved, > 0 up, < 0 down.
struct DisplayScroll {
  int left = 1;
  int top = 1;
  int right = kColumns;
  int bottom = kRows;
  int lines = 0;
  bool operator==(const DisplayScroll&) const = default;
};

// Scrolls as they come, oldest first, for the next present: scrolls of one
// rectangle in a row add up, blanking a rectangle voids the moves inside
// it, and once full further scrolls are not kept.
class ScrollLog {
 public:
  static constexpr std::size_t kCapacity = 8;
  // lines as in DisplayScroll; 0, or as many as the rectangle has rows or
  // more, blanks it.
  void Add(const DisplayScroll& scroll);
  std::span<const DisplayScroll> Scrolls() const { return {entries_.data(), count_}; }
  void Clear() { count_ = 0; }

 private:
  std::array<DisplayScroll, kCapacity> entries_{};
  std::size_t count_ = 0;
};

// What a device must provide. The console calls Present() right before it
// waits for a key, so a burst of drawing reaches the device as one update.
class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the 4000 bytes of display memory and the cursor. `scrolls` are
  // the scrolls since the last present, oldest first: a hint of where rows
  // moved that a device may use to move them for less (cells changed
  // after a scroll are in `cells` all the same).
  virtual void Present(const uint8_t* cells, int cursorColumn, int cursorRow, CursorShape shape,
                       std::span<const DisplayScroll> scrolls) = 0;
  virtual void Bell() = 0;
  // Blocks until the next key.
  virtual KeyEvent NextKey() = 0;
  // Blocks until the next key, mouse report or paste; a device without a
  // mouse or paste gives keys only.
  virtual InputEvent NextInput() { return {InputEvent::Kind::kKey, NextKey(), {}, {}}; }
  // True for a colour display, false for a monochrome one.
  virtual bool IsColour() = 0;
};

// The backend in use; the program's entry installs one before anything runs.
void SetBackend(Backend* backend);
Backend* CurrentBackend();

// --- Display memory -------------------------------------------------------
// The colour (B800h) and the monochrome (B000h) display, 4000 bytes each.
uint8_t* ColourDisplay();
uint8_t* MonoDisplay();
// The BIOS equipment word: bits 4-5 are 30h for a monochrome 80 x 25
// display, 20h for a colour 80 x 25 one.
uint16_t EquipmentWord();
// The display that the equipment word names.
uint8_t* ActiveDisplay();

// --- BIOS video service -----------------------------------------------------
CursorShape GetCursorShape();
void SetCursorShape(CursorShape shape);
// Scrolls the rectangle (1-based, inclusive) up or down by lines rows and
// blanks the freed rows in attr; lines = 0 blanks the whole rectangle. The
// next present hears of the move.
void ScrollWindowUp(int left, int top, int right, int bottom, int lines, uint8_t attr);
void ScrollWindowDown(int left, int top, int right, int bottom, int lines, uint8_t attr);

// --- Console ----------------------------------------------------------------
// Start-up of the console: the text attribute becomes the one under the
// cursor, without the blink bit.
void InitConsole();
void GotoXY(int column, int row);
int WhereX();
int WhereY();
void TextColor(uint8_t foreground);       // 0..15
void TextBackground(uint8_t background);  // 0..7
uint8_t TextAttr();
void SetTextAttr(uint8_t attr);
// Writes characters at the cursor in the text attribute and moves the cursor
// on; every byte is a glyph (no control codes), past column 80 the next row.
void WriteChar(uint8_t c);
void WriteText(std::string_view text);
void ClrScr();
void Bell();
// One code from the keyboard: an ordinary key gives its character; an
// extended key gives 0, and the next call gives its scan code. The right
// mouse button gives Esc; other mouse reports are read over, and so is a
// paste (with the bell): they are never taken as keys.
uint8_t ReadKey();
// The next key, mouse report or paste, for the loops that answer the
// mouse. Right after ReadKey gave the 0 of an extended key, that key.
InputEvent ReadInput();

// Puts every piece of state above back to its power-on value (for tests).
void ResetMachine();

}  // namespace platform
