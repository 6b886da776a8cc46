// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of rerarize: help, version, the mouse and the door
// directory.
#pragma once

namespace shell {

// What the command line asks of the run.
struct RunOptions {
  bool mouse = true;  // false with --no-mouse
};

// Acts on the command line before the terminal is touched: prints the help
// or the version, reports a wrong command line or a door directory that
// cannot be entered, or makes the door directory the current one. True when
// the program goes on to run; false with *exitCode set (0 after help and
// version, 1 for a directory that cannot be entered or help or version that
// cannot be written, 2 for a wrong command line) when it ends here.
// *options, where given, takes what the command line asks of the run.
bool HandleCommandLine(int argc, const char* const* argv, int* exitCode,
                       RunOptions* options = nullptr);

}  // namespace shell
