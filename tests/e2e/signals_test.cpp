// SPDX-License-Identifier: GPL-3.0-or-later
// The built rerarize under signals and terminal sizes: ending signals give
// the terminal back and write nothing; a stop under a shell's job control
// and the continue redraw the screen; a resize keeps a line edit going;
// small, exact and large terminals.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/dir_snapshot.h"
#include "support/pty/leaving.h"
#include "support/pty/pty_program.h"

namespace {

using pty::Options;
using pty::PtyProgram;
namespace k = pty::keys;

const char kNoConfig[] = "No TOLVER.CFG found ! PRESS <SPACE> TO CREATE A NEW ONE !";

// Everything the terminal shows: cells, cursor.
struct Snapshot {
  std::vector<pty::CellInfo> cells;
  int columns = 0;
  int rows = 0;
  bool cursorVisible = false;
  int cursorShape = 0;
  int cursorColumn = 0;
  int cursorRow = 0;
};

Snapshot Take(const PtyProgram& p, int columns = 80, int rows = 25) {
  Snapshot s;
  s.columns = columns;
  s.rows = rows;
  for (int row = 1; row <= rows; ++row)
    for (int column = 1; column <= columns; ++column) s.cells.push_back(p.Cell(column, row));
  s.cursorVisible = p.CursorVisible();
  s.cursorShape = p.CursorShape();
  s.cursorColumn = p.CursorColumn();
  s.cursorRow = p.CursorRow();
  return s;
}

// "" when the terminal's top-left 80 x 25 shows exactly what s holds;
// otherwise the first difference.
std::string Difference(const Snapshot& s, const PtyProgram& p) {
  for (int row = 1; row <= s.rows; ++row) {
    for (int column = 1; column <= s.columns; ++column) {
      const pty::CellInfo& want =
          s.cells[static_cast<std::size_t>((row - 1) * s.columns + column - 1)];
      const pty::CellInfo got = p.Cell(column, row);
      if (got.glyph != want.glyph || got.fg != want.fg || got.bg != want.bg ||
          got.bold != want.bold || got.blink != want.blink || got.reverse != want.reverse ||
          got.underline != want.underline) {
        return "cell " + std::to_string(column) + "," + std::to_string(row) + ": '" + got.glyph +
               "' " + std::to_string(got.fg) + "/" + std::to_string(got.bg) + ", want '" +
               want.glyph + "' " + std::to_string(want.fg) + "/" + std::to_string(want.bg);
      }
    }
  }
  if (p.CursorVisible() != s.cursorVisible) return "cursor visibility";
  if (s.cursorVisible && (p.CursorShape() != s.cursorShape || p.CursorColumn() != s.cursorColumn ||
                          p.CursorRow() != s.cursorRow)) {
    return "cursor at " + std::to_string(p.CursorColumn()) + "," + std::to_string(p.CursorRow()) +
           " shape " + std::to_string(p.CursorShape());
  }
  return "";
}

// Waits until the terminal shows s again.
bool WaitForSnapshot(PtyProgram& p, const Snapshot& s, int timeoutMs = 5000) {
  return p.WaitUntil([&] { return Difference(s, p).empty(); }, timeoutMs) && p.WaitStable() &&
         Difference(s, p).empty();
}

// The terminal's pen as the shell expects it: default colours, no
// attributes.
bool PenReset(const PtyProgram& p) {
  const pty::CellInfo pen = p.Pen();
  return pen.fg == -1 && pen.bg == -1 && !pen.bold && !pen.underline && !pen.blink && !pen.reverse;
}

// The length in bytes of the first 80 cells of a row as RowText gives it.
std::size_t RowBytesOf80(const PtyProgram& p, int row) {
  std::size_t n = 0;
  for (int column = 1; column <= 80; ++column) n += p.Cell(column, row).glyph.size();
  return n;
}

void StartAndCreate(PtyProgram& p, Options o = Options()) {
  ASSERT_TRUE(p.Start(o)) << p.Error();
  ASSERT_TRUE(p.WaitForText(kNoConfig)) << p.ScreenText();
  p.Send(" ");
  ASSERT_TRUE(p.WaitForText("[1] General Config")) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
}

// From the main menu: a new language file TOLVER01.LNG ("Test") of the
// program's own making, open in the entry editor.
void CreateLanguageFile01(PtyProgram& p) {
  p.Send("2");
  ASSERT_TRUE(p.WaitForText("New LNG-File")) << p.ScreenText();
  p.Send("n");
  ASSERT_TRUE(p.WaitForText("CREATE NEW FILE")) << p.ScreenText();
  p.Send("01");
  p.Send(k::kEnter);
  p.Send("Test");
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitForText("Editing LNG-File: TOLVER01.LNG")) << p.ScreenText();
}

