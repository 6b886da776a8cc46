// SPDX-License-Identifier: GPL-3.0-or-later
// The GENERAL CONFIG page: drawing, the bar, and the actions of its items.
#include <filesystem>
#include <fstream>

#include "platform/cp437.h"
#include "support/editor_fixture.h"

namespace {

using fixture::Drive;
using fixture::Open;
using fixture::Script;
using fixture::Trimmed;
using support::AttrAt;
using support::CharAt;
using support::RowBytes;
using support::RowText;

// The record is global, so it is filled afresh before each test, and tests that loop over cases
// fill it again for each case. Drive runs the page on the queued keys and returns true if the page
// ended by itself. Without a closing Esc the keys run out first, Drive returns false, and the page
// is still on the screen to be inspected.
class GeneralPage : public ::testing::Test {
 protected:
  void SetUp() override { config::FillNewRecord(); }
  support::ScriptedBackend b;
};

TEST_F(GeneralPage, DrawsFrameLabelsAndValues) {
  fixture::PutString(846, "Ann Lee");
  fixture::PutString(88, "C:\\BBS\\");
  // No keys at all: the page is drawn once and stays as it looks on opening.
  EXPECT_FALSE(Drive(b, [] { config::EditGeneralConfig(); }));

  // In code page 437 these four are the corners of a frame with double horizontal and single
  // vertical lines.
  EXPECT_EQ(CharAt(1, 2), 213);
  EXPECT_EQ(CharAt(80, 2), 184);
  EXPECT_EQ(CharAt(1, 22), 212);
  EXPECT_EQ(CharAt(80, 22), 190);
  EXPECT_EQ(RowText(2, 3, 18), " GENERAL CONFIG ");
  EXPECT_EQ(AttrAt(3, 2), 0x70);

  // clang-format off
  const struct {
    int row;
    std::string text;  // from column 3
  } rows[] = {
      {4, "SysOp`s Name  : Ann Lee"},  {5, "System-Path   : C:\\BBS\\"},
      {6, "Hudson-Msgbase: "},         {7, "File-Attaches : "},
      {8, "Ext. Editor   : "},         {9, "Log-FileName  : "},
      {10, "BBS-Program   : RA 2.0x   "}, {11, "MultiLine     : NO "},
      {12, "InterNet      : →"},       {13, "Netmails      : →"},
      {14, "User Options  : →"},       {15, "System Options: →"},
      {16, "Quote String  : @> "},     {17, "MaxLen of Msg : 10000"},
      {18, "To SysOp Area : 0"},
  };
  // clang-format on
  for (const auto& r : rows) {
    // The arrow is three bytes in UTF-8 but one cell on the screen, so cells are counted after the
    // conversion. "InterNet      : →" has 19 bytes and 17 cells, which makes the range columns 3
    // to 19.
    const int chars = static_cast<int>(platform::Utf8ToCp437(r.text).size());
    EXPECT_EQ(RowText(r.row, 3, 2 + chars), r.text) << "row " << r.row;
    EXPECT_EQ(AttrAt(17, r.row), 7) << "row " << r.row;
    // Labels take 16 characters, columns 3 to 18, and values start at column 19. A longer text
    // therefore has a value whose colour can be checked; the empty fields have none.
    if (r.text.size() > 16) {
      EXPECT_EQ(AttrAt(19, r.row), 15) << "row " << r.row;
    }
  }
  // 26 is the right arrow in code page 437.
  EXPECT_EQ(CharAt(19, 12), 26);
  // The bar covers the padded label of item 1 only.
  EXPECT_EQ(AttrAt(3, 4), 0x70);
  // The bar is 14 cells wide, columns 3 to 16. The colon in column 17 keeps the normal colour.
  EXPECT_EQ(AttrAt(16, 4), 0x70);
  EXPECT_EQ(AttrAt(17, 4), 7);
  EXPECT_EQ(AttrAt(3, 5), 7);
  // Item 1 has no help line: row 25 is blanked in attribute 0.
  EXPECT_EQ(RowBytes(25), std::string(80, ' '));
  EXPECT_EQ(AttrAt(1, 25), 0);
  EXPECT_EQ(AttrAt(80, 25), 0);
}

// The 15 items stand on rows 4 to 18, item n on row n + 3, and each run starts on item 1. Two Ups
// thus go from item 1 round to 15 and then to 14, row 17. Capital P and H are the characters 80
// and 72, the codes of the Down and Up keys, and move the bar too; small letters do not.
TEST_F(GeneralPage, BarMovesWrapsAndShowsHelp) {
  const struct {
    const char* what;
    Script keys;
    int row;
    std::string help;
  } cases[] = {
      {"Down", [](auto& k) { k.Ext(support::kDown); }, 5, "System-Path of the BBS-Program"},
      {"capital P", [](auto& k) { k.Type("P"); }, 5, "System-Path of the BBS-Program"},
      {"small p and h", [](auto& k) { k.Type("ph"); }, 4, ""},
      {"Up on item 1", [](auto& k) { k.Ext(support::kUp); }, 18,
       "Message Area for messages To SysOp; Must be a LOCAL-Folder; `0` means don`t care"},
      {"capital H", [](auto& k) { k.Type("H"); }, 18,
       "Message Area for messages To SysOp; Must be a LOCAL-Folder; `0` means don`t care"},
      {"Down on item 15", [](auto& k) { k.Repeat(support::kDown, 15); }, 4, ""},
      {"item 3", [](auto& k) { k.Repeat(support::kDown, 2); }, 6,
       "Where THE TOLVER finds the files MSG?????.BBS"},
      {"item 4", [](auto& k) { k.Repeat(support::kDown, 3); }, 7,
       "Directory to store user file attaches"},
      {"item 5", [](auto& k) { k.Repeat(support::kDown, 4); }, 8,
       "Path and Filename of the external Online-Editor"},
      {"item 6", [](auto& k) { k.Repeat(support::kDown, 5); }, 9,
       "NO FileName means NO logging; NO Path means logging to Line-Path"},
      {"item 7", [](auto& k) { k.Repeat(support::kDown, 6); }, 10, ""},
      {"item 12", [](auto& k) { k.Repeat(support::kDown, 11); }, 15, ""},
      {"item 13", [](auto& k) { k.Repeat(support::kDown, 12); }, 16,
       "Expected Message Quote String; `@` = Initials of person being quoted"},
      {"item 14", [](auto& k) { k.Repeat(support::kUp, 2); }, 17,
       "Maximum length of a message text in bytes; `0` means don`t care"},
      {"other keys", [](auto& k) { k.Type("x1 ").Ext(support::kLeft).Ext(support::kPgDn); }, 4, ""},
  };
  for (const auto& c : cases) {
    support::ScriptedBackend k;
    c.keys(k);
    Drive(k, [] { config::EditGeneralConfig(); });
    // All rows are checked, not just the expected one, so a bar left behind on the old item is
    // found.
    for (int row = 4; row <= 18; ++row)
      EXPECT_EQ(AttrAt(3, row), row == c.row ? 0x70 : 7) << c.what << ", row " << row;
    EXPECT_EQ(Trimmed(RowBytes(25)), c.help) << c.what;
    EXPECT_EQ(AttrAt(1, 25), c.help.empty() ? 0 : 7) << c.what;
  }
}

TEST_F(GeneralPage, TextFields) {
  const struct {
    const char* what;
    int item;
    std::size_t offset;
    std::string initial;
    Script keys;  // after Enter on the item
    std::string stored;
    uint8_t ending = support::kEnter;
  } cases[] = {
      // NameChars, no upper-casing: the apostrophe cannot be typed.
      {"sysop name", 1, 846, "", [](auto& k) { k.Type("Ann O'Lee-2.x"); }, "Ann OLee-2.x"},
      {"sysop name, 40 at most", 1, 846, std::string(39, 'n'), [](auto& k) { k.Type("abc"); },
       std::string(39, 'n') + "a"},
      {"log file upper-cased", 6, 342, "", [](auto& k) { k.Type("c:\\log\\door.log"); },
       "C:\\LOG\\DOOR.LOG"},
      {"quote string, 5 at most", 13, 957, "@> ", [](auto& k) { k.Type("ab!"); }, "@> ab"},
      {"quote string keeps case", 13, 957, "", [](auto& k) { k.Type("Xy"); }, "Xy"},
      {"Esc gives the old text back", 1, 846, "Old", [](auto& k) { k.Key(8).Key(8).Type("new"); },
       "Old", support::kEsc},
      {"emptied", 6, 342, "LOG", [](auto& k) { k.Key(8).Key(8).Key(8); }, ""},
  };
  for (const auto& c : cases) {
    config::FillNewRecord();
    fixture::PutString(c.offset, c.initial);
    support::ScriptedBackend k;
    Open(k, c.item);
    c.keys(k);
    k.Key(c.ending).Key(support::kEsc);
    EXPECT_TRUE(Drive(k, [] { config::EditGeneralConfig(); })) << c.what;
    EXPECT_EQ(fixture::StringAt(c.offset), c.stored) << c.what;
  }
}

// A length byte above the maximum must neither make the page draw past the field nor be corrected
// by mere viewing. Three runs check this: open and Esc, display only, and a real edit.
TEST_F(GeneralPage, DamagedStringIsShownCutAndKeptUntilEdited) {
  // Log-FileName (max 60) with a length byte of 200.
  for (int i = 0; i < 61; ++i) config::ConfigRecord[342 + i] = static_cast<uint8_t>('A' + i % 26);
  config::ConfigRecord[342] = 200;
  // A copy of the whole record, taken to prove that opening the field and leaving it by Esc
  // changes no byte anywhere, the length of 200 included.
  const auto record = config::ConfigRecord;
  Open(b, 6);
  b.Key(support::kEsc).Key(support::kEsc);
  EXPECT_TRUE(Drive(b, [] { config::EditGeneralConfig(); }));
  EXPECT_TRUE(config::ConfigRecord == record);

  support::ScriptedBackend k;
  Drive(k, [] { config::EditGeneralConfig(); });
  // 60 characters from column 19; the window frame at column 80 stays.
  EXPECT_EQ(RowBytes(9, 19, 78), std::string(reinterpret_cast<const char*>(&record[343]), 60));
  EXPECT_EQ(CharAt(80, 9), 179);

  support::ScriptedBackend e;
  Open(e, 6);
  // The editor works on the text cut to 60 characters, so one Backspace and Enter store a length
  // of 59, not 199.
  e.Key(8).Key(support::kEnter).Key(support::kEsc);
  EXPECT_TRUE(Drive(e, [] { config::EditGeneralConfig(); }));
  EXPECT_EQ(config::ConfigRecord[342], 59);
  // Byte 402 is 342 + 60, the last character of the field. It lies outside the new text and keeps
  // its old value, since storing does not clear the rest of the field.
  EXPECT_EQ(config::ConfigRecord[402], record[402]);  // behind the new length
}

TEST_F(GeneralPage, DirectoryEdits) {
  support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "msgs");
  std::filesystem::create_directories(dir.path() / "bbs");
  const std::string sixty(60, 'D');
  const struct {
    const char* what;
    int item;
    std::size_t offset;
    std::string initial;
    Script keys;
    bool mapDriveC;
    std::string stored;
    int bells;
    uint8_t ending = support::kEnter;
  } cases[] = {
      {"missing drive", 2, 88, "", [](auto& k) { k.Type("c:\\bbs\\"); }, false, "C:\\BBS\\", 1},
      {"mapped drive", 2, 88, "", [](auto& k) { k.Type("c:\\bbs"); }, true, "C:\\BBS\\", 0},
      {"emptied: the root", 2, 88, "C:\\BBS\\",
       [](auto& k) {
         for (int i = 0; i < 7; ++i) k.Key(8);
       },
       false, "\\", 0},
      {"existing, any case", 3, 149, "", [](auto& k) { k.Type("msgs"); }, false, "MSGS\\", 0},
      {"backslash added after Esc too", 3, 149, "MSGS", [](auto&) {}, false, "MSGS\\", 0,
       support::kEsc},
      {"no dot or blank in DirChars", 2, 88, "", [](auto& k) { k.Type("a.b c"); }, false, "ABC\\",
       1},
      {"TextChars for attaches", 4, 896, "", [](auto& k) { k.Type("x.y z"); }, false, "X.Y Z\\", 1},
      {"60 characters keep no room", 2, 88, sixty, [](auto&) {}, false, sixty, 1},
  };
  for (const auto& c : cases) {
    fixture::ScopedEnv drive("RERARIZE_DRIVE_C", c.mapDriveC ? dir.path().string() : "");
    config::FillNewRecord();
    fixture::PutString(c.offset, c.initial);
    support::ScriptedBackend k;
    Open(k, c.item);
    c.keys(k);
    k.Key(c.ending).Key(support::kEsc);
    EXPECT_TRUE(Drive(k, [] { config::EditGeneralConfig(); })) << c.what;
    EXPECT_EQ(fixture::StringAt(c.offset), c.stored) << c.what;
    EXPECT_EQ(k.bells, c.bells) << c.what;
  }
}

