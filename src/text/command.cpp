#include "text/text.h"

namespace text {

int RunTextCommand(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&) {
  return kExitUsage;
}

}  // namespace text
