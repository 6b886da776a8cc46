// SPDX-License-Identifier: GPL-3.0-or-later
// The character set the terminal speaks, for the glyphs sent and the
// letters typed: UTF-8, code page 437 as raw bytes (the PC-ANSI terminals
// of the BBS world), or the locale's own codeset, whose gaps the
// terminal's alternate character set and ASCII stand-ins fill.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/keys.h"
#include "terminal/writer.h"

namespace terminal {

enum class Charset {
  kUtf8,
  kCp437,   // raw code page 437 bytes
  kLocale,  // the locale's codeset, one byte a glyph (ISO-8859-1, ASCII, ...)
};

// A terminal type that speaks code page 437: syncterm, ansi-bbs,
// pcansi*, ansi.sys*, cons25*.
bool IsPcAnsiTerminal(std::string_view type);

// The character set for a terminal type, the locale's codeset and
// RERARIZE_CHARSET (null or empty: chosen from the other two; "utf-8" or
// "cp437" in any case, "utf8" and "437" too). False for another value.
bool ChooseCharset(const char* setting, std::string_view type, std::string_view codeset,
                   Charset& charset);

// How each glyph goes out in a one-byte character set: its byte in
// code page 437 or in codeset (through iconv), else the alternate
// character set's glyph where acsc (terminfo's pairs of VT100 letter and
// terminal byte) has one, else an ASCII stand-in, else '?'. Never a
// control byte. The table covers the 256 glyphs of code page 437.
GlyphTable GlyphBytesOf(Charset charset, const std::string& codeset, std::string_view acsc);

// The code page 437 codes of the bytes 0x80-0xFF as a terminal in
// codeset types them (index byte - 0x80); 0 where the byte is no letter
// that code page 437 has.
std::array<uint8_t, 128> TypedCodesOf(const std::string& codeset);

// The character set in use and how typed bytes are read in it.
struct CharsetInUse {
  Charset charset = Charset::kUtf8;
  GlyphTable glyphBytes;  // one-byte character sets: how each glyph goes out
  TypedCharset typed = TypedCharset::kUtf8;
  std::array<uint8_t, 128> typedCodes{};  // TypedCharset::kOneByte: as KeyDecoder::codes
};

// The character set for terminal type `type` from the environment: the
// locale (only the character type is taken from it: numbers and collation
// stay as the C library starts them) and RERARIZE_CHARSET; LC_CTYPE is set
// to a UTF-8 locale where glyphs go out in UTF-8, for wcwidth. builtIn:
// the terminal has no terminfo entry (so no alternate character set).
// False for a RERARIZE_CHARSET that names no known set
// (charset_locale.cpp).
bool CharsetFromEnvironment(const char* type, bool builtIn, CharsetInUse& use);

}  // namespace terminal
