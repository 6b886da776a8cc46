#include "config/config.h"
#include "screen/screen.h"

namespace config {

void EditColours() {}

}  // namespace config
