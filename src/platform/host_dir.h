// The host process's working directory, which the DOS services take as the
// current directory of the current drive.
#pragma once

#include <string>

namespace platform {

// Makes dir the working directory. False with the system's reason (such as
// "Not a directory") in *reason when it cannot be entered.
bool EnterDirectory(const std::string& dir, std::string* reason);

}  // namespace platform
