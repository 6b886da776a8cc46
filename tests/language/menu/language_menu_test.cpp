// SPDX-License-Identifier: GPL-3.0-or-later
// The language file menu driven through the scripted backend: its screen,
// the listing of TOLVER*.LNG files, the bar, the two dialogs with their
// number rules, and the ways into the entry editor and back.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config.h"
#include "language_ui/editors.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "screen/screen.h"
#include "support/scripted.h"
#include "support/wait_log.h"

namespace {

using support::AttrAt;
using support::CharAt;
using support::RowBytes;
using support::RowText;

// A language file: signature "TOLV8" at 0 and the description at 5984,
// everything else zero; `size` cuts it short.
std::vector<uint8_t> LanguageBytes(const std::string& description, std::size_t size = 6000) {
  // The buffer starts at the full 6000 bytes whatever `size` is, so the writes below stay in
  // range. A description may have at most 15 characters, since 5985 + 15 = 6000 is the end.
  std::vector<uint8_t> bytes(6000, 0);
  const std::string signature = "\x05TOLV8";
  for (std::size_t i = 0; i < signature.size(); ++i) bytes[i] = static_cast<uint8_t>(signature[i]);
  bytes[5984] = static_cast<uint8_t>(description.size());
  for (std::size_t i = 0; i < description.size(); ++i)
    bytes[5985 + i] = static_cast<uint8_t>(description[i]);
  // Cutting last lets a test drop the tail of a complete file: size 6 keeps just the signature,
  // and 5990 keeps the length byte and the first five letters of the description.
  bytes.resize(size);
  return bytes;
}

std::string Display() {
  // The length is given explicitly because a cell may hold a zero byte, which would end a C string
  // early. 80 columns by 25 rows at two bytes a cell make 4000.
  return std::string(reinterpret_cast<const char*>(platform::ActiveDisplay()), 4000);
}

std::string Padded(const std::string& s, std::size_t width) {
  // `s` must not be longer than `width`: the subtraction is unsigned and does not go negative.
  return s + std::string(width - s.size(), ' ');
}

// The screen the main menu leaves under the language menu.
void DrawMainMenu() {
  // The shading and the text on row 25 are markers. Tests look for 0xB1 beside the boxes and for
  // "main menu" on row 25 to see what the menu left alone or put back.
  screen::ShadeArea(1, 1, 80, 23, 6);
  screen::WriteAt(1, 25, 7, "main menu");
  // Clearing the whole record first gives every run the same configuration, whatever an earlier
  // test left in it.
  config::ConfigRecord.fill(0);
  config::ConfigRecord[325] = 7;
}

// Row of the bar (the one name in 112), 0 when there is none.
int BarRow() {
  // Rows 3 to 22 are the twenty list rows. Column 8 is the first letter of the name, so one
  // attribute there is enough to find the bar. A second hit fails the test but the scan goes on.
  int found = 0;
  for (int r = 3; r <= 22; ++r) {
    if (AttrAt(8, r) == 112) {
      EXPECT_EQ(found, 0) << "two bars";
      found = r;
    }
  }
  return found;
}

// The name, description and signature columns of one list row.
std::string ListRow(int row) {
  // RowBytes keeps the raw screen bytes, so a zero byte inside a description can be told from a
  // blank. The columns are 12, 15 and 5 wide, the same widths ListEntry pads to.
  return RowBytes(row, 8, 19) + "|" + RowBytes(row, 25, 39) + "|" + RowBytes(row, 41, 45);
}
std::string ListEntry(const std::string& name, const std::string& description,
                      const std::string& signature) {
  return Padded(name, 12) + "|" + Padded(description, 15) + "|" + Padded(signature, 5);
}

// The name a fault makes unopenable.
std::string unopenable;
bool FailOpen(platform::dos::FaultPoint point, const std::string& hostPath) {
  // The hook is handed a host path with the directory in front, so the name is matched as a
  // suffix. The size test has to come before compare, whose start position would otherwise be out
  // of range. An empty name makes nothing fail.
  return point == platform::dos::FaultPoint::Open && !unopenable.empty() &&
         hostPath.size() >= unopenable.size() &&
         hostPath.compare(hostPath.size() - unopenable.size(), unopenable.size(), unopenable) == 0;
}

// Fixture for the menu tests. GoogleTest builds a new object for each test, so each starts with
// its own temporary directory, but the fault hook and `unopenable` live outside the object and
// have to be reset by hand.
class LanguageMenu : public ::testing::Test {
 protected:
  void TearDown() override {
    // Without this reset a fault set by one test would still strike in the next.
    platform::dos::SetFaultHook(nullptr);
    unopenable.clear();
  }
  // Runs the menu over the main-menu screen; `before` gets that screen.
  bool RunMenu(support::ScriptedBackend& b) {
    // The main menu is drawn inside the scripted run, before the language menu starts, so the menu
    // finds a known screen to save and put back. Keys and hooks must be set on the backend before
    // this call.
    return support::Run(b, [this] {
      DrawMainMenu();
      before = Display();
      language::LanguageMenu();
    });
  }
  support::TempDir dir;
  std::string before;
};

// --- Screen and listing ---------------------------------------------------------

TEST_F(LanguageMenu, ScreenWithoutFiles) {
  support::ScriptedBackend b;
  // With an empty list the movement keys and Enter have nothing to act on. They must draw no bar,
  // ring no bell and open no editor, which the checks at the end confirm.
  b.Ext(support::kDown).Ext(support::kUp).Key('p').Key(support::kEnter);
  EXPECT_FALSE(RunMenu(b));

  // Two panes sharing the outer frame.
  EXPECT_EQ(CharAt(5, 2), 0xD5);
  EXPECT_EQ(CharAt(75, 2), 0xB8);
  EXPECT_EQ(CharAt(5, 23), 0xD4);
  EXPECT_EQ(CharAt(75, 23), 0xBE);
  // The right pane starts at column 50 with left corners of its own, drawn over the outer frame's
  // top and bottom lines.
  EXPECT_EQ(CharAt(50, 2), 0xD5);
  EXPECT_EQ(CharAt(50, 23), 0xD4);
  EXPECT_EQ(CharAt(50, 12), 0xB3);
  EXPECT_EQ(CharAt(30, 2), 0xCD);
  EXPECT_EQ(CharAt(4, 12), 0xB1) << "no shadow, desktop beside the box";
  EXPECT_EQ(CharAt(76, 14), 0xB1);

  struct Label {
    int column, row;
    std::string text;
    std::vector<std::pair<int, uint8_t>> attrs;  // column, attribute
  };
  const std::vector<Label> labels = {
      {52, 4, "[N] New LNG-File", {{52, 7}, {53, 14}, {54, 7}, {67, 7}}},
      {52, 6, "[R] Read LNG-File", {{52, 7}, {53, 14}, {54, 7}, {68, 7}}},
      {52, 8, "Cursor Up/Down", {{52, 14}, {65, 14}}},
      {52, 10, "[ENTER] to read", {{52, 7}, {53, 14}, {57, 14}, {58, 7}, {66, 7}}},
      {52, 21, "LNG-Code: TOLV8", {{52, 7}, {60, 7}, {62, 3}, {66, 3}}},
  };
  for (const Label& l : labels) {
    // The text is compared up to column 74, the last one inside the frame. For column 52 that is
    // 75 - 52 = 23 characters, so stray text behind a label fails too.
    EXPECT_EQ(RowText(l.row, l.column, 74), Padded(l.text, 75 - l.column)) << "row " << l.row;
    for (auto [column, attr] : l.attrs) EXPECT_EQ(AttrAt(column, l.row), attr) << column;
  }
  // The list pane is empty and no bar is drawn; no sound.
  for (int r = 3; r <= 22; ++r) EXPECT_EQ(RowText(r, 6, 49), std::string(44, ' ')) << r;
  EXPECT_EQ(BarRow(), 0);
  EXPECT_EQ(b.bells, 0);
}

TEST_F(LanguageMenu, ListsWhatTheFilesHold) {
  // DOS name order; short files read with zeros behind what they hold.
  dir.Write("TOLVER01.LNG", LanguageBytes("English"));
  // Six bytes hold the signature and nothing more, so the description length reads as zero and its
  // column stays blank.
  dir.Write("TOLVER02.LNG", LanguageBytes("Deutsch", 6));
  dir.Write("TOLVER03.LNG", {});
  std::vector<uint8_t> longSignature = LanguageBytes("Svenska");
  // The length byte says 9, but the column takes five characters, so "TOLV8XYZW" is expected as
  // "TOLV8". The extra letters spill over bytes 6 to 9, which the list does not show.
  const std::string sig = "\x09TOLV8XYZW";
  for (std::size_t i = 0; i < sig.size(); ++i) longSignature[i] = static_cast<uint8_t>(sig[i]);
  dir.Write("TOLVER04.LNG", longSignature);
  dir.Write("TOLVER05.LNG", LanguageBytes("Deutsch", 5990));  // "Deuts" and zeros
  std::vector<uint8_t> damaged = LanguageBytes("Nederlands-Vlaa");
  damaged[0] = 'X';
  damaged[5984] = 23;
  dir.Write("tolver06.lng", damaged);  // length byte 23: cut to 15
  // The star in the pattern may stand for nothing. The name also sorts first, because the dot
  // comes before the digits in ASCII.
  dir.Write("TOLVER.LNG", LanguageBytes("Plain"));
  // This file and the next two entries must stay out of the list: one has another extension, one
  // has a letter before the prefix, and one is a directory whose name fits.
  dir.Write("TOLVER07.TXT", LanguageBytes("Other"));
  dir.Write("XTOLVER8.LNG", LanguageBytes("Other"));
  std::filesystem::create_directory(dir.path() / "TOLVER09.LNG");

  support::ScriptedBackend b;
  // No keys are scripted, so the asserts below read the menu as it was first drawn.
  RunMenu(b);
  // The damaged file's signature length byte 'X' (88) is cut to 5, its
  // description length 23 to 15.
  const std::vector<std::string> expected = {
      ListEntry("TOLVER.LNG", "Plain", "TOLV8"),
      ListEntry("TOLVER01.LNG", "English", "TOLV8"),
      ListEntry("TOLVER02.LNG", "", "TOLV8"),
      ListEntry("TOLVER03.LNG", "", ""),
      ListEntry("TOLVER04.LNG", "Svenska", "TOLV8"),
      ListEntry("TOLVER05.LNG", std::string("Deuts\0\0", 7), "TOLV8"),
      ListEntry("tolver06.lng", "Nederlands-Vlaa", "TOLV8"),
  };
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(ListRow(3 + static_cast<int>(i)), expected[i]) << "row " << 3 + i;
  // Seven files fill rows 3 to 9. A blank row 10 shows that none of the three misfits was listed.
  EXPECT_EQ(ListRow(10), ListEntry("", "", ""));
  EXPECT_EQ(BarRow(), 3);
  // "TOLVER.LNG" has ten letters and ends at column 17, so column 19 keeps the normal attribute
  // although it belongs to the 12-wide name field.
  EXPECT_EQ(AttrAt(19, 3), 7) << "the bar covers the name only";
  EXPECT_EQ(AttrAt(25, 3), 5);
  EXPECT_EQ(AttrAt(41, 3), 3);
  EXPECT_EQ(AttrAt(8, 4), 7);
}

TEST_F(LanguageMenu, ListingLeavesTheRecordAsItWas) {
  // The list reads each file into a buffer of its own: the record of the
  // run keeps what it held, whatever the files listed hold.
  dir.Write("TOLVER01.LNG", LanguageBytes("English"));
  dir.Write("TOLVER02.LNG", LanguageBytes("Deutsch", 6));
  language::LanguageRecord.fill(0xA5);
  const auto held = language::LanguageRecord;
  support::ScriptedBackend b;
  std::vector<language::ListedFile> listed;
  support::Run(b, [&listed] { listed = language::ListLanguageFiles(); });
  EXPECT_TRUE(language::LanguageRecord == held);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].description, "English");
  EXPECT_EQ(listed[1].signature, "TOLV8");
}

