// The terminal backend: shows the PC display on a Linux terminal (terminfo
// for its control strings, termios for its modes) and reads the terminal's
// keys as PC key codes.
#pragma once

#include <string>

#include "platform/pc.h"

namespace terminal {

// Takes over the terminal: alternate screen, raw keyboard, colours, signal
// handling. False with a one-line reason in *error when standard input and
// output are not a usable terminal.
bool StartTerminal(std::string* error);

// The backend to install with platform::SetBackend once StartTerminal succeeded.
platform::Backend* TerminalBackend();

// Gives the terminal back as it was: its own screen, cursor and modes.
// Safe to call more than once and without a start.
void StopTerminal();

}  // namespace terminal
