// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/charset.h"

#include <iconv.h>

#include <cctype>
#include <cstring>

#include "platform/cp437.h"

namespace terminal {

using platform::Cp437ToUnicode;
using platform::UnicodeToCp437;

namespace {

struct Stand {
  char32_t glyph;
  char acs;    // the VT100 letter of the alternate character set, 0: none
  char ascii;  // the stand-in without it
};

// The glyphs of code page 437 that the alternate character set can draw
// (double lines as single ones) or that an ASCII character can stand for.
// The light shade (the windows' shadow) stays apart from the medium one
// (the desktop under it, in the same colours): the checkerboard is the
// desktop's, the shadow gets dots.
constexpr Stand kStands[] = {
    {U'\u2500', 'q', '-'}, {U'\u2550', 'q', '-'}, {U'\u2502', 'x', '|'}, {U'\u2551', 'x', '|'},
    {U'\u250C', 'l', '+'}, {U'\u2552', 'l', '+'}, {U'\u2553', 'l', '+'}, {U'\u2554', 'l', '+'},
    {U'\u2510', 'k', '+'}, {U'\u2555', 'k', '+'}, {U'\u2556', 'k', '+'}, {U'\u2557', 'k', '+'},
    {U'\u2514', 'm', '+'}, {U'\u2558', 'm', '+'}, {U'\u2559', 'm', '+'}, {U'\u255A', 'm', '+'},
    {U'\u2518', 'j', '+'}, {U'\u255B', 'j', '+'}, {U'\u255C', 'j', '+'}, {U'\u255D', 'j', '+'},
    {U'\u251C', 't', '+'}, {U'\u255E', 't', '+'}, {U'\u255F', 't', '+'}, {U'\u2560', 't', '+'},
    {U'\u2524', 'u', '+'}, {U'\u2561', 'u', '+'}, {U'\u2562', 'u', '+'}, {U'\u2563', 'u', '+'},
    {U'\u252C', 'w', '+'}, {U'\u2564', 'w', '+'}, {U'\u2565', 'w', '+'}, {U'\u2566', 'w', '+'},
    {U'\u2534', 'v', '+'}, {U'\u2567', 'v', '+'}, {U'\u2568', 'v', '+'}, {U'\u2569', 'v', '+'},
    {U'\u253C', 'n', '+'}, {U'\u256A', 'n', '+'}, {U'\u256B', 'n', '+'}, {U'\u256C', 'n', '+'},
    {U'\u2591', 0, ':'},   {U'\u2592', 'a', '#'}, {U'\u2593', 'a', '#'}, {U'\u2588', '0', '#'},
    {U'\u2584', 0, '#'},   {U'\u258C', 0, '#'},   {U'\u2590', 0, '#'},   {U'\u2580', 0, '#'},
    {U'\u25A0', 0, '#'},   {U'\u25AC', 0, '-'},   {U'\u00B0', 'f', 'o'}, {U'\u00B1', 'g', '+'},
    {U'\u2264', 'y', '<'}, {U'\u2265', 'z', '>'}, {U'\u03C0', '{', 0},   {U'\u00A3', '}', 0},
    {U'\u00B7', '~', '.'}, {U'\u2219', '~', '.'}, {U'\u2022', '~', '*'}, {U'\u2666', '`', '*'},
    {U'\u2190', ',', '<'}, {U'\u2192', '+', '>'}, {U'\u2191', '-', '^'}, {U'\u2193', '.', 'v'},
    {U'\u25C4', 0, '<'},   {U'\u25BA', 0, '>'},   {U'\u25B2', 0, '^'},   {U'\u25BC', 0, 'v'},
    {U'\u2194', 0, '-'},   {U'\u2195', 0, '|'},   {U'\u21A8', 0, '|'},   {U'\u203C', 0, '!'},
    {U'\u263A', 0, 'o'},   {U'\u263B', 0, 'o'},   {U'\u25CB', 0, 'o'},   {U'\u00A0', 0, ' '},
    {U'\u2665', 0, '*'},   {U'\u2663', 0, '*'},   {U'\u2660', 0, '*'},   {U'\u263C', 0, '*'},
    {U'\u00B6', 0, 'P'},   {U'\u00A7', 0, 'S'},   {U'\u25D8', 0, '#'},   {U'\u25D9', 0, '#'},
    {U'\u221F', 0, '+'},   {U'\u2302', 0, '^'},
};

// Null for a glyph without a row, such as an accented letter; GlyphBytesOf then has only the
// default GlyphByte left for it.
const Stand* StandFor(char32_t glyph) {
  for (const Stand& s : kStands) {
    if (s.glyph == glyph) return &s;
  }
  return nullptr;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// One character through iconv: the bytes it became, empty when the
// conversion has none.
std::string Convert(iconv_t cd, const char* in, std::size_t length) {
  char output[16];
  char* inPtr = const_cast<char*>(in);
  char* outPtr = output;
  std::size_t inLeft = length;
  std::size_t outLeft = sizeof output;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
    return {};
  // Whatever shift state the codeset keeps is closed.
  if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return {};
  return std::string(output, static_cast<std::size_t>(outPtr - output));
}

// Bytes from 0x80 up pass, since code page 437 has glyphs there.
bool Printable(unsigned char byte) { return byte >= 0x20 && byte != 0x7F; }

}  // namespace

bool IsPcAnsiTerminal(std::string_view type) {
  if (type == "syncterm" || type == "ansi-bbs") return true;
  for (std::string_view prefix : {"pcansi", "ansi.sys", "cons25"}) {
    if (type.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

bool ChooseCharset(const char* setting, std::string_view type, std::string_view codeset,
                   Charset& charset) {
  std::string_view chosen = setting != nullptr ? setting : "";
  if (chosen.empty()) {
    // The terminal type outranks the locale: syncterm gets code page 437 even under a UTF-8
    // locale.
    if (IsPcAnsiTerminal(type)) {
      charset = Charset::kCp437;
    } else {
      charset = SameName(codeset, "UTF-8") ? Charset::kUtf8 : Charset::kLocale;
    }
    return true;
  }
  if (SameName(chosen, "utf-8") || SameName(chosen, "utf8")) {
    charset = Charset::kUtf8;
    return true;
  }
  if (SameName(chosen, "cp437") || SameName(chosen, "437")) {
    charset = Charset::kCp437;
    return true;
  }
  // An unknown value leaves charset as the caller set it.
  return false;
}

GlyphTable GlyphBytesOf(Charset charset, const std::string& codeset, std::string_view acsc) {
  GlyphTable table;
  // The value iconv_open returns on failure also serves as "no converter", so one test covers both
  // cases.
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  // Naming the byte order matches the low-byte-first array built below and keeps a byte order mark
  // out.
  if (charset == Charset::kLocale) cd = iconv_open(codeset.c_str(), "UTF-32LE");
  // Codes 255 down to 0, so that the blank of code 0 is the plain one.
  for (int code = 255; code >= 0; --code) {
    char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
    GlyphByte out;
    bool found = false;
    if (charset == Charset::kCp437) {
      // The blank of code 0 has to go out as a space, not as a NUL byte.
      out.byte = static_cast<char>(glyph == U' ' ? ' ' : code);
      found = Printable(static_cast<unsigned char>(out.byte));
    } else if (glyph < 0x80) {
      out.byte = static_cast<char>(glyph);
      found = true;
    } else if (cd != reinterpret_cast<iconv_t>(-1)) {
      char in[4] = {static_cast<char>(glyph & 0xFF), static_cast<char>((glyph >> 8) & 0xFF),
                    static_cast<char>((glyph >> 16) & 0xFF), 0};
      std::string bytes = Convert(cd, in, sizeof in);
      // A table entry holds a single byte, so a multibyte result counts as not found.
      if (bytes.size() == 1 && Printable(static_cast<unsigned char>(bytes[0]))) {
        out.byte = bytes[0];
        found = true;
      }
    }
    const Stand* stand = found ? nullptr : StandFor(glyph);
    if (stand != nullptr && charset == Charset::kLocale && stand->acs != 0) {
      // With acsc "qqxx", U+2550 has the letter 'q' and becomes {'q', true}, a single line from
      // the alternate set. An odd last letter without a partner is ignored.
      for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
        if (acsc[i] == stand->acs && Printable(static_cast<unsigned char>(acsc[i + 1]))) {
          out = {acsc[i + 1], true};
          found = true;
          break;
        }
      }
    }
    if (!found && stand != nullptr && stand->ascii != 0) {
      out.byte = stand->ascii;
      found = true;
    }
    if (!found) out = GlyphByte{};
    table[glyph] = out;
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return table;
}

std::array<uint8_t, 128> TypedCodesOf(const std::string& codeset) {
  std::array<uint8_t, 128> codes{};
  iconv_t cd = iconv_open("UTF-32LE", codeset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return codes;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char in = static_cast<char>(byte);
    std::string out = Convert(cd, &in, 1);
    if (out.size() != 4) continue;
    char32_t c = static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8 |
                 static_cast<unsigned char>(out[2]) << 16 |
                 static_cast<char32_t>(static_cast<unsigned char>(out[3])) << 24;
    int code = UnicodeToCp437(c);
    if (code >= 0x20 && code <= 0xFF) codes[byte - 0x80] = static_cast<uint8_t>(code);
  }
  iconv_close(cd);
  return codes;
}

}  // namespace terminal
