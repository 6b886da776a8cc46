// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's character set: which one a terminal and a locale get, the
// byte of each glyph in it, and what the writer sends in a one-byte set
// (the alternate character set switched around its glyphs, the cost of the
// switches counted) and on the built-in ANSI-BBS description.
#include <gtest/gtest.h>

#include <string>

#include "terminal/charset.h"
// Last: terminfo's names are macros.
#include "support/writer_terminal.h"

namespace {

using terminal::Charset;
using terminal::GlyphByte;
using namespace writerfix;

TEST(TerminalCharset, ChosenByTheSettingTheTerminalAndTheLocale) {
  struct {
    const char* setting;
    const char* type;
    const char* codeset;
    bool known;
    Charset charset;
  } const cases[] = {
      {nullptr, "xterm-256color", "UTF-8", true, Charset::kUtf8},
      {"", "xterm-256color", "ISO-8859-1", true, Charset::kLocale},
      {nullptr, "xterm", "ANSI_X3.4-1968", true, Charset::kLocale},
      {nullptr, "syncterm", "UTF-8", true, Charset::kCp437},
      {nullptr, "ansi-bbs", "UTF-8", true, Charset::kCp437},
      {nullptr, "pcansi-25", "UTF-8", true, Charset::kCp437},
      {nullptr, "ansi.sys", "ANSI_X3.4-1968", true, Charset::kCp437},
      {nullptr, "cons25l1", "UTF-8", true, Charset::kCp437},
      {nullptr, "ansi", "UTF-8", true, Charset::kUtf8},
      {nullptr, "syncterm-x", "UTF-8", true, Charset::kUtf8},
      {"cp437", "xterm-256color", "UTF-8", true, Charset::kCp437},
      {"CP437", "xterm-256color", "ISO-8859-1", true, Charset::kCp437},
      {"utf-8", "syncterm", "ANSI_X3.4-1968", true, Charset::kUtf8},
      {"UTF8", "xterm", "ISO-8859-1", true, Charset::kUtf8},
      {"latin1", "xterm", "UTF-8", false, Charset::kUtf8},
  };
  for (const auto& c : cases) {
    Charset got = Charset::kUtf8;
    EXPECT_EQ(terminal::ChooseCharset(c.setting, c.type, c.codeset, got), c.known) << c.type;
    if (c.known) {
      EXPECT_EQ(got, c.charset) << (c.setting ? c.setting : "-") << " " << c.type << " "
                                << c.codeset;
    }
  }
}

// xterm's acsc: the VT100 letters as themselves, without the block (0)
// and the arrows.
constexpr std::string_view kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

TEST(TerminalCharset, GlyphBytesOfEachSet) {
  terminal::GlyphTable cp437 = terminal::GlyphBytesOf(Charset::kCp437, "", "");
  terminal::GlyphTable latin1 = terminal::GlyphBytesOf(Charset::kLocale, "ISO-8859-1", kXtermAcsc);
  terminal::GlyphTable ascii =
      terminal::GlyphBytesOf(Charset::kLocale, "ANSI_X3.4-1968", kXtermAcsc);
  terminal::GlyphTable bare = terminal::GlyphBytesOf(Charset::kLocale, "ANSI_X3.4-1968", "");
  struct {
    char32_t glyph;
    GlyphByte cp437, latin1, ascii, bare;
  } const cases[] = {
      {U'A', {'A', false}, {'A', false}, {'A', false}, {'A', false}},
      {U' ', {' ', false}, {' ', false}, {' ', false}, {' ', false}},
      {U'\u00E4', {'\x84', false}, {'\xe4', false}, {'?', false}, {'?', false}},
      {U'\u00DF', {'\xe1', false}, {'\xdf', false}, {'?', false}, {'?', false}},
      {U'\u00B0', {'\xf8', false}, {'\xb0', false}, {'f', true}, {'o', false}},
      {U'\u2592', {'\xb1', false}, {'a', true}, {'a', true}, {'#', false}},
      // The shadow's light shade never looks like the desktop's checkerboard.
      {U'\u2591', {'\xb0', false}, {':', false}, {':', false}, {':', false}},
      {U'\u2550', {'\xcd', false}, {'q', true}, {'q', true}, {'-', false}},
      {U'\u2551', {'\xba', false}, {'x', true}, {'x', true}, {'|', false}},
      {U'\u2554', {'\xc9', false}, {'l', true}, {'l', true}, {'+', false}},
      {U'\u256C', {'\xce', false}, {'n', true}, {'n', true}, {'+', false}},
      {U'\u2588', {'\xdb', false}, {'#', false}, {'#', false}, {'#', false}},
      // The pictures of the control codes are never their control bytes.
      {U'\u263A', {'o', false}, {'o', false}, {'o', false}, {'o', false}},
      {U'\u2192', {'>', false}, {'>', false}, {'>', false}, {'>', false}},
      {U'\u266A', {'?', false}, {'?', false}, {'?', false}, {'?', false}},
      {U'\u2302', {'^', false}, {'^', false}, {'^', false}, {'^', false}},
      {U'\u00A0', {'\xff', false}, {'\xa0', false}, {' ', false}, {' ', false}},
      {U'\u03B1', {'\xe0', false}, {'?', false}, {'?', false}, {'?', false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437.at(c.glyph), c.cp437) << int(c.glyph);
    EXPECT_EQ(latin1.at(c.glyph), c.latin1) << int(c.glyph);
    EXPECT_EQ(ascii.at(c.glyph), c.ascii) << int(c.glyph);
    EXPECT_EQ(bare.at(c.glyph), c.bare) << int(c.glyph);
  }
  // An acsc that maps a letter to other bytes (the PC consoles' own).
  terminal::GlyphTable pc =
      terminal::GlyphBytesOf(Charset::kLocale, "ANSI_X3.4-1968", "a\xb1q\xc4");
  EXPECT_EQ(pc.at(U'\u2592'), (GlyphByte{'\xb1', true}));
  EXPECT_EQ(pc.at(U'\u2502'), (GlyphByte{'|', false}));
  for (const auto& [glyph, b] : pc) {
    auto byte = static_cast<unsigned char>(b.byte);
    EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << int(glyph);
  }
}

TEST(TerminalCharset, TypedLatin1BytesAsCp437Codes) {
  std::array<uint8_t, 128> codes = terminal::TypedCodesOf("ISO-8859-1");
  EXPECT_EQ(codes[0xE4 - 0x80], 0x84);  // ä
  EXPECT_EQ(codes[0xC4 - 0x80], 0x8E);  // Ä
  EXPECT_EQ(codes[0xDF - 0x80], 0xE1);  // ß
  EXPECT_EQ(codes[0xB0 - 0x80], 0xF8);  // °
  EXPECT_EQ(codes[0xF8 - 0x80], 0);     // ø: none
  EXPECT_EQ(codes[0x85 - 0x80], 0);     // a C1 control
}

WriterPen Grey() {
  WriterPen p;
  p.foreground = 7;
  p.background = 0;
  return p;
}

// xterm-256color (whose sgr0 also leaves the alternate characters) in
// ISO-8859-1.
class OneByteWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadTerminal("xterm-256color", t));
    t.utf8 = false;
    t.glyphBytes = terminal::GlyphBytesOf(Charset::kLocale, "ISO-8859-1", kXtermAcsc);
    for (WriterCell& c : shown) c = {U' ', Grey()};
    state.cursorKnown = true;
    state.penKnown = true;
    state.pen = Grey();
  }
  std::string Update(const WriterScreen& want) {
    return terminal::WriteUpdate(shown, want, state, t, false, 0, 0);
  }
  WriterTerminal t;
  WriterScreen shown{};
  WriterState state;
};

