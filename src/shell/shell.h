// The program shell: start-up, main menu, save prompt and exit.
#pragma once

#include <string>

namespace shell {

// Runs the whole program on the installed backend, from start-up to the
// exit sequence. Returns the exit code (always 0). When the program could
// not go on because a file could not be written, *problem receives one line
// for standard error (empty otherwise).
int RunProgram(std::string* problem);

}  // namespace shell