// There is no closing Esc, so the page stays on the screen after the field has ended and its row
// can be read.
TEST_F(GeneralPage, DirectoryShownAfterEdit) {
  support::TempDir dir;
  Open(b, 2);
  b.Type("x");  // ends in the field; then the rest below
  b.Key(support::kEnter);
  Drive(b, [] { config::EditGeneralConfig(); });
  EXPECT_EQ(RowText(5, 19, 21), "X\\ ");
  // Column 20 holds the backslash that was added, not typed. It must have the colour of a value
  // like the text before it.
  EXPECT_EQ(AttrAt(20, 5), 15);
  EXPECT_EQ(b.bells, 1);
}

// Typed with two trailing backslashes, one is removed: the row shows what is
// stored, with no backslash left over from the typed text.
TEST_F(GeneralPage, DirectoryShownAsStoredAfterASecondBackslashIsRemoved) {
  support::TempDir dir;
  Open(b, 2);
  // These are the letter x and two backslashes. The stored text is one character shorter than the
  // typed one, so column 21 has to be drawn over with a blank.
  b.Type("x\\\\");
  b.Key(support::kEnter);
  Drive(b, [] { config::EditGeneralConfig(); });
  EXPECT_EQ(fixture::StringAt(88), "X\\");
  EXPECT_EQ(RowText(5, 19, 22), "X\\  ");
  EXPECT_EQ(AttrAt(21, 5), 15);
}

