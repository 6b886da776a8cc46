// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse, pastes and Ctrl-C on a real terminal: clicks and the wheel
// land where the keys do, a paste types into a field and nowhere else, the
// modes are turned on only where the terminal has them and always given
// back, and keys the terminal's description names are read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/pty/leaving.h"
#include "support/pty/pty_program.h"
#include "support/pty/terminfo.h"

namespace {

using pty::Options;
using pty::PtyProgram;
namespace k = pty::keys;

void StartAndCreate(PtyProgram& p, const Options& o = Options()) {
  ASSERT_TRUE(p.Start(o)) << p.Error();
  ASSERT_TRUE(p.WaitForText("PRESS <SPACE>")) << p.ScreenText();
  p.Send(" ");
  ASSERT_TRUE(p.WaitForText(pty::kMainMenuText)) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
}

// Every cell with its colours, and the cursor.
std::string Snapshot(const PtyProgram& p) {
  std::string out;
  for (int r = 1; r <= p.Rows(); ++r) {
    for (int c = 1; c <= p.Columns(); ++c) {
      const pty::CellInfo cell = p.Cell(c, r);
      out += cell.glyph + "/" + std::to_string(cell.fg) + "/" + std::to_string(cell.bg) + " ";
    }
    out += '\n';
  }
  out += "cursor " + std::to_string(p.CursorColumn()) + "," + std::to_string(p.CursorRow()) +
         (p.CursorVisible() ? " shown" : " hidden");
  return out;
}

// Where a mode was last set: 'h' on, 'l' off, 0 never.
char LastSet(const PtyProgram& p, const std::string& mode) {
  const std::string& out = p.Output();
  const std::size_t on = out.rfind("\x1b[?" + mode + "h");
  const std::size_t off = out.rfind("\x1b[?" + mode + "l");
  if (on == std::string::npos && off == std::string::npos) return 0;
  if (off == std::string::npos) return 'h';
  if (on == std::string::npos) return 'l';
  return on > off ? 'h' : 'l';
}

using Steps = std::function<void(PtyProgram&)>;

// The screen after the steps, from a fresh start.
std::string ScreenAfter(const Steps& steps) {
  PtyProgram p;
  StartAndCreate(p);
  steps(p);
  EXPECT_TRUE(p.WaitStable());
  return Snapshot(p);
}

void Wait(PtyProgram& p, std::string_view text) {
  EXPECT_TRUE(p.WaitForText(text)) << p.ScreenText();
}

TEST(MouseE2E, ClicksAndTheWheelLandWhereTheKeysDo) {
  struct Case {
    const char* what;
    Steps keys;
    Steps mouse;
  } const cases[] = {
      {"colours",
       [](PtyProgram& p) {
         p.Send("4");
         Wait(p, "COLORS");
         for (int i = 0; i < 4; ++i) p.Send(k::kDown);
       },
       [](PtyProgram& p) {
         p.Click(30, 3);  // nothing there
         p.Click(25, 9);  // [4] Colors
         Wait(p, "COLORS");
         p.Click(15, 8);
       }},
      {"general page and the wheel",
       [](PtyProgram& p) {
         p.Send("1");
         Wait(p, "GENERAL CONFIG");
         for (int i = 0; i < 3; ++i) p.Send(k::kDown);
         p.Send(k::kUp);
       },
       [](PtyProgram& p) {
         p.Send("1");
         Wait(p, "GENERAL CONFIG");
         for (int i = 0; i < 3; ++i) p.SendMouse(5, true, 40, 12);
         p.SendMouse(4, true, 40, 12);
       }},
      {"a click on the bar is Enter, the right button Esc",
       [](PtyProgram& p) {
         p.Send("3");
         Wait(p, "EXTERNAL PROTOCOLS");
         p.Send(k::kDown);
         p.Send(k::kEnter);
         Wait(p, "EDIT PROTOCOL");
         p.Send(k::kEsc);
       },
       [](PtyProgram& p) {
         p.Send("3");
         Wait(p, "EXTERNAL PROTOCOLS");
         p.Click(40, 8);
         p.Click(40, 8);
         Wait(p, "EDIT PROTOCOL");
         p.SendMouse(3, true, 5, 5);
         p.SendMouse(3, false, 5, 5);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ScreenAfter(c.mouse), ScreenAfter(c.keys));
  }
}

// What the terminal is sent for a click or a wheel notch is no more than
// for the keys that reach the same screen, one by one.
TEST(MouseE2E, AClickCostsNoMoreBytesThanTheKeys) {
  struct Case {
    const char* what;
    const char* opener;
    const char* title;
    std::function<void(PtyProgram&)> mouse;
    std::string_view key;
    int times;
  } const cases[] = {
      {"colours", "4", "COLORS", [](PtyProgram& p) { p.Click(15, 8); }, k::kDown, 4},
      {"general page", "1", "GENERAL CONFIG", [](PtyProgram& p) { p.Click(40, 13); }, k::kDown, 9},
      {"general page, back up", "1", "GENERAL CONFIG",
       [](PtyProgram& p) { p.SendMouse(4, true, 40, 12); }, k::kUp, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t bytes[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
      PtyProgram p;
      StartAndCreate(p);
      p.Send(c.opener);
      Wait(p, c.title);
      ASSERT_TRUE(p.WaitStable());
      const std::size_t before = p.Output().size();
      if (run == 0) {
        c.mouse(p);
        ASSERT_TRUE(p.WaitStable());
      } else {
        for (int i = 0; i < c.times; ++i) {
          p.Send(c.key);
          ASSERT_TRUE(p.WaitStable());
        }
      }
      bytes[run] = p.Output().size() - before;
    }
    EXPECT_GT(bytes[0], 0u);
    EXPECT_LE(bytes[0], bytes[1]);
  }
}

TEST(MouseE2E, APasteTypesIntoAFieldAndIsNoKeyElsewhere) {
  PtyProgram p;
  StartAndCreate(p);
  EXPECT_EQ(LastSet(p, "2004"), 'h');
  p.Send("1");
  Wait(p, "GENERAL CONFIG");
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitUntil([&] { return p.CursorVisible(); }));
  // The line break neither ends the field nor lets "2" drive the menu.
  p.Paste("Ann\r\nLee\r2");
  Wait(p, "AnnLee2");
  ASSERT_TRUE(p.WaitStable());
  EXPECT_TRUE(p.CursorVisible()) << "still in the field";
  p.Send(k::kEnter);
  Wait(p, "SysOp`s Name  : AnnLee2");
  ASSERT_TRUE(pty::EscToMainMenu(p)) << p.Error();

  // At the save prompt a pasted "y" answers nothing: a bell, the prompt stays.
  p.Send(k::kEsc);
  Wait(p, pty::kSavePrompt);
  const int bells = p.Bells();
  p.Paste("y");
  ASSERT_TRUE(p.WaitUntil([&] { return p.Bells() == bells + 1; })) << p.Bells();
  ASSERT_TRUE(p.WaitStable());
  EXPECT_TRUE(p.HasText(pty::kSavePrompt));
  EXPECT_FALSE(p.Exited());
  p.Send("n");
  ASSERT_TRUE(p.WaitExit());
  EXPECT_EQ(p.ExitCode(), 0);
  EXPECT_EQ(LastSet(p, "2004"), 'l');
}

TEST(MouseE2E, CtrlCStepsBackAsEsc) {
  PtyProgram p;
  StartAndCreate(p);
  p.Send("4");
  Wait(p, "COLORS");
  p.Send("\x03");
  ASSERT_TRUE(p.WaitUntil([&] { return !p.HasText("COLORS"); })) << p.ScreenText();
  p.Send("\x03");
  Wait(p, pty::kSavePrompt);
  p.Send("\x03");
  ASSERT_TRUE(p.WaitUntil([&] { return !p.HasText(pty::kSavePrompt.substr(0, 12)); }))
      << p.ScreenText();
  EXPECT_FALSE(p.Exited()) << "Esc at the prompt goes back to the menu";
  EXPECT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
}

// Which terminals are asked for the mouse and paste, and that every way
// out gives the modes back.
TEST(MouseE2E, ModesOnlyWhereTheTerminalHasThemAndAlwaysGivenBack) {
  struct Case {
    const char* what;
    std::string term;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    bool mouse;
    bool meta;  // Esc-prefixed Meta asked for
  } const cases[] = {
      {"xterm", "xterm-256color", {}, {}, true, true},
      {"tmux", "tmux-256color", {}, {}, true, false},
      {"screen", "screen", {}, {}, true, false},
      {"--no-mouse", "xterm-256color", {"--no-mouse"}, {}, false, true},
      {"RERARIZE_MOUSE=0", "xterm-256color", {}, {{"RERARIZE_MOUSE", "0"}}, false, true},
      {"raw code page 437", "xterm-256color", {}, {{"RERARIZE_CHARSET", "cp437"}}, false, false},
      {"ANSI-BBS", "ansi-bbs", {}, {}, false, false},
      {"the Linux console", "linux", {}, {}, false, false},
      {"vt100", "vt100", {}, {}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyProgram p;
    Options o;
    o.term = c.term;
    o.args = c.args;
    o.env = c.env;
    StartAndCreate(p, o);
    EXPECT_EQ(p.MouseMode() != 0, c.mouse);
    EXPECT_EQ(LastSet(p, "1006"), c.mouse ? 'h' : 0);
    // Without the mouse a click is nothing at all.
    p.Click(25, 9);
    ASSERT_TRUE(p.WaitStable());
    EXPECT_EQ(p.HasText("COLORS"), c.mouse) << p.ScreenText();
    if (c.mouse) {
      ASSERT_TRUE(pty::EscToMainMenu(p)) << p.Error();
    }
    ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
    EXPECT_EQ(p.MouseMode(), 0);
    // Meta as Esc on the xterm family only, given back too.
    EXPECT_EQ(LastSet(p, "1036"), c.meta ? 'l' : 0);
    if (c.mouse) {
      EXPECT_EQ(LastSet(p, "1000"), 'l');
      EXPECT_EQ(LastSet(p, "1006"), 'l');
      EXPECT_EQ(LastSet(p, "2004"), 'l');
    }
  }
}

TEST(MouseE2E, ModesGivenBackOnSignals) {
  rlimit limit{};
  getrlimit(RLIMIT_CORE, &limit);
  limit.rlim_cur = 0;
  setrlimit(RLIMIT_CORE, &limit);
  for (int sig : {SIGTERM, SIGHUP, SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(strsignal(sig));
    PtyProgram p;
    StartAndCreate(p);
    ASSERT_NE(p.MouseMode(), 0);
    ASSERT_TRUE(pty::EndBySignal(p, sig)) << p.Error();
    EXPECT_EQ(p.TermSignal(), sig);
    EXPECT_EQ(p.MouseMode(), 0);
    EXPECT_EQ(LastSet(p, "1000"), 'l');
    EXPECT_EQ(LastSet(p, "1006"), 'l');
    EXPECT_EQ(LastSet(p, "2004"), 'l');
  }
}

// A terminal whose description names keys the built-in table lacks (as
// st sends Insert outside keypad transmit): they are read by that name.
TEST(MouseE2E, KeysTheTerminalDescriptionNames) {
  pty::CompiledTerminfo entry("rrst", "kich1=\\E[4h, kdch1=\\E[P, use=xterm-256color,");
  if (!entry.Ready()) GTEST_SKIP() << "tic could not compile a terminal description";
  PtyProgram p;
  Options o;
  o.term = "rrst";
  o.env = {{"TERMINFO", entry.Dir()}};
  StartAndCreate(p, o);
  p.Send("1");
  Wait(p, "GENERAL CONFIG");
  p.Send(k::kEnter);
  p.Send("Anne");
  Wait(p, "Anne");
  p.Send(k::kLeft);
  p.Send(k::kLeft);
  p.Send("\x1b[P");   // Delete: "Ane"
  p.Send("\x1b[4h");  // Insert: on
  p.Send("x");
  p.Send(k::kEnter);
  Wait(p, "SysOp`s Name  : Anxe");
  ASSERT_TRUE(pty::EscToMainMenu(p)) << p.Error();
  ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
}

}  // namespace
