// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal backend in a real pseudo-terminal, through the small driver
// program terminal_driver (driver/terminal_driver.cpp):
// a grid of every attribute, every CP437 glyph, a key log and a status row
// "keys=N last=K colour=C".
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "driver_session.h"
#include "support/pty/leaving.h"
#include "support/pty/pty_program.h"

namespace {

using namespace driver;

TEST(TerminalE2E, SixteenColoursExactlyAndGlyphsAsPictures) {
  PtyProgram p;
  START_DRIVER(p, DriverOptions());
  // The shade comes once the terminal's answers are in.
  ASSERT_TRUE(p.WaitStable());
  EXPECT_TRUE(p.AltScreen());
  EXPECT_TRUE(p.HasText("colour=yes"));
  struct {
    int attr, fg, bg;
    bool blink;
  } const cases[] = {
      {0x07, 7, 0, false},  {0x06, 3, 0, false},  {0x70, 0, 7, false},
      {0x0F, 15, 0, false}, {0x1E, 11, 4, false}, {0x4F, 15, 1, false},
      {0x08, 8, 0, false},  {0x9C, 9, 4, true},   {0x3A, 10, 6, false},
  };
  for (const auto& c : cases) {
    pty::CellInfo cell = AttrCell(p, c.attr);
    EXPECT_EQ(cell.glyph, "A") << c.attr;
    EXPECT_EQ(cell.fg, c.fg) << c.attr;
    EXPECT_EQ(cell.bg, c.bg) << c.attr;
    EXPECT_EQ(cell.blink, c.blink) << c.attr;
    EXPECT_FALSE(cell.bold) << c.attr;
  }
  struct {
    int code;
    const char* glyph;
  } const glyphs[] = {
      {0, " "},        {1, "\u263A"},   {7, "\u2022"},   {8, "\u25D8"},   {10, "\u25D9"},
      {13, "\u266A"},  {27, "\u2190"},  {65, "A"},       {127, "\u2302"}, {132, "\u00E4"},
      {176, "\u2591"}, {177, "\u2592"}, {196, "\u2500"}, {205, "\u2550"}, {213, "\u2552"},
      {184, "\u2555"}, {225, "\u00DF"}, {255, "\u00A0"},
  };
  for (const auto& g : glyphs) EXPECT_EQ(GlyphOf(p, g.code), g.glyph) << g.code;
  // No cell reached the terminal as a raw control byte.
  for (unsigned char b : p.Output()) {
    bool allowed = b >= 0x20 || b == '\x1b' || b == '\r' || b == '\n' || b == '\b' || b == '\t';
    EXPECT_TRUE(allowed) << "control byte " << int(b) << " in the output";
  }
}

TEST(TerminalE2E, EightColourTerminalShowsBrightAsBold) {
  PtyProgram p;
  START_DRIVER(p, DriverOptions("xterm"));
  EXPECT_TRUE(p.HasText("colour=yes"));
  pty::CellInfo yellow = AttrCell(p, 0x0E);
  EXPECT_EQ(yellow.fg, 3);
  EXPECT_EQ(yellow.bg, 0);
  EXPECT_TRUE(yellow.bold);
  pty::CellInfo white = AttrCell(p, 0x1F);
  EXPECT_EQ(white.fg, 7);
  EXPECT_EQ(white.bg, 4);
  EXPECT_TRUE(white.bold);
  pty::CellInfo grey = AttrCell(p, 0x07);
  EXPECT_EQ(grey.fg, 7);
  EXPECT_EQ(grey.bg, 0);
  EXPECT_FALSE(grey.bold);
  // Red on red: a blank on red.
  pty::CellInfo redOnRed = AttrCell(p, 0x44);
  EXPECT_EQ(redOnRed.glyph, " ");
  EXPECT_EQ(redOnRed.bg, 1);
}

TEST(TerminalE2E, MonochromeTerminal) {
  PtyProgram p;
  START_DRIVER(p, DriverOptions("vt100"));
  EXPECT_TRUE(p.HasText("colour=no"));
  EXPECT_TRUE(AttrCell(p, 0x70).reverse);
  EXPECT_TRUE(AttrCell(p, 0x0F).bold);
  EXPECT_TRUE(AttrCell(p, 0x01).underline);
  pty::CellInfo normal = AttrCell(p, 0x07);
  EXPECT_FALSE(normal.reverse || normal.bold || normal.underline);
  EXPECT_EQ(AttrCell(p, 0x00).glyph, " ");
  p.Send("\x04");
  ASSERT_TRUE(p.WaitExit());
  EXPECT_EQ(p.ExitCode(), 0);
  // Without an alternate screen the program's screen is cleared.
  EXPECT_FALSE(p.HasText("keys="));
}

// NO_COLOR set and not empty: a colour terminal gets the monochrome look
// (no colour at all) and the program its monochrome display; empty, it
// counts as unset.
TEST(TerminalE2E, NoColorGivesTheMonochromeLook) {
  struct {
    const char* value;
    bool mono;
  } const cases[] = {{"1", true}, {"yes please", true}, {"", false}};
  for (const auto& c : cases) {
    PtyProgram p;
    Options o = DriverOptions();
    o.env.push_back({"NO_COLOR", c.value});
    START_DRIVER(p, o);
    EXPECT_EQ(p.HasText("colour=no"), c.mono) << c.value;
    if (!c.mono) {
      EXPECT_EQ(AttrCell(p, 0x1E).bg, 4) << c.value;
      continue;
    }
    EXPECT_TRUE(AttrCell(p, 0x70).reverse);
    EXPECT_TRUE(AttrCell(p, 0x0F).bold);
    EXPECT_TRUE(AttrCell(p, 0x01).underline);
    for (int attr : {0x07, 0x1E, 0x4F, 0x70}) {
      EXPECT_EQ(AttrCell(p, attr).fg, -1) << attr;
      EXPECT_EQ(AttrCell(p, attr).bg, -1) << attr;
    }
  }
}

TEST(TerminalE2E, KeysArriveAsPcCodes) {
  PtyProgram p;
  START_DRIVER(p, DriverOptions());
  struct {
    const char* what;
    std::string bytes;
    const char* last;
  } const cases[] = {
      {"up", "\x1b[A", "x72"},
      {"down, application mode", "\x1bOB", "x80"},
      {"home", "\x1b[H", "x71"},
      {"home, tmux", "\x1b[1~", "x71"},
      {"end, tmux", "\x1b[4~", "x79"},
      {"ins", "\x1b[2~", "x82"},
      {"del", "\x1b[3~", "x83"},
      {"pgup", "\x1b[5~", "x73"},
      {"pgdn", "\x1b[6~", "x81"},
      {"backspace", "\x7f", "c8"},
      {"enter", "\r", "c13"},
      {"ctrl-q, no flow control", "\x11", "c17"},
      {"ctrl-s, no flow control", "\x13", "c19"},
      {"ctrl-c, no signal: Esc", "\x03", "c27"},
      {"ctrl-backslash, no signal", "\x1c", "c28"},
      {"a-umlaut", "\xc3\xa4", "c132"},
      {"sharp s", "\xc3\x9f", "c225"},
      {"alt-x", "\x1bx", "x45"},
      {"alt-c",
       "\x1b"
       "c",
       "x46"},
      {"lone esc", "\x1b", "c27"},
  };
  int n = 0;
  for (const auto& c : cases) {
    p.Send(c.bytes);
    ++n;
    std::string status = "keys=" + std::to_string(n) + " last=" + c.last;
    ASSERT_TRUE(p.WaitForText(status)) << c.what << "\n" << p.ScreenText();
  }
  // An unknown sequence is swallowed whole: only the z counts.
  p.Send("\x1b[15~");
  p.Send("z");
  ASSERT_TRUE(p.WaitForText("keys=" + std::to_string(n + 1) + " last=c122")) << p.ScreenText();
  // Esc and then a letter, typed apart: two keys, not Alt-N.
  p.Send(pty::keys::kEsc);
  p.Send("n");
  ASSERT_TRUE(p.WaitForText("keys=" + std::to_string(n + 3) + " last=c110")) << p.ScreenText();
  EXPECT_TRUE(p.HasText(std::to_string(n + 2) + ": c27"));
}

// ESCDELAY sets how long a lone Esc waits: with a second, Esc and a
// letter typed apart are still Alt-X; without a number, the short default.
TEST(TerminalE2E, EscDelayFromTheEnvironment) {
  struct {
    const char* escDelay;
    const char* afterEscX;
  } const cases[] = {{"1000", "keys=1 last=x45"}, {"soon", "keys=2 last=c120"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("ESCDELAY=") + c.escDelay);
    PtyProgram p;
    Options o = DriverOptions();
    o.env = {{"ESCDELAY", c.escDelay}};
    START_DRIVER(p, o);
    // The terminal's answers to the start-up questions must not come
    // between the Esc and the x.
    ASSERT_TRUE(p.WaitStable());
    ASSERT_TRUE(p.WaitUntil([&] { return p.InputPending() == 0; }));
    p.Send(pty::keys::kEsc);
    p.Send("x");  // the harness holds it back beyond the default delay
    ASSERT_TRUE(p.WaitForText(c.afterEscX)) << p.ScreenText();
  }
}

// Ctrl-Z suspends as the terminal's suspend key would: never a key. Here,
// in a process group of its own without a shell, the kernel discards the
// stop: the terminal is given back, taken again and drawn anew. Where
// SIGTSTP is ignored, Ctrl-Z does nothing.
TEST(TerminalE2E, CtrlZSuspendsAndIsNoKey) {
  {
    PtyProgram p;
    START_DRIVER(p, DriverOptions());
    const std::size_t before = p.Output().size();
    p.Send("\x1a");
    ASSERT_TRUE(p.WaitUntil([&] {
      std::size_t left = p.Output().find("\x1b[?1049l", before);
      return left != std::string::npos &&
             p.Output().find("keys=0 last=-", left) != std::string::npos;
    })) << "no leave and redraw";
    ASSERT_TRUE(p.WaitStable());
    EXPECT_TRUE(p.AltScreen());
    p.Send("z");
    ASSERT_TRUE(p.WaitForText("keys=1 last=c122")) << p.ScreenText();
  }
  {
    PtyProgram p;
    Options o = DriverOptions();
    o.program = "/bin/bash";
    o.args = {"-c", "trap '' TSTP; exec \"$1\"", "ignoring", DriverPath()};
    START_DRIVER(p, o);
    const std::size_t before = p.Output().size();
    p.Send("\x1a");
    p.Send("z");
    ASSERT_TRUE(p.WaitForText("keys=1 last=c122")) << p.ScreenText();
    EXPECT_EQ(p.Output().find("\x1b[?1049l", before), std::string::npos);
  }
}

// The shell left a steady bar, which the program never uses: the terminal
// says so when asked at start, and gets it back at the end.
TEST(TerminalE2E, CursorShapesAndTheTerminalsOwnAtExit) {
  PtyProgram p;
  Options o = DriverOptions();
  o.shellOutput = "\x1b[6 q";
  START_DRIVER(p, o);
  // Asked just before the first shape goes out, not before.
  EXPECT_EQ(p.Output().find("\x1bP$q q\x1b\\"), std::string::npos);
  EXPECT_FALSE(p.CursorVisible());
  p.Send("\x15");  // underline, as for overwrite
  ASSERT_TRUE(p.WaitUntil([&] { return p.CursorVisible(); }));
  ASSERT_TRUE(p.WaitForText("keys=1"));
  ASSERT_NE(p.Output().find("\x1bP$q q\x1b\\"), std::string::npos);
  EXPECT_LT(p.Output().find("\x1bP$q q\x1b\\"), p.Output().find("\x1b[3 q"));
  EXPECT_EQ(p.CursorShape(), 2);
  EXPECT_TRUE(p.CursorBlink());
  EXPECT_EQ(p.CursorColumn(), 40);
  EXPECT_EQ(p.CursorRow(), 25);
  p.Send("\x02");  // block, as for insert
  ASSERT_TRUE(p.WaitUntil([&] { return p.CursorShape() == 1; }));
  EXPECT_TRUE(p.CursorVisible());
  // Ctrl-Z: the shell's shape while stopped (here the kernel discards the
  // stop at once), the program's block again once it is back.
  const std::size_t before = p.Output().size();
  p.Send("\x1a");
  ASSERT_TRUE(p.WaitUntil([&] {
    const std::size_t left = p.Output().find("\x1b[?1049l", before);
    return left != std::string::npos && p.Output().find("\x1b[1 q", left) != std::string::npos;
  })) << "no leave and return";
  const std::size_t left = p.Output().find("\x1b[?1049l", before);
  const std::size_t back = p.Output().find("\x1b[?1049h", left);
  EXPECT_LT(p.Output().find("\x1b[6 q", left), back);
  ASSERT_TRUE(p.WaitUntil([&] { return p.CursorShape() == 1; }));
  p.Send("\x0e");  // hidden
  ASSERT_TRUE(p.WaitUntil([&] { return !p.CursorVisible(); }));
  p.Send("\x15");
  ASSERT_TRUE(p.WaitUntil([&] { return p.CursorShape() == 2; }));
  p.Send("\x04");
  ASSERT_TRUE(p.WaitExit());
  EXPECT_EQ(p.ExitCode(), 0);
  EXPECT_FALSE(p.AltScreen());
  EXPECT_TRUE(p.CursorVisible());
  EXPECT_TRUE(p.ShellModes());
  // The terminal's own shape, as it answered.
  EXPECT_GT(p.Output().rfind("\x1b[6 q"), p.Output().rfind("\x1b[3 q"));
  EXPECT_EQ(p.CursorShape(), 3);
  EXPECT_FALSE(p.CursorBlink());
}

// The question for the cursor style goes out with the first shape; an end
// that comes before its answer waits for it (the terminal answers late),
// so the terminal gets its own shape back and no answer reaches the shell.
TEST(TerminalE2E, AnEndRightAfterTheFirstShapeAwaitsTheStyle) {
  PtyProgram p;
  Options o = DriverOptions();
  o.shellOutput = "\x1b[6 q";
  o.answerDelayMs = 150;
  START_DRIVER(p, o);
  ASSERT_TRUE(p.WaitStable());
  p.Send("\x15");
  ASSERT_TRUE(p.WaitUntil([&] { return p.CursorVisible(); }));
  p.Send("\x04");
  ASSERT_TRUE(p.WaitExit());
  EXPECT_EQ(p.ExitCode(), 0);
  EXPECT_GT(p.Output().rfind("\x1b[6 q"), p.Output().rfind("\x1b[3 q"));
  EXPECT_EQ(p.CursorShape(), 3);
  EXPECT_FALSE(p.CursorBlink());
}

// What each kind of terminal is sent for the cursor shapes: DECSCUSR on
// emulators, CSI ? n c on the Linux console, always after the cursor was
// made visible (showing it resets the shape on the console). At the end
// the shape the terminal said it had (the shell left a steady underline),
// else the reset of its description, else DECSCUSR 0; the console is not
// asked.
TEST(TerminalE2E, CursorShapeSequencesPerTerminal) {
  struct {
    const char* term;
    bool answers;
    const char* underline;
    const char* block;
    const char* reset;
  } const cases[] = {
      {"xterm-256color", true, "\x1b[3 q", "\x1b[1 q", "\x1b[4 q"},
      {"xterm-256color", false, "\x1b[3 q", "\x1b[1 q", "\x1b[2 q"},
      {"tmux-256color", false, "\x1b[3 q", "\x1b[1 q", "\x1b[2 q"},
      {"screen-256color", true, "\x1b[3 q", "\x1b[1 q", "\x1b[0 q"},
      {"linux", true, "\x1b[?2c", "\x1b[?6c", "\x1b[?0c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.term) + (c.answers ? "" : ", no answers"));
    PtyProgram p;
    Options o = DriverOptions(c.term);
    o.shellOutput = "\x1b[4 q";
    if (!c.answers) o.answerDelayMs = pty::kNeverAnswer;
    START_DRIVER(p, o);
    std::size_t mark = p.Output().size();
    p.Send("\x15");
    ASSERT_TRUE(p.WaitForText("keys=1")) << c.term;
    ASSERT_TRUE(p.WaitStable());
    EXPECT_EQ(p.Output().find("\x1bP$q q\x1b\\", mark) != std::string::npos,
              std::string(c.term).starts_with("xterm") || std::string(c.term).starts_with("tmux"));
    std::string shown = p.Output().substr(mark);
    std::size_t visible = shown.find("\x1b[?25h");
    ASSERT_NE(visible, std::string::npos) << c.term;
    EXPECT_NE(shown.find(c.underline, visible), std::string::npos) << c.term;
    mark = p.Output().size();
    p.Send("\x02");
    ASSERT_TRUE(p.WaitForText("keys=2")) << c.term;
    ASSERT_TRUE(p.WaitStable());
    EXPECT_NE(p.Output().find(c.block, mark), std::string::npos) << c.term;
    mark = p.Output().size();
    p.Send("\x04");
    ASSERT_TRUE(p.WaitExit()) << c.term;
    EXPECT_NE(p.Output().find(c.reset, mark), std::string::npos) << c.term;
    if (c.answers && std::string(c.term).starts_with("xterm")) {
      EXPECT_EQ(p.CursorShape(), 2);
      EXPECT_FALSE(p.CursorBlink());
    }
  }
}

TEST(TerminalE2E, BellRings) {
  PtyProgram p;
  START_DRIVER(p, DriverOptions());
  p.Send("\x07");
  ASSERT_TRUE(p.WaitUntil([&] { return p.Bells() == 1; }));
}

TEST(TerminalE2E, SmallTerminalShowsNoticeAndHoldsKeys) {
  PtyProgram p;
  START_DRIVER(p, DriverOptions());
  p.Resize(60, 20);
  ASSERT_TRUE(p.WaitForText("(now 60 x 20)")) << p.ScreenText();
  EXPECT_TRUE(p.HasText("RERARIZE needs a terminal of at least 80 x 25"));
  EXPECT_FALSE(p.CursorVisible());
  // Typed while the program cannot be seen: not delivered.
  p.Send("ab\x1b[A");
  ASSERT_TRUE(p.WaitStable());
  p.Resize(80, 24);
  ASSERT_TRUE(p.WaitForText("(now 80 x 24)")) << p.ScreenText();
  p.Resize(80, 25);
  ASSERT_TRUE(p.WaitForText("keys=0 last=-")) << p.ScreenText();
  EXPECT_FALSE(p.HasText("needs a terminal"));
  EXPECT_EQ(AttrCell(p, 0x1E).fg, 11);
  p.Send("z");
  ASSERT_TRUE(p.WaitForText("keys=1 last=c122")) << p.ScreenText();
}

// A multiplexer signals a change of size on attach when there is none:
// nothing changed, so nothing is sent; a real change repaints.
TEST(TerminalE2E, ASizeSignalAtTheSameSizeSendsNothing) {
  PtyProgram p;
  START_DRIVER(p, DriverOptions());
  ASSERT_TRUE(p.WaitStable());
  std::size_t mark = p.Output().size();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(kill(p.Pid(), SIGWINCH), 0);
  p.Send("z");
  ASSERT_TRUE(p.WaitForText("keys=1 last=c122")) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
  const std::string after = p.Output().substr(mark);
  EXPECT_EQ(after.find("\x1b[2J"), std::string::npos) << after;
  EXPECT_LT(after.size(), 64u) << after;
  mark = p.Output().size();
  p.Resize(81, 25);
  ASSERT_TRUE(p.WaitStable());
  EXPECT_NE(p.Output().find("\x1b[2J", mark), std::string::npos);
  EXPECT_TRUE(p.HasText("keys=1 last=c122"));
}

TEST(TerminalE2E, LargerTerminalShowsTheScreenAtTheTopLeft) {
  PtyProgram p;
  START_DRIVER(p, DriverOptions());
  p.Resize(100, 30);
  ASSERT_TRUE(p.WaitStable());
  ASSERT_TRUE(p.WaitForText("keys=0 last=-"));
  EXPECT_EQ(p.RowText(25).substr(0, 13), "keys=0 last=-");
  EXPECT_EQ(AttrCell(p, 0x1E).glyph, "A");
  EXPECT_EQ(AttrCell(p, 0x1E).bg, 4);
  for (int row : {1, 25, 26, 30}) {
    for (int column : {81, 100}) EXPECT_EQ(p.Cell(column, row).glyph, " ") << column << "," << row;
  }
  for (int column : {1, 50, 100}) EXPECT_EQ(p.Cell(column, 28).glyph, " ");
  p.Send("z");
  ASSERT_TRUE(p.WaitForText("keys=1 last=c122"));
}

TEST(TerminalE2E, EndingSignalsRestoreTheTerminal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    PtyProgram p;
    START_DRIVER(p, DriverOptions());
    p.Send("\x15");  // a visible underline cursor, to be given back
    ASSERT_TRUE(p.WaitUntil([&] { return p.CursorVisible() && p.CursorShape() == 2; }));
    ASSERT_TRUE(p.AltScreen());
    ASSERT_TRUE(pty::EndBySignal(p, sig)) << sig << p.Error();
    EXPECT_EQ(p.TermSignal(), sig);
    EXPECT_FALSE(p.AltScreen()) << sig;
    EXPECT_TRUE(p.CursorVisible()) << sig;
    EXPECT_EQ(p.CursorShape(), 1) << sig;
    // Attributes reset after the last drawing.
    EXPECT_NE(p.Output().rfind("\x1b[m"), std::string::npos) << sig;
  }
}

// A handler that someone else put on a signal while the terminal was ours
// is left in place when the terminal is given back.
TEST(TerminalE2E, AHandlerInstalledMeanwhileIsKeptAtTheEnd) {
  PtyProgram p;
  START_DRIVER(p, DriverOptions());
  p.Send("\x06");
  ASSERT_TRUE(p.WaitForText("keys=1 last=c6")) << p.ScreenText();
  p.Send("\x04");
  ASSERT_TRUE(p.WaitExit()) << p.ScreenText();
  EXPECT_EQ(p.ExitCode(), 0);
  EXPECT_FALSE(p.AltScreen());
}

TEST(TerminalE2E, StopAndContinueSetTheTerminalUpAgain) {
  PtyProgram p;
  START_DRIVER(p, DriverOptions());
  std::size_t before = p.Output().size();
  p.Kill(SIGTSTP);
  // The terminal is given back (alternate screen left) and taken again.
  ASSERT_TRUE(p.WaitUntil([&] {
    std::size_t left = p.Output().find("\x1b[?1049l", before);
    return left != std::string::npos && p.Output().find("\x1b[?1049h", left) != std::string::npos;
  })) << "no leave and re-enter";
  ASSERT_TRUE(p.WaitStable());
  EXPECT_TRUE(p.AltScreen());
  before = p.Output().size();
  p.Kill(SIGCONT);
  // Continued: everything drawn again.
  ASSERT_TRUE(p.WaitUntil([&] { return p.Output().size() > before + 1000; }));
  ASSERT_TRUE(p.WaitStable());
  EXPECT_EQ(AttrCell(p, 0x1E).fg, 11);
  EXPECT_TRUE(p.HasText("keys=0 last=-"));
  p.Send("z");
  ASSERT_TRUE(p.WaitForText("keys=1 last=c122"));
}

TEST(TerminalE2E, OnlyChangedCellsAreSent) {
  PtyProgram p;
  START_DRIVER(p, DriverOptions());
  std::size_t before = p.Output().size();
  p.Send("z");
  ASSERT_TRUE(p.WaitForText("keys=1 last=c122"));
  ASSERT_TRUE(p.WaitStable());
  // One key changes the status row and the four log rows: far less than
  // the 2000 cells of a full repaint.
  EXPECT_LT(p.Output().size() - before, 400u);
}

}  // namespace