TEST_F(LanguageMenu, TwentyOfTwentyTwoWithOneUnopenable) {
  for (int n = 1; n <= 22; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "TOLVER%02d.LNG", n);
    dir.Write(name, LanguageBytes("Language " + std::to_string(n)));
  }
  // The fault stays on for every case below, so all of them move over a list that skips file 5.
  unopenable = "TOLVER05.LNG";
  platform::dos::SetFaultHook(FailOpen);

  struct Case {
    const char* what;
    std::vector<platform::KeyEvent> keys;
    int barRow;
  };
  using support::kDown;
  using support::kUp;
  // The list runs from row 3 to row 22, so 19 steps down reach the last row and the 20th step goes
  // round to row 3.
  std::vector<platform::KeyEvent> down19(19, {true, kDown});
  std::vector<platform::KeyEvent> down20(20, {true, kDown});
  const std::vector<Case> cases = {
      {"first", {}, 3},
      {"Up on the first wraps to the 20th", {{true, kUp}}, 22},
      {"Down to the 20th", down19, 22},
      {"Down on the 20th wraps to the first", down20, 3},
      {"p is Down", {{false, 'p'}}, 4},
      {"P is Down", {{false, 'P'}, {false, 'P'}}, 5},
      {"h is Up", {{false, 'h'}}, 22},
      {"H is Up", {{false, 'p'}, {false, 'p'}, {false, 'H'}}, 4},
      {"other keys do nothing", {{false, 'x'}, {true, support::kPgDn}, {false, ' '}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::ScriptedBackend b;
    b.keys = c.keys;
    RunMenu(b);
    EXPECT_EQ(BarRow(), c.barRow);
    // The list contents do not depend on the movement keys, so they are compared once, in the case
    // without keys.
    if (!c.keys.empty()) continue;
    // Files 1 to 4 and 6 to 21: the unopenable one is skipped, the 22nd is
    // beyond the twenty.
    std::vector<int> listed = {1, 2, 3, 4};
    for (int n = 6; n <= 21; ++n) listed.push_back(n);
    for (std::size_t i = 0; i < listed.size(); ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "TOLVER%02d.LNG", listed[i]);
      // The row follows the position in the list and not the number in the name: file 6 is at
      // index 4 and so on row 7, with no gap left for file 5.
      EXPECT_EQ(ListRow(3 + static_cast<int>(i)),
                ListEntry(name, "Language " + std::to_string(listed[i]), "TOLV8"));
    }
    EXPECT_EQ(CharAt(8, 23), 0xCD) << "nothing below the 20th";
  }
}

