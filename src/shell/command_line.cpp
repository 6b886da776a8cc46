// rerarize [-h | --help | --version | [--] DIR]: an option stands alone, "--"
// ends the options, and at most one DIR is given. The output goes through
// stdio, so that nothing here needs the terminal.
#include "shell/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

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
    "Usage: rerarize [DIR]\n"
    "Set-up of THE TOLVER: edits TOLVER.CFG and the language files TOLVERnn.LNG of\n"
    "the door directory DIR (default: the current directory), full screen on a\n"
    "terminal of at least 80 x 25.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "DOS paths without a drive letter are taken relative to DIR; drive letters are\n"
    "mapped by RERARIZE_DRIVE_X=/host/dir. See rerarize(1).\n";

// Writes by length, since a string_view need not end in a null character.
void Print(std::FILE* to, std::string_view text) { std::fwrite(text.data(), 1, text.size(), to); }

// The result is false every time, so HandleCommandLine can report the error and leave in one
// return statement.
bool WrongCommandLine(const std::string& message, int* exitCode) {
  std::fprintf(stderr, "rerarize: %s\n", message.c_str());
  Print(stderr, kUsage);
  *exitCode = kExitUsage;
  return false;
}

}  // namespace

bool HandleCommandLine(int argc, const char* const* argv, int* exitCode) {
  std::string option;
  std::string directory;
  int operands = 0;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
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
  // Tested only after the loop, so that "--help DIR" and "DIR --help" are refused alike.
  if (!option.empty() && operands > 0) {
    return WrongCommandLine("'" + option + "' stands alone", exitCode);
  }
  if (operands > 1) return WrongCommandLine("only one DIR may be given", exitCode);

  if (option == "--version") {
    Print(stdout, "rerarize " RERARIZE_VERSION "\n");
    *exitCode = kExitOk;
    return false;
  }
  if (!option.empty()) {
    Print(stdout, kUsage);
    *exitCode = kExitOk;
    return false;
  }
  std::string reason;
  // Counting operands, rather than testing directory for empty text, keeps an explicit "" apart
  // from no DIR at all: the first is passed to EnterDirectory, the second stays in the current
  // directory.
  if (operands == 1 && !platform::EnterDirectory(directory, &reason)) {
    std::fprintf(stderr, "rerarize: %s: %s\n", directory.c_str(), reason.c_str());
    *exitCode = kExitFailure;
    return false;
  }
  // The only path that returns true; *exitCode is left as the caller set it.
  return true;
}

}  // namespace shell
