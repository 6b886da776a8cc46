// SPDX-License-Identifier: GPL-3.0-or-later
// The external protocols editor: the slot list, the EDIT PROTOCOL page, the
// command-line check and the bytes that reach the file.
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

// Cell (column, row) of a display copy.
uint8_t CellOf(const std::vector<uint8_t>& d, int column, int row) {
  // A row takes 160 bytes, 80 cells of a character byte and an attribute byte. Columns and rows
  // count from 1, so cell (61, 5) is at 4 * 160 + 60 * 2 = 760.
  return d[(row - 1) * 160 + (column - 1) * 2];
}
uint8_t AttrOf(const std::vector<uint8_t>& d, int column, int row) {
  // The attribute follows its character, so the one for cell (61, 5) is at 761.
  return d[(row - 1) * 160 + (column - 1) * 2 + 1];
}

class Protocols : public ::testing::Test {
 protected:
  // Gives a test the default protocols, seven named slots and three unused ones. Loops that change
  // the record fill it again for each case.
  void SetUp() override { config::FillNewRecord(); }
  support::ScriptedBackend b;
};

TEST_F(Protocols, ListDrawnOverTheShadedMenuBox) {
  std::vector<uint8_t> painted;
  Drive(b, [&] {
    // The display is painted with known content and copied before the editor draws. The copy tells
    // afterwards which cells the window, its shadow and the shading left alone.
    fixture::PaintDisplay();
    painted = fixture::Display();
    config::EditProtocols();
  });
  // The menu box area right of the window is shaded; the shadow keeps the
  // attribute of what lies under it.
  EXPECT_EQ(CharAt(61, 5), 177);
  EXPECT_EQ(AttrAt(61, 5), 6);
  EXPECT_EQ(CharAt(61, 6), 177);
  // The window's shadow starts here, two rows below the top of the frame, and replaces the shading
  // character 177 with 176. It runs down column 61 and along row 19 from column 23.
  EXPECT_EQ(CharAt(61, 7), 176);
  EXPECT_EQ(AttrAt(61, 7), 6);
  EXPECT_EQ(CharAt(61, 19), 176);
  EXPECT_EQ(AttrAt(61, 19), AttrOf(painted, 61, 19));
  EXPECT_EQ(CharAt(23, 19), 176);
  EXPECT_EQ(AttrAt(23, 19), AttrOf(painted, 23, 19));
  // These four cells lie just outside the window, its shadow and the shaded area. They must still
  // hold the painted characters, which catches a box drawn one cell too far.
  EXPECT_EQ(CharAt(22, 19), CellOf(painted, 22, 19));
  EXPECT_EQ(CharAt(61, 20), CellOf(painted, 61, 20));
  EXPECT_EQ(CharAt(19, 10), CellOf(painted, 19, 10));
  EXPECT_EQ(CharAt(62, 5), CellOf(painted, 62, 5));

  EXPECT_EQ(CharAt(20, 5), 213);
  EXPECT_EQ(CharAt(60, 5), 184);
  EXPECT_EQ(CharAt(20, 18), 212);
  EXPECT_EQ(CharAt(60, 18), 190);
  EXPECT_EQ(RowText(5, 22, 41), " EXTERNAL PROTOCOLS ");
  EXPECT_EQ(AttrAt(22, 5), 0x70);

  // clang-format off
  const char* rows[] = {
      "√ [X]  X-Modem (DSZ)",       "√ [Y]  Y-Modem (DSZ)",
      "√ [Z]  Z-Modem (DSZ)",       "√ [P]  Z-Modem (PD ZModem)",
      "√ [C]  Z-Modem (CE-XYZ)",    "√ [I]  Z-Modem (IceZModem)",
      "√ [T]  Z-Modem (TXZM/Texas ZModem)", "       [Unused]",
      "       [Unused]",            "       [Unused]",
  };
  // clang-format on
  for (int slot = 1; slot <= 10; ++slot)
    EXPECT_EQ(Trimmed(RowText(slot + 6, 22, 59)), rows[slot - 1]) << slot;
  EXPECT_EQ(CharAt(22, 7), 251);
  // The bar covers the name of slot 1; the rest of its row is blanked in 0.
  EXPECT_EQ(AttrAt(29, 7), 0x70);
  // The bar is as long as the name, not as the window: X-Modem (DSZ) has 13 characters and covers
  // columns 29 to 41.
  EXPECT_EQ(AttrAt(41, 7), 0x70);
  EXPECT_EQ(AttrAt(42, 7), 0);
  EXPECT_EQ(AttrAt(22, 7), 7);
  EXPECT_EQ(AttrAt(29, 8), 7);
  EXPECT_EQ(AttrAt(29, 14), 7);
}

