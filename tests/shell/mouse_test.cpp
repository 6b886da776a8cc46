// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse and pastes in the whole program: a click, a wheel notch or a
// paste leaves every screen as the keys that do the same leave it.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "language/language.h"
#include "language_ui/editors.h"
#include "platform/pc.h"
#include "shell/shell.h"
#include "support/scripted.h"

namespace {

using Action = platform::MouseEvent::Action;
using Script = std::function<void(support::ScriptedBackend&)>;
using support::kDown;
using support::kEnter;
using support::kEsc;
using support::kLeft;
using support::kRight;
using support::kUp;

// What a run left: the screen and cursor at the last wait, the record,
// the bells.
struct Seen {
  std::vector<uint8_t> screen;
  int column = 0;
  int row = 0;
  bool hidden = false;
  std::array<uint8_t, 4000> record{};
  std::string language;  // entry 1's working text
  int bells = 0;
};

// Runs the program in a fresh door directory with two language files;
// Space creates the configuration, then the script.
Seen RunScript(const Script& script) {
  support::TempDir dir;
  language::BuildDefaultTexts();
  EXPECT_TRUE(language::CreateLanguageFile("TOLVER01.LNG", "English"));
  EXPECT_TRUE(language::CreateLanguageFile("TOLVER02.LNG", "Deutsch"));
  support::ScriptedBackend b;
  b.Key(' ');
  script(b);
  support::Install(b);
  std::string problem;
  EXPECT_FALSE(support::Run(b, [&] { shell::RunProgram(&problem); })) << "the script ends inside";
  Seen seen;
  const uint8_t* d = platform::ActiveDisplay();
  seen.screen.assign(d, d + platform::kDisplayBytes);
  seen.column = b.cursorColumn;
  seen.row = b.cursorRow;
  seen.hidden = !b.shapes.empty() && b.shapes.back().Hidden();
  std::copy(config::ConfigRecord.begin(), config::ConfigRecord.end(), seen.record.begin());
  seen.language = language::EditTable[1].text;
  seen.bells = b.bells;
  return seen;
}

std::string Rows(const std::vector<uint8_t>& screen) {
  std::string out;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) out.push_back(static_cast<char>(screen[(r * 80 + c) * 2]));
    out += '\n';
  }
  return out;
}

void ExpectSame(const Seen& keys, const Seen& mouse) {
  EXPECT_EQ(Rows(mouse.screen), Rows(keys.screen));
  EXPECT_TRUE(mouse.screen == keys.screen) << "attributes differ";
  EXPECT_EQ(mouse.column, keys.column);
  EXPECT_EQ(mouse.row, keys.row);
  EXPECT_EQ(mouse.hidden, keys.hidden);
  EXPECT_TRUE(mouse.record == keys.record) << "the records differ";
  EXPECT_EQ(mouse.language, keys.language);
  EXPECT_EQ(mouse.bells, keys.bells);
}

struct Case {
  const char* what;
  Script keys;
  Script mouse;
};

void Wheel(support::ScriptedBackend& b, bool down, int times) {
  for (int i = 0; i < times; ++i) b.Mouse(down ? Action::kWheelDown : Action::kWheelUp, 40, 12);
}