// --- Ending signals -----------------------------------------------------------

enum class Where { kMenuAfterEdits, kEditingAField, kEntryEditor, kSavePrompt, kTooSmall };

const char* Name(Where w) {
  switch (w) {
    case Where::kMenuAfterEdits: return "main menu after edits";
    case Where::kEditingAField: return "in a line edit";
    case Where::kEntryEditor: return "entry editor after edits";
    case Where::kSavePrompt: return "save prompt";
    case Where::kTooSmall: return "terminal too small";
  }
  return "";
}

// Changes the sysop's name in memory: the general page, Enter, typed text,
// Enter.
void EditSysOpName(PtyProgram& p, bool finish) {
  p.Send("1");
  ASSERT_TRUE(p.WaitForText("GENERAL CONFIG")) << p.ScreenText();
  p.Send(k::kEnter);
  p.Send("Ann Lee");
  ASSERT_TRUE(p.WaitForText("Ann Lee")) << p.ScreenText();
  if (!finish) return;
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitForText("SysOp`s Name  : Ann Lee")) << p.ScreenText();
  ASSERT_TRUE(p.WaitUntil([&] { return !p.CursorVisible(); }));
}

// Brings the program to w; files are on disk by then.
void GoTo(PtyProgram& p, Where w) {
  switch (w) {
    case Where::kMenuAfterEdits:
    case Where::kSavePrompt:
      EditSysOpName(p, true);
      ASSERT_TRUE(pty::EscToMainMenu(p)) << p.Error();
      if (w == Where::kSavePrompt) {
        p.Send(k::kEsc);
        ASSERT_TRUE(p.WaitForText("SAVE CHANGES (Y/n)")) << p.ScreenText();
      }
      break;
    case Where::kEditingAField:
      EditSysOpName(p, false);
      ASSERT_TRUE(p.CursorVisible());
      // A block cursor, to be given back: the underline of overwrite goes
      // (a terminal without cursor shapes keeps the shell's).
      p.Send(k::kIns);
      ASSERT_TRUE(p.WaitUntil([&] { return p.CursorShape() != 2; }));
      break;
    case Where::kEntryEditor:
      p.Send("2");
      ASSERT_TRUE(p.WaitForText("TOLVER01.LNG")) << p.ScreenText();
      p.Send(k::kEnter);
      ASSERT_TRUE(p.WaitForText("Editing LNG-File:")) << p.ScreenText();
      p.Send(k::kEnter);
      p.Send(k::kBackspace);
      p.Send("!");
      p.Send(k::kEnter);
      ASSERT_TRUE(p.WaitForText("[^W^]rit!")) << p.ScreenText();
      break;
    case Where::kTooSmall:
      EditSysOpName(p, true);
      p.Resize(60, 20);
      ASSERT_TRUE(p.WaitForText("(now 60 x 20)")) << p.ScreenText();
      break;
  }
  ASSERT_TRUE(p.WaitStable());
}

// The cursor the shell left on the terminal, a steady bar, which the
// program never sends itself: the terminal answers the question at start
// with it, and it must be back at the end.
constexpr char kShellCursor[] = "\x1b[6 q";

void ExpectShellCursor(const PtyProgram& p) {
  EXPECT_EQ(p.CursorShape(), 3);
  EXPECT_FALSE(p.CursorBlink());
}

