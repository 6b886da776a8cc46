// SPDX-License-Identifier: GPL-3.0-or-later
// The driver program terminal_driver (support/driver/terminal_driver.cpp)
// in a pseudo-terminal, for the end-to-end tests of the terminal backend:
// its screen is a grid of every attribute (rows 1-16), every CP437 glyph
// (rows 17-20) and a status row "keys=N last=K colour=C" (row 25).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/pty/pty_program.h"

namespace driver {

using pty::Options;
using pty::PtyProgram;

inline std::string DriverPath() { return pty::BuiltProgram("terminal_driver"); }

// The driver on a terminal of the given type; with lang, in that locale.
inline pty::Options DriverOptions(const std::string& term = "xterm-256color",
                                  const std::string& lang = "") {
  pty::Options o;
  o.program = DriverPath();
  o.term = term;
  if (!lang.empty()) o.env.push_back({"LANG", lang});
  return o;
}

// The cell of attribute a in the grid.
inline pty::CellInfo AttrCell(const pty::PtyProgram& p, int a) {
  return p.Cell(a % 16 + 1, a / 16 + 1);
}
// The cell of CP437 code c in the glyph rows.
inline std::string GlyphOf(const pty::PtyProgram& p, int c) {
  return p.Cell(c % 64 + 1, c / 64 + 17).glyph;
}

}  // namespace driver

// Starts the driver and waits for its first screen; skips the test when
// the driver is not built.
#define START_DRIVER(p, options)                                               \
  do {                                                                         \
    if (access(driver::DriverPath().c_str(), X_OK) != 0)                       \
      GTEST_SKIP() << "build terminal_driver first: " << driver::DriverPath(); \
    ASSERT_TRUE((p).Start(options)) << (p).Error();                            \
    ASSERT_TRUE((p).WaitForText("keys=0 last=-")) << (p).ScreenText();         \
  } while (0)
