// SPDX-License-Identifier: GPL-3.0-or-later
// What the two readers of import-lng share: the TOML texts of export-lng
// (language_text.cpp) and the line syntax of earlier versions, format 1
// (language_text_format1.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace text {

// The format of the texts of earlier versions, which say "format = 1".
constexpr std::string_view kFormatVersion = "1";

// A number of at most six digits and at most max.
bool ParseNumber(std::string_view s, long max, long& n);
// A colour word as "0xHHHH".
std::string HexWord(uint16_t w);
// A colour token as a colour word for entry n: "default",
// FOREGROUND/BACKGROUND, FOREGROUND alone (background default), or a word in
// hexadecimal. A word equal to the stored one is always taken (it changes
// nothing); any other must suit the entry's ColourMode.
bool ParseColourToken(int entry, std::string_view token, uint16_t& word, std::string& problem);

// Reads a format 1 text: what it asks for, checked against the record.
// False with every problem found.
bool ReadFormat1(std::string_view text, std::vector<Problem>& problems, LanguageChanges& changes);
// Whether ReadFormat1 would find no problem in text (it stops at the first).
bool ReadsAsFormat1(std::string_view text);

}  // namespace text
