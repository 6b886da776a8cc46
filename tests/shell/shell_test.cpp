// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/pc.h"
#include "shell/shell.h"
#include "support/expected_record.h"
#include "support/scripted.h"
#include "support/wait_log.h"

namespace {

namespace fs = std::filesystem;
using support::AttrAt;
using support::CharAt;
using support::RowBytes;
using support::RowText;

std::string Glyphs(const char* glyph, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}

std::vector<uint8_t> Screen() {
  const uint8_t* d = platform::ActiveDisplay();
  return std::vector<uint8_t>(d, d + 4000);
}

// What DOS left: a screen full of text in several colours, the cursor on
// column 30 of row 17 with a shape of its own.
struct DosState {
  std::vector<uint8_t> screen;
  int row = 17;
  platform::CursorShape shape{11, 12};
};

DosState PrepareDos(support::ScriptedBackend& b) {
  support::Install(b);
  uint8_t* d = platform::ActiveDisplay();
  for (int i = 0; i < 2000; ++i) {
    d[2 * i] = static_cast<uint8_t>('A' + i % 26);
    d[2 * i + 1] = static_cast<uint8_t>(0x10 + i % 7);
  }
  DosState dos;
  dos.screen = Screen();
  platform::GotoXY(30, dos.row);
  platform::SetCursorShape(dos.shape);
  return dos;
}

struct Outcome {
  bool returned = false;  // the program ended by itself
  int code = -1;
  std::string problem = "unset";
};

Outcome RunShell(support::ScriptedBackend& b) {
  Outcome o;
  o.returned = support::Run(b, [&] { o.code = shell::RunProgram(&o.problem); });
  return o;
}

void ExpectDosBack(const Outcome& o, const DosState& dos, int code = 0) {
  EXPECT_TRUE(o.returned);
  EXPECT_EQ(o.code, code);
  EXPECT_TRUE(Screen() == dos.screen) << "the DOS screen must come back";
  EXPECT_EQ(platform::WhereX(), 1);
  EXPECT_EQ(platform::WhereY(), dos.row);
  EXPECT_EQ(platform::GetCursorShape().start, dos.shape.start);
  EXPECT_EQ(platform::GetCursorShape().end, dos.shape.end);
}

std::vector<uint8_t> ValidFile(std::size_t size = 4000) {
  std::vector<uint8_t> r = expected::NewRecord();
  r.resize(size, 0x5A);
  return r;
}

TEST(Shell, DecliningANewFileGivesDosItsScreenBack) {
  support::TempDir dir;
  support::ScriptedBackend b;
  DosState dos = PrepareDos(b);
  support::WaitLog screens(b);
  b.Key(27);
  Outcome o = RunShell(b);
  ExpectDosBack(o, dos);
  EXPECT_TRUE(o.problem.empty());
  EXPECT_FALSE(dir.Exists("TOLVER.CFG"));
  // While it waited: desktop, rule and banner, the offer on row 25, no menu,
  // the cursor hidden.
  ASSERT_EQ(screens.size(), 1);
  ASSERT_FALSE(b.shapes.empty());
  EXPECT_TRUE(b.shapes[0].Hidden());
  std::memcpy(platform::ActiveDisplay(), screens.At(1).display.data(), 4000);
  EXPECT_EQ(CharAt(20, 5), 177);
  EXPECT_EQ(RowBytes(25, 1, 21), "No TOLVER.CFG found !");
}

TEST(Shell, StartScreenAndMainMenu) {
  support::TempDir dir;
  dir.Write("TOLVER.CFG", ValidFile());
  support::ScriptedBackend b;
  PrepareDos(b);
  Outcome o = RunShell(b);  // no keys: the run stops in the main menu
  EXPECT_FALSE(o.returned);

  // Desktop, rule and banner.
  for (int row : {1, 4, 14, 23}) {
    EXPECT_EQ(RowText(row), Glyphs("▒", 80)) << "row " << row;
    EXPECT_EQ(AttrAt(1, row), 6);
    EXPECT_EQ(AttrAt(80, row), 6);
  }
  EXPECT_EQ(RowText(24), Glyphs("─", 80));
  EXPECT_EQ(AttrAt(40, 24), 7);
  EXPECT_EQ(RowBytes(15, 13, 28), " RERARIZE V4.40 ");
  EXPECT_EQ(CharAt(12, 15), 177);
  EXPECT_EQ(CharAt(69, 15), 177);
  for (int c = 13; c <= 68; ++c) ASSERT_EQ(AttrAt(c, 15), 7) << c;
  EXPECT_EQ(RowBytes(25, 1, 27), "Reading TOLVER.CFG ... OK! ");

  // The menu window, its items and its shadow.
  EXPECT_EQ(RowText(5, 20, 60), "╒" + Glyphs("═", 39) + "╕");
  EXPECT_EQ(RowText(12, 20, 60), "╘" + Glyphs("═", 39) + "╛");
  const char* items[] = {"[1] General Config",
                         "[2] Language Files",
                         "[3] Ext. Protocols",
                         "[4] Colors",
                         "",
                         "ESC Exit"};
  for (int row = 6; row <= 11; ++row) {
    std::string inside = std::string(" ") + items[row - 6];
    inside.resize(39, ' ');
    EXPECT_EQ(RowText(row, 20, 60), "│" + inside + "│") << "row " << row;
    EXPECT_EQ(AttrAt(22, row), 7);
  }
  EXPECT_EQ(CharAt(61, 6), 177);
  for (int row = 7; row <= 13; ++row) {
    EXPECT_EQ(CharAt(61, row), 176) << row;
    EXPECT_EQ(AttrAt(61, row), 6) << row;
  }
  EXPECT_EQ(CharAt(22, 13), 177);
  for (int c = 23; c <= 61; ++c) ASSERT_EQ(CharAt(c, 13), 176) << c;
  EXPECT_EQ(platform::TextAttr(), 7);
  EXPECT_TRUE(platform::GetCursorShape().Hidden());
}

TEST(Shell, EscThenEscBringsTheMenuBackExactly) {
  support::TempDir dir;
  dir.Write("TOLVER.CFG", ValidFile());
  support::ScriptedBackend b;
  PrepareDos(b);
  support::WaitLog screens(b);
  // Keys outside the menu's set are read over, extended keys included.
  b.Type("x0P5").Ext(support::kDown).Ext(support::kAltX).Key(27);
  b.Type("q").Ext(support::kUp).Key(27);  // the same at the prompt
  Outcome o = RunShell(b);
  EXPECT_FALSE(o.returned);
  ASSERT_GE(screens.size(), 2);
  std::vector<uint8_t> menu = screens.At(1).display;
  EXPECT_TRUE(Screen() == menu);
  EXPECT_EQ(b.bells, 0);

  // The prompt as it waited: over the desktop pattern, with its shadow.
  std::vector<uint8_t> prompt = screens.At(screens.size() - 1).display;
  std::memcpy(platform::ActiveDisplay(), prompt.data(), 4000);
  EXPECT_EQ(CharAt(20, 5), 177);
  EXPECT_EQ(CharAt(61, 13), 177);
  EXPECT_EQ(AttrAt(61, 13), 6);
  EXPECT_EQ(CharAt(25, 8), 213);
  EXPECT_EQ(RowBytes(10, 32, 49), "SAVE CHANGES (Y/n)");
  EXPECT_EQ(CharAt(56, 10), 176);
  EXPECT_EQ(CharAt(28, 13), 176);
  EXPECT_EQ(CharAt(27, 13), 177);
}

TEST(Shell, AnswersOfTheSavePrompt) {
  struct Case {
    const char* what;
    uint8_t key;
    bool saves;
  } cases[] = {{"Y", 'Y', true},
               {"y", 'y', true},
               {"Enter", 13, true},
               {"N", 'N', false},
               {"n", 'n', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempDir dir;
    // Longer than one record and with a colour that loading repairs, so
    // that a save shows in the file.
    std::vector<uint8_t> file = ValidFile(4100);
    file[893] = 0;
    dir.Write("TOLVER.CFG", file);
    support::ScriptedBackend b;
    DosState dos = PrepareDos(b);
    b.Key(27).Key(c.key);
    Outcome o = RunShell(b);
    ExpectDosBack(o, dos);
    EXPECT_TRUE(o.problem.empty());
    std::vector<uint8_t> now = dir.Read("TOLVER.CFG");
    if (c.saves) {
      std::vector<uint8_t> want = expected::NewRecord();  // 893 repaired to 11
      EXPECT_TRUE(now == want);
    } else {
      EXPECT_TRUE(now == file);
    }
  }
}

TEST(Shell, FailedSaveKeepsTheMenuOpen) {
  support::TempDir dir;
  std::vector<uint8_t> file = ValidFile();
  dir.Write("TOLVER.CFG", file);
  fs::permissions(dir.path() / "TOLVER.CFG", fs::perms::owner_read);
  support::ScriptedBackend b;
  DosState dos = PrepareDos(b);
  support::WaitLog log(b);
  b.Key(27).Key('Y');  // fails: back at the menu
  b.Key(27).Key(13);   // fails again
  b.Key(27).Key('N');  // leaves without saving
  Outcome o = RunShell(b);
  ExpectDosBack(o, dos);
  EXPECT_TRUE(o.problem.empty());
  EXPECT_EQ(b.bells, 2);
  EXPECT_EQ(dir.Read("TOLVER.CFG"), file);

  // Waits: menu, prompt, menu after the failure, prompt, menu, prompt.
  ASSERT_EQ(log.size(), 6);
  EXPECT_EQ(log.Bells(3), 1);
  EXPECT_EQ(log.Row25(3), "Error writing TOLVER.CFG !" + std::string(54, ' '));
  EXPECT_EQ(log.At(3).Attr(1, 25), 7);
  EXPECT_EQ(log.At(3).Attr(27, 25), 0);
  const std::vector<uint8_t>& menu = log.At(1).display;
  EXPECT_TRUE(std::equal(menu.begin(), menu.begin() + 24 * 160, log.At(3).display.begin()))
      << "rows 1 to 24 show the menu as before";
}

// Someone else replaced TOLVER.CFG while the menu was open: the save asks
// first; N goes back to the main menu, and the next save asks again.
TEST(Shell, SaveOverAFileChangedMeanwhileAsksFirst) {
  support::TempDir dir;
  dir.Write("TOLVER.CFG", ValidFile());
  std::vector<uint8_t> theirs = ValidFile();
  expected::PutText(theirs, 846, "Co-SysOp");
  support::ScriptedBackend b;
  DosState dos = PrepareDos(b);
  support::WaitLog log(b, [&](int wait) {
    if (wait == 1) {
      dir.Write("TOLVER.NEW", theirs);
      fs::rename(dir.path() / "TOLVER.NEW", dir.path() / "TOLVER.CFG");
    }
  });
  b.Key(27).Key('Y').Key('N');  // asked: no
  b.Key(27).Key(13).Key('y');   // asked again: yes
  Outcome o = RunShell(b);
  ExpectDosBack(o, dos);
  EXPECT_TRUE(o.problem.empty());
  EXPECT_EQ(b.bells, 2);
  EXPECT_EQ(dir.Read("TOLVER.CFG"), ValidFile());

  // Waits: menu, prompt, the question, menu, prompt, the question.
  ASSERT_EQ(log.size(), 6);
  EXPECT_EQ(log.Bells(3), 1);
  EXPECT_EQ(log.Row25(3),
            "TOLVER.CFG was changed since it was read ! Overwrite (y/N)" + std::string(22, ' '));
  EXPECT_EQ(log.At(3).Attr(1, 25), 7);
  EXPECT_TRUE(log.At(1).display == log.At(4).display)
      << "after N the main menu is back as it was, row 25 included";
}

bool FailCreate(platform::dos::FaultPoint p, const std::string&) {
  return p == platform::dos::FaultPoint::Create;
}

TEST(Shell, NewFileThatCannotBeWrittenIsReportedAfterExit) {
  support::TempDir dir;
  support::ScriptedBackend b;
  DosState dos = PrepareDos(b);
  b.Key(' ');
  platform::dos::SetFaultHook(FailCreate);
  Outcome o = RunShell(b);
  platform::dos::SetFaultHook(nullptr);
  ExpectDosBack(o, dos, 1);
  EXPECT_NE(o.problem.find("TOLVER.CFG"), std::string::npos) << o.problem;
  EXPECT_GT(o.problem.size(), std::string("TOLVER.CFG").size() + 10) << "and the reason";
  EXPECT_EQ(o.problem.find('\n'), std::string::npos);
  EXPECT_FALSE(dir.Exists("TOLVER.CFG"));
}

bool FailConfigCreate(platform::dos::FaultPoint p, const std::string& path) {
  return p == platform::dos::FaultPoint::Create && path.size() >= 10 &&
         path.compare(path.size() - 10, 10, "TOLVER.CFG") == 0;
}

// A refused file that Space replaces is kept as TOLVER.BAK, and the lines
// for after the exit say so; a file of a record's size gets the way to carry
// its settings over. A save that then fails is reported after them.
TEST(Shell, AKeptRefusedFileIsToldOfAfterExit) {
  std::vector<uint8_t> older = ValidFile();
  expected::PutText(older, 0, "TOLV3");
  std::vector<uint8_t> longer = older;
  longer.resize(4100, 0);
  const std::string kept = "rerarize: the refused TOLVER.CFG is kept as TOLVER.BAK ";
  const std::string carry =
      "\nrerarize: to carry its settings over: tolver-text export-cfg TOLVER.BAK | tolver-text "
      "import-cfg - TOLVER.CFG";
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    bool saveFails;
    int code;
    std::string problem;  // up to the failure's own line
  } cases[] = {
      {"older version", older, false, 0, kept + "(not signed TOLV4)" + carry},
      {"longer", longer, false, 0, kept + "(not signed TOLV4)"},
      {"short", ValidFile(3999), false, 0, kept + "(3999 bytes, shorter than a configuration)"},
      {"save fails", older, true, 1,
       kept + "(not signed TOLV4)" + carry + "\nrerarize: cannot write TOLVER.CFG: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempDir dir;
    dir.Write("TOLVER.CFG", c.file);
    support::ScriptedBackend b;
    DosState dos = PrepareDos(b);
    b.Key(' ').Key(27).Key('N');
    if (c.saveFails) platform::dos::SetFaultHook(FailConfigCreate);
    Outcome o = RunShell(b);
    platform::dos::SetFaultHook(nullptr);
    ExpectDosBack(o, dos, c.code);
    EXPECT_EQ(o.problem.substr(0, c.problem.size()), c.problem) << o.problem;
    if (!c.saveFails) {
      EXPECT_EQ(o.problem, c.problem);
    }
    EXPECT_EQ(dir.Read("TOLVER.BAK"), c.file);
  }
}

TEST(Shell, CreatedFileThenEditorThenSave) {
  support::TempDir dir;
  support::ScriptedBackend b;
  DosState dos = PrepareDos(b);
  support::WaitLog screens(b);
  b.Key(' ');                                     // create TOLVER.CFG
  b.Key('1').Key(13).Type("Al").Key(13).Key(27);  // SysOp's name in the general editor
  b.Key(27);                                      // the prompt at once after the editor
  b.Key('y');
  Outcome o = RunShell(b);
  ExpectDosBack(o, dos);
  bool fieldCursorShown = false;
  for (const platform::CursorShape& s : b.shapes) fieldCursorShown |= !s.Hidden();
  EXPECT_TRUE(fieldCursorShown) << "the field edit shows a cursor of its own";

  std::vector<uint8_t> want = expected::NewRecord();
  expected::PutText(want, 846, "Al");
  EXPECT_TRUE(dir.Read("TOLVER.CFG") == want);

  // The prompt stands over the desktop pattern, not over the editor.
  ASSERT_GE(screens.size(), 2);
  std::memcpy(platform::ActiveDisplay(), screens.At(screens.size()).display.data(), 4000);
  EXPECT_EQ(CharAt(20, 5), 177);
  EXPECT_EQ(CharAt(1, 3), 177);
  EXPECT_EQ(RowBytes(10, 32, 49), "SAVE CHANGES (Y/n)");
}

}  // namespace
