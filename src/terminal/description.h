// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's description: its control strings read from terminfo
// (after setupterm) into the writer's table, or the built-in description
// of an ANSI-BBS terminal, which terminfo may lack.
#pragma once

#include <string>

#include "terminal/writer.h"

namespace terminal {

// A string capability of the terminfo entry in use; null where the entry
// lacks it or cancels it.
const char* Capability(const char* name);

// A numeric capability of the terminfo entry in use; 0 or less where the
// entry lacks it.
int NumberCapability(const char* name);

// Fills the table from the terminfo entry in use (after setupterm) for a
// terminal of lines x columns.
void LoadWriterTerminal(WriterTerminal& terminal, int lines, int columns);

// The built-in description of an ANSI-BBS terminal (the PC's ANSI driver
// and the BBS terminals that follow it), which terminfo may lack: CUP, ED,
// EL, the cursor keys' moves, SGR with 8 colours plus bold and blink, the
// cursor shown and hidden with ?25; no alternate screen, no scroll region.
void LoadAnsiBbsTerminal(WriterTerminal& terminal, int lines, int columns);

// The cursor address of any cell (0-based) of a terminal of any size, not
// only of the program's 80 x 25; empty where the terminal has none.
// builtIn: the ANSI-BBS description is in use.
std::string CursorAddressAnywhere(int row, int column, bool builtIn);

// A terminfo string without its padding ($<...>); empty for none.
std::string WithoutPadding(const char* value);

}  // namespace terminal
