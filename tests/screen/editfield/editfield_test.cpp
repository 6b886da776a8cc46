// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "screen/screen.h"
#include "support/scripted.h"

namespace {

using support::AttrAt;
using support::CharAt;
using support::RowBytes;
using Script = std::function<void(support::ScriptedBackend&)>;

constexpr int kX = 10;
constexpr int kY = 5;
// During an edit this character marks the cells of the field that hold no text. When the edit ends
// they turn to blanks, so the expected fields use Fill while it is open and Blanks or spaces
// afterwards.
constexpr char kFill = '\xB2';

std::string Fill(int n) { return std::string(static_cast<std::size_t>(n), kFill); }
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// When the script runs out before an ending key, returned stays false and code stays 0; only the
// screen is worth checking then.
struct Outcome {
  bool returned = false;
  uint8_t code = 0;
  std::string s;
};

// Runs one EditField at (kX, kY) on a fresh machine, with the cursor
// recorded as start-up does.
Outcome Edit(support::ScriptedBackend& b, const Script& keys, std::string init, int maxLen,
             const screen::CharSet* set = nullptr, bool upCase = false) {
  keys(b);
  support::Install(b);  // a fresh machine even when b reuses an old address
  Outcome out;
  out.returned = support::Run(b, [&] {
    screen::HideCursor();
    // No case expects this text, so an EditField that returns without setting its result is
    // noticed.
    out.s = "unchanged";
    out.code = screen::EditField(kX, kY, static_cast<uint8_t>(maxLen),
                                 set != nullptr ? *set : screen::TextChars, upCase, init, out.s);
  });
  return out;
}

TEST(EditField, ScreenAndCursorWhileEditing) {
  using support::kBackspace;
  using support::kDel;
  using support::kEnd;
  using support::kHome;
  using support::kIns;
  using support::kLeft;
  using support::kRight;
  struct Case {
    const char* name;
    std::string init;
    int maxLen;
    Script keys;
    std::string field;  // the cells of the field
    int cursor;         // cursor column minus kX
    bool block;         // insert-mode cursor shown
  };
  const std::vector<Case> cases = {
      {"text AB in 5", "AB", 5, [](auto&) {}, "AB" + Fill(3), 2, false},
      {"empty field", "", 5, [](auto&) {}, Fill(5), 0, false},
      {"overwrite on A", "ABC", 5, [](auto& b) { b.Ext(kHome).Type("x"); }, "xBC" + Fill(2), 1,
       false},
      {"insert on A", "ABC", 5, [](auto& b) { b.Ext(kHome).Ext(kIns).Type("x"); }, "xABC" + Fill(1),
       1, true},
      {"insert then off again", "ABC", 5,
       [](auto& b) { b.Ext(kHome).Ext(kIns).Ext(kIns).Type("x"); }, "xBC" + Fill(2), 1, false},
      {"overwrite full field at end", "ABCDE", 5, [](auto& b) { b.Type("x"); }, "ABCDE", 5, false},
      {"overwrite full field inside", "ABCDE", 5, [](auto& b) { b.Ext(kLeft).Type("x"); }, "ABCDx",
       5, false},
      {"insert full field at start", "ABCDE", 5, [](auto& b) { b.Ext(kHome).Ext(kIns).Type("x"); },
       "ABCDE", 0, true},
      {"append until full", "", 3, [](auto& b) { b.Type("abcd"); }, "abc", 3, false},
      {"backspace at end", "ABC", 5, [](auto& b) { b.Key(kBackspace); }, "AB" + Fill(3), 2, false},
      {"backspace inside", "ABC", 5, [](auto& b) { b.Ext(kLeft).Key(kBackspace); }, "AC" + Fill(3),
       1, false},
      {"backspace at 0", "ABC", 5, [](auto& b) { b.Ext(kHome).Key(kBackspace); }, "ABC" + Fill(2),
       0, false},
      {"left at 0", "ABC", 5, [](auto& b) { b.Ext(kHome).Ext(kLeft); }, "ABC" + Fill(2), 0, false},
      {"del inside", "ABC", 5, [](auto& b) { b.Ext(kHome).Ext(kDel); }, "BC" + Fill(3), 0, false},
      {"del behind last", "ABC", 5, [](auto& b) { b.Ext(kDel); }, "ABC" + Fill(2), 3, false},
      {"right stops at end", "ABC", 5, [](auto& b) { b.Ext(kRight).Ext(kRight); }, "ABC" + Fill(2),
       3, false},
      {"home then end", "ABC", 5, [](auto& b) { b.Ext(kHome).Ext(kRight).Ext(kEnd); },
       "ABC" + Fill(2), 3, false},
      // Ordinary letters whose codes equal scan codes are text here, and
      // extended keys whose scan codes equal letters are not.
      {"K and G typed, Left and Home move", "", 5,
       [](auto& b) { b.Type("KG").Ext(kLeft).Ext(kHome).Ext(kLeft); }, "KG" + Fill(3), 0, false},
      {"Ctrl-Q is text", "", 5, [](auto& b) { b.Key(17); }, "\x11" + Fill(4), 1, false},
      {"too long initial text cut", "ABCDEFG", 4, [](auto&) {}, "ABCD", 4, false},
  };
  for (const Case& c : cases) {
    support::ScriptedBackend b;
    Outcome out = Edit(b, c.keys, c.init, c.maxLen);
    ASSERT_FALSE(out.returned) << c.name;
    EXPECT_EQ(RowBytes(kY, kX, kX + c.maxLen - 1), c.field) << c.name;
    EXPECT_EQ(CharAt(kX + c.maxLen, kY), ' ') << c.name;  // nothing beyond the field
    EXPECT_EQ(AttrAt(kX + c.maxLen, kY), 7) << c.name;
    for (int i = 0; i < c.maxLen; ++i) EXPECT_EQ(AttrAt(kX + i, kY), 15) << c.name << " " << i;
    EXPECT_EQ(platform::WhereX(), kX + c.cursor) << c.name;
    EXPECT_EQ(platform::WhereY(), kY) << c.name;
    ASSERT_FALSE(b.shapes.empty());
    EXPECT_EQ(b.shapes.back().start, c.block ? 8 : 12) << c.name;
    EXPECT_EQ(b.shapes.back().end, 13) << c.name;
  }
}

TEST(EditField, EndingKeysAndResult) {
  using support::kBackspace;
  using support::kEnter;
  using support::kEsc;
  struct Case {
    const char* name;
    std::string init;
    int maxLen;
    const screen::CharSet* set;
    bool upCase;
    Script keys;
    uint8_t code;
    std::string s;
    std::string field;
  };
  const std::vector<Case> cases = {
      {"enter keeps edit", "AB", 5, &screen::TextChars, false,
       [](auto& b) { b.Type("cd").Key(kEnter); }, 13, "ABcd", "ABcd "},
      {"esc gives back initial", "AB", 5, &screen::TextChars, false,
       [](auto& b) { b.Key(kBackspace).Type("xyz").Key(kEsc); }, 27, "AB", "AB   "},
      {"enter keeps empty text", "ABC", 5, &screen::TextChars, false,
       [](auto& b) { b.Key(kBackspace).Key(kBackspace).Key(kBackspace).Key(kEnter); }, 13, "",
       Blanks(5)},
      {"upcase letters only", "", 5, &screen::TextChars, true,
       [](auto& b) { b.Type("a\x84z").Key(kEnter); }, 13, "A\x84Z", "A\x84Z  "},
      {"no upcase", "", 5, &screen::TextChars, false, [](auto& b) { b.Type("az").Key(kEnter); }, 13,
       "az", "az   "},
      {"digits only", "", 5, &screen::DigitChars, false,
       [](auto& b) { b.Type("1a2 .3").Key(kEnter); }, 13, "123", "123  "},
      {"too long initial text comes back cut on Esc", "ABCDEFG", 4, &screen::TextChars, false,
       [](auto& b) { b.Key(kBackspace).Key(kEsc); }, 27, "ABCD", "ABCD"},
  };
  for (const Case& c : cases) {
    support::ScriptedBackend b;
    Outcome out = Edit(b, c.keys, c.init, c.maxLen, c.set, c.upCase);
    ASSERT_TRUE(out.returned) << c.name;
    EXPECT_EQ(out.code, c.code) << c.name;
    EXPECT_EQ(out.s, c.s) << c.name;
    EXPECT_EQ(RowBytes(kY, kX, kX + c.maxLen - 1), c.field) << c.name;
    for (int i = 0; i < c.maxLen; ++i) EXPECT_EQ(AttrAt(kX + i, kY), 15) << c.name << " " << i;
    EXPECT_EQ(CharAt(kX + c.maxLen, kY), ' ') << c.name;
    EXPECT_EQ(AttrAt(kX + c.maxLen, kY), 7) << c.name;
  }
}

TEST(EditField, LeavesConsoleGreyAndCursorHiddenWithDosShapeKept) {
  support::ScriptedBackend b;
  b.Ext(support::kIns).Type("x").Key(support::kEnter);
  support::Install(b);
  ASSERT_TRUE(support::Run(b, [] {
    // The shape must be set before HideCursor, which records what it finds. EditField then shows
    // and hides cursors of its own, and none of them may replace that record, or RestoreCursor
    // would not give back 6 and 7.
    platform::SetCursorShape({6, 7});  // the cursor DOS left
    screen::HideCursor();
    std::string s = "abc";
    screen::EditField(kX, kY, 10, screen::TextChars, false, s, s);
  }));
  EXPECT_EQ(platform::TextAttr() & 0x0F, 7);
  EXPECT_EQ(platform::GetCursorShape().start, 0x20);
  EXPECT_EQ(platform::GetCursorShape().end, 0);
  screen::RestoreCursor();
  EXPECT_EQ(platform::GetCursorShape().start, 6);
  EXPECT_EQ(platform::GetCursorShape().end, 7);
}

TEST(EditField, InsertModeDoesNotCarryOver) {
  support::ScriptedBackend b;
  // One script serves both calls: Ins and Enter for the first, Home and x for the second, which is
  // left open. With insert mode carried over the field would read xAB under a block cursor; a
  // fresh start overwrites the A.
  b.Ext(support::kIns).Key(support::kEnter).Ext(support::kHome).Type("x");
  support::Install(b);
  std::string s = "AB";
  support::Run(b, [&] {
    screen::EditField(kX, kY, 5, screen::TextChars, false, s, s);
    screen::EditField(kX, kY, 5, screen::TextChars, false, s, s);
  });
  EXPECT_EQ(RowBytes(kY, kX, kX + 4), "xB" + Fill(3));
  ASSERT_FALSE(b.shapes.empty());
  EXPECT_EQ(b.shapes.back().start, 12);
}

TEST(EditField, SameVariableAsInitAndResult) {
  support::ScriptedBackend b;
  // The first edit turns 77 into 7712 before Esc. As s is both the initial text and the result,
  // writing to it during the edit would lose the text that Esc must give back. The second edit
  // then starts from 77 and adds the 9.
  b.Type("12").Key(support::kEsc).Type("9").Key(support::kEnter);
  support::Install(b);
  std::string s = "77";
  ASSERT_TRUE(support::Run(b, [&] {
    EXPECT_EQ(screen::EditField(kX, kY, 5, screen::DigitChars, false, s, s), 27);
    EXPECT_EQ(s, "77");
    EXPECT_EQ(screen::EditField(kX, kY, 5, screen::DigitChars, false, s, s), 13);
  }));
  EXPECT_EQ(s, "779");
}

TEST(CharSets, Members) {
  support::ScriptedBackend b;
  support::Install(b);
  // Codes are tried in ascending order, so the expected strings must list their characters in code
  // order too.
  auto members = [](const screen::CharSet& set) {
    std::string out;
    for (int c = 0; c < 256; ++c) {
      if (set.test(static_cast<std::size_t>(c))) out.push_back(static_cast<char>(c));
    }
    return out;
  };
  std::string text = "\x11";
  for (int c = 32; c <= 165; ++c) text.push_back(static_cast<char>(c));
  EXPECT_EQ(members(screen::TextChars), text);
  EXPECT_EQ(members(screen::DirChars),
            "#$%*-0123456789:@ABCDEFGHIJKLMNOPQRSTUVWXYZ\\_abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(members(screen::NameChars),
            " -.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(members(screen::DigitChars), "0123456789");
  EXPECT_EQ(members(screen::AddressChars), "./0123456789:");
  for (const screen::CharSet* set : {&screen::TextChars, &screen::DirChars, &screen::NameChars,
                                     &screen::DigitChars, &screen::AddressChars}) {
    // A zero introduces an extended key, and 8, 13 and 27 are Backspace, Enter and Esc. None may
    // belong to a set, so that no set counts them as text.
    for (int code : {0, 8, 13, 27}) EXPECT_FALSE(set->test(static_cast<std::size_t>(code)));
  }
}

TEST(CursorShapes, LineAndBlock) {
  support::ScriptedBackend b;
  support::Install(b);
  screen::LineCursor();
  EXPECT_EQ(platform::GetCursorShape().start, 12);
  EXPECT_EQ(platform::GetCursorShape().end, 13);
  screen::BlockCursor();
  EXPECT_EQ(platform::GetCursorShape().start, 8);
  EXPECT_EQ(platform::GetCursorShape().end, 13);
}

}  // namespace
