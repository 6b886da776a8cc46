// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal writer on a terminal type read from terminfo, for the
// writer's tests and its fuzz target (so no GoogleTest in here). Include it
// after the other headers: terminfo's names are macros.
#pragma once

#include <string>

#include "terminal/description.h"
#include "terminal/writer.h"

#include <curses.h>
#include <term.h>
#undef lines
#undef columns

namespace writerfix {

using terminal::RowMove;
using terminal::WriterCell;
using terminal::WriterPen;
using terminal::WriterScreen;
using terminal::WriterState;
using terminal::WriterTerminal;

constexpr int kRows = platform::kRows;
constexpr int kColumns = platform::kColumns;

// Reads the strings of terminal type `type` into strings, for a terminal
// of lines x columns; false when terminfo has no such type.
inline bool LoadTerminal(const char* type, WriterTerminal& strings, int lines = kRows,
                         int columns = kColumns) {
  int error = 0;
  const bool known = setupterm(type, -1, &error) == OK;
  terminal::LoadWriterTerminal(strings, lines, columns);
  return known;
}

// text written into s from (row, column) on, in pen.
inline void Put(WriterScreen& s, int row, int column, const std::u32string& text,
                const WriterPen& pen) {
  for (std::size_t i = 0; i < text.size(); ++i) s[row * kColumns + column + i] = {text[i], pen};
}

}  // namespace writerfix