// SIGTERM, SIGHUP and SIGINT wherever the program stands: it ends by the
// signal, the terminal is as the shell left it, and no file is written or
// left behind.
TEST(SignalsE2E, EndingSignalsRestoreTheTerminalAndWriteNothing) {
  struct Case {
    int sig;
    Where where;
    const char* term;
  };
  std::vector<Case> cases;
  for (int sig : {SIGTERM, SIGHUP, SIGINT})
    for (Where w : {Where::kMenuAfterEdits, Where::kEditingAField, Where::kEntryEditor})
      cases.push_back({sig, w, "xterm-256color"});
  cases.push_back({SIGTERM, Where::kSavePrompt, "xterm-256color"});
  cases.push_back({SIGHUP, Where::kTooSmall, "xterm-256color"});
  // A terminal without an alternate screen: the program's screen is cleared.
  cases.push_back({SIGHUP, Where::kEditingAField, "vt100"});

  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.sig)) + ", " + Name(c.where) + ", " + c.term);
    PtyProgram p;
    Options o;
    o.term = c.term;
    o.shellOutput = kShellCursor;
    StartAndCreate(p, o);
    if (c.where == Where::kEntryEditor) {
      // A language file of the program's own making, from a first run.
      ASSERT_NO_FATAL_FAILURE(CreateLanguageFile01(p));
      p.Send(k::kEsc);
      ASSERT_TRUE(p.WaitForText("SAVE CHANGES (Y/n)")) << p.ScreenText();
      p.Send("n");
      ASSERT_TRUE(p.WaitForText("New LNG-File")) << p.ScreenText();
      ASSERT_TRUE(pty::EscToMainMenu(p)) << p.Error();
      ASSERT_TRUE(p.WaitStable());
    }
    const support::DirSnapshot before = support::SnapshotDir(p.Dir());
    ASSERT_EQ(before.count("TOLVER.CFG"), 1u);
    GoTo(p, c.where);
    if (HasFatalFailure()) return;

    ASSERT_TRUE(pty::EndBySignal(p, c.sig)) << p.Error();
    EXPECT_EQ(p.TermSignal(), c.sig);
    EXPECT_FALSE(p.AltScreen());
    EXPECT_TRUE(p.CursorVisible());
    ExpectShellCursor(p);
    EXPECT_TRUE(PenReset(p));
    EXPECT_TRUE(p.ShellModes());
    EXPECT_FALSE(p.HasText("▒")) << p.ScreenText();
    if (c.where == Where::kEditingAField && std::string(c.term) == "vt100") {
      // A terminal whose description has no cursor shapes is sent none.
      EXPECT_EQ(p.Output().find("\x1b[1 q"), std::string::npos);
      EXPECT_EQ(p.Output().find(kShellCursor), std::string::npos);
    } else if (c.where == Where::kEditingAField) {
      // The block cursor was the program's: the terminal's own is back.
      EXPECT_GT(p.Output().rfind(kShellCursor), p.Output().rfind("\x1b[1 q"));
    }
    EXPECT_TRUE(support::SnapshotDir(p.Dir()) == before) << "files changed or left behind";
  }
}

// The checks of a terminal given back to the shell after an end by sig in
// a line edit with the block cursor.
void ExpectGivenBack(const PtyProgram& p, int sig, bool altScreen) {
  EXPECT_EQ(p.TermSignal(), sig);
  EXPECT_FALSE(p.AltScreen());
  EXPECT_TRUE(p.CursorVisible());
  EXPECT_TRUE(PenReset(p));
  EXPECT_TRUE(p.ShellModes());
  if (!altScreen) {
    EXPECT_FALSE(p.HasText("GENERAL CONFIG")) << p.ScreenText();
  }
  // The block cursor was the program's: the terminal's own is back (a
  // terminal whose description has no cursor shapes is sent none).
  ExpectShellCursor(p);
  if (!altScreen) {
    EXPECT_EQ(p.Output().find("\x1b[1 q"), std::string::npos);
    EXPECT_EQ(p.Output().find(kShellCursor), std::string::npos);
    return;
  }
  EXPECT_GT(p.Output().rfind(kShellCursor), p.Output().rfind("\x1b[1 q"));
}

