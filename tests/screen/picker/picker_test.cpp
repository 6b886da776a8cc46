// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/pc.h"
#include "screen/screen.h"
#include "support/scripted.h"

namespace {

using support::AttrAt;
using support::CharAt;
using Script = std::function<void(support::ScriptedBackend&)>;

// Top left cell of the grid: foreground f on background b is at column kX + f, row kY + b.
constexpr int kX = 32;
constexpr int kY = 9;

struct Pick {
  bool returned = false;
  uint8_t bg = 0;
  uint8_t fg = 0;
};

Pick RunPickColour(support::ScriptedBackend& b, const Script& keys, uint8_t bg, uint8_t fg) {
  keys(b);
  support::Install(b);
  // Holds the start colours going in and the picked ones coming out, so it has a meaning even when
  // returned is false.
  Pick p{false, bg, fg};
  p.returned = support::Run(b, [&] { screen::PickColour(kX, kY, p.bg, p.fg); });
  return p;
}

Pick RunPickForeground(support::ScriptedBackend& b, const Script& keys, uint8_t bg, uint8_t fg) {
  keys(b);
  support::Install(b);
  Pick p{false, bg, fg};
  p.returned = support::Run(b, [&] { screen::PickForeground(kX, kY, p.bg, p.fg); });
  return p;
}

// Every cell of the grid holds the sample in its own colours, except the
// marker at (markBg, markFg).
void ExpectGrid(int rows, int fixedBg, int markBg, int markFg, const char* name) {
  for (int b = 0; b < rows; ++b) {
    // With a single row the loop index is always 0 and says nothing about the colour, so the
    // background comes from fixedBg. With 8 rows the index is the background and fixedBg is not
    // used.
    int bg = rows == 1 ? fixedBg : b;
    for (int f = 0; f < 16; ++f) {
      bool mark = b == markBg && f == markFg;
      EXPECT_EQ(CharAt(kX + f, kY + b), mark ? 2 : 4) << name << " bg " << b << " fg " << f;
      EXPECT_EQ(AttrAt(kX + f, kY + b), bg * 16 + f) << name << " bg " << b << " fg " << f;
    }
  }
  // Nothing drawn beside or below the grid.
  for (int b = 0; b < rows; ++b) EXPECT_EQ(CharAt(kX + 16, kY + b), ' ') << name;
  for (int f = 0; f < 16; ++f) EXPECT_EQ(CharAt(kX + f, kY + rows), ' ') << name;
}

TEST(PickColour, MovesWithinTheGrid) {
  using support::kDown;
  using support::kLeft;
  using support::kRight;
  using support::kUp;
  struct Case {
    const char* name;
    uint8_t bg, fg;
    Script keys;
    uint8_t endBg, endFg;
  };
  const std::vector<Case> cases = {
      {"start shown", 0, 7, [](auto&) {}, 0, 7},
      {"down", 0, 7, [](auto& b) { b.Ext(kDown); }, 1, 7},
      {"left at 0 and up at 0", 0, 0, [](auto& b) { b.Ext(kLeft).Ext(kUp); }, 0, 0},
      {"right at 15 and down at 7", 7, 15, [](auto& b) { b.Ext(kRight).Ext(kDown); }, 7, 15},
      {"walk about", 3, 3,
       [](auto& b) { b.Ext(kRight).Ext(kRight).Ext(kUp).Ext(kLeft).Ext(kDown).Ext(kDown); }, 4, 4},
      {"other keys read over", 2, 2, [](auto& b) { b.Type("x ").Ext(support::kHome).Key(8); }, 2,
       2},
      // Menus compare the one code: P is Down, H is Up, M is Right, K is Left.
      {"letters with arrow codes", 2, 2, [](auto& b) { b.Type("PPMK H"); }, 3, 2},
      {"background above 7 masked", 9, 20, [](auto&) {}, 1, 4},
  };
  for (const Case& c : cases) {
    support::ScriptedBackend b;
    Pick p = RunPickColour(b, c.keys, c.bg, c.fg);
    ASSERT_FALSE(p.returned) << c.name;
    EXPECT_EQ(p.bg, c.endBg) << c.name;
    EXPECT_EQ(p.fg, c.endFg) << c.name;
    ExpectGrid(8, 0, c.endBg, c.endFg, c.name);
  }
}

TEST(PickColour, EnterAndEscBothKeepTheMove) {
  // Esc does not undo the move here, unlike in EditField. Both keys leave background 1 and
  // foreground 8, attribute 1 * 16 + 8 = 0x18, and the start cell shows the sample again.
  for (uint8_t end : {support::kEnter, support::kEsc}) {
    support::ScriptedBackend b;
    Pick p = RunPickColour(
        b, [end](auto& s) { s.Ext(support::kDown).Ext(support::kRight).Key(end); }, 0, 7);
    ASSERT_TRUE(p.returned) << int(end);
    EXPECT_EQ(p.bg, 1) << int(end);
    EXPECT_EQ(p.fg, 8) << int(end);
    // The marker stays where it ended; the console is back to grey on black.
    EXPECT_EQ(CharAt(kX + 8, kY + 1), 2);
    EXPECT_EQ(AttrAt(kX + 8, kY + 1), 0x18);
    EXPECT_EQ(CharAt(kX + 7, kY), 4);
    EXPECT_EQ(platform::TextAttr(), 0x07);
  }
}

TEST(PickColour, BlackOnBlackIsInvisible) {
  support::ScriptedBackend b;
  RunPickColour(
      b, [](auto&) {}, 0, 0);
  EXPECT_EQ(CharAt(kX, kY), 2);
  EXPECT_EQ(AttrAt(kX, kY), 0x00);
  EXPECT_EQ(AttrAt(kX + 1, kY), 0x01);
}

TEST(PickForeground, OneRowOnTheFixedBackground) {
  using support::kDown;
  using support::kLeft;
  using support::kRight;
  using support::kUp;
  struct Case {
    const char* name;
    uint8_t bg, fg;
    Script keys;
    uint8_t endFg;
  };
  const std::vector<Case> cases = {
      {"start shown", 1, 14, [](auto&) {}, 14},
      {"right then left twice", 1, 14, [](auto& b) { b.Ext(kRight).Ext(kLeft).Ext(kLeft); }, 13},
      {"up and down do nothing", 4, 3, [](auto& b) { b.Ext(kUp).Ext(kDown); }, 3},
      {"right at 15", 0, 15, [](auto& b) { b.Ext(kRight); }, 15},
      {"left at 0", 6, 0, [](auto& b) { b.Ext(kLeft); }, 0},
      {"foreground above 15 masked", 2, 17, [](auto&) {}, 1},
  };
  for (const Case& c : cases) {
    support::ScriptedBackend b;
    Pick p = RunPickForeground(b, c.keys, c.bg, c.fg);
    ASSERT_FALSE(p.returned) << c.name;
    EXPECT_EQ(p.bg, c.bg) << c.name;
    EXPECT_EQ(p.fg, c.endFg) << c.name;
    // The marked row is 0 whatever the background, because it is a row index and the grid has only
    // one row.
    ExpectGrid(1, c.bg, 0, c.endFg, c.name);
  }
}

TEST(PickForeground, EndsWithGreyOnBlack) {
  support::ScriptedBackend b;
  Pick p = RunPickForeground(
      b, [](auto& s) { s.Ext(support::kLeft).Key(support::kEsc); }, 5, 9);
  ASSERT_TRUE(p.returned);
  EXPECT_EQ(p.fg, 8);
  // Left moves from 9 to 8 and Esc keeps it: 5 * 16 + 8 = 0x58. The console's own attribute must
  // not stay at the sample's colours, or later text would be written in them.
  EXPECT_EQ(AttrAt(kX + 8, kY), 0x58);
  EXPECT_EQ(platform::TextAttr(), 0x07);
}

}  // namespace