TEST_F(OneByteWriterTest, AlternateCharactersAreSwitchedAroundTheirGlyphs) {
  WriterScreen want = shown;
  Put(want, 0, 0, U"\u2554\u2550\u2557 \u00E4", Grey());
  // ESC ( 0 before the box, a step over the blank (cheaper than ESC ( B
  // and the blank), ESC ( B before ä in Latin-1.
  EXPECT_EQ(Update(want), "\x1b(0lqk\x1b[C\x1b(B\xe4");
  // An update that ends in a box glyph leaves the alternate set.
  want = shown;
  Put(want, 1, 0, U"\u2500", Grey());
  EXPECT_EQ(Update(want), "\r\n\x1b(0q\x1b(B");
  EXPECT_FALSE(state.alternate);
}

TEST_F(OneByteWriterTest, AResetThatLeavesTheAlternateSetIsFollowed) {
  WriterPen underlined = Grey();
  underlined.underline = true;
  t.foreground.clear();  // no single-attribute changes: every pen change resets
  t.resetAttributes = "\x1b(B\x1b[m";
  t.underline = "\x1b[4m\x1b[1;2;3x";  // not plain SGR: the pen goes out as sgr0 + parts
  WriterScreen want = shown;
  Put(want, 0, 0, U"\u2500", Grey());
  Put(want, 0, 1, U"\u2500", underlined);
  std::string out = Update(want);
  // After the reset the box glyph needs ESC ( 0 again.
  EXPECT_EQ(out, "\x1b(0q\x1b(B\x1b[m\x1b[4m\x1b[1;2;3x\x1b[40m\x1b(0q\x1b(B");
}

