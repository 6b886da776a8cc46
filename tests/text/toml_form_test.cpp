// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 437 texts as TOML strings, read back through the TOML library.
#include <gtest/gtest.h>

#include <string>

#include "text/toml_form.h"

namespace {

// The value of key "k" of a TOML text, as the library reads it.
std::string ReadBack(const std::string& toml) {
  text::Problem problem;
  toml::table table;
  EXPECT_TRUE(text::ParseToml(toml, table, problem)) << toml << ": " << problem.message;
  const auto value = table["k"].value<std::string>();
  EXPECT_TRUE(value.has_value()) << toml;
  return value.value_or("");
}

TEST(TomlForm, StringsAreLiteralUnlessTheyMustBeEscaped) {
  const struct {
    std::string cp437;
    std::string toml;
  } cases[] = {
      {"C:\\BBS\\", "'C:\\BBS\\'"},
      {"", "''"},
      {"say \"hi\"", "'say \"hi\"'"},
      {"it's", "\"it's\""},
      {"\x84rger", "'\xC3\xA4rger'"},                              // 0x84 is a-umlaut
      {"\xFF", "'\xC2\xA0'"},                                      // no-break space
      {"\xC9\xCD\xBB", "'\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97'"},  // box corners
      {"\x01\t\x1F\x7F", "\"\\u0001\\u0009\\u001F\\u007F\""},
      {"C:\\\x07'", "\"C:\\\\\\u0007'\""},
      {"\"\x84\x1B", "\"\\\"\xC3\xA4\\u001B\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::TomlString(c.cp437), c.toml) << c.toml;
    std::string back, problem;
    EXPECT_TRUE(text::TomlStringBytes(ReadBack("k = " + c.toml), back, problem)) << problem;
    EXPECT_EQ(back, c.cp437) << c.toml;
  }
}

TEST(TomlForm, EveryByteReadsBackAsItself) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  for (const std::string& s : {all, std::string("\0", 1), std::string("'\\")}) {
    std::string back, problem;
    EXPECT_TRUE(text::TomlStringBytes(ReadBack("k = " + text::TomlString(s)), back, problem))
        << problem;
    EXPECT_EQ(back, s);
  }
}

TEST(TomlForm, CharactersOutsideTheCodePageAreRefused) {
  std::string back, problem;
  EXPECT_FALSE(text::TomlStringBytes("A\xE2\x82\xAC", back, problem));  // the euro sign
  EXPECT_EQ(problem, "the character \xE2\x82\xAC (U+20AC) has no code in code page 437");
  // A C1 control steers a terminal: named by its code only.
  EXPECT_FALSE(text::TomlStringBytes("A\xC2\x8E", back, problem));
  EXPECT_EQ(problem, "the character U+008E has no code in code page 437");
  EXPECT_FALSE(text::TomlStringBytes("\xFF", back, problem));
  EXPECT_EQ(problem, "the text is no valid UTF-8");
}

TEST(TomlForm, KeysAreBareWhereTomlAllowsIt) {
  EXPECT_EQ(text::TomlKey("system-path"), "system-path");
  EXPECT_EQ(text::TomlKey("com_1"), "com_1");
  EXPECT_EQ(text::TomlKey("a b"), "\"a b\"");
  EXPECT_EQ(text::TomlKey(""), "\"\"");
  EXPECT_EQ(text::TomlKey("x\"y"), "\"x\\\"y\"");
}

TEST(TomlForm, DeclaredFormat) {
  const struct {
    std::string text;
    int format;
  } cases[] = {
      {"# head\n\nformat = 1\nsystem path = \"C:\\\\\"\n", 1},
      {"\xEF\xBB\xBF  format=1  \r\n", 1},
      {"format = 2\n", 2},
      {"system path = \"x\"\nformat = 1\n", 2},
      {"[protocol 3]\n", 2},
      {"format = 12\n", 2},
      {"", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(text::DeclaredFormat(c.text), c.format) << c.text;
}

TEST(TomlForm, ParseProblemsCarryTheLine) {
  const struct {
    std::string text;
    int line;
    std::string words;  // a part of the reader's message
  } cases[] = {
      {"a = 1\nb = \"C:\\BBS\\\"\n", 2, "escape"},
      {"a = 1\n\n\na = 2\n", 4, "a"},
      {"system path = 'x'\n", 1, ""},
  };
  for (const auto& c : cases) {
    toml::table table;
    text::Problem problem;
    EXPECT_FALSE(text::ParseToml(c.text, table, problem)) << c.text;
    EXPECT_EQ(problem.line, c.line) << c.text;
    EXPECT_NE(problem.message.find(c.words), std::string::npos) << problem.message;
    EXPECT_FALSE(problem.message.empty());
  }
  toml::table table;
  text::Problem problem;
  ASSERT_TRUE(text::ParseToml("\n\n[protocol.3]\nname = 'X'\n", table, problem));
  const toml::node* name = table.at_path("protocol.3.name").node();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(text::TomlLine(*name), 4);
}

}  // namespace
