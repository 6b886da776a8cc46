// SPDX-License-Identifier: GPL-3.0-or-later
// Texts between code page 437 and UTF-8 with escapes, and colour names.
#include <gtest/gtest.h>

#include <string>

#include "text/text.h"

namespace {

// Byte 0xFF is written as an escape because its character is a no-break space, which would look
// like a plain blank. The double quote stays as it is and only the backslash is doubled, so
// "C:\BBS\" gains two characters.
TEST(QuoteText, WritesGlyphsAndEscapesWhatIsNotPrintable) {
  struct Case {
    std::string cp437;
    std::string quoted;
  };
  // The zero byte needs std::string(1, '\0'), since a string built from a literal would end before
  // it and test the empty text.
  const Case cases[] = {
      {"[^W^]rite", "[^W^]rite"},
      {"  two blanks  ", "  two blanks  "},
      {"say \"hi\"", "say \"hi\""},
      {"C:\\BBS\\", "C:\\\\BBS\\\\"},
      {"bell\x07", "bell\\x07"},
      {std::string(1, '\0'), "\\x00"},
      {"\x01\x1F", "\\x01\\x1F"},
      {"\x7F", "\\x7F"},
      {"\xFF", "\\xFF"},
      {"\x84\x94\x81\xE1", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},  // ä ö ü ß
      {"\xC4\xB0", "\xE2\x94\x80\xE2\x96\x91"},                  // ─ ░
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::QuoteText(c.cp437), c.quoted) << c.quoted;
  }
}

TEST(QuoteInput, KeepsCharactersAndEscapesControlsAndBrokenBytes) {
  struct Case {
    std::string utf8;
    std::string quoted;
  };
  // Valid UTF-8 is not enough to be kept: C2 9B decodes to U+009B, a control, so both of its bytes
  // are escaped, while C2 A0 just above that range passes. The literal is split before "2J"
  // because a hexadecimal escape would otherwise swallow the 2.
  const Case cases[] = {
      // clang-format off
      {"J\xC3\xB6rg \"x\" \xE2\x94\x80", "J\xC3\xB6rg \"x\" \xE2\x94\x80"},  // ö, ─
      {"a\\x1B", "a\\\\x1B"},
      {"\x1B]0;t\x07\x7F", "\\x1B]0;t\\x07\\x7F"},
      {"\xC2\x9B" "2J \xC2\x85", "\\xC2\\x9B2J \\xC2\\x85"},  // C1: CSI, NEL
      {"\xC2\xA0\xC3\xBF", "\xC2\xA0\xC3\xBF"},                  // U+00A0, ÿ
      {"\xFF\xFE", "\\xFF\\xFE"},
      {"end\xE2\x94", "end\\xE2\\x94"},        // cut short
      {"\xC0\xAF", "\\xC0\\xAF"},              // overlong "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate
      // clang-format on
  };
  for (const Case& c : cases) EXPECT_EQ(text::QuoteInput(c.utf8), c.quoted) << c.quoted;
}

TEST(QuoteText, EveryByteComesBackThroughUnquote) {
  std::string all;
  // The counter is an int because an 8-bit one would wrap before reaching 256 and the loop would
  // not end.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string back, problem;
  ASSERT_TRUE(text::UnquoteText(text::QuoteText(all), back, problem)) << problem;
  EXPECT_EQ(back, all);
}

TEST(UnquoteText, TakesEscapesAndCharactersOfTheCodePage) {
  struct Case {
    std::string utf8;
    std::string cp437;
  };
  const Case cases[] = {
      {"\\\\", "\\"},
      {"\\\"", "\""},
      // clang-format off
      {"a\\x07b", "a\x07" "b"},
      // clang-format on
      {"\\xff\\XAB", "\xFF\xAB"},
      {"\xE2\x98\xBA", "\x01"},      // U+263A, the picture of 1
      {"\xC3\x84rger", "\x8Erger"},  // Ärger
      {"\xC2\xA0", "\xFF"},          // no-break space
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string got, problem;
    EXPECT_TRUE(text::UnquoteText(c.utf8, got, problem)) << c.utf8 << ": " << problem;
    EXPECT_EQ(got, c.cp437) << c.utf8;
  }
}

TEST(UnquoteText, RefusesWhatCannotBeStored) {
  struct Case {
    std::string utf8;
    std::string reason;  // part of the message
  };
  const Case cases[] = {
      {"\xE2\x82\xAC", "U+20AC has no code in code page 437"},  // €
      {"a\tb", "control character U+0009"},
      {"\x7F", "control character U+007F"},
      {"\xC3", "not valid UTF-8"},
      {"\xC0\x80", "not valid UTF-8"},      // overlong NUL
      {"\xED\xA0\x80", "not valid UTF-8"},  // a surrogate
      {"\xFF", "not valid UTF-8"},
      {"\\q", "unknown escape \"\\\\q\""},
      {"ends\\", "a backslash ends the text"},
      {"\\x4", "two hexadecimal digits"},
      {"\\xG0", "two hexadecimal digits"},
  };
  for (const Case& c : cases) {
    std::string got, problem;
    EXPECT_FALSE(text::UnquoteText(c.utf8, got, problem)) << c.utf8;
    EXPECT_NE(problem.find(c.reason), std::string::npos) << c.utf8 << ": " << problem;
  }
}

TEST(QuotedValue, TakesTheTextBetweenTheFirstAndTheLastQuote) {
  std::string got, problem;
  ASSERT_TRUE(text::QuotedValue("  \"say \"hi\"\"  ", got, problem)) << problem;
  EXPECT_EQ(got, "say \"hi\"");
  // got still holds the text of the call before, so the empty result also shows that old content
  // is replaced.
  ASSERT_TRUE(text::QuotedValue("\"\"", got, problem));
  EXPECT_EQ(got, "");
  // A lone quote fails because the first and the last quote must be two different ones; the last
  // case fails for the x before its opening quote.
  for (const char* bad : {"no quotes", "\"open", "\"", "", "x\"y\""}) {
    EXPECT_FALSE(text::QuotedValue(bad, got, problem)) << bad;
  }
}

TEST(ParseColour, NamesInAnySpellingAndNumbers) {
  struct Case {
    const char* token;
    int colour;
  };
  const Case cases[] = {
      {"black", 0},     {"Blue", 1},       {"brown", 6},     {"light-grey", 7},
      {"LightGray", 7}, {"light_grey", 7}, {"dark-gray", 8}, {"light-magenta", 13},
      {"yellow", 14},   {"WHITE", 15},     {"0", 0},         {"15", 15},
      {"99", 99},       {"purple", -1},    {"", -1},         {"1x", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(text::ParseColour(c.token), c.colour) << c.token;
  EXPECT_EQ(text::ColourName(3), "cyan");
  EXPECT_EQ(text::ColourName(12), "light-red");
}

}  // namespace