TEST_F(GeneralPage, EditorCommandBoxWhileEditing) {
  Open(b, 5);
  Drive(b, [] { config::EditGeneralConfig(); });
  EXPECT_EQ(CharAt(49, 12), 213);
  EXPECT_EQ(CharAt(77, 12), 184);
  EXPECT_EQ(CharAt(49, 24), 212);
  EXPECT_EQ(CharAt(77, 24), 190);
  EXPECT_EQ(RowText(12, 51, 56), " INFO ");
  EXPECT_EQ(RowText(14, 52, 75), "Available Control Codes:");
  const char* codes[] = {"*B = Baudrate", "*C = Comport",   "*U = Username", "*N = Node-Number",
                         "*T = Timeleft", "*S = ScreenLen", "*M = Swapping"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Trimmed(RowText(16 + i, 52, 76)), codes[i]);
  EXPECT_EQ(Trimmed(RowText(15, 52, 76)), "");
  EXPECT_EQ(Trimmed(RowText(23, 52, 76)), "");
  EXPECT_TRUE(screen::SlotInUse(2));
}

// Only the text up to the first blank is looked up as a program, while the whole command is stored
// in upper case. As with directories, a program that is not found costs one bell but is kept; an
// empty command rings as well.
TEST_F(GeneralPage, EditorCommandProgramCheck) {
  support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "tools");
  { std::ofstream(dir.path() / "tools" / "ed.exe") << "x"; }
  { std::ofstream(dir.path() / "LOCAL.EXE") << "x"; }
  const struct {
    const char* what;
    std::string typed;
    bool mapDriveC;
    std::string stored;
    int bells;
  } cases[] = {
      {"only the program part is looked up", "c:\\tools\\ed.exe *U *N", true,
       "C:\\TOOLS\\ED.EXE *U *N", 0},
      {"unmapped drive", "c:\\tools\\ed.exe *U *N", false, "C:\\TOOLS\\ED.EXE *U *N", 1},
      {"current directory", "local.exe /n*N", false, "LOCAL.EXE /N*N", 0},
      {"missing program", "c:\\tools\\edit.com", true, "C:\\TOOLS\\EDIT.COM", 1},
      {"empty command", "", false, "", 1},
  };
  for (const auto& c : cases) {
    fixture::ScopedEnv drive("RERARIZE_DRIVE_C", c.mapDriveC ? dir.path().string() : "");
    config::FillNewRecord();
    support::ScriptedBackend k;
    Open(k, 5);
    k.Type(c.typed).Key(support::kEnter).Key(support::kEsc);
    std::vector<uint8_t> afterEdit;
    // The closing Esc takes the page away, so the screen is copied while that key is the only one
    // left: nextKey then points at the last entry of keys. Earlier presents still show the box and
    // are passed over.
    k.onPresent = [&] {
      // At the final Esc the box is gone and the command is drawn.
      if (k.nextKey == k.keys.size() - 1) afterEdit = fixture::Display();
    };
    EXPECT_TRUE(Drive(k, [] { config::EditGeneralConfig(); })) << c.what;
    EXPECT_EQ(fixture::StringAt(210), c.stored) << c.what;
    EXPECT_EQ(k.bells, c.bells) << c.what;
    // 25 rows of 80 cells with two bytes each. A size of 0 would mean that the copy was never
    // taken, and the reads below would run past the end.
    ASSERT_EQ(afterEdit.size(), 4000u) << c.what;
    // A row takes 160 bytes and a cell two, the character first. Column 49 of row 12 is thus byte
    // 11 * 160 + 48 * 2 = 1856.
    auto cell = [&](int col, int row) { return afterEdit[(row - 1) * 160 + (col - 1) * 2]; };
    // These two cells held the upper left corner of the box and the A of "Available", so blanks
    // there show that the area behind the box came back.
    EXPECT_EQ(cell(49, 12), ' ') << c.what;
    EXPECT_EQ(cell(52, 14), ' ') << c.what;
    std::string shown;
    for (int col = 19; col < 19 + static_cast<int>(c.stored.size()); ++col)
      shown.push_back(static_cast<char>(cell(col, 8)));
    EXPECT_EQ(shown, c.stored) << c.what;
  }
}

