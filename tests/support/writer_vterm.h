// SPDX-License-Identifier: GPL-3.0-or-later
// The writer's output as libvterm shows it, for the writer's round trip
// test and its fuzz target.
#pragma once

#include <vterm.h>

namespace writerfix {

// A colour of a libvterm cell as a colour number of the writer's pens: -1
// the terminal's default, 1000 one that is no indexed colour.
inline int ColourOf(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return 1000;
}

}  // namespace writerfix
