// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pc.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/keys.h"

namespace platform {
namespace {

struct Machine {
  std::array<uint8_t, kDisplayBytes> colour{};
  std::array<uint8_t, kDisplayBytes> mono{};
  CursorShape shape{};
  int column = 1;
  int row = 1;
  uint8_t attr = 7;
  bool pendingScan = false;
  uint8_t pendingCode = 0;
  // The scrolls since the last present.
  ScrollLog scrolls;
};

// Global as the PC it stands for: one display, cursor and keyboard that
// every layer draws on and reads from, and the backend that shows them.
Machine machine;
Backend* backend = nullptr;

// Blanks in grey on black, four cells to a store.
void BlankDisplay(std::array<uint8_t, kDisplayBytes>& d) {
  static_assert(kDisplayBytes % 8 == 0);
  constexpr uint8_t kBlanks[8] = {' ', 7, ' ', 7, ' ', 7, ' ', 7};
  for (std::size_t i = 0; i < kDisplayBytes; i += 8) std::memcpy(d.data() + i, kBlanks, 8);
}

// Blanks both displays during static initialisation; it must stay below machine, which has to be
// constructed first.
struct PowerOn {
  PowerOn() { ResetMachine(); }
} powerOn;

uint8_t* CellOf(uint8_t* display, int column, int row) {
  return display + (row - 1) * 160 + (column - 1) * 2;
}
uint8_t* Cell(int column, int row) { return CellOf(ActiveDisplay(), column, row); }

// Normalises a rectangle to the screen; false when nothing of it remains.
bool ClipRect(int& left, int& top, int& right, int& bottom) {
  left = std::max(left, 1);
  top = std::max(top, 1);
  right = std::min(right, kColumns);
  bottom = std::min(bottom, kRows);
  return left <= right && top <= bottom;
}

// The rows of a scroll, on the display that it looked up once; blanks
// four cells to a store.
void BlankRow(uint8_t* display, int left, int right, int row, uint8_t attr) {
  uint8_t* p = CellOf(display, left, row);
  const uint8_t blanks[8] = {' ', attr, ' ', attr, ' ', attr, ' ', attr};
  int c = left;
  for (; c + 3 <= right; c += 4, p += 8) std::memcpy(p, blanks, 8);
  for (; c <= right; ++c, p += 2) std::memcpy(p, blanks, 2);
}

void CopyRow(uint8_t* display, int left, int right, int from, int to) {
  std::memmove(CellOf(display, left, to), CellOf(display, left, from), (right - left + 1) * 2);
}

}  // namespace

void ScrollLog::Add(const DisplayScroll& scroll) {
  const DisplayScroll& g = scroll;
  auto voids = [](const DisplayScroll& s) {
    int height = s.bottom - s.top + 1;
    return s.lines == 0 || s.lines >= height || -s.lines >= height;
  };
  if (voids(g)) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      const DisplayScroll& s = entries_[i];
      bool inside =
          s.left >= g.left && s.right <= g.right && s.top >= g.top && s.bottom <= g.bottom;
      if (!inside) entries_[kept++] = s;
    }
    count_ = kept;
    return;
  }
  if (count_ > 0) {
    DisplayScroll& last = entries_[count_ - 1];
    if (last.left == g.left && last.top == g.top && last.right == g.right &&
        last.bottom == g.bottom) {
      last.lines += g.lines;
      if (last.lines == 0 || voids(last)) --count_;
      return;
    }
  }
  if (count_ < entries_.size()) entries_[count_++] = g;
}

void SetBackend(Backend* b) { backend = b; }
Backend* CurrentBackend() { return backend; }

uint8_t* ColourDisplay() { return machine.colour.data(); }
uint8_t* MonoDisplay() { return machine.mono.data(); }

uint16_t EquipmentWord() {
  bool colour = backend == nullptr || backend->IsColour();
  // Bit 0: diskette present; bits 4-5: initial video mode.
  return static_cast<uint16_t>(0x0001 | (colour ? 0x20 : 0x30));
}

uint8_t* ActiveDisplay() {
  return (EquipmentWord() & 0x30) == 0x30 ? MonoDisplay() : ColourDisplay();
}

CursorShape GetCursorShape() { return machine.shape; }
void SetCursorShape(CursorShape shape) { machine.shape = shape; }