TEST_F(GeneralPage, BbsProgramChooserDrawn) {
  Open(b, 7);
  Drive(b, [] { config::EditGeneralConfig(); });
  EXPECT_EQ(CharAt(60, 1), 213);
  EXPECT_EQ(CharAt(80, 12), 190);
  EXPECT_EQ(RowText(1, 62, 74), " BBS-PROGRAM ");
  const char* names[] = {"RA 1.xx   ", "RA 2.0x   ", "RA 2.5x   ", "SBBS 1.17 ",
                         "QBBS 2.76 ", "PB 2.0x   ", "PB 2.10   ", "OTHER     "};
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(RowText(n + 2, 62, 71), names[n - 1]);
    // The entries stand on rows 3 to 10, entry n on row n + 2. The chooser opens with its bar on
    // the type in the record, so type 2 is marked on row 4.
    EXPECT_EQ(AttrAt(62, n + 2), n == 2 ? 0x70 : 7) << n;  // the stored type 2
  }
  // The bar covers all 10 cells of the entry, its padding included.
  EXPECT_EQ(AttrAt(71, 4), 0x70);
}

// The list wraps at both ends: from 2, two Ups lead to 1 and then to 8. "PPHp" from 4 goes to 5, 6
// and back to 5, and the small p does nothing. A type outside 1 to 8 opens on entry 1, and leaving
// stores the entry under the bar even with Esc.
TEST_F(GeneralPage, BbsProgramChooser) {
  const struct {
    const char* what;
    uint8_t initial;
    Script keys;
    uint8_t stored;
    std::string shown;
  } cases[] = {
      {"Down, Enter", 2, [](auto& k) { k.Ext(support::kDown).Key(support::kEnter); }, 3,
       "RA 2.5x   "},
      {"Esc takes the entry too", 2,
       [](auto& k) { k.Ext(support::kUp).Ext(support::kUp).Key(support::kEsc); }, 8, "OTHER     "},
      {"Down on 8 wraps", 8, [](auto& k) { k.Ext(support::kDown).Key(support::kEnter); }, 1,
       "RA 1.xx   "},
      {"P and H move", 4, [](auto& k) { k.Type("PPHp").Key(support::kEnter); }, 5, "QBBS 2.76 "},
      {"type 0 opens on 1", 0, [](auto& k) { k.Key(support::kEnter); }, 1, "RA 1.xx   "},
      {"unknown type opens on 1", 12, [](auto& k) { k.Ext(support::kDown).Key(support::kEsc); }, 2,
       "RA 2.0x   "},
  };
  for (const auto& c : cases) {
    config::FillNewRecord();
    config::ConfigRecord[286] = c.initial;
    support::ScriptedBackend k;
    Open(k, 7);
    c.keys(k);
    Drive(k, [] { config::EditGeneralConfig(); });  // ends on the page
    EXPECT_EQ(config::ConfigRecord[286], c.stored) << c.what;
    EXPECT_EQ(RowText(10, 19, 28), c.shown) << c.what;
    EXPECT_EQ(CharAt(62, 3), ' ') << c.what;  // the chooser is gone
    EXPECT_EQ(AttrAt(62, 3), 7) << c.what;
    // The slot must be free again once the chooser has closed.
    EXPECT_FALSE(screen::SlotInUse(2)) << c.what;
  }
}

