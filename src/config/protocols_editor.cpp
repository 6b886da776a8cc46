#include "config/config.h"
#include "screen/screen.h"

namespace config {

void EditProtocols() {}
void ShowControlCodes() {}

}  // namespace config