// The crash tests would leave core dumps in the door directory.
void NoCoreDumps() {
  rlimit limit{};
  getrlimit(RLIMIT_CORE, &limit);
  limit.rlim_cur = 0;
  setrlimit(RLIMIT_CORE, &limit);
}

// A crash, however it comes: the terminal is given back, the program dies
// by the signal and writes nothing.
TEST(SignalsE2E, CrashSignalsGiveTheTerminalBack) {
  NoCoreDumps();
  struct Case {
    int sig;
    const char* term;
  } const cases[] = {{SIGSEGV, "xterm-256color"}, {SIGBUS, "xterm-256color"},
                     {SIGFPE, "xterm-256color"},  {SIGILL, "xterm-256color"},
                     {SIGABRT, "xterm-256color"}, {SIGSEGV, "vt100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.sig)) + ", " + c.term);
    PtyProgram p;
    Options o;
    o.term = c.term;
    o.shellOutput = kShellCursor;
    StartAndCreate(p, o);
    const support::DirSnapshot before = support::SnapshotDir(p.Dir());
    GoTo(p, Where::kEditingAField);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pty::EndBySignal(p, c.sig)) << p.Error();
    ExpectGivenBack(p, c.sig, std::string(c.term) != "vt100");
    EXPECT_TRUE(support::SnapshotDir(p.Dir()) == before) << "files changed or left behind";
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define RERARIZE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RERARIZE_ASAN 1
#endif
#endif

// Out of memory in the middle of a line edit: the exception nobody
// catches ends the program with an abort, and the runtime's message
// stands on the shell's screen, after the terminal was given back.
TEST(SignalsE2E, AnUncaughtExceptionGivesTheTerminalBack) {
#ifdef RERARIZE_ASAN
  GTEST_SKIP() << "the sanitizer's allocator does not go through malloc";
#endif
  if (std::getenv("RERARIZE_E2E_MEMCHECK") != nullptr) {
    GTEST_SKIP() << "memcheck's operator new does not go through malloc";
  }
  NoCoreDumps();
  PtyProgram p;
  Options o;
  o.env = {{"LD_PRELOAD", pty::BuiltProgram("failing.so")}};
  o.shellOutput = kShellCursor;
  StartAndCreate(p, o);
  const support::DirSnapshot before = support::SnapshotDir(p.Dir());
  GoTo(p, Where::kEditingAField);
  if (HasFatalFailure()) return;
  p.Kill(SIGUSR1);  // from now on every malloc fails
  p.Send("x");
  ASSERT_TRUE(p.WaitExit()) << p.ScreenText();
  ExpectGivenBack(p, SIGABRT, true);
  EXPECT_TRUE(p.HasText("std::bad_alloc")) << p.ScreenText();
  EXPECT_TRUE(support::SnapshotDir(p.Dir()) == before) << "files changed or left behind";
}

// A write to the terminal that fails for good: the screen it should have
// changed is unknown, so the next one is drawn whole. The failed write
// would have moved the bar from the first item to the second; the next
// moves it on to the third, and the first shows no bar.
TEST(SignalsE2E, AfterAFailedWriteTheWholeScreenIsDrawn) {
#ifdef RERARIZE_ASAN
  GTEST_SKIP() << "the sanitizer's runtime must come first among the libraries";
#endif
  PtyProgram p;
  Options o;
  o.env = {{"LD_PRELOAD", pty::BuiltProgram("failing.so")}};
  StartAndCreate(p, o);
  p.Send("1");
  ASSERT_TRUE(p.WaitForText("GENERAL CONFIG")) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
  ASSERT_EQ(p.Cell(3, 4).bg, 7);
  p.Kill(SIGUSR2);  // the next write fails
  p.Send(k::kDown);
  ASSERT_TRUE(p.WaitStable());
  p.Send(k::kDown);
  ASSERT_TRUE(p.WaitUntil([&] { return p.Cell(3, 6).bg == 7; })) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
  EXPECT_NE(p.Cell(3, 4).bg, 7);
  EXPECT_NE(p.Cell(3, 5).bg, 7);
  EXPECT_TRUE(p.HasText("SysOp`s Name  : ")) << p.ScreenText();
}

// Started with the ending signals ignored (nohup, a job in the background
// of a shell without job control): they stay ignored, and the program
// goes on and ends as usual.
TEST(SignalsE2E, SignalsIgnoredAtStartStayIgnored) {
  PtyProgram p;
  Options o;
  o.program = "/bin/bash";
  o.args = {"-c", "trap '' HUP INT QUIT TERM; exec \"$1\"", "nohup", pty::ProgramPath()};
  StartAndCreate(p, o);
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) p.Kill(sig);
  p.Send("1");
  ASSERT_TRUE(p.WaitForText("GENERAL CONFIG")) << p.ScreenText();
  ASSERT_TRUE(pty::EscToMainMenu(p)) << p.Error();
  ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
  EXPECT_EQ(p.ExitCode(), 0);
  EXPECT_FALSE(p.AltScreen());
  EXPECT_TRUE(p.ShellModes());
}

// A terminal left in non-blocking mode by another program, and a reader
// that stops reading while the program moves the entry editor's bar down
// and up again through scrolling rows: once it reads again, every byte
// arrives and the screen is complete.
TEST(SignalsE2E, ANonBlockingTerminalGetsEveryByte) {
  PtyProgram p;
  Options o;
  o.nonBlocking = true;
  StartAndCreate(p, o);
  ASSERT_NO_FATAL_FAILURE(CreateLanguageFile01(p));
  ASSERT_TRUE(p.WaitStable());
  const Snapshot before = Take(p);
  std::string keys;
  for (int i = 0; i < 150; ++i) keys += k::kDown;
  for (int i = 0; i < 150; ++i) keys += k::kUp;
  p.Send(keys);
  poll(nullptr, 0, 500);  // not reading meanwhile
  EXPECT_TRUE(WaitForSnapshot(p, before, 20000)) << Difference(before, p) << "\n" << p.ScreenText();
}

// --- Stop and continue ------------------------------------------------------------

// The pid of the one child of a process, 0 while there is none.
pid_t ChildOf(pid_t parent) {
  std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                   "/children");
  pid_t child = 0;
  in >> child;
  return child;
}

