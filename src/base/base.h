// SPDX-License-Identifier: GPL-3.0-or-later
// The base layer: short strings of code page 437, upper-casing, DOS paths,
// number parsing and file and directory tests. No screen, no keys: the
// editors, the record code and tolver-text all build on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// A short string: up to 255 characters of code page 437, one byte each.
using ShortString = std::string;

// Reads the short string of a record field that holds a length byte and
// max character bytes; a length byte above max is taken as max, so a damaged
// field never reads past its end.
ShortString GetShortString(const uint8_t* field, std::size_t max);
// Writes s (cut to max) as length byte and characters; the bytes behind the
// new length keep what they held.
void PutShortString(uint8_t* field, std::size_t max, std::string_view s);

// A place in one of the door's records: where it lies and how wide it is.
// For a short string `max` is its maximum length (it takes max + 1 bytes).
struct RecordPart {
  std::size_t offset;
  std::size_t width;
  constexpr std::size_t max() const { return width - 1; }
  constexpr std::size_t end() const { return offset + width; }
};

// --- Upper-casing ----------------------------------------------------------------
// ASCII letters and the three umlauts of code page 437; every other byte as it is.
uint8_t UpCaseChar(uint8_t c);
ShortString UpCaseStr(std::string_view s);
// The ASCII letters a-z in upper case, every other byte (the umlauts too)
// as it is: what the line editor types into a field that is upper-cased,
// and a letter key as the prompts and menus compare it.
constexpr uint8_t AsciiUpCase(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c;
}
// The ASCII letters A-Z in lower case, every other byte as it is: for
// names and keys that are compared whatever their case.
constexpr char AsciiLowCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// --- Numbers -----------------------------------------------------------------------
ShortString IntToStr(int32_t n);
// Leading blanks, a sign, "$" for hexadecimal, then digits only; anything
// else, no digits or a value outside 32 bits gives 0.
int32_t StrToInt(std::string_view s);
// StrToInt, and 0 for a number outside 0..max.
int32_t StrToIntMax(std::string_view s, uint16_t max);

// --- Character sets ----------------------------------------------------------------
// The sets of characters that the line editor takes into a field: any text,
// a directory (no dot, no blank), a name, digits, a netmail address.
enum class CharSetId : uint8_t { kText, kDir, kName, kDigit, kAddress };
constexpr bool InCharSet(CharSetId set, uint8_t c) {
  struct CodeRange {
    uint8_t first, last;
  };
  constexpr CodeRange kText[] = {{17, 17}, {32, 165}};
  constexpr CodeRange kDir[] = {{35, 37}, {42, 42}, {45, 45}, {48, 58},
                                {64, 90}, {92, 92}, {95, 95}, {97, 122}};
  constexpr CodeRange kName[] = {{32, 32}, {45, 46}, {48, 57}, {65, 90}, {95, 95}, {97, 122}};
  constexpr CodeRange kDigit[] = {{48, 57}};
  constexpr CodeRange kAddress[] = {{46, 58}};
  auto in = [c](const auto& ranges) {
    for (const CodeRange& r : ranges) {
      if (c >= r.first && c <= r.last) return true;
    }
    return false;
  };
  switch (set) {
    case CharSetId::kText: return in(kText);
    case CharSetId::kDir: return in(kDir);
    case CharSetId::kName: return in(kName);
    case CharSetId::kDigit: return in(kDigit);
    case CharSetId::kAddress: return in(kAddress);
  }
  return false;
}

// --- DOS paths -----------------------------------------------------------------------
ShortString StripBackslash(std::string_view path);
ShortString AddBackslash(std::string_view path);
// Splits a DOS path into its directory (up to and with the last "\" or ":",
// at most 67 characters), name (at most 8) and extension (with its dot, at
// most 4).
void SplitPath(std::string_view path, ShortString& dir, ShortString& name, ShortString& ext);
// True when a file of that DOS name exists.
bool FileExists(std::string_view name);
// True when a directory of that DOS path exists.
bool DirExists(std::string_view path);

}  // namespace base