// --- Opening a listed file ------------------------------------------------------

TEST_F(LanguageMenu, EnterOpensTheFileUnderTheBarAndTheListIsRebuilt) {
  dir.Write("TOLVER01.LNG", LanguageBytes("One"));
  dir.Write("TOLVER02.LNG", LanguageBytes("Two"));
  support::ScriptedBackend b;
  b.Ext(support::kDown).Key(support::kEnter);
  const int inEditor = static_cast<int>(b.keys.size()) + 1;
  b.Key(support::kEsc).Key('N');
  support::WaitLog log(b, [&](int wait) {
    if (wait == inEditor)
      dir.Write("TOLVER03.LNG", LanguageBytes("Three"));  // appears at the redraw
  });
  EXPECT_FALSE(RunMenu(b));
  EXPECT_EQ(language::LanguageFileName, "TOLVER02.LNG");
  EXPECT_EQ(log.Row25(inEditor),
            Padded("Editing LNG-File: TOLVER02.LNG", 53) + Padded("Language: Two", 27));
  EXPECT_EQ(ListRow(5), ListEntry("TOLVER03.LNG", "Three", "TOLV8"));
  EXPECT_EQ(BarRow(), 3);
  EXPECT_EQ(RowText(25), Padded("main menu", 80)) << "the load message is wiped";
  EXPECT_FALSE(screen::SlotInUse(2));
}

