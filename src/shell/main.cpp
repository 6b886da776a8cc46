// SPDX-License-Identifier: GPL-3.0-or-later
// The program entry: reads the command line, takes over the terminal, runs
// the program on it and gives the terminal back.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/pc.h"
#include "shell/command_line.h"
#include "shell/shell.h"
#include "terminal/backend.h"

int main(int argc, char** argv) {
  int exitCode = 0;
  shell::RunOptions options;
  if (!shell::HandleCommandLine(argc, argv, &exitCode, &options)) return exitCode;
  terminal::Terminal term;
  std::string error;
  // The window title names the door directory, which is the working
  // directory by now.
  std::error_code unknown;
  const std::filesystem::path door = std::filesystem::current_path(unknown);
  const std::string title = unknown ? "RERARIZE" : "RERARIZE - " + door.string();
  if (!term.Start(&error, options.mouse, title)) {
    std::fprintf(stderr, "rerarize: %s\n", error.c_str());
    return 1;
  }
  platform::SetBackend(&term);
  std::string problem;
  int code = shell::RunProgram(&problem);
  term.Stop();
  platform::SetBackend(nullptr);
  if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
  return code;
}