// The state letter of a process (R, S, T ...), '?' when it is gone.
char ProcessState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

// rerarize as a job of a shell with job control, as a sysop starts it: a
// stop really stops it, and the shell brings it back with fg once a line
// is typed at its prompt.
Options UnderAShell() {
  Options o;
  o.program = "/bin/bash";
  o.args = {"-c",
            "set -m; \"$1\"; rc=$?; while [ $rc -eq 148 ]; do read -r _; fg; rc=$?; done; exit $rc",
            "job", pty::ProgramPath()};
  return o;
}

// SIGTSTP, or Ctrl-Z typed, in the main menu and in a line edit: the
// program stops with the terminal given back, and after fg (SIGCONT) the
// screen, the cursor and the edit are as they were.
TEST(SignalsE2E, StopAndContinueUnderAShellRedrawTheScreen) {
  for (bool typed : {false, true})
    for (bool editing : {false, true}) {
      SCOPED_TRACE(std::string(typed ? "Ctrl-Z" : "SIGTSTP") +
                   (editing ? " in a line edit" : " in the main menu"));
      PtyProgram p;
      StartAndCreate(p, UnderAShell());
      const std::vector<unsigned char> created = p.ReadFile("TOLVER.CFG");
      if (editing) {
        EditSysOpName(p, false);
        ASSERT_TRUE(p.WaitStable());
      }
      const Snapshot before = Take(p);
      pid_t program = 0;
      ASSERT_TRUE(p.WaitUntil([&] { return (program = ChildOf(p.Pid())) > 0; }));

      if (typed) {
        p.Send("\x1a");
      } else {
        kill(program, SIGTSTP);
      }
      ASSERT_TRUE(p.WaitUntil([&] { return ProcessState(program) == 'T'; }))
          << ProcessState(program);
      ASSERT_TRUE(p.WaitForText("Stopped")) << p.ScreenText();
      EXPECT_FALSE(p.AltScreen());
      EXPECT_TRUE(p.CursorVisible());
      EXPECT_TRUE(p.ShellModes());
      EXPECT_TRUE(PenReset(p));
      EXPECT_EQ(p.MouseMode(), 0) << "the shell gets the mouse back";

      p.Send("\r");
      EXPECT_TRUE(WaitForSnapshot(p, before)) << Difference(before, p) << "\n" << p.ScreenText();
      EXPECT_TRUE(p.AltScreen());
      EXPECT_NE(p.MouseMode(), 0);
      EXPECT_NE(ProcessState(program), 'T');

      // The program goes on where it stood.
      if (editing) {
        p.Send(" Jr");
        p.Send(k::kEnter);
        ASSERT_TRUE(p.WaitForText("SysOp`s Name  : Ann Lee Jr")) << p.ScreenText();
        p.Send(k::kEsc);
      }
      ASSERT_TRUE(p.WaitForText("[1] General Config")) << p.ScreenText();
      ASSERT_TRUE(pty::QuitAtSavePrompt(p, "y")) << p.Error();
      EXPECT_EQ(p.ExitCode(), 0);
      std::vector<unsigned char> want = created;
      if (editing) {
        const std::string name =
            "\x0a"
            "Ann Lee Jr";  // sysOpName at 846
        std::copy(name.begin(), name.end(), want.begin() + 846);
      }
      EXPECT_TRUE(p.ReadFile("TOLVER.CFG") == want);
    }
}

