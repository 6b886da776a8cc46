// SPDX-License-Identifier: GPL-3.0-or-later
// Texts between the file side (code page 437 bytes) and the terminal side
// (UTF-8), and the colour names of the PC palette.
#include <array>
#include <cstdio>

#include "base/base.h"
#include "platform/cp437.h"
#include "text/text.h"

namespace text {
namespace {

constexpr std::array<std::string_view, 16> kColourNames{
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light-grey",    "dark-grey", "light-blue", "light-green", "light-cyan",
    "light-red", "light-magenta", "yellow",    "white",
};

// Bytes that would steer a terminal or cannot be seen: written as escapes.
bool NeedsEscape(uint8_t b) { return b < 32 || b == 127 || b == 255; }

// The bytes that a run copied as it is may hold, by byte: [0] printable
// ASCII, [1] the same but the backslash, where it begins an escape. One
// look-up a byte keeps the runs of long texts quick.
using RunBytes = std::array<bool, 256>;
constexpr std::array<RunBytes, 2> kRunBytes = [] {
  std::array<RunBytes, 2> t{};
  for (std::size_t b = 0x20; b < 0x7F; ++b) t[0][b] = t[1][b] = true;
  t[1]['\\'] = false;
  return t;
}();

// The end of the run of bytes in run that begins at i in s.
std::size_t RunEnd(std::string_view s, std::size_t i, const RunBytes& run) {
  while (i < s.size() && run[static_cast<uint8_t>(s[i])]) ++i;
  return i;
}

void AppendHex(std::string& out, std::string_view bytes) {
  for (char ch : bytes) {
    const auto b = static_cast<uint8_t>(ch);
    const char escape[] = {'\\', 'x', kHexDigits[b >> 4], kHexDigits[b & 15]};
    out.append(escape, sizeof escape);
  }
}

// One UTF-8 character from s at i, strictly: no overlong forms, no
// surrogates, nothing above U+10FFFF. Moves i behind it.
bool NextCharacter(std::string_view s, std::size_t& i, char32_t& c) {
  std::size_t length = 0;
  // On failure i stays where it was, so the caller decides how far to skip.
  if (platform::ReadUtf8(s.substr(i), c, length) != platform::Utf8Read::kCharacter) return false;
  i += length;
  return true;
}

std::string Normalised(std::string_view token) {
  std::string out;
  for (char c : token) {
    if (c == '-' || c == '_' || c == ' ') continue;
    out.push_back(base::AsciiLowCase(c));
  }
  const auto gray = out.find("gray");
  if (gray != std::string::npos) out.replace(gray, 4, "grey");
  return out;
}

}  // namespace

std::string QuoteText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    // A run of printable ASCII but the backslash is its own UTF-8: copied
    // at once.
    const std::size_t plain = RunEnd(cp437, i, kRunBytes[1]);
    if (plain > i) {
      out.append(cp437, i, plain - i);
      i = plain - 1;
      continue;
    }
    const char ch = cp437[i];
    const auto b = static_cast<uint8_t>(ch);
    if (b == '\\') {
      out += "\\\\";
    } else if (NeedsEscape(b)) {
      AppendHex(out, std::string_view(&ch, 1));
    } else {
      platform::AppendUtf8(out, platform::Cp437ToUnicode(b));
    }
  }
  return out;
}

std::string ShowText(std::string_view cp437) { return "\"" + QuoteText(cp437) + "\""; }

std::string MessageText(std::string_view cp437) {
  std::string out = "\"";
  for (char ch : cp437) {
    const auto b = static_cast<uint8_t>(ch);
    if (b < 32 || b == 127) {
      AppendHex(out, std::string_view(&ch, 1));
    } else {
      platform::AppendUtf8(out, platform::Cp437ToUnicode(b));
    }
  }
  return out + "\"";
}

std::string QuoteInput(std::string_view utf8) { return QuoteInput(utf8, true); }

