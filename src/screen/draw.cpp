// SPDX-License-Identifier: GPL-3.0-or-later
// Direct drawing into display memory, framed windows, the four saved-screen
// slots, the cursor record and the save prompt.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <string>

#include "platform/keys.h"
#include "platform/pc.h"
#include "screen/screen.h"

namespace screen {

namespace keys = platform::keys;

namespace {

constexpr int kCells = platform::kColumns * platform::kRows;
constexpr int kSlots = 4;

constexpr uint8_t kBlank = 32;
constexpr uint8_t kShade = 177;
constexpr uint8_t kShadow = 176;
constexpr uint8_t kTopLeft = 213;
constexpr uint8_t kTopRight = 184;
constexpr uint8_t kBottomLeft = 212;
constexpr uint8_t kBottomRight = 190;
constexpr uint8_t kHorizontal = 205;
constexpr uint8_t kVertical = 179;
constexpr uint8_t kTitleAttr = 112;

using ScreenCopy = std::array<uint8_t, platform::kDisplayBytes>;

// The four copies are kept in fixed storage, so saving a screen never has to
// ask for memory and cannot fail. Global as the one display they copy: every
// window of every layer saves and gives back through the same slots.
struct ToolkitState {
  uint8_t* display = nullptr;  // chosen by InitScreen
  std::array<ScreenCopy, kSlots> slots{};
  std::array<bool, kSlots> slotFull{};
  bool cursorRecorded = false;
  platform::CursorShape recordedCursor{};
};

ToolkitState state;

uint8_t* Display() { return state.display != nullptr ? state.display : platform::ActiveDisplay(); }

// The only writes to display memory are PutCharIndex, PutText and PutFill:
// anything outside the 2000 cells is dropped, so no caller can write past
// it. A run of cells is cut to the display once and the display looked up
// once, not once a cell.
void PutCharIndex(long index, uint8_t ch) {
  if (index < 0 || index >= kCells) return;
  Display()[index * 2] = ch;
}

// The part [from, to) of a run of cells that lies on the display (empty
// when from >= to).
struct Clipped {
  long from;
  long to;
};
Clipped ClipRun(long start, long count) {
  const long end = start + count;
  return {start < 0 ? 0 : start, end > kCells ? kCells : end};
}

// The characters of text in cells from index start, all in attr. Four cells
// go as one store of eight bytes, their characters read as one load.
void PutText(long start, std::string_view text, uint8_t attr) {
  const Clipped run = ClipRun(start, static_cast<long>(text.size()));
  if (run.from >= run.to) return;
  const char* chars = text.data() + (run.from - start);
  uint8_t* p = Display() + run.from * 2;
  const std::size_t count = static_cast<std::size_t>(run.to - run.from);
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    uint8_t in[4];
    std::memcpy(in, chars + i, 4);
    const uint8_t cells[8] = {in[0], attr, in[1], attr, in[2], attr, in[3], attr};
    std::memcpy(p + 2 * i, cells, 8);
  }
  for (; i < count; ++i) {
    p[2 * i] = static_cast<uint8_t>(chars[i]);
    p[2 * i + 1] = attr;
  }
}

// count cells of ch in attr from index start, four cells to a store.
void PutFill(long start, long count, uint8_t ch, uint8_t attr) {
  const Clipped run = ClipRun(start, count);
  if (run.from >= run.to) return;
  uint8_t* p = Display() + run.from * 2;
  const std::size_t cellCount = static_cast<std::size_t>(run.to - run.from);
  const uint8_t cells[8] = {ch, attr, ch, attr, ch, attr, ch, attr};
  std::size_t i = 0;
  for (; i + 4 <= cellCount; i += 4) std::memcpy(p + 2 * i, cells, 8);
  for (; i < cellCount; ++i) std::memcpy(p + 2 * i, cells, 2);
}

bool OnScreen(int column, int row) {
  return column >= 1 && column <= platform::kColumns && row >= 1 && row <= platform::kRows;
}

long IndexOf(int column, int row) {
  return static_cast<long>(row - 1) * platform::kColumns + (column - 1);
}

// A cell given by column and row; cells off the screen are dropped rather
// than wrapped, so a frame is clipped to the screen.
void PutChar(int column, int row, uint8_t ch) {
  if (OnScreen(column, row)) PutCharIndex(IndexOf(column, row), ch);
}

// Cells off the screen are dropped: the rectangle is clipped to it, a row
// at a time.
void FillRect(int left, int top, int right, int bottom, uint8_t ch, uint8_t attr) {
  left = std::max(left, 1);
  right = std::min(right, static_cast<int>(platform::kColumns));
  if (left > right) return;
  const int first = std::max(top, 1);
  const int last = std::min(bottom, static_cast<int>(platform::kRows));
  for (int r = first; r <= last; ++r) {
    PutFill(IndexOf(left, r), right - left + 1, ch, attr);
  }
}

bool ValidSlot(uint8_t slot) { return slot >= 1 && slot <= kSlots; }

// The nesting of the slots (screen.h).
[[maybe_unused]] bool MayFill(uint8_t slot) {
  const auto& full = state.slotFull;
  if (!ValidSlot(slot) || full[slot - 1]) return false;
  switch (slot) {
    case 1: return !full[1] && !full[2];
    case 2: return full[0] && !full[2];
    case 3: return full[0] == full[1];
    default: return true;
  }
}

[[maybe_unused]] bool MayGiveBack(uint8_t slot) {
  const auto& full = state.slotFull;
  if (!ValidSlot(slot) || !full[slot - 1]) return false;
  switch (slot) {
    case 1: return !full[1] && !full[2];
    case 2: return !full[2];
    default: return true;
  }
}

}  // namespace

