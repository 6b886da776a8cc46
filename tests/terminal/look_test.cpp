// SPDX-License-Identifier: GPL-3.0-or-later
// PC attributes, cursor shapes and the size notice on a terminal.
#include <gtest/gtest.h>

#include <string>

#include "terminal/look.h"

namespace {

using terminal::ColourDepth;
using terminal::CursorLook;
using terminal::LookOfAttribute;
using terminal::TerminalLook;

// A look as text: "fg/bg" then flags, e.g. "11/4 bold".
std::string Show(const TerminalLook& l) {
  std::string out = std::to_string(l.foreground) + "/" + std::to_string(l.background);
  if (l.bold) out += " bold";
  if (l.dim) out += " dim";
  if (l.blink) out += " blink";
  if (l.reverse) out += " reverse";
  if (l.underline) out += " underline";
  if (l.blank) out += " blank";
  return out;
}

TEST(TerminalLook, PcColoursInAnsiOrder) {
  // PC: black blue green cyan red magenta brown grey, then bright forms.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(terminal::AnsiColour(pc), expected[pc]) << pc;
}

struct Case {
  int attr;
  const char* look;
};

TEST(TerminalLook, SixteenColoursAreExact) {
  const Case cases[] = {
      {0x07, "7/0"},        // light grey on black
      {0x06, "3/0"},        // brown on black: the desktop
      {0x70, "0/7"},        // black on light grey: bars and titles
      {0x0F, "15/0"},       // white
      {0x1E, "11/4"},       // yellow on blue
      {0x4F, "15/1"},       // white on red
      {0x08, "8/0"},        // dark grey
      {0x9C, "9/4 blink"},  // blinking light red on blue
      {0x00, "0/0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(LookOfAttribute(static_cast<uint8_t>(c.attr), ColourDepth::kSixteen)), c.look)
        << c.attr;
  }
}

TEST(TerminalLook, EightColoursUseBoldForBright) {
  const Case cases[] = {
      {0x07, "7/0"},
      {0x0E, "3/0 bold"},  // yellow = bold brown
      {0x1F, "7/4 bold"},  // white on blue
      {0x9C, "1/4 bold blink"},
      {0x08, "7/0 dim"},    // dark grey on black: faint grey
      {0x18, "0/4 bold"},   // dark grey on blue
      {0x4C, "1/1 bold"},   // light red on red stays visible
      {0x44, "1/1 blank"},  // red on red: nothing to see
      {0x00, "0/0 blank"},
      {0x77, "7/7 blank"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(LookOfAttribute(static_cast<uint8_t>(c.attr), ColourDepth::kEight)), c.look)
        << c.attr;
  }
}

// The PC's ANSI driver: bold black is its dark grey, so no faint grey.
TEST(TerminalLook, PcAnsiTerminalsShowBoldBlackAsDarkGrey) {
  const Case cases[] = {
      {0x07, "7/0"},       {0x0E, "3/0 bold"}, {0x08, "0/0 bold"}, {0x9C, "1/4 bold blink"},
      {0x44, "1/1 blank"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(LookOfAttribute(static_cast<uint8_t>(c.attr), ColourDepth::kPcAnsi)), c.look)
        << c.attr;
  }
}

TEST(TerminalLook, MonochromeLikeTheMonochromeAdapter) {
  const Case cases[] = {
      {0x07, "-1/-1"},
      {0x06, "-1/-1"},
      {0x0F, "-1/-1 bold"},
      {0x70, "-1/-1 reverse"},
      {0x7F, "-1/-1 bold reverse"},
      {0x71, "-1/-1 reverse"},
      {0x77, "-1/-1 reverse blank"},
      {0x01, "-1/-1 underline"},
      {0x09, "-1/-1 bold underline"},
      {0x87, "-1/-1 blink"},
      {0x00, "-1/-1 blank"},
      {0x08, "-1/-1 blank"},
      {0x88, "-1/-1 blank"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(LookOfAttribute(static_cast<uint8_t>(c.attr), ColourDepth::kMono)), c.look)
        << c.attr;
  }
}

TEST(TerminalLook, CursorShapes) {
  struct ShapeCase {
    uint8_t start, end;
    CursorLook look;
  };
  const ShapeCase cases[] = {
      {0x20, 0x00, CursorLook::kHidden},
      {0x26, 0x07, CursorLook::kHidden},  // bit 5 hides whatever the lines
      {12, 13, CursorLook::kUnderline},   // overwrite
      {8, 13, CursorLook::kBlock},        // insert
      {6, 7, CursorLook::kUnderline},     // the power-on shape
      {0, 7, CursorLook::kBlock},
      {13, 12, CursorLook::kBlock},  // start below end
  };
  for (const ShapeCase& c : cases) {
    EXPECT_EQ(terminal::LookOfCursor({c.start, c.end}), c.look)
        << int(c.start) << "," << int(c.end);
  }
}

TEST(TerminalLook, CursorSequences) {
  EXPECT_EQ(terminal::CursorLookSequence(CursorLook::kUnderline, false), "\x1b[3 q");
  EXPECT_EQ(terminal::CursorLookSequence(CursorLook::kBlock, false), "\x1b[1 q");
  EXPECT_EQ(terminal::CursorResetSequence(false), "\x1b[0 q");
  // The terminal's own style where it said it, else the description's reset.
  EXPECT_EQ(terminal::CursorResetSequence(false, 2, "\x1b[2 q"), "\x1b[2 q");
  EXPECT_EQ(terminal::CursorResetSequence(false, 5, "\x1b[2 q"), "\x1b[5 q");
  EXPECT_EQ(terminal::CursorResetSequence(false, 0, ""), "\x1b[0 q");
  EXPECT_EQ(terminal::CursorResetSequence(false, -1, "\x1b[2 q"), "\x1b[2 q");
  EXPECT_EQ(terminal::CursorResetSequence(true, 4, "\x1b[2 q"), "\x1b[?0c");
  EXPECT_EQ(terminal::CursorLookSequence(CursorLook::kUnderline, true), "\x1b[?2c");
  EXPECT_EQ(terminal::CursorLookSequence(CursorLook::kBlock, true), "\x1b[?6c");
  EXPECT_EQ(terminal::CursorResetSequence(true), "\x1b[?0c");
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "" : " ") + l;
  return out;
}

TEST(TerminalLook, SmallTerminalNoticeFitsTheTerminal) {
  const std::string full =
      "RERARIZE needs a terminal of at least 80 x 25 (now 60 x 20). Please make the window larger.";
  auto wide = terminal::SmallTerminalNotice(60, 20);
  EXPECT_EQ(Joined(wide), full);
  auto narrow = terminal::SmallTerminalNotice(20, 20);
  EXPECT_EQ(Joined(narrow),
            "RERARIZE needs a terminal of at least 80 x 25 (now 20 x 20). Please make the window "
            "larger.");
  for (const auto* lines : {&wide, &narrow}) {
    for (const std::string& l : *lines) EXPECT_LE(l.size(), lines == &wide ? 60u : 20u) << l;
  }
  // Fewer rows than lines: the first ones; words longer than the width cut.
  auto tiny = terminal::SmallTerminalNotice(5, 2);
  ASSERT_EQ(tiny.size(), 2u);
  EXPECT_EQ(tiny[0], "RERAR");
  EXPECT_EQ(tiny[1], "needs");
  EXPECT_TRUE(terminal::SmallTerminalNotice(0, 0).empty());
}

}  // namespace