TEST(Mouse, ClicksAndTheWheelLandWhereTheKeysDo) {
  const Case cases[] = {
      {"main menu: a click on an item is its key", [](auto& b) { b.Key('4'); },
       [](auto& b) { b.Click(40, 12).Click(25, 9); }},
      {"main menu: ESC Exit", [](auto& b) { b.Key(kEsc); }, [](auto& b) { b.Click(22, 11); }},
      {"main menu: the right button", [](auto& b) { b.Key(kEsc); },
       [](auto& b) { b.Mouse(Action::kRight, 1, 1); }},
      {"colours: a click moves the bar", [](auto& b) { b.Key('4').Repeat(kDown, 4); },
       [](auto& b) { b.Key('4').Click(15, 8); }},
      {"colours: back up", [](auto& b) { b.Key('4').Repeat(kDown, 9).Repeat(kUp, 7); },
       [](auto& b) { b.Key('4').Click(12, 13).Click(23, 6); }},
      {"colours: the item under the bar is Enter",
       [](auto& b) { b.Key('4').Ext(kDown).Key(kEnter); },
       [](auto& b) { b.Key('4').Click(12, 5).Click(12, 5); }},
      {"colours: a click beside the items does nothing", [](auto& b) { b.Key('4'); },
       [](auto& b) {
         b.Key('4').Click(10, 6).Click(24, 6).Click(12, 3).Click(12, 19).Click(30, 6);
         b.Mouse(Action::kMiddle, 12, 6).Mouse(Action::kMove, 12, 7);
       }},
      {"colours: the wheel", [](auto& b) { b.Key('4').Repeat(kDown, 3).Ext(kUp); },
       [](auto& b) {
         b.Key('4');
         Wheel(b, true, 3);
         Wheel(b, false, 1);
       }},
      {"colours: the wheel past the top", [](auto& b) { b.Key('4').Repeat(kUp, 2); },
       [](auto& b) {
         b.Key('4');
         Wheel(b, false, 2);
       }},
      {"colours: the right button leaves", [](auto& b) { b.Key('4').Ext(kDown).Key(kEsc); },
       [](auto& b) { b.Key('4').Ext(kDown).Mouse(Action::kRight, 70, 20); }},
      {"colour picker: a click picks the cell",
       [](auto& b) { b.Key('4').Key(kEnter).Repeat(kRight, 5).Repeat(kDown, 3); },
       [](auto& b) { b.Key('4').Key(kEnter).Click(41 + 5 + 7, 3 + 3); }},
      {"colour picker: a click on the marker is Enter",
       [](auto& b) { b.Key('4').Key(kEnter).Repeat(kLeft, 2).Ext(kUp).Key(kEnter); },
       [](auto& b) { b.Key('4').Key(kEnter).Click(41 + 5, 3 + 0).Click(41 + 5, 3); }},
      {"colour picker: beside the grid nothing", [](auto& b) { b.Key('4').Key(kEnter); },
       [](auto& b) {
         b.Key('4').Key(kEnter).Click(40, 3).Click(57, 3).Click(45, 11).Click(45, 2);
       }},
      {"foreground picker: one row",
       [](auto& b) { b.Key('4').Repeat(kDown, 8).Key(kEnter).Repeat(kRight, 3).Key(kEnter); },
       [](auto& b) {
         b.Key('4').Click(12, 12).Click(12, 12).Click(41 + 6, 3).Click(47, 4).Click(47, 3);
       }},
      {"general page: a click moves the bar", [](auto& b) { b.Key('1').Repeat(kDown, 6); },
       [](auto& b) { b.Key('1').Click(70, 10); }},
      {"general page: a toggle clicked twice",
       [](auto& b) { b.Key('1').Repeat(kDown, 7).Key(kEnter); },
       [](auto& b) { b.Key('1').Click(3, 11).Click(3, 11); }},
      {"general page: the frame is no item", [](auto& b) { b.Key('1'); },
       [](auto& b) { b.Key('1').Click(1, 6).Click(80, 6).Click(40, 3).Click(40, 19); }},
      {"option page",
       [](auto& b) { b.Key('1').Repeat(kDown, 10).Key(kEnter).Repeat(kDown, 4).Key(kEnter); },
       [](auto& b) { b.Key('1').Click(3, 14).Click(3, 14).Click(60, 7).Click(79, 7); }},
      {"option page: a click outside its window",
       [](auto& b) { b.Key('1').Repeat(kDown, 10).Key(kEnter); },
       [](auto& b) { b.Key('1').Click(3, 14).Click(3, 14).Click(49, 5).Click(40, 5); }},
      {"BBS chooser",
       [](auto& b) { b.Key('1').Repeat(kDown, 6).Key(kEnter).Repeat(kDown, 5).Ext(kUp); },
       [](auto& b) { b.Key('1').Click(5, 10).Click(5, 10).Click(79, 9).Click(62, 8); }},
      {"BBS chooser: a click on the bar chooses",
       [](auto& b) { b.Key('1').Repeat(kDown, 6).Key(kEnter).Repeat(kDown, 6).Key(kEnter); },
       [](auto& b) { b.Key('1').Click(5, 10).Click(5, 10).Click(65, 10).Click(65, 10); }},
      {"protocols", [](auto& b) { b.Key('3').Repeat(kDown, 3); },
       [](auto& b) { b.Key('3').Click(22, 10); }},
      {"protocols: the page of a slot",
       [](auto& b) { b.Key('3').Repeat(kDown, 8).Key(kEnter).Ext(kDown); },
       [](auto& b) { b.Key('3').Click(58, 15).Click(30, 15).Click(5, 10); }},
      {"language files", [](auto& b) { b.Key('2').Ext(kDown); },
       [](auto& b) { b.Key('2').Click(30, 4); }},
      {"language files: below the last file nothing", [](auto& b) { b.Key('2'); },
       [](auto& b) { b.Key('2').Click(8, 5).Click(55, 4); }},
      {"entry editor", [](auto& b) { b.Key('2').Key(kEnter).Repeat(kDown, 5); },
       [](auto& b) { b.Key('2').Key(kEnter).Click(70, 10); }},
      {"entry editor: the wheel scrolls the list",
       [](auto& b) { b.Key('2').Key(kEnter).Repeat(kDown, 22).Repeat(kUp, 2); },
       [](auto& b) {
         b.Key('2').Key(kEnter);
         Wheel(b, true, 22);
         Wheel(b, false, 2);
       }},
      {"entry editor: a click on a scrolled page",
       [](auto& b) { b.Key('2').Key(kEnter).Repeat(kDown, 22).Repeat(kUp, 12); },
       [](auto& b) {
         b.Key('2').Key(kEnter);
         Wheel(b, true, 22);
         b.Click(1, 11);
       }},
      {"entry editor: a click on the bar edits the text",
       [](auto& b) { b.Key('2').Key(kEnter).Ext(kDown).Key(kEnter).Type("Abc"); },
       [](auto& b) { b.Key('2').Key(kEnter).Click(40, 6).Click(40, 6).Type("Abc"); }},
      {"entry editor: rows above and below the list", [](auto& b) { b.Key('2').Key(kEnter); },
       [](auto& b) { b.Key('2').Key(kEnter).Click(1, 4).Click(1, 24).Click(1, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSame(RunScript(c.keys), RunScript(c.mouse));
  }
}

TEST(Mouse, TheHiddenCursorWaitsOnTheBar) {
  struct Park {
    const char* what;
    Script script;
    int column, row;
  } cases[] = {
      {"colours", [](auto& b) { b.Key('4').Ext(kDown); }, 12, 5},
      {"general page", [](auto& b) { b.Key('1').Repeat(kDown, 3); }, 3, 7},
      {"protocols", [](auto& b) { b.Key('3').Ext(kDown); }, 29, 8},
      {"BBS chooser", [](auto& b) { b.Key('1').Repeat(kDown, 6).Key(kEnter); }, 62, 4},
      {"language files", [](auto& b) { b.Key('2').Ext(kDown); }, 8, 4},
      {"entry editor", [](auto& b) { b.Key('2').Key(kEnter).Repeat(kDown, 2); }, 1, 7},
      {"colour picker", [](auto& b) { b.Key('4').Key(kEnter).Ext(kRight).Ext(kDown); }, 41 + 8,
       3 + 1},
      {"save prompt", [](auto& b) { b.Key(kEsc); }, 46, 10},
  };
  // Before the Space that RunScript gives: the offer to create the file.
  {
    support::TempDir dir;
    support::ScriptedBackend b;
    support::Install(b);
    std::string problem;
    EXPECT_FALSE(support::Run(b, [&] { shell::RunProgram(&problem); }));
    EXPECT_TRUE(b.shapes.back().Hidden());
    EXPECT_EQ(support::RowBytes(25, b.cursorColumn, b.cursorColumn + 4), "SPACE");
    EXPECT_EQ(b.cursorRow, 25);
  }
  for (const Park& c : cases) {
    SCOPED_TRACE(c.what);
    const Seen seen = RunScript(c.script);
    EXPECT_TRUE(seen.hidden);
    EXPECT_EQ(seen.column, c.column);
    EXPECT_EQ(seen.row, c.row);
  }
}

// Where a key is read without a list, the right button is Esc and nothing
// else of the mouse is a key: at the offer to create TOLVER.CFG a left click
// and a paste wait on, the right button declines as Esc does.
TEST(Mouse, TheRightButtonIsEscWhereAnyKeyIsRead) {
  for (bool right : {false, true}) {
    SCOPED_TRACE(right ? "right button" : "left click and paste");
    support::TempDir dir;
    support::ScriptedBackend b;
    b.Click(30, 25).Paste(" ");
    if (right) b.Mouse(Action::kRight, 30, 25);
    support::Install(b);
    std::string problem;
    const bool ended = support::Run(b, [&] { shell::RunProgram(&problem); });
    EXPECT_EQ(ended, right);
    EXPECT_FALSE(dir.Exists("TOLVER.CFG"));
    EXPECT_EQ(b.bells, 1) << "the paste's";
  }
}

TEST(Mouse, ALineFieldTakesClicksAndPastes) {
  // The sysop name on the general page: column 19 of row 4, 40 at most;
  // a new file holds none.
  const Case cases[] = {
      {"a click in the text moves the cursor",
       [](auto& b) { b.Key('1').Key(kEnter).Type("ABCDEF").Repeat(kLeft, 4).Type("x"); },
       [](auto& b) { b.Key('1').Key(kEnter).Type("ABCDEF").Click(21, 4).Type("x"); }},
      {"a click behind the text goes to its end",
       [](auto& b) { b.Key('1').Key(kEnter).Type("ABC").Ext(kLeft).Ext(support::kEnd).Type("x"); },
       [](auto& b) { b.Key('1').Key(kEnter).Type("ABC").Ext(kLeft).Click(40, 4).Type("x"); }},
      {"a click outside the field does nothing",
       [](auto& b) { b.Key('1').Key(kEnter).Type("ABC"); },
       [](auto& b) { b.Key('1').Key(kEnter).Type("ABC").Click(18, 4).Click(19, 5).Click(59, 4); }},
      {"the right button is Esc", [](auto& b) { b.Key('1').Key(kEnter).Type("ABC").Key(kEsc); },
       [](auto& b) { b.Key('1').Key(kEnter).Type("ABC").Mouse(Action::kRight, 19, 4); }},
      {"a paste is typed, its line breaks dropped, never Enter",
       [](auto& b) { b.Key('1').Key(kEnter).Type("John Doe"); },
       [](auto& b) { b.Key('1').Key(kEnter).Paste("John Doe"); }},
      {"a paste in insert mode",
       [](auto& b) {
         b.Key('1').Key(kEnter).Type("Doe").Ext(support::kHome).Ext(support::kIns).Type("Jo ");
       },
       [](auto& b) {
         b.Key('1').Key(kEnter).Type("Doe").Ext(support::kHome).Ext(support::kIns).Paste("Jo ");
       }},
      {"a paste stops at the field's length",
       [](auto& b) { b.Key('1').Key(kEnter).Type(std::string(40, 'a')); },
       [](auto& b) { b.Key('1').Key(kEnter).Paste(std::string(50, 'a')); }},
      {"a paste keeps to the field's characters",
       [](auto& b) { b.Key('1').Repeat(kDown, 14).Key(kEnter).Type("123"); },
       [](auto& b) { b.Key('1').Repeat(kDown, 14).Key(kEnter).Paste("1a2-3"); }},
      {"a paste keeps to the field's characters, upper-cased",
       [](auto& b) { b.Key('1').Ext(kDown).Key(kEnter).Type("C:\\BBS"); },
       [](auto& b) { b.Key('1').Ext(kDown).Key(kEnter).Paste("c:\\b b\"s"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSame(RunScript(c.keys), RunScript(c.mouse));
  }
}

TEST(Mouse, APasteOutsideAFieldIsNoKey) {
  // A pasted text at the main menu, in a list and at the save prompt rings
  // the bell and changes nothing: no "1" opens a page, no "y" saves.
  const Case cases[] = {
      {"main menu", [](auto& b) { b.Key('4').Key(kEsc); },
       [](auto& b) { b.Paste("1").Key('4').Key(kEsc); }},
      {"a list", [](auto& b) { b.Key('4'); }, [](auto& b) { b.Key('4').Paste("P\r"); }},
      {"save prompt", [](auto& b) { b.Key(kEsc); }, [](auto& b) { b.Key(kEsc).Paste("y"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seen keys = RunScript(c.keys);
    Seen pasted = RunScript(c.mouse);
    EXPECT_EQ(pasted.bells, keys.bells + 1);
    pasted.bells = keys.bells;
    ExpectSame(keys, pasted);
  }
}

}  // namespace