void InitScreen() {
  state.display = IsColourDisplay() ? platform::ColourDisplay() : platform::MonoDisplay();
}

bool IsColourDisplay() { return (platform::EquipmentWord() & 0x30) != 0x30; }

void WriteAt(uint8_t column, uint8_t row, uint8_t attr, std::string_view text) {
  // The index runs on past column 80 into the next row.
  PutText(IndexOf(column, row), text, attr);
}

void BlankCells(uint8_t column, uint8_t row, uint8_t count, uint8_t attr) {
  PutFill(IndexOf(column, row), count, kBlank, attr);
}

void ShadeArea(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attr) {
  FillRect(left, top, right, bottom, kShade, attr);
}

void DrawWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attr,
                std::string_view title, bool shadow) {
  FillRect(left, top, right, bottom, kBlank, attr);
  PutChar(left, top, kTopLeft);
  PutChar(right, top, kTopRight);
  PutChar(left, bottom, kBottomLeft);
  PutChar(right, bottom, kBottomRight);
  for (int c = left + 1; c <= right - 1; ++c) {
    PutChar(c, top, kHorizontal);
    PutChar(c, bottom, kHorizontal);
    if (shadow) PutChar(c + 2, bottom + 1, kShadow);
  }
  for (int r = top + 1; r <= bottom - 1; ++r) {
    PutChar(left, r, kVertical);
    PutChar(right, r, kVertical);
    if (shadow) PutChar(right + 1, r + 1, kShadow);
  }
  if (!title.empty()) {
    std::string text;
    text.reserve(title.size() + 2);
    text.push_back(' ');
    text.append(title);
    text.push_back(' ');
    PutText(IndexOf(left + 2, top), text, kTitleAttr);
  }
}

void SaveScreen(uint8_t slot) {
  assert(MayFill(slot) && "saved screens nest: see screen.h");
  if (!ValidSlot(slot)) return;
  // A slot that is still full is simply replaced by the new copy.
  const uint8_t* from = IsColourDisplay() ? platform::ColourDisplay() : platform::MonoDisplay();
  std::memcpy(state.slots[slot - 1].data(), from, platform::kDisplayBytes);
  state.slotFull[slot - 1] = true;
}

void RestoreScreen(uint8_t slot) {
  assert(MayGiveBack(slot) && "saved screens nest: see screen.h");
  if (!ValidSlot(slot)) return;
  if (!state.slotFull[slot - 1]) return;  // nothing saved there: leave the screen as it is
  uint8_t* to = IsColourDisplay() ? platform::ColourDisplay() : platform::MonoDisplay();
  std::memcpy(to, state.slots[slot - 1].data(), platform::kDisplayBytes);
  state.slotFull[slot - 1] = false;
}

bool SlotInUse(uint8_t slot) { return ValidSlot(slot) && state.slotFull[slot - 1]; }

void HideCursor() {
  // The first call keeps the cursor that was there before the program began,
  // so that RestoreCursor can give it back at exit.
  if (!state.cursorRecorded) {
    state.recordedCursor = platform::GetCursorShape();
    state.cursorRecorded = true;
  }
  platform::SetCursorShape(platform::CursorShape{0x20, 0});
}

void RestoreCursor() {
  if (state.cursorRecorded) platform::SetCursorShape(state.recordedCursor);
}

bool ConfirmSave(uint8_t& key, bool shadow) {
  DrawWindow(25, 8, 55, 12, 7, "", shadow);
  WriteAt(32, 10, 7, "SAVE CHANGES (Y/n)");
  do {
    // The hidden cursor waits on the Y; the right button is Esc, other
    // mouse reports and a paste answer nothing.
    platform::GotoXY(46, 10);
    const platform::InputEvent input = platform::ReadInput();
    key = 0;
    if (input.kind == platform::InputEvent::Kind::kKey) key = input.key.code;
    if (input.kind == platform::InputEvent::Kind::kPaste) platform::Bell();
    if (input.kind == platform::InputEvent::Kind::kMouse &&
        input.mouse.action == platform::MouseEvent::Action::kRight)
      key = keys::kEsc;
    key = base::AsciiUpCase(key);
  } while (key != keys::kEnter && key != keys::kEsc && key != 'N' && key != 'Y');
  return key == keys::kEnter || key == 'Y';
}

bool ConfirmOverwrite(std::string_view fileName) {
  uint8_t* row25 = Display() + 24 * platform::kColumns * 2;
  std::array<uint8_t, platform::kColumns * 2> kept;
  std::copy(row25, row25 + kept.size(), kept.begin());
  platform::Bell();
  BlankCells(1, 25, 80, 0);
  const std::string question =
      std::string(fileName) + " was changed since it was read ! Overwrite (y/N)";
  WriteAt(1, 25, 7, question);
  // The hidden cursor waits on the N (cut off with the question on a long
  // name: then on the last cell).
  platform::GotoXY(std::min<int>(static_cast<int>(question.size()) - 1, platform::kColumns), 25);
  const uint8_t key = platform::ReadKey();
  if (key == keys::kExtended) platform::ReadKey();  // an extended key says no
  std::copy(kept.begin(), kept.end(), row25);
  return key == 'y' || key == 'Y';
}

uint8_t ReadMenuKey() {
  uint8_t code = platform::ReadKey();
  if (code == keys::kExtended) code = platform::ReadKey();
  return code;
}

void ResetScreenState() {
  state.display = nullptr;
  state.slotFull.fill(false);
  state.cursorRecorded = false;
  state.recordedCursor = platform::CursorShape{};
}

}  // namespace screen
