// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal device: its modes (termios), its size, and writing to it
// whatever mode another program left it in.
#pragma once

#include <termios.h>

#include <cstddef>

namespace terminal {

// Writes all bytes to the terminal, also when another program left it in
// non-blocking mode: a full terminal is waited for, at most maxWaitMs in
// all (-1: as long as it takes). False when the terminal refused them.
// Async-signal-safe.
bool WriteAll(const char* bytes, std::size_t length, int maxWaitMs);

// The program's modes, from the shell's: a raw keyboard (no line editing,
// no signals from Ctrl-C/Ctrl-Z/Ctrl-\, no flow control, so Ctrl-Q and
// Ctrl-S are keys; Enter as 13; all 8 bits) and line feeds sent as they
// are.
termios ProgramModes(const termios& shell);

// The shell's modes, read at start, and the program's.
struct TtyModes {
  termios shell{};
  termios program{};
  bool known = false;  // the shell's modes could be read
  // Reads the shell's modes from the terminal.
  void Read();
  void SetProgram() const;
  void SetShell() const;
};

// The terminal's size as the terminal says it; false when it does not.
bool TerminalSize(int& lines, int& columns);

// Whether the terminal turns a line feed into CR LF on output.
bool LineFeedReturns();

// Drops what was typed and not yet read.
void DiscardTypeAhead();

}  // namespace terminal
