// SPDX-License-Identifier: GPL-3.0-or-later
// The window title's text: nothing in it can end the title or steer the
// terminal.
#include <gtest/gtest.h>

#include <string>

#include "terminal/title.h"

namespace {

TEST(TerminalTitle, ControlCharactersAndBrokenBytesBecomeQuestionMarks) {
  const std::string longAscii(300, 'x');
  std::string many;
  for (int i = 0; i < 150; ++i) many += "\xc3\xa4";
  std::string kept;
  for (int i = 0; i < 99; ++i) kept += "\xc3\xa4";
  struct {
    std::string text;
    bool utf8;
    std::string shown;
  } const cases[] = {
      // clang-format off
      {"/srv/bbs/tolver", true, "/srv/bbs/tolver"},
      {"a\x1b]0;b\x07" "c\n\t", true, "a?]0;b?c??"},
      {"\xc3\xa4 \xc2\x9b" "1m \x7f", true, "\xc3\xa4 ?1m ?"},
      {"\xff\xc3x\xe2\x82", true, "??x?"},
      {"\xc3\xa4", false, "??"},
      {"\x9b" "1m", false, "?1m"},
      {longAscii, true, std::string(200, 'x')},
      {"a" + many, true, "a" + kept},
      // clang-format on
  };
  for (const auto& c : cases) EXPECT_EQ(terminal::SafeTitleText(c.text, c.utf8), c.shown) << c.text;
}

}  // namespace
