// SPDX-License-Identifier: GPL-3.0-or-later
// rerarize [-h | --help | --version | [--no-mouse] [--] DIR]: help and
// version stand alone, "--" ends the options, and at most one DIR is given. The output goes through
// stdio, so that nothing here needs the terminal.
#include "shell/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "base/notice.h"
#include "platform/host_dir.h"

#ifndef RERARIZE_VERSION
// Must be a string literal, because the version output joins it to its neighbours at compile time.
#define RERARIZE_VERSION "unknown"
#endif

namespace shell {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "Usage: rerarize [--no-mouse] [DIR]\n"
    "Set-up of THE TOLVER: edits TOLVER.CFG and the language files TOLVERnn.LNG of\n"
    "the door directory DIR (default: the current directory), full screen on a\n"
    "terminal of at least 80 x 25.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "      --no-mouse leave the mouse to the terminal (also RERARIZE_MOUSE=0)\n"
    "\n"
    "DOS paths without a drive letter are taken relative to DIR; drive letters are\n"
    "mapped by RERARIZE_DRIVE_X=/host/dir.\n"
    "Exit status: 0 when the sysop leaves it, 1 when DIR, the terminal or a file\n"
    "cannot be used, 2 wrong command line.\n"
    "See rerarize(1).\n";

// Writes by length, since a string_view need not end in a null character.
void Print(std::FILE* to, std::string_view text) { std::fwrite(text.data(), 1, text.size(), to); }

bool WrongCommandLine(const std::string& message, int* exitCode) {
  std::fprintf(stderr, "rerarize: %s\nTry 'rerarize --help' for more information.\n",
               message.c_str());
  *exitCode = kExitUsage;
  return false;
}

// Prints the help or the version on standard output. A full disk or a
// closed output shows only when the buffer is flushed: then it is a failure.
bool Answer(std::string_view first, std::string_view rest, int* exitCode) {
  Print(stdout, first);
  Print(stdout, rest);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "rerarize: standard output: write error\n");
    *exitCode = kExitFailure;
  } else {
    *exitCode = kExitOk;
  }
  return false;
}

}  // namespace

bool HandleCommandLine(int argc, const char* const* argv, int* exitCode, RunOptions* options) {
  RunOptions asked;
  std::string option;
  std::string directory;
  int operands = 0;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--no-mouse") {
      asked.mouse = false;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      if (arg != "-h" && arg != "--help" && arg != "--version") {
        return WrongCommandLine("unknown option '" + arg + "'", exitCode);
      }
      if (!option.empty()) return WrongCommandLine("'" + arg + "' stands alone", exitCode);
      option = arg;
    } else {
      directory = arg;
      ++operands;
    }
  }
  if (!option.empty() && (operands > 0 || !asked.mouse)) {
    return WrongCommandLine("'" + option + "' stands alone", exitCode);
  }
  if (operands > 1) return WrongCommandLine("only one DIR may be given", exitCode);

  if (option == "--version") {
    return Answer("rerarize " RERARIZE_VERSION "\n", base::kVersionNotice, exitCode);
  }
  if (!option.empty()) return Answer(kUsage, "", exitCode);
  std::string reason;
  if (operands == 1 && !platform::EnterDirectory(directory, &reason)) {
    std::fprintf(stderr, "rerarize: %s: %s\n", directory.c_str(), reason.c_str());
    *exitCode = kExitFailure;
    return false;
  }
  if (options != nullptr) *options = asked;
  return true;
}

}  // namespace shell