// SIGSTOP cannot be caught; after SIGCONT the program draws everything
// again, so whatever the shell wrote meanwhile is gone.
TEST(SignalsE2E, ContinueAfterAStopFromOutsideRedraws) {
  PtyProgram p;
  StartAndCreate(p);
  p.Send("1");
  ASSERT_TRUE(p.WaitForText("GENERAL CONFIG")) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
  const Snapshot before = Take(p);
  p.Kill(SIGSTOP);
  ASSERT_TRUE(p.WaitUntil([&] { return ProcessState(p.Pid()) == 'T'; }));
  p.Scribble("\x1b[H\x1b[2J$ ls\r\nTOLVER.CFG\r\n$ ");
  ASSERT_FALSE(p.HasText("GENERAL CONFIG"));
  p.Kill(SIGCONT);
  EXPECT_TRUE(WaitForSnapshot(p, before)) << Difference(before, p) << "\n" << p.ScreenText();
  p.Send(k::kDown);
  ASSERT_TRUE(p.WaitUntil([&] { return p.Cell(3, 5).bg == 7; })) << p.ScreenText();
}

// --- Sizes ------------------------------------------------------------------------

// A resize in the middle of a line edit: the edit goes on with what was
// typed, the screen is drawn again exactly, and keys typed while the
// terminal was too small do nothing.
TEST(SignalsE2E, ResizeDuringALineEditKeepsTheEdit) {
  struct {
    int columns, rows;
  } const sizes[] = {{132, 50}, {100, 30}, {79, 25}, {80, 24}, {40, 10}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
    const bool small = size.columns < 80 || size.rows < 25;
    PtyProgram p;
    StartAndCreate(p);
    const std::vector<unsigned char> created = p.ReadFile("TOLVER.CFG");
    p.Send("1");
    ASSERT_TRUE(p.WaitForText("GENERAL CONFIG")) << p.ScreenText();
    p.Send(k::kEnter);
    p.Send("Ann");
    ASSERT_TRUE(p.WaitForText("SysOp`s Name  : Ann")) << p.ScreenText();
    ASSERT_TRUE(p.WaitStable());
    const Snapshot before = Take(p);

    p.Resize(size.columns, size.rows);
    if (small) {
      const std::string now =
          "(now " + std::to_string(size.columns) + " x " + std::to_string(size.rows) + ")";
      ASSERT_TRUE(p.WaitForText(now)) << p.ScreenText();
      EXPECT_FALSE(p.CursorVisible());
      p.Send("xyz");
      p.Send(k::kEnter);
      ASSERT_TRUE(p.WaitStable());
      p.Resize(80, 25);
    }
    EXPECT_TRUE(WaitForSnapshot(p, before)) << Difference(before, p) << "\n" << p.ScreenText();
    for (int row = 1; row <= size.rows; ++row) {
      for (int column = 81; column <= size.columns; ++column) {
        ASSERT_EQ(p.Cell(column, row).glyph, " ") << column << "," << row;
      }
    }
    for (int row = 26; row <= size.rows; ++row) {
      ASSERT_EQ(p.RowText(row), std::string(static_cast<std::size_t>(size.columns), ' ')) << row;
    }

    p.Send(" Lee");
    p.Send(k::kEnter);
    ASSERT_TRUE(p.WaitForText("SysOp`s Name  : Ann Lee ")) << p.ScreenText();
    ASSERT_TRUE(pty::EscToMainMenu(p)) << p.Error();
    ASSERT_TRUE(pty::QuitAtSavePrompt(p, "y")) << p.Error();
    std::vector<unsigned char> want = created;
    const std::string name =
        "\x07"
        "Ann Lee";  // sysOpName at 846
    std::copy(name.begin(), name.end(), want.begin() + 846);
    EXPECT_TRUE(p.ReadFile("TOLVER.CFG") == want);
  }
}

