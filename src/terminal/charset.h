// The character set the terminal speaks, for the glyphs sent and the
// letters typed: UTF-8, code page 437 as raw bytes (the PC-ANSI terminals
// of the BBS world), or the locale's own codeset, whose gaps the
// terminal's alternate character set and ASCII stand-ins fill.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace terminal
