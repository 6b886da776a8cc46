// SPDX-License-Identifier: GPL-3.0-or-later
// The text and number utilities on arbitrary text.
//
// Input: bytes 0 and 1 are a maximum (little-endian) for StrToIntMax; the
// rest is the text.
//
// Checked:
// - StrToInt agrees with a small reading of its rules written here (leading
//   blanks, one sign, decimal digits or $ and hex digits, the whole text
//   used, 32-bit range, 0 for anything else); it gives 0 when a blank is
//   appended, the same when one is put in front, and reads back IntToStr of
//   its result;
// - StrToIntMax is StrToInt when that lies in 0..max and 0 otherwise, so
//   always within 0..max;
// - ParseNetAddress gives zone:net/node.point of four numbers of at most
//   65000, which reads back to itself and the same four numbers;
// - SplitPath gives parts of at most 67, 8 and 4 characters, the directory a
//   prefix of the path that ends at its last \ or :, the name starting where
//   that ends and running up to a dot, the extension starting at that dot.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/base.h"
#include "config/config.h"
#include "harness.h"

namespace {

using fuzz::Fail;

std::string Shown(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c >= 32 && c < 127 && c != '"' && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out + "\"";
}

// The number that the text writes, or nothing when it writes none.
std::optional<int64_t> ReadNumber(std::string_view s) {
  std::size_t i = s.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == s.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    if (value > (int64_t{1} << 32)) return std::nullopt;  // far out of range already
  }
  value = negative ? -value : value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return value;
}

void CheckNumbers(std::string_view text, uint16_t max) {
  const int32_t n = base::StrToInt(text);
  const std::optional<int64_t> want = ReadNumber(text);
  if (n != want.value_or(0)) {
    Fail("StrToInt(" + Shown(text) + ") = " + std::to_string(n) + ", the text writes " +
         (want ? std::to_string(*want) : std::string("no number")));
  }
  const std::string withBlank = std::string(text) + " ";
  if (base::StrToInt(withBlank) != 0) Fail("StrToInt took a trailing blank: " + Shown(withBlank));
  if (base::StrToInt(" " + std::string(text)) != n) {
    Fail("a leading blank changed StrToInt of " + Shown(text));
  }
  if (base::StrToInt(base::IntToStr(n)) != n) {
    Fail("StrToInt(IntToStr(" + std::to_string(n) + ")) differs");
  }

  const int32_t m = base::StrToIntMax(text, max);
  const int32_t wantMax = n >= 0 && n <= max ? n : 0;
  if (m != wantMax || m < 0 || m > max) {
    Fail("StrToIntMax(" + Shown(text) + ", " + std::to_string(max) + ") = " + std::to_string(m));
  }
}

void CheckAddress(std::string_view text) {
  uint16_t zone, net, node, point;
  const std::string out = config::ParseNetAddress(text, zone, net, node, point);
  for (uint16_t part : {zone, net, node, point}) {
    if (part > 65000) Fail("ParseNetAddress(" + Shown(text) + ") gave a part above 65000");
  }
  const std::string normal = std::to_string(zone) + ":" + std::to_string(net) + "/" +
                             std::to_string(node) + "." + std::to_string(point);
  if (out != normal) Fail("ParseNetAddress(" + Shown(text) + ") = " + Shown(out));
  uint16_t z2, n2, d2, p2;
  const std::string again = config::ParseNetAddress(out, z2, n2, d2, p2);
  if (again != out || z2 != zone || n2 != net || d2 != node || p2 != point) {
    Fail("ParseNetAddress(" + Shown(out) + ") does not read back: " + Shown(again));
  }
}

void CheckSplit(std::string_view path) {
  base::ShortString dir, name, ext;
  base::SplitPath(path, dir, name, ext);
  const std::string where =
      "SplitPath(" + Shown(path) + ") = " + Shown(dir) + ", " + Shown(name) + ", " + Shown(ext);
  if (dir.size() > 67 || name.size() > 8 || ext.size() > 4) Fail(where + ": a part is too long");
  std::size_t dirEnd = path.find_last_of("\\:");
  dirEnd = dirEnd == std::string_view::npos ? 0 : dirEnd + 1;
  if (path.substr(0, dir.size()) != dir) Fail(where + ": the directory is no prefix of the path");
  if (dir.size() != std::min<std::size_t>(dirEnd, 67))
    Fail(where + ": the directory ends elsewhere");
  const std::string_view rest = path.substr(dirEnd);
  if (rest.substr(0, name.size()) != name) Fail(where + ": the name does not follow the directory");
  if (name.find('.') != std::string::npos) Fail(where + ": the name holds a dot");
  const std::size_t dot = rest.find('.');
  if (name.size() < 8 && name.size() != std::min(dot, rest.size())) {
    Fail(where + ": the name stops short");
  }
  if (dot == std::string_view::npos) {
    if (!ext.empty()) Fail(where + ": an extension without a dot");
  } else if (ext != rest.substr(dot, 4)) {
    Fail(where + ": the extension is not the text from the dot");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const uint16_t max = static_cast<uint16_t>(data[0] | data[1] << 8);
  // Short strings hold at most 255 characters.
  const std::string_view text(reinterpret_cast<const char*>(data + 2),
                              std::min<std::size_t>(size - 2, 255));
  CheckNumbers(text, max);
  CheckNumbers(text, 65000);
  CheckAddress(text);
  CheckSplit(text);
  return 0;
}
