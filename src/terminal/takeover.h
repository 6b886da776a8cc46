// SPDX-License-Identifier: GPL-3.0-or-later
// Taking the terminal and giving it back: the program's modes and screen
// in, the shell's out, and the same giving back prepared for a crash.
#pragma once

#include <string>

namespace terminal {

struct TerminalState;

// Takes over the terminal: alternate screen, raw keyboard, colours, signal
// handling. False with a one-line reason in *error when standard input and
// output are not a usable terminal.
bool StartTerminal(TerminalState& term, std::string* error);

// Gives the terminal back as it was: its own screen, cursor and modes.
// Safe to call more than once and without a start.
void StopTerminal(TerminalState& term);

// Takes the terminal: the program's modes, the alternate screen, the whole
// screen as scroll region, the default pen, no insert mode, automatic
// margins, the keypad in its normal mode. The bytes go with the next
// write.
void EnterScreen(TerminalState& term);

// Gives the terminal its own state back: its screen, pen, cursor and modes.
void LeaveScreen(TerminalState& term);

// Prepares the bytes that give the terminal back in a crash, as leaving
// does; again whenever they change.
void UpdateRescue(const TerminalState& term);

}  // namespace terminal
