#include "config/config.h"

namespace config {

bool LoadConfig() { return false; }
bool CreateDefaultConfig() { return false; }
bool SaveConfig() { return false; }
bool CloseConfig() { return true; }
std::string_view LastFileError() { return {}; }

}  // namespace config
