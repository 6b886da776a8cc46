// SPDX-License-Identifier: GPL-3.0-or-later
// A plain hex listing of bytes, for files that no other view fits.
#include <cstdio>
#include <string>
#include <string_view>

#include "text/text.h"

namespace text {
namespace {

constexpr std::size_t kRow = 16;

std::string Offset(std::size_t offset) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%08zX", offset);
  return buf;
}

}  // namespace

std::string HexListing(std::string_view bytes, std::size_t firstOffset, std::string_view prefix) {
  std::string out;
  for (std::size_t row = 0; row < bytes.size(); row += kRow) {
    out += prefix;
    out += Offset(firstOffset + row);
    out += ' ';
    std::string ascii;
    for (std::size_t i = 0; i < kRow; ++i) {
      if (i % 8 == 0) out += ' ';
      if (row + i >= bytes.size()) {
        out += "   ";
        continue;
      }
      const auto b = static_cast<unsigned char>(bytes[row + i]);
      out += kHexDigits[b >> 4];
      out += kHexDigits[b & 15];
      out += ' ';
      ascii += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
    }
    out += " |" + ascii + "|\n";
  }
  out += prefix;
  out += Offset(firstOffset + bytes.size()) + "\n";
  return out;
}

}  // namespace text