TEST_F(LanguageMenu, ListedFileThatCannotBeEditedReturnsToTheMenu) {
  std::vector<uint8_t> wrong = LanguageBytes("Wrong");
  wrong[5] = '7';  // "TOLV7"
  dir.Write("TOLVER01.LNG", wrong);
  // One byte short of 6000. The list accepts such a file and reads the missing part as zeros,
  // while opening it for editing is refused.
  dir.Write("TOLVER02.LNG", LanguageBytes("Short", 5999));
  for (int downs : {0, 1}) {
    SCOPED_TRACE(downs);
    support::ScriptedBackend b;
    // No step down picks the file with the wrong signature, one step picks the short one. Both
    // must end the same way, with one bell and the bar on the first row.
    b.Repeat(support::kDown, downs).Key(support::kEnter);
    EXPECT_FALSE(RunMenu(b));
    EXPECT_EQ(b.bells, 1);
    EXPECT_EQ(BarRow(), 3);
    EXPECT_EQ(ListRow(3), ListEntry("TOLVER01.LNG", "Wrong", "TOLV7"));
    EXPECT_EQ(RowText(25), Padded("main menu", 80));
  }
}

// --- The read dialog ------------------------------------------------------------

TEST_F(LanguageMenu, ReadDialogScreen) {
  support::ScriptedBackend b;
  // The script ends with the dialog still open, so the asserts see the dialog and not the menu.
  b.Key('R');
  RunMenu(b);
  EXPECT_EQ(CharAt(1, 1), 0xB1);
  EXPECT_EQ(AttrAt(1, 1), 6);
  EXPECT_EQ(CharAt(10, 12), 0xB1) << "the panes are shaded over";
  EXPECT_EQ(CharAt(25, 8), 0xD5);
  EXPECT_EQ(CharAt(55, 12), 0xBE);
  EXPECT_EQ(RowText(8, 27, 41), " READ LNG FILE ");
  EXPECT_EQ(AttrAt(27, 8), 112);
  EXPECT_EQ(RowText(10, 27, 49), "Enter Language-No : ▓▓ ");
  EXPECT_EQ(AttrAt(27, 10), 7);
  // The shadow: row 13 from column 28 to 56, column 56 from row 10.
  EXPECT_EQ(CharAt(28, 13), 0xB0);
  // 0xB0 is the light shade of the shadow, 0xB1 the medium shade of the desktop. The cells at (56,
  // 9) and (27, 13) lie just before the shadow's two ends and fix where it starts.
  EXPECT_EQ(CharAt(56, 13), 0xB0);
  EXPECT_EQ(CharAt(56, 10), 0xB0);
  EXPECT_EQ(CharAt(56, 9), 0xB1);
  EXPECT_EQ(CharAt(27, 13), 0xB1);
}