TEST_F(Protocols, CheckMarkAndHotKeyInTheList) {
  const struct {
    uint8_t available;
    uint8_t hotKey;
    std::string row;  // columns 22 to 28
  } cases[] = {
      {1, 'X', "√ [X]  "}, {0, 'X', "  [X]  "},   {2, 'X', "  [X]  "},
      {1, 0, "√ [ ]  "},   {255, ' ', "  [ ]  "},
  };
  for (const auto& c : cases) {
    config::FillNewRecord();
    config::ConfigRecord[1300 + 33] = c.available;  // slot 2
    config::ConfigRecord[1300 + 31] = c.hotKey;
    support::ScriptedBackend k;
    Drive(k, [] { config::EditProtocols(); });  // drawn by the first pass
    EXPECT_EQ(RowText(8, 22, 28), c.row) << int(c.available) << " " << int(c.hotKey);
    support::ScriptedBackend m;
    m.Ext(support::kDown);
    Drive(m, [] { config::EditProtocols(); });  // rebuilt under the bar
    EXPECT_EQ(RowText(8, 22, 28), c.row) << int(c.available) << " " << int(c.hotKey);
  }
}

// Capital P and H work as Down and Up, while the small letters and the other keys do nothing. P
// and H have the values 80 and 72, the same as the PC scan codes of the two cursor keys.
TEST_F(Protocols, ListBarMovesAndWraps) {
  const struct {
    const char* what;
    Script keys;
    int row;
  } cases[] = {
      {"Down", [](auto& k) { k.Ext(support::kDown); }, 8},
      {"Up on slot 1", [](auto& k) { k.Ext(support::kUp); }, 16},
      {"Down on slot 10", [](auto& k) { k.Repeat(support::kDown, 10); }, 7},
      {"capital P", [](auto& k) { k.Type("P"); }, 8},
      {"capital H", [](auto& k) { k.Type("H"); }, 16},
      {"small letters", [](auto& k) { k.Type("ph"); }, 7},
      {"other keys", [](auto& k) { k.Ext(support::kRight).Ext(support::kPgDn).Type("2"); }, 7},
  };
  for (const auto& c : cases) {
    support::ScriptedBackend k;
    c.keys(k);
    Drive(k, [] { config::EditProtocols(); });
    // All ten rows are read, so a bar left behind on an old row fails as well as one that is
    // missing from the new row.
    for (int row = 7; row <= 16; ++row)
      EXPECT_EQ(AttrAt(29, row), row == c.row ? 0x70 : 7) << c.what << ", row " << row;
  }
}

