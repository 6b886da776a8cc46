// SPDX-License-Identifier: GPL-3.0-or-later
// Scrolling a rectangle of the screen.
#include <cstdint>

#include "platform/pc.h"
#include "screen/screen.h"

namespace screen {

// Both calls pass the rectangle, line count and attribute on unchanged, with no clipping or
// checks, so unusual values are left to the platform layer.
void ScrollUp(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t lines,
              uint8_t attr) {
  platform::ScrollWindowUp(left, top, right, bottom, lines, attr);
}

void ScrollDown(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t lines,
                uint8_t attr) {
  platform::ScrollWindowDown(left, top, right, bottom, lines, attr);
}

}  // namespace screen
