// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstring>

#include "base/base.h"

namespace base {

ShortString GetShortString(const uint8_t* field, std::size_t max) {
  std::size_t len = std::min<std::size_t>(field[0], max);
  return ShortString(reinterpret_cast<const char*>(field + 1), len);
}

void PutShortString(uint8_t* field, std::size_t max, std::string_view s) {
  std::size_t len = std::min(s.size(), std::min<std::size_t>(max, 255));
  field[0] = static_cast<uint8_t>(len);
  // Bytes behind the new text keep their old content.
  if (len > 0) std::memcpy(field + 1, s.data(), len);
}

}  // namespace base