TEST_F(Protocols, PageDrawn) {
  // Enter on the list opens the page of the slot under the bar, which is slot 1 at the start.
  b.Key(support::kEnter);
  Drive(b, [] { config::EditProtocols(); });
  EXPECT_EQ(CharAt(1, 7), 213);
  EXPECT_EQ(CharAt(80, 7), 184);
  EXPECT_EQ(CharAt(1, 17), 212);
  EXPECT_EQ(CharAt(80, 17), 190);
  EXPECT_EQ(RowText(7, 3, 17), " EDIT PROTOCOL ");
  const char* rows[] = {
      "Name        : X-Modem (DSZ)",
      "Hotkey      : X",
      "Batch       : NO",
      "Available   : YES",
      "Change Dir  : YES",
      "DL Cmd Line : C:\\PROT\\DSZ.COM port *C speed *B rx *F",
      "UL Cmd Line : C:\\PROT\\DSZ.COM port *C speed *B sx *F",
  };
  // Field 1 is on row 9, so the row is the field number plus 8. Labels start at column 3 and
  // values at column 17.
  for (int f = 1; f <= 7; ++f) {
    EXPECT_EQ(Trimmed(RowText(f + 8, 3, 79)), rows[f - 1]) << f;
    EXPECT_EQ(AttrAt(17, f + 8), 15) << f;
    EXPECT_EQ(AttrAt(15, f + 8), 7) << f;
  }
  EXPECT_EQ(RowText(11, 17, 19), "NO ");
  EXPECT_EQ(AttrAt(3, 9), 0x70);
  EXPECT_EQ(AttrAt(14, 9), 0x70);
  EXPECT_EQ(AttrAt(3, 10), 7);
  EXPECT_EQ(Trimmed(RowBytes(25)), "Name of this protocol");
  EXPECT_EQ(AttrAt(1, 25), 7);
  // The help text has 21 characters, so column 30 lies behind it and the rest of the line is in
  // attribute 0.
  EXPECT_EQ(AttrAt(30, 25), 0);
}

// The page has seven fields, and its bar wraps at both ends: Up on the first goes to field 7, and
// seven Downs return to field 1. In Hph only the capital H moves the bar.
TEST_F(Protocols, PageBarAndHelpLines) {
  const char* helps[] = {
      "Name of this protocol",
      "Hotkey to activate this protocol from protocol menu",
      "Does this protocol support batch transfers ?",
      "Available in protocol menu",
      "Change to receiving directory",
      "DOS command-line to start protocol in Download-Mode",
      "DOS command-line to start protocol in Upload-Mode",
  };
  const struct {
    Script keys;
    int field;
  } cases[] = {
      {[](auto& k) { k.Ext(support::kDown); }, 2},
      {[](auto& k) { k.Repeat(support::kDown, 2); }, 3},
      {[](auto& k) { k.Type("PPP"); }, 4},
      {[](auto& k) { k.Repeat(support::kDown, 4); }, 5},
      {[](auto& k) { k.Repeat(support::kDown, 5); }, 6},
      {[](auto& k) { k.Ext(support::kUp); }, 7},
      {[](auto& k) { k.Repeat(support::kDown, 7); }, 1},
      {[](auto& k) { k.Type("Hph"); }, 7},
  };
  for (const auto& c : cases) {
    support::ScriptedBackend k;
    k.Key(support::kEnter);
    c.keys(k);
    Drive(k, [] { config::EditProtocols(); });
    for (int f = 1; f <= 7; ++f)
      EXPECT_EQ(AttrAt(3, f + 8), f == c.field ? 0x70 : 7) << "field " << f;
    EXPECT_EQ(Trimmed(RowBytes(25)), helps[c.field - 1]);
  }
}

