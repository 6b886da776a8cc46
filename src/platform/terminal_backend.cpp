#include "platform/terminal_backend.h"

namespace platform {

bool StartTerminal(std::string* error) {
  if (error != nullptr) *error = "the terminal backend is not ready yet";
  return false;
}

Backend* TerminalBackend() { return nullptr; }

void StopTerminal() {}

}  // namespace platform