std::string QuoteInput(std::string_view utf8, bool doubleBackslashes) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    // A run of printable ASCII goes out as it is, at once.
    const std::size_t plain = RunEnd(utf8, i, kRunBytes[doubleBackslashes ? 1 : 0]);
    if (plain > i) {
      out.append(utf8, i, plain - i);
      i = plain;
      continue;
    }
    const std::size_t start = i;
    char32_t c;
    if (!NextCharacter(utf8, i, c)) {
      AppendHex(out, utf8.substr(start, 1));
      i = start + 1;
    } else if (c == '\\' && doubleBackslashes) {
      out += "\\\\";
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      // C0 and C1 controls and DEL steer a terminal.
      AppendHex(out, utf8.substr(start, i - start));
    } else {
      out += utf8.substr(start, i - start);
    }
  }
  return out;
}

bool UnquoteText(std::string_view utf8, std::string& cp437, std::string& problem,
                 Notation notation) {
  // An escape as the user writes it: inside a PO string every backslash of
  // the text is written twice.
  auto written = [notation](std::string_view escape) {
    std::string out;
    for (char c : escape) {
      out += c;
      if (c == '\\' && notation == Notation::kPo) out += c;
    }
    return out;
  };
  cp437.clear();
  cp437.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    // A run of printable ASCII but the backslash is its own code page 437
    // bytes: copied at once.
    const std::size_t plain = RunEnd(utf8, i, kRunBytes[1]);
    if (plain > i) {
      cp437.append(utf8, i, plain - i);
      i = plain;
      continue;
    }
    if (utf8[i] == '\\') {
      if (i + 1 >= utf8.size()) {
        problem = "a backslash ends the text (write " + written("\\\\") + " for a backslash)";
        return false;
      }
      const char e = utf8[i + 1];
      if (e == '\\' || e == '"') {
        cp437.push_back(e);
        i += 2;
        continue;
      }
      if (e == 'x' || e == 'X') {
        const int hi = i + 2 < utf8.size() ? HexDigit(utf8[i + 2]) : -1;
        const int lo = i + 3 < utf8.size() ? HexDigit(utf8[i + 3]) : -1;
        if (hi < 0 || lo < 0) {
          problem = written("\\x") + " needs two hexadecimal digits";
          return false;
        }
        cp437.push_back(static_cast<char>(hi * 16 + lo));
        i += 4;
        continue;
      }
      std::size_t next = i + 1;
      char32_t ignored;
      if (!NextCharacter(utf8, next, ignored)) next = i + 2;
      problem = "unknown escape \"" + QuoteInput(utf8.substr(i, next - i)) + "\" (write " +
                written("\\\\") + " for a backslash)";
      return false;
    }
    char32_t c;
    if (!NextCharacter(utf8, i, c)) {
      problem = "the text is not valid UTF-8";
      return false;
    }
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
      problem = "control character " + CodePoint(c) + " in the text (write " + written(buf) + ")";
      return false;
    }
    const int code = platform::UnicodeToCp437(c);
    if (code < 0) {
      problem = "character " + CodePoint(c) + " has no code in code page 437";
      return false;
    }
    cp437.push_back(static_cast<char>(code));
  }
  return true;
}

bool QuotedValue(std::string_view rest, std::string& cp437, std::string& problem,
                 Notation notation) {
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') {
    problem = "the value must be written in double quotes";
    return false;
  }
  return UnquoteText(rest.substr(1, rest.size() - 2), cp437, problem, notation);
}

std::string_view ColourName(uint8_t colour) {
  return colour < kColourNames.size() ? kColourNames[colour] : std::string_view("?");
}

int ParseColour(std::string_view token) {
  // Without this an empty token would pass the digit test below and come out as 0, black.
  if (token.empty()) return -1;
  bool digits = true;
  for (char c : token) digits = digits && c >= '0' && c <= '9';
  if (digits) {
    // Three digits at most keep n from overflowing. The number is not compared with the palette,
    // so a result can be above 15.
    if (token.size() > 3) return -1;
    int n = 0;
    for (char c : token) n = n * 10 + (c - '0');
    return n;
  }
  const std::string want = Normalised(token);
  for (std::size_t i = 0; i < kColourNames.size(); ++i) {
    // Both sides are normalised, since the table's own names carry hyphens: "Light Gray" finds
    // "light-grey" and returns 7.
    if (Normalised(kColourNames[i]) == want) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace text
