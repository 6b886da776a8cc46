// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 437 and Unicode, both ways.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The glyph of a CP437 code; 0-31 and 127 are their pictures (1 is U+263A,
// 26 is U+2192, ...), 0 and 255 show as a blank and a no-break space.
char32_t Cp437ToUnicode(uint8_t code);
// The CP437 code of a typed character, or -1 when code page 437 has none.
int UnicodeToCp437(char32_t ch);
// Appends one character in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// Reading one UTF-8 character, strictly: no overlong forms, no surrogates,
// nothing above U+10FFFF.
enum class Utf8Read {
  kCharacter,   // a whole character
  kIncomplete,  // s ends inside a character that may still come right
  kInvalid,     // the bytes at the start begin no character
};
// The character at the start of s (not empty). `length` is the bytes it
// takes; for an invalid or incomplete start, the bytes that still looked
// right (at least 1), so that a broken character counts once.
Utf8Read ReadUtf8(std::string_view s, char32_t& cp, std::size_t& length);

// Conversions of whole texts to and from UTF-8; characters without a code
// become '?' on the way in.
std::string Cp437ToUtf8(std::string_view cp437);
std::string Utf8ToCp437(std::string_view utf8);

}  // namespace platform
