// SPDX-License-Identifier: GPL-3.0-or-later
// A sysop's first configuration in a real terminal: create TOLVER.CFG,
// change a setting in each of the three configuration editors, save at
// exit, and find exactly those bytes changed in the file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "support/pty/leaving.h"
#include "support/pty/pty_program.h"

namespace {

namespace k = pty::keys;

// Returns an empty string when both are equal. When the sizes differ it reports only the size of
// got, because the loop indexes got up to want's length. Offsets are decimal, like those in the
// test below, so a reported "@846" can be looked up there directly.
std::string Differences(const std::vector<unsigned char>& got,
                        const std::vector<unsigned char>& want) {
  std::string out;
  if (got.size() != want.size()) return "size " + std::to_string(got.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    if (got[i] != want[i])
      out += " @" + std::to_string(i) + ": got " + std::to_string(got[i]) + " want " +
             std::to_string(want[i]) + "\n";
  return out;
}

void SendTimes(pty::PtyProgram& p, std::string_view key, int n) {
  for (int i = 0; i < n; ++i) p.Send(key);
}

TEST(ConfigEditorsEndToEnd, ChangeSaveAndCheckTheFile) {
  pty::PtyProgram p;
  ASSERT_TRUE(p.Start()) << p.Error();
  ASSERT_TRUE(p.WaitForText("PRESS <SPACE>")) << p.ScreenText();
  p.Send(" ");
  ASSERT_TRUE(p.WaitForText("[1] General Config")) << p.ScreenText();
  const std::vector<unsigned char> created = p.ReadFile("TOLVER.CFG");
  ASSERT_EQ(created.size(), 4000u);

  // GENERAL CONFIG: the sysop's name, MultiLine, the gate address and one
  // user option.
  p.Send("1");
  ASSERT_TRUE(p.WaitForText("GENERAL CONFIG")) << p.ScreenText();
  p.Send(k::kEnter);
  p.Send("Ann Lee");
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitForText("SysOp`s Name  : Ann Lee")) << p.ScreenText();
  SendTimes(p, k::kDown, 7);
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitForText("MultiLine     : YES")) << p.ScreenText();
  p.Send(k::kDown);
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitForText("Gate Address  : 0:0/0.0")) << p.ScreenText();
  p.Send(k::kDown);
  p.Send(k::kEnter);
  SendTimes(p, k::kBackspace, 7);
  p.Send("2:240/100");
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitForText("Gate Address  : 2:240/100.0")) << p.ScreenText();
  ASSERT_TRUE(pty::EscUntilGone(p, " INTERNET ")) << p.Error();
  SendTimes(p, k::kDown, 2);
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitForText("Allow Tagging       : YES")) << p.ScreenText();
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitForText("Allow Tagging       : NO")) << p.ScreenText();
  EXPECT_EQ(p.Cell(52, 3).bg, 7) << "the bar is black on light grey";
  ASSERT_TRUE(pty::EscUntilGone(p, "USER OPTIONS")) << p.Error();
  ASSERT_TRUE(pty::EscUntilGone(p, "GENERAL CONFIG")) << p.Error();
  ASSERT_TRUE(p.WaitForText("[3] Ext. Protocols")) << p.ScreenText();

  // EXTERNAL PROTOCOLS: a free slot becomes Kermit with the hot-key K.
  p.Send("3");
  ASSERT_TRUE(p.WaitForText("EXTERNAL PROTOCOLS")) << p.ScreenText();
  SendTimes(p, k::kDown, 7);
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitForText("EDIT PROTOCOL")) << p.ScreenText();
  p.Send(k::kEnter);
  p.Send("Kermit");
  p.Send(k::kEnter);
  p.Send(k::kDown);
  p.Send(k::kEnter);
  p.Send("k");
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitForText("Hotkey      : K")) << p.ScreenText();
  p.Send(k::kEsc);
  ASSERT_TRUE(p.WaitForText("  [K]  Kermit")) << p.ScreenText();
  EXPECT_EQ(p.Cell(22, 7).glyph, "√");
  ASSERT_TRUE(pty::EscUntilGone(p, "EXTERNAL PROTOCOLS")) << p.Error();

  // COLORS: TEXT gets a blue background in the picker.
  p.Send("4");
  ASSERT_TRUE(p.WaitForText("COLORS")) << p.ScreenText();
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitForText("SELECT")) << p.ScreenText();
  p.Send(k::kDown);
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitUntil([&] { return !p.HasText("SELECT"); })) << p.ScreenText();
  ASSERT_TRUE(pty::EscUntilGone(p, "COLORS")) << p.Error();

  ASSERT_TRUE(pty::QuitAtSavePrompt(p, "y")) << p.Error();
  EXPECT_EQ(p.ExitCode(), 0);

  std::vector<unsigned char> want = created;
  const std::string name =
      "\x07"
      "Ann Lee";  // sysOpName at 846
  std::copy(name.begin(), name.end(), want.begin() + 846);
  want[287] = 1;  // multiLine
  const unsigned char gate[8] = {0x02, 0x00, 0xF0, 0x00, 0x64, 0x00, 0x00, 0x00};
  std::copy(gate, gate + 8, want.begin() + 420);
  want[510] = 1;  // noTagging
  const std::string kermit =
      "\x06"
      "Kermit";  // slot 8 at 3100
  std::copy(kermit.begin(), kermit.end(), want.begin() + 3100);
  want[3131] = 'K';
  want[324] = 1;  // textColour background
  const std::vector<unsigned char> got = p.ReadFile("TOLVER.CFG");
  EXPECT_TRUE(got == want) << Differences(got, want);
}

