// SPDX-License-Identifier: GPL-3.0-or-later
// Door files that the tests and the fuzz targets both start from: a new
// language file and a new configuration as RERARIZE creates them, and busy
// records whose every byte behind the signature holds data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "language_ui/editors.h"
#include "support/scripted.h"

namespace support {

// A new language file as RERARIZE creates it (built-in texts, "English").
inline std::vector<uint8_t> NewLanguageFile() {
  TempDir scratch;
  language::BuildDefaultTexts();
  language::CreateLanguageFile("TOLVER01.LNG", "English");
  return scratch.Read("TOLVER01.LNG");
}

// A new configuration record as RERARIZE creates it.
inline std::vector<uint8_t> NewConfigFile() {
  config::FillNewRecord();
  return std::vector<uint8_t>(config::ConfigRecord.begin(), config::ConfigRecord.end());
}

// A record of size bytes with the signature (a length byte and its text) in
// front and every other byte from a fixed pseudo-random run of the seed, so
// that one seed always gives the same file: lengths, hot-keys, colours,
// numbers and reserved bytes, most of them out of range.
inline std::vector<uint8_t> BusyRecord(std::string_view signature, std::size_t size,
                                       uint32_t seed) {
  std::vector<uint8_t> r(size);
  uint32_t x = seed;
  for (auto& b : r) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  r[0] = static_cast<uint8_t>(signature.size());
  for (std::size_t i = 0; i < signature.size(); ++i) r[1 + i] = static_cast<uint8_t>(signature[i]);
  return r;
}

inline std::vector<uint8_t> BusyLanguageFile(uint32_t seed = 12345) {
  return BusyRecord("TOLV8", 6000, seed);
}
inline std::vector<uint8_t> BusyConfigFile(uint32_t seed = 4000) {
  return BusyRecord("TOLV4", 4000, seed);
}

}  // namespace support