// An empty name alone makes a slot unused. Its hot-key, flag and command stay in the record and
// come back when a name is typed again. The three runs share one record and must stay in this
// order.
TEST_F(Protocols, ClearingTheNameFreesTheSlotAndTypingReusesIt) {
  // The first Enter opens the page, the second the name field. The 13 backspaces after them match
  // the length of X-Modem (DSZ).
  b.Key(support::kEnter).Key(support::kEnter);
  for (int i = 0; i < 13; ++i) b.Key(8);
  b.Key(support::kEnter).Key(support::kEsc);
  Drive(b, [] { config::EditProtocols(); });
  EXPECT_EQ(Trimmed(RowText(7, 22, 59)), "       [Unused]");
  EXPECT_EQ(AttrAt(29, 7), 0x70);
  EXPECT_EQ(config::ConfigRecord[1000], 0);
  EXPECT_EQ(config::ConfigRecord[1031], 'X') << "the hot-key stays stored";
  EXPECT_EQ(config::ConfigRecord[1033], 1);
  EXPECT_EQ(fixture::StringAt(1034), "C:\\PROT\\DSZ.COM port *C speed *B rx *F");

  support::ScriptedBackend k;
  k.Key(support::kEnter);
  Drive(k, [] { config::EditProtocols(); });
  EXPECT_EQ(Trimmed(RowText(9, 3, 79)), "Name        :");
  EXPECT_EQ(Trimmed(RowText(10, 3, 79)), "Hotkey      : X");

  support::ScriptedBackend t;
  t.Key(support::kEnter).Key(support::kEnter).Type("New").Key(support::kEnter).Key(support::kEsc);
  Drive(t, [] { config::EditProtocols(); });
  EXPECT_EQ(Trimmed(RowText(7, 22, 59)), "√ [X]  New");
  EXPECT_EQ(config::ConfigRecord[1000], 3);
  // The length byte is at 1000 and New fills 1001 to 1003. Byte 1004 still holds the o of X-Modem,
  // because only the length and the typed characters are written.
  EXPECT_EQ(config::ConfigRecord[1004], 'o') << "bytes behind the name stay (X-Mo...)";
}

TEST_F(Protocols, FreeSlotPage) {
  // Seven Downs from slot 1 reach slot 8, the first unused one. Its record starts at 1000 + 7 *
  // 300 = 3100.
  fixture::Downs(b, 7);
  b.Key(support::kEnter);
  Drive(b, [] { config::EditProtocols(); });
  EXPECT_EQ(Trimmed(RowText(9, 3, 79)), "Name        :");
  EXPECT_EQ(Trimmed(RowText(10, 3, 79)), "Hotkey      :");
  EXPECT_EQ(RowText(10, 17, 17), " ");
  for (int row = 11; row <= 13; ++row) EXPECT_EQ(RowText(row, 17, 19), "NO ") << row;
  EXPECT_EQ(Trimmed(RowText(14, 3, 79)), "DL Cmd Line :");

  support::ScriptedBackend k;
  fixture::Downs(k, 7);
  k.Key(support::kEnter).Key(support::kEnter).Type("Kermit").Key(support::kEnter);
  // The last Down moves the bar on to slot 9, so row 14 is read as an ordinary row. Only the name
  // was typed, which is why it has neither check mark nor hot-key.
  k.Key(support::kEsc).Ext(support::kDown);
  Drive(k, [] { config::EditProtocols(); });
  EXPECT_EQ(Trimmed(RowText(14, 22, 59)), "  [ ]  Kermit");
  EXPECT_EQ(fixture::StringAt(3100), "Kermit");
}

TEST_F(Protocols, HotKeyEdits) {
  const struct {
    const char* what;
    Script keys;  // in the field holding X
    uint8_t stored;
    std::string shown;
  } cases[] = {
      {"lower case stored upper", [](auto& k) { k.Key(8).Type("z").Key(support::kEnter); }, 'Z',
       "Z"},
      {"a blank is a hot-key", [](auto& k) { k.Key(8).Type(" ").Key(support::kEnter); }, 32, " "},
      {"emptied is none", [](auto& k) { k.Key(8).Key(support::kEnter); }, 0, " "},
      {"outside NameChars", [](auto& k) { k.Key(8).Type("!").Key(support::kEnter); }, 0, " "},
      {"digit", [](auto& k) { k.Key(8).Type("7").Key(support::kEnter); }, '7', "7"},
      {"full field takes nothing", [](auto& k) { k.Type("y").Key(support::kEnter); }, 'X', "X"},
      {"Esc keeps it", [](auto& k) { k.Key(8).Type("q").Key(support::kEsc); }, 'X', "X"},
  };
  for (const auto& c : cases) {
    config::FillNewRecord();
    support::ScriptedBackend k;
    k.Key(support::kEnter);
    Open(k, 2);
    c.keys(k);
    Drive(k, [] { config::EditProtocols(); });
    EXPECT_EQ(config::ConfigRecord[1031], c.stored) << c.what;
    EXPECT_EQ(RowText(10, 17, 17), c.shown) << c.what;
  }
}

