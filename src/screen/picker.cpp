// SPDX-License-Identifier: GPL-3.0-or-later
// The colour pickers: a grid of sample characters with a marker moved by the
// arrow keys; the caller's variables always hold the colour under the marker.
#include "platform/keys.h"
#include "platform/pc.h"
#include "screen/screen.h"

namespace screen {

namespace keys = platform::keys;

namespace {

constexpr uint8_t kSample = 4;
constexpr uint8_t kMarker = 2;
constexpr uint8_t kLastForeground = 15;
constexpr uint8_t kLastBackground = 7;

void DrawCell(uint8_t x, uint8_t y, uint8_t bg, uint8_t fg, uint8_t ch) {
  platform::GotoXY(x + fg, y + bg);
  platform::TextColor(fg);
  platform::TextBackground(bg);
  platform::WriteChar(ch);
}

// One cell of the single-row picker; the background stays as set at its start.
void DrawForegroundCell(uint8_t x, uint8_t y, uint8_t fg, uint8_t ch) {
  platform::GotoXY(x + fg, y);
  platform::TextColor(fg);
  platform::WriteChar(ch);
}

void ResetConsoleColours() {
  platform::TextColor(7);
  platform::TextBackground(0);
}

}  // namespace

void PickColour(uint8_t x, uint8_t y, uint8_t& bg, uint8_t& fg) {
  // A background of 8 to 15 is the blinking form of 0 to 7 on the PC screen,
  // so masking keeps the colour that is seen; the same for the foreground.
  bg &= kLastBackground;
  fg &= kLastForeground;
  for (uint8_t b = 0; b <= kLastBackground; ++b) {
    platform::GotoXY(x, y + b);
    platform::TextBackground(b);
    for (uint8_t f = 0; f <= kLastForeground; ++f) {
      platform::TextColor(f);
      platform::WriteChar(kSample);
    }
  }
  PickerGrid grid{x, y, kLastBackground + 1, {}};
  uint8_t code;
  do {
    DrawCell(x, y, bg, fg, kMarker);
    code = ReadPickerKey(grid, bg, fg);
    if (bg < kLastBackground && code == keys::kDown) {
      DrawCell(x, y, bg, fg, kSample);
      ++bg;
    }
    if (bg > 0 && code == keys::kUp) {
      DrawCell(x, y, bg, fg, kSample);
      --bg;
    }
    if (fg < kLastForeground && code == keys::kRight) {
      DrawCell(x, y, bg, fg, kSample);
      ++fg;
    }
    if (fg > 0 && code == keys::kLeft) {
      DrawCell(x, y, bg, fg, kSample);
      --fg;
    }
  } while (code != keys::kEnter && code != keys::kEsc);
  ResetConsoleColours();
}

void PickForeground(uint8_t x, uint8_t y, uint8_t bg, uint8_t& fg) {
  bg &= kLastBackground;
  fg &= kLastForeground;
  platform::TextBackground(bg);
  platform::GotoXY(x, y);
  for (uint8_t f = 0; f <= kLastForeground; ++f) {
    platform::TextColor(f);
    platform::WriteChar(kSample);
  }
  PickerGrid grid{x, y, 1, {}};
  uint8_t code;
  do {
    DrawForegroundCell(x, y, fg, kMarker);
    code = ReadPickerKey(grid, 0, fg);
    if (fg < kLastForeground && code == keys::kRight) {
      DrawForegroundCell(x, y, fg, kSample);
      ++fg;
    }
    if (fg > 0 && code == keys::kLeft) {
      DrawForegroundCell(x, y, fg, kSample);
      --fg;
    }
  } while (code != keys::kEnter && code != keys::kEsc);
  ResetConsoleColours();
}

}  // namespace screen
