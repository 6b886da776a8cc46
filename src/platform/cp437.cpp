// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform {
namespace {

// The 256 glyphs of code page 437. 0 shows as a blank; 1-31 and 127 are the
// pictures the PC's character generator draws for them.
// clang-format off
constexpr std::array<char32_t, 256> kGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

Utf8Read ReadUtf8(std::string_view s, char32_t& cp, std::size_t& length) {
  length = 1;
  const auto lead = static_cast<uint8_t>(s[0]);
  if (lead < 0x80) {
    cp = lead;
    return Utf8Read::kCharacter;
  }
  // The bytes a character takes, and the range of its second byte that
  // keeps it from being overlong, a surrogate or above U+10FFFF.
  std::size_t n = 0;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return Utf8Read::kInvalid;
  }
  cp = lead & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if (k >= s.size()) return Utf8Read::kIncomplete;
    const auto next = static_cast<uint8_t>(s[k]);
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return Utf8Read::kInvalid;
    cp = (cp << 6) | (next & 0x3F);
    length = k + 1;
  }
  return Utf8Read::kCharacter;
}

char32_t Cp437ToUnicode(uint8_t code) { return kGlyphs[code]; }

int UnicodeToCp437(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
  // Every glyph lies below U+2700: the code of each character there, by its
  // value, made once. The lowest code wins where two share a glyph, so that
  // the PC's own control pictures come first (U+263A gives 1); a blank
  // always gives 32, never 0. A few common alternative spellings of the
  // same letters and signs are taken where no glyph has their value. 0
  // marks a character without a code.
  constexpr char32_t kEnd = 0x2700;
  static const auto byValue = [] {
    std::array<uint8_t, kEnd> codes{};
    for (int i = 255; i >= 1; --i) {
      if (kGlyphs[i] < kEnd) codes[kGlyphs[i]] = static_cast<uint8_t>(i);
    }
    constexpr std::pair<char32_t, uint8_t> kAlternatives[] = {
        {0x03B2, 225},  // Greek beta for the sharp s
        {0x2126, 234},  // ohm sign
        {0x2208, 238},  // element of
        {0x2205, 237},  // empty set
    };
    for (const auto& [glyph, code] : kAlternatives) {
      if (codes[glyph] == 0) codes[glyph] = code;
    }
    return codes;
  }();
  if (ch >= kEnd || byValue[ch] == 0) return -1;
  return byValue[ch];
}

std::string Cp437ToUtf8(std::string_view cp437) {
  // Room for exactly what is made: a short text (a file name) then fits in
  // the string itself.
  std::size_t length = 0;
  for (char c : cp437) {
    const char32_t g = kGlyphs[static_cast<uint8_t>(c)];
    length += g < 0x80 ? 1 : g < 0x800 ? 2 : g < 0x10000 ? 3 : 4;
  }
  std::string out;
  out.reserve(length);
  for (char c : cp437) AppendUtf8(out, kGlyphs[static_cast<uint8_t>(c)]);
  return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = 0;
    std::size_t length = 1;
    int code = -1;
    if (ReadUtf8(utf8.substr(i), c, length) == Utf8Read::kCharacter) {
      code = c < 0x80 ? static_cast<int>(c) : UnicodeToCp437(c);
    }
    out.push_back(code < 0 ? '?' : static_cast<char>(code));
    i += length;
  }
  return out;
}

}  // namespace platform