TEST_F(Protocols, FlagToggles) {
  const struct {
    int field;
    std::size_t offset;
    uint8_t initial;
    std::string before, after;
    uint8_t stored;
  } cases[] = {
      {3, 1032, 0, "NO ", "YES", 1}, {4, 1033, 1, "YES", "NO ", 0},   {5, 1156, 1, "YES", "NO ", 0},
      {4, 1033, 7, "YES", "NO ", 0}, {3, 1032, 200, "YES", "NO ", 0},
  };
  for (const auto& c : cases) {
    config::FillNewRecord();
    config::ConfigRecord[c.offset] = c.initial;
    const int row = c.field + 8;
    support::ScriptedBackend k;
    k.Key(support::kEnter);
    Drive(k, [] { config::EditProtocols(); });
    EXPECT_EQ(RowText(row, 17, 19), c.before) << c.field;
    support::ScriptedBackend t;
    t.Key(support::kEnter);
    Open(t, c.field);
    Drive(t, [] { config::EditProtocols(); });
    EXPECT_EQ(config::ConfigRecord[c.offset], c.stored) << c.field;
    EXPECT_EQ(RowText(row, 17, 19), c.after) << c.field;
    EXPECT_EQ(AttrAt(17, row), 15);
  }
  // Available turned off: the list loses the check mark at once.
  config::FillNewRecord();
  support::ScriptedBackend k;
  k.Key(support::kEnter);
  Open(k, 4);
  k.Key(support::kEsc);
  Drive(k, [] { config::EditProtocols(); });
  EXPECT_EQ(RowText(7, 22, 28), "  [X]  ");
}

TEST_F(Protocols, CommandBoxWhileEditing) {
  b.Key(support::kEnter);
  Open(b, 6);
  Drive(b, [] { config::EditProtocols(); });
  EXPECT_EQ(CharAt(49, 2), 213);
  EXPECT_EQ(CharAt(77, 2), 184);
  EXPECT_EQ(CharAt(49, 13), 212);
  EXPECT_EQ(CharAt(77, 13), 190);
  EXPECT_EQ(RowText(2, 51, 56), " INFO ");
  const char* lines[] = {"Available Control Codes:",
                         "",
                         "*B = Baudrate",
                         "*C = Comport",
                         "*U = Username",
                         "*N = Node-Number",
                         "*F = Path+Filename",
                         "*M = Swapping"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Trimmed(RowText(4 + i, 52, 76)), lines[i]) << i;
  EXPECT_EQ(Trimmed(RowText(12, 52, 76)), "");
  EXPECT_TRUE(screen::SlotInUse(3));
  EXPECT_TRUE(screen::SlotInUse(2));
}