TEST_F(LanguageMenu, ReadDialogNumberRules) {
  // The two names differ by the leading zero alone. The dialog must build the name from the digits
  // as typed, as a number 7 could not tell the files apart.
  dir.Write("TOLVER7.LNG", LanguageBytes("Seven"));
  dir.Write("TOLVER07.LNG", LanguageBytes("Oh-seven"));
  struct Case {
    const char* what;
    platform::KeyEvent opener;
    std::string typed;
    uint8_t end;
    std::string opens;  // the description shown by the editor, or "" for a bell
  };
  const platform::KeyEvent R{false, 'R'}, r{false, 'r'}, Ins{true, support::kIns};
  const std::vector<Case> cases = {
      {"7", R, "7", 13, "Seven"},
      {"07", R, "07", 13, "Oh-seven"},
      {"lower r", r, "7", 13, "Seven"},
      {"Ins", Ins, "07", 13, "Oh-seven"},
      {"no such file", R, "8", 13, ""},
      {"70 is not 07", R, "70", 13, ""},
      {"nothing typed", R, "", 13, ""},
      {"zero", R, "0", 13, ""},
      {"double zero", R, "00", 13, ""},
      {"Esc", R, "7", 27, ""},
      {"letters are not digits", R, "x7", 13, "Seven"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::ScriptedBackend b;
    b.keys.push_back(c.opener);
    // In the Esc case 7 is typed although TOLVER7.LNG exists, so it is the Esc that keeps the
    // editor closed and not a missing file.
    b.Type(c.typed).Key(c.end);
    std::string menuScreen;
    b.onPresent = [&] {
      // The first present comes after the list was read and before the opener key. The new file
      // also sharpens the "00" case: TOLVER00.LNG does exist by then, and number zero is still
      // refused.
      if (b.presents == 1) {
        menuScreen = Display();
        // A file made now is not listed after the dialog: R does not re-read.
        dir.Write("TOLVER00.LNG", LanguageBytes("Zero"));
      }
    };
    EXPECT_FALSE(RunMenu(b));
    if (c.opens.empty()) {
      EXPECT_EQ(b.bells, 1);
      // The whole screen must match the one seen before the dialog, so a leftover of the box or an
      // extra list row for TOLVER00.LNG would show.
      EXPECT_EQ(Display(), menuScreen);
    } else {
      EXPECT_EQ(b.bells, 0);
      EXPECT_EQ(RowText(25, 1, 17), "Editing LNG-File:");
      // "Language: " starts at column 54 and takes ten columns, which puts the description at 64
      // to 80, 17 columns.
      EXPECT_EQ(RowText(25, 64, 80), Padded(c.opens, 17));
    }
    // Left in place, the file would be in the next case's first list, and the comparison would no
    // longer prove that the list was not read again.
    std::filesystem::remove(dir.path() / "TOLVER00.LNG");
  }
}

// --- The create dialog ----------------------------------------------------------

TEST_F(LanguageMenu, CreateDialogScreen) {
  support::ScriptedBackend b;
  b.Key('N');
  RunMenu(b);
  // The box is two rows taller than the read dialog, from row 7 to row 13, to hold the description
  // line.
  EXPECT_EQ(CharAt(25, 7), 0xD5);
  EXPECT_EQ(CharAt(55, 13), 0xBE);
  EXPECT_EQ(RowText(7, 27, 43), " CREATE NEW FILE ");
  EXPECT_EQ(AttrAt(27, 7), 112);
  EXPECT_EQ(RowText(9, 27, 41), "LNG-No   :  ▓▓ ");
  EXPECT_EQ(RowText(11, 27, 38), "LNG-Desc :  ");
  EXPECT_EQ(AttrAt(27, 11), 7);
  EXPECT_EQ(CharAt(56, 9), 0xB1) << "no shadow";
  EXPECT_EQ(CharAt(28, 14), 0xB1);
  EXPECT_EQ(CharAt(10, 12), 0xB1);
}

TEST_F(LanguageMenu, CreateWithNumberZeroClosesSilently) {
  // An empty field, one zero and two zeros all count as number zero, and here both Enter and Esc
  // close the dialog.
  for (std::string typed : {"", "0", "00"}) {
    for (uint8_t end : {support::kEnter, support::kEsc}) {
      SCOPED_TRACE(typed + " " + std::to_string(end));
      support::ScriptedBackend b;
      b.Key('n').Type(typed).Key(end);
      EXPECT_FALSE(RunMenu(b));
      // This differs from the read dialog, which rings the bell for number zero.
      EXPECT_EQ(b.bells, 0);
      EXPECT_EQ(BarRow(), 0);
      EXPECT_EQ(RowText(4, 52, 67), "[N] New LNG-File");
      EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
  }
}

TEST_F(LanguageMenu, CreateOpensTheNewFileInTheEditor) {
  struct Case {
    std::string typed;
    std::string description;  // typed; Esc leaves it empty
    uint8_t end;
    std::string name;
    std::string stored;
  };
  const std::vector<Case> cases = {
      {"07", "Deutsch", 13, "TOLVER07.LNG", "Deutsch"},
      {"7",
       "Fran\x87"
       "ais",
       13, "TOLVER7.LNG",
       "Fran\x87"
       "ais"},
      {"12", "Nederlands-Vlaams", 13, "TOLVER12.LNG", "Nederlands-Vlaa"},
      {"3", "Dansk", 27, "TOLVER3.LNG", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::ScriptedBackend b;
    b.Key('N').Type(c.typed).Key(13).Type(c.description).Key(c.end);
    const int inEditor = static_cast<int>(b.keys.size()) + 1;
    b.Key(support::kEsc).Key('N');
    support::WaitLog log(b);
    EXPECT_FALSE(RunMenu(b));
    const std::string editorRow25 = log.Row25(inEditor);
    EXPECT_EQ(editorRow25.substr(0, 30), "Editing LNG-File: " + Padded(c.name, 12));
    EXPECT_EQ(editorRow25.substr(53), Padded("Language: " + c.stored, 27));
    EXPECT_EQ(language::LanguageFileName, c.name);

    // The file: signature, description, entry 1's text, entry 34's colour.
    std::vector<uint8_t> bytes = dir.Read(c.name);
    ASSERT_EQ(bytes.size(), 6000u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "\x05TOLV8");
    EXPECT_EQ(bytes[5984], c.stored.size());
    EXPECT_EQ(std::string(bytes.begin() + 5985, bytes.begin() + 5985 + 15),
              c.stored + std::string(15 - c.stored.size(), '\0'));
    EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 16), "\x09[^W^]rite");
    EXPECT_EQ(bytes[5546], 0x00);
    EXPECT_EQ(bytes[5547], 0x03);
    EXPECT_EQ(BarRow(), 3);
  }
}

TEST_F(LanguageMenu, FilesMadeOneAfterAnotherAreAllListed) {
  support::ScriptedBackend b;
  // Each pass makes a file, lands in its editor and leaves it with Esc and N, so the next N is
  // read by the menu again.
  for (std::string number : {"7", "07", "12", "3"})
    b.Key('N').Type(number).Key(13).Type("L" + number).Key(13).Key(support::kEsc).Key('N');
  EXPECT_FALSE(RunMenu(b));
  // In name order: 7 and 07 are two files.
  EXPECT_EQ(ListRow(3), ListEntry("TOLVER07.LNG", "L07", "TOLV8"));
  // Names are ordered letter by letter and not by number, so 12 comes before 3.
  EXPECT_EQ(ListRow(4), ListEntry("TOLVER12.LNG", "L12", "TOLV8"));
  EXPECT_EQ(ListRow(5), ListEntry("TOLVER3.LNG", "L3", "TOLV8"));
  EXPECT_EQ(ListRow(6), ListEntry("TOLVER7.LNG", "L7", "TOLV8"));
  EXPECT_EQ(BarRow(), 3);
}

bool FailCreate(platform::dos::FaultPoint point, const std::string&) {
  // Only creating fails, whatever the name. Looking for files and opening them still work, so the
  // run reaches the write itself.
  return point == platform::dos::FaultPoint::Create;
}

// A new file that cannot be made: the name is taken by a file that was
// there before, or by a co-translator's file made while the description
// was typed (not replaced, and told as the file that was there before), or
// the disk refuses it. The message waits for a key with one bell; then the
// dialog is closed as after number 0: the menu again, nothing written.
TEST_F(LanguageMenu, CreateThatCannotBeMadeIsReported) {
  struct Case {
    const char* what;
    std::string number;
    const char* description;  // nullptr: refused at the number already
    std::string theirs;       // someone else's file under the name, if any
    bool meanwhile;           // ... made while the description was typed
    bool failCreate;
    std::string message;
    std::string listed;  // row 3 of the list afterwards; empty: no file
  };
  const Case cases[] = {
      {"a file there before", "07", nullptr, "tolver07.lng", false, false,
       "File TOLVER07.LNG already exists !", ListEntry("tolver07.lng", "Meine Arbeit", "TOLV8")},
      {"a file made meanwhile", "08", "Dansk", "TOLVER08.LNG", true, false,
       "File TOLVER08.LNG already exists !", ListEntry("TOLVER08.LNG", "Meine Arbeit", "TOLV8")},
      {"the disk refuses it", "12", "Dansk", "", false, true, "Error writing TOLVER12.LNG !", ""},
  };
  const std::vector<uint8_t> translation = LanguageBytes("Meine Arbeit");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempDir caseDir;
    if (!c.theirs.empty() && !c.meanwhile) caseDir.Write(c.theirs, translation);
    support::ScriptedBackend b;
    b.Key('N').Type(c.number).Key(13);
    const int descriptionWait = static_cast<int>(b.keys.size()) + 1;
    if (c.description != nullptr) b.Type(c.description).Key(13);
    const int ackWait = static_cast<int>(b.keys.size()) + 1;
    b.Key('x');
    support::WaitLog log(b, [&](int wait) {
      if (c.meanwhile && wait == descriptionWait) caseDir.Write(c.theirs, translation);
    });
    platform::dos::SetFaultHook(c.failCreate ? FailCreate : nullptr);
    EXPECT_FALSE(RunMenu(b));
    EXPECT_EQ(log.Row25(ackWait), Padded(c.message, 80));
    EXPECT_EQ(log.Bells(ackWait), 1);
    EXPECT_EQ(b.bells, 1);
    EXPECT_EQ(RowText(4, 52, 67), "[N] New LNG-File");
    EXPECT_EQ(RowText(25), Padded("main menu", 80));
    if (c.theirs.empty()) {
      EXPECT_TRUE(std::filesystem::is_empty(caseDir.path()));
      EXPECT_EQ(BarRow(), 0);
    } else {
      EXPECT_EQ(caseDir.Read(c.theirs), translation);
      EXPECT_EQ(ListRow(3), c.listed);
    }
  }
}

