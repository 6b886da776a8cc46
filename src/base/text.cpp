// SPDX-License-Identifier: GPL-3.0-or-later
// Upper-casing, numbers and the character sets of the line editor.
#include "base/base.h"

namespace base {
namespace {

// Returns -1 for a character that is no hex digit, which StrToInt takes as the end of a valid
// number.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Works on character codes, not on the locale: besides a to z only the three umlauts below change,
// other accented letters pass through.
uint8_t UpCaseChar(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  switch (c) {
    case 132: return 142;  // a umlaut
    case 148: return 153;  // o umlaut
    case 129: return 154;  // u umlaut
    default: return c;
  }
}

ShortString UpCaseStr(std::string_view s) {
  ShortString out(s);
  for (char& ch : out) ch = static_cast<char>(UpCaseChar(static_cast<uint8_t>(ch)));
  return out;
}

ShortString IntToStr(int32_t n) { return std::to_string(n); }

// Takes leading blanks, one sign and an optional $ for hex, in that order: "-$10" gives -16. A
// foreign character anywhere, even a trailing blank, makes the whole result 0, so a caller cannot
// tell bad text from a real 0.
int32_t StrToInt(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == s.size()) return 0;  // no digits at all
  // The magnitude may reach 2^31 for the most negative number; anything
  // beyond that is out of range however many digits follow.
  constexpr int64_t kLimit = int64_t{1} << 31;
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    int digit = base == 16 ? HexValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (digit < 0) return 0;
    value = value * base + digit;
    // Tested after each digit, so value stays near 2^31 and the 64-bit multiplication cannot
    // overflow on long input.
    if (value > kLimit) return 0;
  }
  if (negative) return static_cast<int32_t>(-value);
  // Only the negative side reaches 2^31: "-2147483648" is accepted, "2147483648" gives 0.
  if (value > kLimit - 1) return 0;
  return static_cast<int32_t>(value);
}

// A number above max is not clamped but becomes 0: with max 65000, "65001" gives 0.
int32_t StrToIntMax(std::string_view s, uint16_t max) {
  int32_t n = StrToInt(s);
  return n >= 0 && n <= max ? n : 0;
}

}  // namespace base