TEST_F(Protocols, CommandLineCheck) {
  support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "PROT");
  { std::ofstream(dir.path() / "PROT" / "DSZ.COM") << "x"; }
  { std::ofstream(dir.path() / "PROT" / "DSZ") << "x"; }
  { std::ofstream(dir.path() / "dsz.com") << "x"; }
  { std::ofstream(dir.path() / "x") << "x"; }
  const std::string dl = "C:\\PROT\\DSZ.COM port *C speed *B rx *F";
  const struct {
    const char* what;
    int field;
    std::size_t offset;
    bool mapDriveC;
    bool clear;
    std::string typed;
    std::string stored;
    int bells;
  } cases[] = {
      {"the program of the line exists", 6, 1034, true, false, "", dl, 0},
      {"unmapped drive", 6, 1034, false, false, "", dl, 1},
      {"emptied", 7, 1095, true, true, "", "", 1},
      {"name without a dot takes 8 characters", 6, 1034, true, true, "C:\\PROT\\DSZ port 1",
       "C:\\PROT\\DSZ port 1", 1},
      {"a backslash in the arguments", 7, 1095, true, true, "C:\\PROT\\DSZ.COM -d c:\\tmp",
       "C:\\PROT\\DSZ.COM -d c:\\tmp", 1},
      {"current directory, stored as typed", 6, 1034, false, true, "dsz.com rz *F", "dsz.com rz *F",
       0},
      {"a drive without a directory", 6, 1034, true, true, "C:DSZ.COM rz", "C:DSZ.COM rz", 0},
      // The directory part runs to the last colon: "X" in "DSZ.COM port C:".
      {"a colon in the arguments", 6, 1034, false, true, "DSZ.COM port C:X", "DSZ.COM port C:X", 1},
      {"a colon in the arguments, drive C mapped", 6, 1034, true, true, "DSZ.COM port C:X",
       "DSZ.COM port C:X", 1},
      {"a colon behind the name", 7, 1095, false, true, "DSZ.COMX:", "DSZ.COMX:", 1},
  };
  for (const auto& c : cases) {
    fixture::ScopedEnv drive("RERARIZE_DRIVE_C", c.mapDriveC ? dir.path().string() : "");
    config::FillNewRecord();
    support::ScriptedBackend k;
    k.Key(support::kEnter);
    Open(k, c.field);
    if (c.clear)
      for (int i = 0; i < 60; ++i) k.Key(8);
    k.Type(c.typed).Key(support::kEnter);
    Drive(k, [] { config::EditProtocols(); });  // ends on the page
    EXPECT_EQ(fixture::StringAt(c.offset), c.stored) << c.what;
    EXPECT_EQ(k.bells, c.bells) << c.what;
    const int row = c.field + 8;
    EXPECT_EQ(Trimmed(RowText(row, 17, 76)), c.stored) << c.what;
    EXPECT_EQ(AttrAt(76, row), 15) << c.what;
    EXPECT_FALSE(screen::SlotInUse(3)) << c.what;
    // The box is gone: the list's screen shows above the page again.
    EXPECT_NE(CharAt(49, 2), 213) << c.what;
    EXPECT_EQ(CharAt(60, 10), ' ') << c.what;
  }
}

TEST_F(Protocols, EditsReachTheFileAndNothingElseChanges) {
  support::TempDir dir;
  const std::vector<uint8_t> original = fixture::PatternRecord();
  dir.Write("TOLVER.CFG", original);
  fixture::Downs(b, 2);  // slot 3
  b.Key(support::kEnter);
  b.Key(support::kEnter);  // name
  for (int i = 0; i < 30; ++i) b.Key(8);
  b.Type("Zed").Key(support::kEnter);
  Open(b, 2);  // hot-key
  b.Key(8).Type("q").Key(support::kEnter);
  b.Ext(support::kDown).Key(support::kEnter);  // batch
  fixture::Downs(b, 4);                        // upload command
  b.Key(support::kEnter);
  for (int i = 0; i < 60; ++i) b.Key(8);
  b.Type("C:\\X.EXE").Key(support::kEnter);
  b.Key(support::kEsc).Key(support::kEsc);
  bool saved = false;
  EXPECT_TRUE(Drive(b, [&] {
    ASSERT_TRUE(config::LoadConfig());
    config::EditProtocols();
    saved = config::SaveConfig();
    config::CloseConfig();
  }));
  ASSERT_TRUE(saved);

  std::vector<uint8_t> want = original;
  // Slot 3 starts at 1600: name, hot-key at 1631, batch at 1632, upload
  // command at 1695.
  const std::string name = "\x03Zed";
  std::copy(name.begin(), name.end(), want.begin() + 1600);
  want[1631] = 'Q';
  want[1632] = 0;  // was non-zero
  const std::string upload =
      "\x08"
      "C:\\X.EXE";
  std::copy(upload.begin(), upload.end(), want.begin() + 1695);
  const std::vector<uint8_t> got = dir.Read("TOLVER.CFG");
  EXPECT_TRUE(got == want) << fixture::Differences(got, want);
}

}  // namespace
