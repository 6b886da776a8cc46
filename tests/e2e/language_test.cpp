// SPDX-License-Identifier: GPL-3.0-or-later
// A sysop's whole language job in a real terminal: create a language file
// from the menu, translate two entries (one typed with an umlaut as UTF-8),
// save, leave, and find exactly those bytes in the file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pty/leaving.h"
#include "support/pty/pty_program.h"

namespace {

namespace k = pty::keys;

TEST(LanguageEndToEnd, CreateTranslateSave) {
  pty::PtyProgram p;
  ASSERT_TRUE(p.Start()) << p.Error();
  ASSERT_TRUE(p.WaitForText("PRESS <SPACE>")) << p.ScreenText();
  p.Send(" ");
  ASSERT_TRUE(p.WaitForText("[2] Language Files")) << p.ScreenText();
  p.Send("2");
  ASSERT_TRUE(p.WaitForText("New LNG-File")) << p.ScreenText();

  p.Send("n");
  ASSERT_TRUE(p.WaitForText("CREATE NEW FILE")) << p.ScreenText();
  p.Send("49");
  p.Send(k::kEnter);
  p.Send("Deutsch");
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitForText("Editing LNG-File: TOLVER49.LNG")) << p.ScreenText();
  ASSERT_TRUE(p.WaitForText("eg: [^W^]rite"));

  // Entry 1: "[^W^]rite" becomes "[^S^]päter"; the ä stays lower case.
  p.Send(k::kEnter);
  for (int i = 0; i < 9; ++i) p.Send(k::kBackspace);
  p.Send("[^S^]p\xC3\xA4ter");
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitForText("[^S^]päter")) << p.ScreenText();

  // Entry 2, its hot-key: an ä typed is stored as Ä.
  p.Send(k::kDown);
  ASSERT_TRUE(p.WaitForText("#2"));
  p.Send(k::kEnter);
  p.Send(k::kBackspace);
  p.Send("\xC3\xA4");
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitUntil([&] { return p.Cell(1, 6).glyph == "Ä"; })) << p.ScreenText();
  EXPECT_EQ(p.Cell(1, 5).glyph, "[");
  EXPECT_EQ(p.Cell(7, 5).glyph, "ä");

  p.Send(k::kEsc);
  ASSERT_TRUE(p.WaitForText("SAVE CHANGES (Y/n)")) << p.ScreenText();
  p.Send("y");
  // Back in the menu, the new file listed with its description.
  ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(3).find("TOLVER49.LNG") != std::string::npos; }))
      << p.ScreenText();
  EXPECT_NE(p.RowText(3).find("Deutsch"), std::string::npos);
  EXPECT_NE(p.RowText(3).find("TOLV8"), std::string::npos);

  p.Send(k::kEsc);
  ASSERT_TRUE(p.WaitForText("[2] Language Files")) << p.ScreenText();
  ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
  EXPECT_EQ(p.ExitCode(), 0);

  // The file, byte for byte where it changed or must hold: signature at 0;
  // entry 1 at 6 (length 10, then 12 character bytes, the last two still
  // zero); entry 2's hot-key byte at 19; entry 3 at 20 untouched; the
  // description at 5984; entry 1's colour word at 5480.
  const std::vector<unsigned char> bytes = p.ReadFile("TOLVER49.LNG");
  ASSERT_EQ(bytes.size(), 6000u);
  // clang-format off
  const std::vector<unsigned char> signature = {5, 'T', 'O', 'L', 'V', '8'};
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 6), signature);
  const std::vector<unsigned char> entry1 = {10,  '[', '^', 'S', '^', ']', 'p',
                                             0x84, 't', 'e', 'r', 0,   0};
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 6, bytes.begin() + 19), entry1);
  EXPECT_EQ(bytes[19], 0x8E);
  const std::vector<unsigned char> entry3 = {9, '[', '^', 'A', '^', ']', 'r', 'e', 'a', 's', 0, 0, 0};
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 20, bytes.begin() + 33), entry3);
  const std::vector<unsigned char> description = {7, 'D', 'e', 'u', 't', 's', 'c', 'h',
                                                  0, 0, 0,   0,   0,   0,   0,   0};
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 5984, bytes.end()), description);
  // clang-format on
  EXPECT_EQ(bytes[5480], 0);
  EXPECT_EQ(bytes[5481], 0);
  // Only the configuration that start-up created, besides the new file.
  EXPECT_TRUE(p.FileExists("TOLVER.CFG"));
}

}  // namespace
