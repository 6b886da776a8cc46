// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse in the lists and the colour pickers: a click or a wheel notch
// becomes the keys that do the same, so every list acts on it exactly as on
// those keys (the same redraw, the same help line). The keys are given out
// without a present in between, so the terminal sees only the end.
#include "platform/keys.h"
#include "platform/pc.h"
#include "screen/screen.h"

namespace screen {

namespace keys = platform::keys;

using platform::InputEvent;
using platform::KeyEvent;
using platform::MouseEvent;

namespace {

constexpr KeyEvent kEnterKey{false, keys::kEnter};
constexpr KeyEvent kEscKey{false, keys::kEsc};
constexpr KeyEvent Ext(uint8_t scan) { return {true, scan}; }

// `count` keys `key` as the next run of steps.
void AddSteps(KeySteps& steps, KeyEvent key, int count) {
  if (count <= 0) return;
  const int run = steps.count[0] == 0 ? 0 : 1;
  steps.key[run] = key;
  steps.count[run] = count;
}

// A run of arrows from `from` to `to`: `less` when to lies before from.
void AddMove(KeySteps& steps, int from, int to, uint8_t less, uint8_t more) {
  if (to < from) AddSteps(steps, Ext(less), from - to);
  if (to > from) AddSteps(steps, Ext(more), to - from);
}

// Reads until a key or a mouse press or wheel notch; a paste rings the
// bell and is dropped.
InputEvent ReadKeyOrMouse() {
  for (;;) {
    InputEvent input = platform::ReadInput();
    if (input.kind == InputEvent::Kind::kKey) return input;
    if (input.kind == InputEvent::Kind::kPaste) {
      platform::Bell();
      continue;
    }
    const MouseEvent::Action a = input.mouse.action;
    if (a != MouseEvent::Action::kRelease && a != MouseEvent::Action::kMove &&
        a != MouseEvent::Action::kMiddle) {
      return input;
    }
  }
}

uint8_t OneCode(KeyEvent key) { return key.code; }

}  // namespace

KeyEvent KeySteps::Take() {
  const int run = count[0] > 0 ? 0 : 1;
  --count[run];
  return key[run];
}

KeyEvent ReadBarInput(BarList& list, int current) {
  for (;;) {
    if (!list.steps.Empty()) return list.steps.Take();
    platform::GotoXY(list.barColumn, list.top + (current - list.first));
    const InputEvent input = ReadKeyOrMouse();
    if (input.kind == InputEvent::Kind::kKey) return input.key;
    const MouseEvent& m = input.mouse;
    switch (m.action) {
      case MouseEvent::Action::kWheelUp: return Ext(keys::kUp);
      case MouseEvent::Action::kWheelDown: return Ext(keys::kDown);
      case MouseEvent::Action::kRight: return kEscKey;
      default: break;
    }
    const int item = list.first + (m.row - list.top);
    if (m.row < list.top || item >= list.first + list.count || m.column < list.left ||
        m.column > list.right) {
      continue;  // beside every item
    }
    if (item == current) return kEnterKey;
    AddMove(list.steps, current, item, keys::kUp, keys::kDown);
  }
}

uint8_t ReadBarKey(BarList& list, int current) { return OneCode(ReadBarInput(list, current)); }

uint8_t ReadPickerKey(PickerGrid& grid, uint8_t bg, uint8_t fg) {
  for (;;) {
    if (!grid.steps.Empty()) return OneCode(grid.steps.Take());
    platform::GotoXY(grid.x + fg, grid.y + bg);
    const InputEvent input = ReadKeyOrMouse();
    if (input.kind == InputEvent::Kind::kKey) return OneCode(input.key);
    const MouseEvent& m = input.mouse;
    if (m.action == MouseEvent::Action::kRight) return keys::kEsc;
    if (m.action == MouseEvent::Action::kWheelUp) return keys::kUp;
    if (m.action == MouseEvent::Action::kWheelDown) return keys::kDown;
    const int f = m.column - grid.x;
    const int b = m.row - grid.y;
    if (f < 0 || f > 15 || b < 0 || b >= grid.rows) continue;
    if (f == fg && b == bg) return keys::kEnter;
    AddMove(grid.steps, fg, f, keys::kLeft, keys::kRight);
    if (grid.rows > 1) AddMove(grid.steps, bg, b, keys::kUp, keys::kDown);
  }
}

}  // namespace screen