// Shrunk while the main menu shows: the notice stands on a cleared
// screen, with nothing of the menu or the desktop left on any row; also
// inside tmux, which keeps what a program leaves of its rows (run there
// where tmux is installed).
TEST(SignalsE2E, TheTooSmallNoticeStandsOnAClearedScreen) {
  const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                       ("rerarize-tmux-" + std::to_string(getpid()) + ".conf");
  std::ofstream(config) << "set -g status off\n";
  const std::string socket = "rerarize-e2e-" + std::to_string(getpid());
  // The tmux server outlives its client: it goes at the end in any case.
  struct Cleanup {
    std::string command;
    std::filesystem::path config;
    ~Cleanup() {
      if (std::system(command.c_str()) != 0) {
      }
      std::error_code ec;
      std::filesystem::remove(config, ec);
    }
  } cleanup{"tmux -L " + socket + " kill-server 2>/dev/null", config};
  for (bool inTmux : {false, true}) {
    SCOPED_TRACE(inTmux ? "in tmux" : "directly");
    if (inTmux && access("/usr/bin/tmux", X_OK) != 0) continue;
    PtyProgram p;
    Options o;
    if (inTmux) {
      o.program = "/usr/bin/tmux";
      o.args = {"-L",          socket,
                "-f",          config.string(),
                "new-session", "TERM=tmux-256color " + pty::ProgramPath()};
    }
    StartAndCreate(p, o);
    p.Resize(70, 20);
    ASSERT_TRUE(p.WaitForText("(now 70 x 20)")) << p.ScreenText();
    ASSERT_TRUE(p.WaitStable());
    std::vector<std::string> shown;
    for (int row = 1; row <= 20; ++row) {
      const std::string text = p.RowText(row);
      const std::size_t first = text.find_first_not_of(' ');
      if (first != std::string::npos)
        shown.push_back(text.substr(first, text.find_last_not_of(' ') - first + 1));
    }
    const std::vector<std::string> notice = {
        "RERARIZE needs a terminal of at least 80 x 25 (now 70 x 20).",
        "Please make the window larger."};
    EXPECT_EQ(shown, notice) << p.ScreenText();
  }
}