// A type without a name is shown as a question mark and its number, padded to 10 cells; 0 is shown
// as blanks. Drawing the page and passing through another field must leave the byte alone, as only
// the chooser changes it.
TEST_F(GeneralPage, UnknownBbsTypeShownReadablyAndKept) {
  const struct {
    uint8_t type;
    std::string shown;
  } cases[] = {{0, "          "}, {9, "?9        "}, {12, "?12       "}, {255, "?255      "}};
  for (const auto& c : cases) {
    config::FillNewRecord();
    config::ConfigRecord[286] = c.type;
    support::ScriptedBackend k;
    k.Ext(support::kDown).Key(support::kEnter);  // Enter on System-Path ...
    k.Key(support::kEsc);                        // ... left at once
    Drive(k, [] { config::EditGeneralConfig(); });
    EXPECT_EQ(RowText(10, 19, 28), c.shown) << int(c.type);
    EXPECT_EQ(config::ConfigRecord[286], c.type);
  }
}

// Any value other than 0 counts as YES, so 5 is switched to 0 and not to some other number. Enter
// on the item switches at once, without a field to edit or confirm.
TEST_F(GeneralPage, MultiLineToggle) {
  const struct {
    uint8_t initial;
    std::string before;
    uint8_t after;
    std::string shown;
  } cases[] = {{0, "NO ", 1, "YES"}, {1, "YES", 0, "NO "}, {5, "YES", 0, "NO "}};
  for (const auto& c : cases) {
    config::FillNewRecord();
    config::ConfigRecord[287] = c.initial;
    support::ScriptedBackend k;
    // Moves the bar to item 8 without Enter. This first run only displays the value and leaves the
    // record as it is for the second run.
    fixture::Downs(k, 7);
    Drive(k, [] { config::EditGeneralConfig(); });
    EXPECT_EQ(RowText(11, 19, 21), c.before);
    support::ScriptedBackend t;
    Open(t, 8);
    Drive(t, [] { config::EditGeneralConfig(); });
    EXPECT_EQ(config::ConfigRecord[287], c.after) << int(c.initial);
    EXPECT_EQ(RowText(11, 19, 21), c.shown);
    EXPECT_EQ(AttrAt(19, 11), 15);
  }
}

