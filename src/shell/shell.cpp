#include "shell/shell.h"

namespace shell {

int RunProgram(std::string* problem) {
  if (problem != nullptr) problem->clear();
  return 0;
}

}  // namespace shell
