// SPDX-License-Identifier: GPL-3.0-or-later
// The TOML form of the text views: code page 437 texts as TOML strings and
// back, keys, the format a text declares, and the TOML reader's problems as
// the import's "TEXT:LINE: message" lines.
#pragma once

#include <string>
#include <string_view>

#include <toml++/toml.h>

#include "text/text.h"

namespace text {

// A code page 437 text as a TOML string. A text without control bytes (0-31,
// 127) and without ' is a literal string, which takes a backslash as it is:
// 'C:\BBS\'. Any other is a basic string: " and \ escaped as \" and \\, the
// control bytes as \u00XX. Bytes 128-255 are their code page 437 characters
// in both forms. TomlStringBytes gives back the same bytes.
std::string TomlString(std::string_view cp437);
// The same TOML string put at the end of out.
void AppendTomlString(std::string& out, std::string_view cp437);
// A TOML string's value as the reader gives it (UTF-8) in code page 437:
// U+0000-U+001F and U+007F are those bytes, every other character must have
// a code in code page 437. False with a problem naming the first that has
// none.
bool TomlStringBytes(std::string_view utf8, std::string& cp437, std::string& problem);

// A key as TOML writes it: bare when it holds only A-Z, a-z, 0-9, - and _,
// otherwise a basic string.
std::string TomlKey(std::string_view key);

// The format that a text declares: 1 when its first line that is neither
// blank nor a comment is "format = 1" (the texts of earlier versions, in
// their own syntax), otherwise 2 (TOML).
int DeclaredFormat(std::string_view text);

// Reads a TOML text into table. False with one problem at the line where
// the reader stopped, in the reader's words (its control characters
// escaped, as every message's are).
bool ParseToml(std::string_view text, toml::table& table, Problem& problem);
// The line of a node in the text that was read; 0 when it has none.
int TomlLine(const toml::node& node);

}  // namespace text