TEST_F(LanguageMenu, NewFileGetsTheBuiltInColoursAfterAnotherWasEdited) {
  // TOLVER01.LNG has every colour word 0x0101; a file created after it was
  // opened still gets entry 34's built-in 0x0300.
  std::vector<uint8_t> coloured = LanguageBytes("Blue");
  for (int n = 1; n <= 167; ++n) {
    // n = 1 gives bytes 5480 and 5481, n = 167 gives 5812 and 5813, so the loop covers the whole
    // colour block and nothing else.
    coloured[5478 + 2 * n] = 0x01;
    coloured[5479 + 2 * n] = 0x01;
  }
  dir.Write("TOLVER01.LNG", coloured);
  support::ScriptedBackend b;
  b.Key(support::kEnter).Key(support::kEsc).Key('N');
  // The file is created in the same run as the edit before it. Colours still held from
  // TOLVER01.LNG would end up in the new file if they were not reset first.
  b.Key('N').Type("02").Key(13).Type("New").Key(13).Key(support::kEsc).Key('N');
  EXPECT_FALSE(RunMenu(b));
  std::vector<uint8_t> bytes = dir.Read("TOLVER02.LNG");
  ASSERT_EQ(bytes.size(), 6000u);
  EXPECT_EQ(bytes[5546], 0x00);
  EXPECT_EQ(bytes[5547], 0x03);
  // Entry 1's built-in colour is 0x0000, so a 0x01 left over from the other file would show here
  // as well.
  EXPECT_EQ(bytes[5480], 0x00);
  EXPECT_EQ(bytes[5481], 0x00);
}

}  // namespace