// A stored EMAIL Costs of ten digits: shown whole, and while it is edited
// nothing of it shows beyond the 5-cell field, on every kind of terminal.
TEST(ConfigEditorsEndToEnd, LongCostsLeaveNothingBesideTheirField) {
  for (const char* term : {"xterm-256color", "tmux", "screen", "linux", "vt100"}) {
    SCOPED_TRACE(term);
    char pattern[] = "/tmp/rerarize-costs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    config::FillNewRecord();
    config::SetLong(config::fields::emailCosts.offset, 4294967295u);
    {
      std::ofstream out(dir / "TOLVER.CFG", std::ios::binary);
      out.write(reinterpret_cast<const char*>(config::ConfigRecord.data()),
                static_cast<std::streamsize>(config::ConfigRecord.size()));
    }
    {
      pty::PtyProgram p;
      pty::Options o;
      o.dir = dir;
      o.term = term;
      ASSERT_TRUE(p.Start(o)) << p.Error();
      ASSERT_TRUE(p.WaitForText("[1] General Config")) << p.ScreenText();
      p.Send("1");
      ASSERT_TRUE(p.WaitForText("GENERAL CONFIG")) << p.ScreenText();
      SendTimes(p, k::kDown, 8);
      p.Send(k::kEnter);
      ASSERT_TRUE(p.WaitForText("EMAIL Costs   : 4294967295")) << p.ScreenText();
      SendTimes(p, k::kDown, 2);
      p.Send(k::kEnter);
      ASSERT_TRUE(p.WaitUntil([&] { return !p.HasText("4294967295"); })) << p.ScreenText();
      ASSERT_TRUE(p.WaitStable());
      for (int column = 38; column <= 42; ++column)
        EXPECT_NE(p.Cell(column, 6).glyph, " ") << "the field's cell " << column;
      for (int column = 43; column <= 74; ++column)
        EXPECT_EQ(p.Cell(column, 6).glyph, " ") << "column " << column << "\n" << p.ScreenText();
      p.Send(k::kEsc);
      ASSERT_TRUE(p.WaitForText("EMAIL Costs   : 4294967295")) << p.ScreenText();
      ASSERT_TRUE(pty::EscUntilGone(p, " INTERNET ")) << p.Error();
      ASSERT_TRUE(pty::EscToMainMenu(p)) << p.Error();
      ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
      EXPECT_EQ(p.ExitCode(), 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}

}  // namespace
