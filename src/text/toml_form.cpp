// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 437 texts as TOML strings, and the TOML reader's problems.
#include "text/toml_form.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"
#include "text/text.h"

namespace text {
namespace {

bool IsControl(uint8_t b) { return b < 32 || b == 127; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string TomlString(std::string_view cp437) {
  std::string out;
  AppendTomlString(out, cp437);
  return out;
}

void AppendTomlString(std::string& out, std::string_view cp437) {
  bool literal = true;
  for (char ch : cp437) {
    const auto b = static_cast<uint8_t>(ch);
    if (IsControl(b) || b == '\'') literal = false;
  }
  out += literal ? '\'' : '"';
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    // A run of printable ASCII is its own UTF-8 (in a basic string but for
    // its quote and its backslash): copied at once.
    std::size_t plain = i;
    while (plain < cp437.size() && cp437[plain] >= 0x20 && cp437[plain] < 0x7F &&
           (literal || (cp437[plain] != '"' && cp437[plain] != '\\'))) {
      ++plain;
    }
    if (plain > i) {
      out.append(cp437, i, plain - i);
      i = plain - 1;
      continue;
    }
    const char ch = cp437[i];
    const auto b = static_cast<uint8_t>(ch);
    if (literal) {
      platform::AppendUtf8(out, platform::Cp437ToUnicode(b));
    } else if (b == '"' || b == '\\') {
      out += '\\';
      out += ch;
    } else if (IsControl(b)) {
      out += "\\u00";
      out += kHexDigits[b >> 4];
      out += kHexDigits[b & 15];
    } else {
      platform::AppendUtf8(out, platform::Cp437ToUnicode(b));
    }
  }
  out += literal ? '\'' : '"';
}

bool TomlStringBytes(std::string_view utf8, std::string& cp437, std::string& problem) {
  cp437.clear();
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = 0;
    std::size_t length = 0;
    if (platform::ReadUtf8(utf8.substr(i), c, length) != platform::Utf8Read::kCharacter) {
      problem = "the text is no valid UTF-8";
      return false;
    }
    i += length;
    if (c < 32 || c == 127) {
      cp437.push_back(static_cast<char>(c));
      continue;
    }
    const int code = platform::UnicodeToCp437(c);
    if (code < 0) {
      // A C1 control steers a terminal: it is named by its code only.
      std::string shown;
      if (c >= 0x80 && c <= 0x9F) {
        shown = CodePoint(c);
      } else {
        platform::AppendUtf8(shown, c);
        shown += " (" + CodePoint(c) + ")";
      }
      problem = "the character " + shown + " has no code in code page 437";
      return false;
    }
    cp437.push_back(static_cast<char>(code));
  }
  return true;
}

std::string TomlKey(std::string_view key) {
  bool bare = !key.empty();
  for (char c : key) {
    bare = bare && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_');
  }
  if (bare) return std::string(key);
  std::string out = "\"";
  for (char c : key) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

int DeclaredFormat(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Line by line up to the first that is no comment.
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (IsBlank(line.front()) || line.front() == '\r')) line.remove_prefix(1);
    while (!line.empty() && (IsBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (line.substr(0, 6) != "format") return 2;
    line.remove_prefix(6);
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    if (line.empty() || line.front() != '=') return 2;
    line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    return line == "1" ? 1 : 2;
  }
  return 2;
}

bool ParseToml(std::string_view text, toml::table& table, Problem& problem) {
  try {
    table = toml::parse(text);
    return true;
  } catch (const toml::parse_error& e) {
    problem.line = static_cast<int>(e.source().begin.line);
    // The reader's words for a terminal: its control characters and bytes
    // that are no UTF-8 escaped, a backslash as it is.
    problem.message = QuoteInput(e.description(), false);
    return false;
  }
}

int TomlLine(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

}  // namespace text
