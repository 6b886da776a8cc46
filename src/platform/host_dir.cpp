#include "platform/host_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool EnterDirectory(const std::string& dir, std::string* reason) {
  if (::chdir(dir.c_str()) == 0) return true;
  if (reason != nullptr) *reason = std::strerror(errno);
  return false;
}

}  // namespace platform
