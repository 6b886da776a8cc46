// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's own cursor style, given back when the program leaves:
// asked just before the program first sends a shape, where the description knows
// cursor styles (DECRQSS for DECSCUSR: ESC P $ q SP q ESC backslash, which
// xterm, kitty and others answer). Without an answer the description's
// own reset (Se) gives it back, else DECSCUSR 0.
#pragma once

#include <string>

namespace terminal {

struct TerminalState;

// Whether to ask for the cursor style: where the terminal takes cursor
// styles from its description (not the Linux console). Needs setupterm
// unless the description is the built-in one.
void AskCursorStyle(TerminalState& term);

// The question, once, in front of the first shape the program sends.
std::string CursorStyleQuestion(TerminalState& term);

// The answer: the style the terminal had (0-6).
void TakeCursorStyle(TerminalState& term, int style);

// The bytes that give the terminal its own cursor style back.
std::string CursorStyleGivenBack(const TerminalState& term);

}  // namespace terminal
