// SPDX-License-Identifier: GPL-3.0-or-later
// Entry of tolver-text: hands the command line to the text layer.
#include <iostream>
#include <string>
#include <vector>

#include "text/text.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return text::RunTextCommand(args, std::cin, std::cout, std::cerr);
}