// Started on a terminal one column or one row short: the notice, and keys
// do nothing (Space would create the configuration); once the terminal is
// 80 x 25 the program shows its prompt and takes keys.
TEST(SignalsE2E, TooSmallAtStartShowsTheNoticeAndHoldsKeys) {
  struct {
    int columns, rows;
  } const sizes[] = {{79, 24}, {79, 25}, {80, 24}};
  for (const auto& size : sizes) {
    const std::string now =
        "(now " + std::to_string(size.columns) + " x " + std::to_string(size.rows) + ")";
    SCOPED_TRACE(now);
    PtyProgram p;
    Options o;
    o.columns = size.columns;
    o.rows = size.rows;
    ASSERT_TRUE(p.Start(o)) << p.Error();
    ASSERT_TRUE(p.WaitForText(now)) << p.ScreenText();
    EXPECT_TRUE(p.HasText("RERARIZE needs a terminal of at least 80 x 25"));
    EXPECT_FALSE(p.HasText("TOLVER.CFG")) << p.ScreenText();
    EXPECT_FALSE(p.CursorVisible());
    p.Send(" ");
    ASSERT_TRUE(p.WaitStable());
    EXPECT_FALSE(p.FileExists("TOLVER.CFG"));
    p.Resize(80, 25);
    ASSERT_TRUE(p.WaitForText(kNoConfig)) << p.ScreenText();
    EXPECT_FALSE(p.HasText("needs a terminal"));
    EXPECT_FALSE(p.FileExists("TOLVER.CFG"));
    p.Send(" ");
    ASSERT_TRUE(p.WaitForText("[1] General Config")) << p.ScreenText();
    EXPECT_TRUE(p.FileExists("TOLVER.CFG"));
    ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
    EXPECT_EQ(p.ExitCode(), 0);
  }
}

// Exactly 80 x 25 and a larger terminal, side by side through the same
// keys: the large terminal shows the same cells at its top left, its cursor
// at the same cell, and blanks elsewhere, all in the terminal's own
// background (none erased in the black of a row's end).
TEST(SignalsE2E, LargeTerminalShowsTheSameScreensAsAnExactOne) {
  for (auto [columns, rows] : {std::pair{132, 50}, {100, 30}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    PtyProgram exact;
    PtyProgram large;
    Options o;
    StartAndCreate(exact, o);
    o.columns = columns;
    o.rows = rows;
    StartAndCreate(large, o);
    struct Step {
      std::string key;
      std::function<bool(const PtyProgram&)> shown;
    };
    auto text = [](std::string t) { return [t](const PtyProgram& p) { return p.HasText(t); }; };
    const Step steps[] = {
        {"", text("[1] General Config")},
        {"1", text("GENERAL CONFIG")},
        {std::string(k::kDown), text("System-Path of the BBS-Program")},
        {std::string(k::kEnter), [](const PtyProgram& p) { return p.CursorVisible(); }},
        {"Zed", text(": ZED")},
        {std::string(k::kEsc), [](const PtyProgram& p) { return !p.CursorVisible(); }},
        {std::string(k::kEsc), text("[1] General Config")},
        {"2", text("New LNG-File")},
        {std::string(k::kDown), text("New LNG-File")},
        {"n", text("CREATE NEW FILE")},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE("after '" + step.key + "'");
      exact.Send(step.key);
      large.Send(step.key);
      ASSERT_TRUE(exact.WaitUntil([&] { return step.shown(exact); })) << exact.ScreenText();
      ASSERT_TRUE(exact.WaitStable());
      const Snapshot want = Take(exact);
      EXPECT_TRUE(WaitForSnapshot(large, want)) << Difference(want, large) << "\n"
                                                << large.ScreenText();
      for (int row = 1; row <= rows; ++row) {
        const std::string beyond =
            row <= 25 ? large.RowText(row).substr(RowBytesOf80(large, row)) : large.RowText(row);
        ASSERT_EQ(beyond, std::string(row <= 25 ? columns - 80 : columns, ' ')) << row;
        for (int column = row <= 25 ? 81 : 1; column <= columns; ++column) {
          ASSERT_EQ(large.Cell(column, row).bg, -1) << column << "," << row;
        }
      }
    }
    // The last rows of an exact terminal are the program's.
    EXPECT_TRUE(exact.HasText("CREATE NEW FILE"));
    EXPECT_EQ(exact.Cell(1, 24).glyph, "─");
    EXPECT_EQ(exact.Cell(80, 24).glyph, "─");
  }
}

}  // namespace