void ScrollWindowUp(int left, int top, int right, int bottom, int lines, uint8_t attr) {
  if (!ClipRect(left, top, right, bottom)) return;
  int height = bottom - top + 1;
  if (lines <= 0 || lines >= height) lines = height;
  machine.scrolls.Add({left, top, right, bottom, lines});
  uint8_t* display = ActiveDisplay();
  for (int r = top; r + lines <= bottom; ++r) CopyRow(display, left, right, r + lines, r);
  for (int r = bottom - lines + 1; r <= bottom; ++r) BlankRow(display, left, right, r, attr);
}

void ScrollWindowDown(int left, int top, int right, int bottom, int lines, uint8_t attr) {
  if (!ClipRect(left, top, right, bottom)) return;
  int height = bottom - top + 1;
  if (lines <= 0 || lines >= height) lines = height;
  machine.scrolls.Add({left, top, right, bottom, -lines});
  uint8_t* display = ActiveDisplay();
  for (int r = bottom; r - lines >= top; --r) CopyRow(display, left, right, r - lines, r);
  for (int r = top; r < top + lines; ++r) BlankRow(display, left, right, r, attr);
}

void InitConsole() { machine.attr = Cell(machine.column, machine.row)[1] & 0x7F; }

void GotoXY(int column, int row) {
  // Positions off the screen are ignored, which keeps the cursor valid for the unchecked Cell.
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  machine.column = column;
  machine.row = row;
}

int WhereX() { return machine.column; }
int WhereY() { return machine.row; }

void TextColor(uint8_t foreground) {
  machine.attr = static_cast<uint8_t>((machine.attr & 0x70) | (foreground & 0x0F));
}

void TextBackground(uint8_t background) {
  machine.attr = static_cast<uint8_t>((machine.attr & 0x0F) | ((background & 0x07) << 4));
}

uint8_t TextAttr() { return machine.attr; }
void SetTextAttr(uint8_t attr) { machine.attr = attr; }

void WriteChar(uint8_t c) {
  uint8_t* p = Cell(machine.column, machine.row);
  p[0] = c;
  p[1] = machine.attr;
  // Behind the last column the cursor wraps to column 1; on the last row it stays in that row and
  // the screen moves up instead.
  if (++machine.column > kColumns) {
    machine.column = 1;
    if (machine.row < kRows) {
      ++machine.row;
    } else {
      ScrollWindowUp(1, 1, kColumns, kRows, 1, machine.attr);
    }
  }
}

void WriteText(std::string_view text) {
  for (char ch : text) WriteChar(static_cast<uint8_t>(ch));
}

void ClrScr() {
  ScrollWindowUp(1, 1, kColumns, kRows, 0, machine.attr);
  machine.column = 1;
  machine.row = 1;
}

void Bell() {
  if (backend != nullptr) backend->Bell();
}

InputEvent ReadInput() {
  if (machine.pendingScan) {
    machine.pendingScan = false;
    return {InputEvent::Kind::kKey, {true, machine.pendingCode}, {}, {}};
  }
  if (backend == nullptr) return {InputEvent::Kind::kKey, {false, keys::kEsc}, {}, {}};
  backend->Present(ActiveDisplay(), machine.column, machine.row, machine.shape,
                   machine.scrolls.Scrolls());
  machine.scrolls.Clear();
  return backend->NextInput();
}

uint8_t ReadKey() {
  if (machine.pendingScan) {
    machine.pendingScan = false;
    return machine.pendingCode;
  }
  for (;;) {
    InputEvent input = ReadInput();
    if (input.kind == InputEvent::Kind::kPaste) Bell();
    // The right button is Esc wherever a key is read.
    if (input.kind == InputEvent::Kind::kMouse && input.mouse.action == MouseEvent::Action::kRight)
      return keys::kEsc;
    if (input.kind != InputEvent::Kind::kKey) continue;
    if (input.key.extended) {
      machine.pendingScan = true;
      machine.pendingCode = input.key.code;
      return keys::kExtended;
    }
    return input.key.code;
  }
}

void ResetMachine() {
  BlankDisplay(machine.colour);
  BlankDisplay(machine.mono);
  machine.shape = CursorShape{};
  machine.column = 1;
  machine.row = 1;
  machine.attr = 7;
  machine.pendingScan = false;
  machine.pendingCode = 0;
  machine.scrolls.Clear();
}

}  // namespace platform