TEST_F(OneByteWriterTest, RepeatsOnlyWhatWasSeenToRepeat) {
  t.repeatWide = false;
  WriterScreen want = shown;
  Put(want, 2, 0, std::u32string(20, U'-'), Grey());
  Put(want, 3, 0, std::u32string(20, U'\u2592'), Grey());
  std::string out = Update(want);
  EXPECT_NE(out.find("-\x1b[19b"), std::string::npos);
  EXPECT_NE(out.find("\x1b(0" + std::string(20, 'a') + "\x1b(B"), std::string::npos);
  t.repeatWide = true;
  for (WriterCell& c : shown) c = {U' ', Grey()};
  EXPECT_NE(Update(want).find("\x1b(0a\x1b[19b\x1b(B"), std::string::npos);
}

// The built-in ANSI-BBS description: the PC driver's sequences only; the
// cursor placed anew after the last column.
TEST(TerminalCharset, AnsiBbsDescription) {
  WriterTerminal t;
  terminal::LoadAnsiBbsTerminal(t, platform::kRows, platform::kColumns);
  t.utf8 = false;
  t.glyphBytes = terminal::GlyphBytesOf(Charset::kCp437, "", "");
  EXPECT_EQ(t.cursorAddress[4 * 80 + 9], "\x1b[5;10H");
  EXPECT_EQ(t.clearScreen, "\x1b[2J\x1b[H");
  EXPECT_EQ(t.cursorInvisible, "\x1b[?25l");
  EXPECT_EQ(t.cursorNormal, "\x1b[?25h");
  EXPECT_TRUE(t.enterScreen.empty());
  EXPECT_EQ(t.colours, 8);
  EXPECT_EQ(t.foreground[3], "\x1b[33m");
  EXPECT_EQ(t.background[4], "\x1b[44m");
  WriterScreen shown;
  WriterState s;
  s.cursorKnown = true;
  s.penKnown = true;
  WriterScreen want = shown;
  WriterPen bright;
  bright.foreground = 3;
  bright.background = 4;
  bright.bold = true;
  bright.blink = true;
  WriterPen plain;
  plain.foreground = 3;
  plain.background = 4;
  Put(want, 0, 78, U"\u2592\u2592", bright);
  Put(want, 1, 0, U"x", plain);
  Put(want, 24, 79, U"z", plain);
  std::string out = terminal::WriteUpdate(shown, want, s, t, false, 0, 0);
  // Bold and blink switched off by a reset (no SGR 22 or 25); the row
  // after the last column addressed anew; the bottom right cell never
  // written (it would scroll).
  EXPECT_EQ(out, "\x1b[78C\x1b[33;44;1;5m\xb1\xb1\x1b[2H\x1b[;33;44mx\x1b[25;80H");
}

}  // namespace
