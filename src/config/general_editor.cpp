#include "config/config.h"
#include "screen/screen.h"

namespace config {

void EditGeneralConfig() {}

std::string ParseNetAddress(std::string_view, uint16_t& zone, uint16_t& net, uint16_t& node,
                            uint16_t& point) {
  zone = net = node = point = 0;
  return "0:0/0.0";
}

void ShowEditorCodes() {}

}  // namespace config
