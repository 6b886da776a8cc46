// SPDX-License-Identifier: GPL-3.0-or-later
// The program shell: start-up, main menu, save prompt and exit.
#pragma once

#include <string>

namespace shell {

// Runs the whole program on the installed backend, from start-up to the
// exit sequence. Returns the exit code: 0 when the sysop left, 1 when the
// program could not go on because TOLVER.CFG could not be read or written;
// then *problem receives one line for standard error. A refused TOLVER.CFG
// kept as TOLVER.BAK adds lines that say so in front, whatever the code;
// otherwise *problem is empty.
int RunProgram(std::string* problem);

}  // namespace shell
