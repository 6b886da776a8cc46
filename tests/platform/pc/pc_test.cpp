// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <utility>

#include "platform/cp437.h"
#include "platform/pc.h"
#include "support/scripted.h"

namespace {

using support::ScriptedBackend;

TEST(Console, ExtendedKeyArrivesAsZeroThenScanCode) {
  ScriptedBackend b;
  b.Type("a").Ext(support::kDown);
  support::Install(b);
  EXPECT_EQ(platform::ReadKey(), 'a');
  EXPECT_EQ(platform::ReadKey(), 0);
  EXPECT_EQ(platform::ReadKey(), 80);
  EXPECT_EQ(b.presents, 2);  // the scan code comes without another wait
}

TEST(Console, WriteUsesAttributeAndWrapsAtColumn80) {
  ScriptedBackend b;
  support::Install(b);
  platform::TextColor(14);
  platform::TextBackground(1);
  platform::GotoXY(79, 3);
  platform::WriteText("ab\x07");
  EXPECT_EQ(support::CharAt(79, 3), 'a');
  EXPECT_EQ(support::CharAt(80, 3), 'b');
  EXPECT_EQ(support::CharAt(1, 4), 7);  // a byte is a glyph, never a control
  EXPECT_EQ(support::AttrAt(1, 4), 0x1E);
  EXPECT_EQ(platform::WhereX(), 2);
  EXPECT_EQ(platform::WhereY(), 4);
}

TEST(Video, ScrollMovesOnlyTheRectangle) {
  ScriptedBackend b;
  support::Install(b);
  for (int r = 1; r <= 25; ++r) {
    platform::GotoXY(1, r);
    platform::WriteChar(static_cast<uint8_t>('A' + r - 1));
  }
  platform::ScrollWindowUp(1, 5, 80, 23, 1, 7);
  EXPECT_EQ(support::CharAt(1, 4), 'D');
  EXPECT_EQ(support::CharAt(1, 5), 'F');
  EXPECT_EQ(support::CharAt(1, 22), 'W');
  EXPECT_EQ(support::CharAt(1, 23), ' ');
  EXPECT_EQ(support::CharAt(1, 24), 'X');
  platform::ScrollWindowDown(1, 5, 80, 23, 1, 0x17);
  EXPECT_EQ(support::CharAt(1, 5), ' ');
  EXPECT_EQ(support::AttrAt(1, 5), 0x17);
  EXPECT_EQ(support::CharAt(1, 6), 'F');
  platform::ScrollWindowUp(1, 1, 80, 25, 0, 7);  // 0 lines blanks it all
  EXPECT_EQ(support::RowBytes(24), std::string(80, ' '));
}

// The next present hears of the scrolls since the last one: one record per
// run of scrolls of a rectangle (summed), none for what was blanked whole.
TEST(Video, PresentIsToldOfTheScrolls) {
  using platform::DisplayScroll;
  ScriptedBackend b;
  b.Type("abcd");
  support::Install(b);
  platform::ScrollWindowUp(1, 5, 80, 23, 1, 7);
  platform::ScrollWindowUp(1, 5, 80, 23, 2, 7);
  platform::ScrollWindowDown(10, 2, 40, 8, 1, 7);
  platform::ReadKey();
  platform::ReadKey();  // nothing scrolled meanwhile
  platform::ScrollWindowDown(1, 5, 80, 23, 1, 7);
  platform::ScrollWindowUp(1, 5, 80, 23, 1, 7);  // back again: no move
  platform::ScrollWindowUp(1, 1, 80, 25, 1, 7);
  platform::ScrollWindowUp(1, 3, 80, 6, 0, 7);  // blanks: no move, earlier ones inside it void
  platform::ReadKey();
  platform::ScrollWindowUp(0, -3, 99, 40, 30, 7);  // the whole screen, clipped: blanked
  platform::ScrollWindowUp(1, 5, 80, 23, 1, 7);
  platform::ScrollWindowUp(1, 5, 80, 23, 18, 7);  // 19 rows: all of them gone
  platform::ReadKey();
  const std::vector<std::vector<DisplayScroll>> expected = {
      {{1, 5, 80, 23, 3}, {10, 2, 40, 8, -1}},
      {},
      {{1, 1, 80, 25, 1}},
      {},
  };
  EXPECT_EQ(b.scrolls, expected);
}

TEST(Display, MonochromeEquipmentSelectsMonoMemory) {
  ScriptedBackend b;
  b.colour = false;
  support::Install(b);
  EXPECT_EQ(platform::EquipmentWord() & 0x30, 0x30);
  EXPECT_EQ(platform::ActiveDisplay(), platform::MonoDisplay());
  b.colour = true;
  EXPECT_EQ(platform::ActiveDisplay(), platform::ColourDisplay());
}

TEST(Cp437, GlyphsBothWays) {
  struct Case {
    uint8_t code;
    char32_t glyph;
  } cases[] = {{2, 0x263B},   {4, 0x2666},   {17, 0x25C4},  {26, 0x2192},  {127, 0x2302},
               {129, 0x00FC}, {132, 0x00E4}, {148, 0x00F6}, {142, 0x00C4}, {153, 0x00D6},
               {154, 0x00DC}, {176, 0x2591}, {177, 0x2592}, {178, 0x2593}, {179, 0x2502},
               {184, 0x2555}, {190, 0x255B}, {196, 0x2500}, {205, 0x2550}, {212, 0x2558},
               {213, 0x2552}, {225, 0x00DF}, {251, 0x221A}, {255, 0x00A0}};
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Cp437ToUnicode(c.code), c.glyph) << int(c.code);
    EXPECT_EQ(platform::UnicodeToCp437(c.glyph), c.code) << int(c.code);
  }
  EXPECT_EQ(platform::UnicodeToCp437(U' '), 32);
  EXPECT_EQ(platform::UnicodeToCp437(0x4E2D), -1);
  // Other spellings of a few letters and signs; the ends of the glyphs'
  // range; controls, which have no code of their own.
  const std::pair<char32_t, int> others[] = {{0x03B2, 225}, {0x2126, 234},  {0x2208, 238},
                                             {0x2205, 237}, {0x263A, 1},    {0x266B, 14},
                                             {0x00A0, 255}, {0x0000, -1},   {0x001F, -1},
                                             {0x007F, -1},  {0x0080, -1},   {0x266C, -1},
                                             {0x2700, -1},  {0x10FFFF, -1}, {0xFFFFFFFF, -1}};
  for (const auto& [ch, code] : others) {
    EXPECT_EQ(platform::UnicodeToCp437(ch), code) << std::hex << static_cast<uint32_t>(ch);
  }
  EXPECT_EQ(platform::Utf8ToCp437("M\xC3\xBCller \xE4\xB8\xAD"), "M\x81ller ?");
  EXPECT_EQ(platform::Cp437ToUtf8("\x81\xB1"), "\xC3\xBC\xE2\x96\x92");
  for (int i = 1; i < 256; ++i) {
    EXPECT_EQ(platform::UnicodeToCp437(platform::Cp437ToUnicode(static_cast<uint8_t>(i))), i);
  }
}

