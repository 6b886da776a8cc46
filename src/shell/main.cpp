// The program entry: reads the command line, takes over the terminal, runs
// the program on it and gives the terminal back.
#include <cstdio>
#include <string>

#include "platform/pc.h"
#include "platform/terminal_backend.h"
#include "shell/command_line.h"
#include "shell/shell.h"

// In a build with LeakSanitizer every run would end in a report of the few
// bytes that ncurses keeps until the process ends (its colour pairs, and the
// screen record it leaves behind when a terminal type is refused).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:tsearch\nleak:libncursesw\nleak:new_prescr\n";
}

int main(int argc, char** argv) {
  int exitCode = 0;
  if (!shell::HandleCommandLine(argc, argv, &exitCode)) return exitCode;
  std::string error;
  if (!platform::StartTerminal(&error)) {
    std::fprintf(stderr, "rerarize: %s\n", error.c_str());
    return 1;
  }
  platform::SetBackend(platform::TerminalBackend());
  std::string problem;
  int code = shell::RunProgram(&problem);
  platform::StopTerminal();
  platform::SetBackend(nullptr);
  if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
  return code;
}
