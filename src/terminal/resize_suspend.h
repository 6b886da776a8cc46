// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's size and control strings taken anew (at start, after a
// resize, after a continue), the suspend and resume of Ctrl-Z and SIGTSTP,
// and the end on a signal: what the key wait does for the signal flags.
#pragma once

namespace terminal {

struct TerminalState;

// The terminal's control strings for its size, in the character set in use.
void LoadStrings(TerminalState& term, int lines, int columns);

// Takes the terminal's size anew (from terminfo when the terminal does not
// say) and draws everything again.
void ApplySize(TerminalState& term);

// Acts on the signal flags and a Ctrl-Z read: ends, suspends, sets the
// terminal up again, takes a new size.
void ServiceSignals(TerminalState& term);

// Gives the terminal back and ends by sig, as its default action would.
[[noreturn]] void EndOnSignal(TerminalState& term, int sig);

}  // namespace terminal