TEST_F(GeneralPage, NumberEdits) {
  const struct {
    const char* what;
    int item;
    std::size_t offset;
    uint16_t initial;
    Script keys;  // after Enter
    uint16_t stored;
    std::string shown;  // five cells from column 19
    uint8_t ending = support::kEnter;
  } cases[] = {
      {"65000 is the largest", 14, 894, 10000,
       [](auto& k) {
         for (int i = 0; i < 5; ++i) k.Key(8);
         k.Type("65000");
       },
       65000, "65000"},
      {"65001 becomes 0", 14, 894, 10000,
       [](auto& k) {
         for (int i = 0; i < 5; ++i) k.Key(8);
         k.Type("65001");
       },
       0, "0    "},
      {"empty becomes 0", 14, 894, 10000,
       [](auto& k) {
         for (int i = 0; i < 5; ++i) k.Key(8);
       },
       0, "0    "},
      {"leading zeros go", 15, 887, 0, [](auto& k) { k.Key(8).Type("0042"); }, 42, "42   "},
      {"digits only", 15, 887, 0, [](auto& k) { k.Key(8).Type("-1 x7"); }, 17, "17   "},
      {"Esc keeps the number", 14, 894, 10000, [](auto& k) { k.Key(8).Key(8).Type("1"); }, 10000,
       "10000", support::kEsc},
      {"Esc keeps even a number above the limit", 15, 887, 65535, [](auto& k) { k.Key(8); }, 65535,
       "65535", support::kEsc},
      {"Enter on a number above the limit", 15, 887, 65535, [](auto&) {}, 0, "0    "},
  };
  for (const auto& c : cases) {
    config::FillNewRecord();
    config::SetWord(c.offset, c.initial);
    support::ScriptedBackend k;
    Open(k, c.item);
    c.keys(k);
    k.Key(c.ending);
    Drive(k, [] { config::EditGeneralConfig(); });
    const uint16_t got = static_cast<uint16_t>(config::ConfigRecord[c.offset] |
                                               (config::ConfigRecord[c.offset + 1] << 8));
    EXPECT_EQ(got, c.stored) << c.what;
    const int row = c.item + 3;
    EXPECT_EQ(RowText(row, 19, 23), c.shown) << c.what;
    EXPECT_EQ(AttrAt(19, row), 15) << c.what;
  }
  // 65000 is stored as the bytes E8 FD.
  config::FillNewRecord();
  support::ScriptedBackend k;
  Open(k, 14);
  for (int i = 0; i < 5; ++i) k.Key(8);
  k.Type("65000").Key(support::kEnter).Key(support::kEsc);
  EXPECT_TRUE(Drive(k, [] { config::EditGeneralConfig(); }));
  EXPECT_EQ(config::ConfigRecord[894], 0xE8);
  EXPECT_EQ(config::ConfigRecord[895], 0xFD);
}

}  // namespace