// One strict reading of UTF-8 for keys, code page 437 and the text
// imports: the shortest form only, no surrogates, nothing past U+10FFFF; a
// broken character counts once, as far as it looked right.
TEST(Cp437, Utf8IsReadStrictly) {
  using platform::Utf8Read;
  struct {
    const char* what;
    std::string bytes;
    Utf8Read result;
    char32_t cp;  // of a whole character
    std::size_t length;
  } const cases[] = {
      {"ascii", "a", Utf8Read::kCharacter, U'a', 1},
      {"two bytes", "\xC3\xA4x", Utf8Read::kCharacter, 0xE4, 2},
      {"three bytes", "\xE2\x96\x92", Utf8Read::kCharacter, 0x2592, 3},
      {"four bytes", "\xF0\x9F\x98\x80", Utf8Read::kCharacter, 0x1F600, 4},
      {"last code point", "\xF4\x8F\xBF\xBF", Utf8Read::kCharacter, 0x10FFFF, 4},
      {"overlong slash", "\xC0\xAF", Utf8Read::kInvalid, 0, 1},
      {"overlong in three", "\xE0\x80\xAF", Utf8Read::kInvalid, 0, 1},
      {"overlong in four", "\xF0\x80\x80\xAF", Utf8Read::kInvalid, 0, 1},
      {"surrogate", "\xED\xA0\x80", Utf8Read::kInvalid, 0, 1},
      {"above U+10FFFF", "\xF4\x90\x80\x80", Utf8Read::kInvalid, 0, 1},
      {"no lead", "\xF5\x80\x80\x80", Utf8Read::kInvalid, 0, 1},
      {"stray continuation", "\x80", Utf8Read::kInvalid, 0, 1},
      {"cut by a letter", "\xE4\xB8x", Utf8Read::kInvalid, 0, 2},
      {"still coming", "\xE4\xB8", Utf8Read::kIncomplete, 0, 2},
  };
  for (const auto& c : cases) {
    char32_t cp = 0;
    std::size_t length = 0;
    EXPECT_EQ(platform::ReadUtf8(c.bytes, cp, length), c.result) << c.what;
    EXPECT_EQ(length, c.length) << c.what;
    if (c.result == Utf8Read::kCharacter) {
      EXPECT_EQ(cp, c.cp) << c.what;
    }
  }
  // Imported names and texts: every broken character becomes one '?';
  // an overlong slash never becomes a path separator.
  EXPECT_EQ(platform::Utf8ToCp437("a\xC0\xAF"
                                  "b"),
            "a??b");
  EXPECT_EQ(platform::Utf8ToCp437("\xED\xA0\x80"), "???");
  EXPECT_EQ(platform::Utf8ToCp437("\xE4\xB8"
                                  "A\xE4\xB8"),
            "?A?");
}

}  // namespace
