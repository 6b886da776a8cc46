// SPDX-License-Identifier: GPL-3.0-or-later
// The entry editor driven through the scripted backend: its screen, every
// movement key at the ends of the page and the list, text editing, colours,
// the language description, and the save loop of EditLanguageFile.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config.h"
#include "language_ui/editors.h"
#include "platform/pc.h"
#include "support/scripted.h"
#include "support/wait_log.h"

namespace {

using language::EditTable;
using support::AttrAt;
using support::CharAt;
using support::RowBytes;
using support::RowText;

// The TEXT colour of the configuration: background at 324, foreground at 325.
void SetTextColour(uint8_t background, uint8_t foreground) {
  config::ConfigRecord.fill(0);
  config::ConfigRecord[324] = background;
  config::ConfigRecord[325] = foreground;
}

// The built-in table with the built-in texts, a description and a name.
void PrepareBuiltIn() {
  language::BuildDefaultTexts();
  language::CopyDefaultTexts();
  language::LanguageRecord.fill(0);
  language::SetDescription("Deutsch");
  language::LanguageFileName = "TOLVER49.LNG";
  SetTextColour(0, 7);
}

// As above, but every working text names its entry, so the page can be read.
void PrepareNumbered() {
  PrepareBuiltIn();
  for (int n = 1; n <= language::kEntryCount; ++n) EditTable[n].text = "Entry " + std::to_string(n);
}

std::string Padded(const std::string& s, std::size_t width = 80) {
  return s + std::string(width - s.size(), ' ');
}

// The page shows entries first..first+18 on rows 5 to 23, the bar (attribute
// 112 over the text only) on the entry `bar`, everything else in 7.
void ExpectPage(int first, int bar) {
  for (int r = 5; r <= 23; ++r) {
    int entry = first + r - 5;
    std::string text = "Entry " + std::to_string(entry);
    EXPECT_EQ(RowText(r, 1, static_cast<int>(text.size())), text) << "row " << r;
    EXPECT_EQ(AttrAt(1, r), entry == bar ? 112 : 7) << "row " << r;
    EXPECT_EQ(AttrAt(static_cast<int>(text.size()) + 1, r) == 112, false) << "row " << r;
  }
  EXPECT_EQ(RowText(3, 76, 80), Padded("#" + std::to_string(bar), 5));
}

// --- Screen layout ----------------------------------------------------------

TEST(EntryEditorScreen, FrameAndFirstEntry) {
  support::ScriptedBackend b;
  support::Run(b, [] {
    PrepareBuiltIn();
    language::EditEntries();
  });
  EXPECT_EQ(RowText(1), Padded("eg: [^W^]rite"));
  EXPECT_EQ(AttrAt(1, 1), 4);
  EXPECT_EQ(AttrAt(13, 1), 4);
  EXPECT_EQ(AttrAt(14, 1), 0);
  for (int r : {2, 24}) {
    EXPECT_EQ(RowBytes(r), std::string(79, '\xC4') + " ") << "row " << r;
    EXPECT_EQ(AttrAt(1, r), 15);
    EXPECT_EQ(AttrAt(79, r), 15);
  }
  EXPECT_EQ(RowBytes(4), std::string(79, '\xCD') + " ");
  EXPECT_EQ(AttrAt(40, 4), 15);
  EXPECT_EQ(RowText(3), Padded(Padded("Expect string with max. length 12", 75) + "#1"));
  EXPECT_EQ(AttrAt(1, 3), 12);
  EXPECT_EQ(AttrAt(76, 3), 12);
  EXPECT_EQ(AttrAt(77, 3), 12);
  EXPECT_EQ(AttrAt(40, 3), 0);

  // The list: entries 1 to 19, raw, the bar over the first text only.
  EXPECT_EQ(RowText(5, 1, 10), "[^W^]rite ");
  EXPECT_EQ(AttrAt(1, 5), 112);
  EXPECT_EQ(AttrAt(9, 5), 112);
  EXPECT_NE(AttrAt(10, 5), 112);
  EXPECT_EQ(RowText(6, 1, 2), "W ");
  EXPECT_EQ(AttrAt(1, 6), 7);
  // Entry 16: its words at columns 1, 8, 28, 48 and 75 of 78.
  std::string header(78, ' ');
  for (auto [column, word] :
       {std::pair{1, "Msg #"}, {8, "From"}, {28, "To"}, {48, "Subject"}, {75, "Date"}})
    header.replace(column - 1, std::string(word).size(), word);
  EXPECT_EQ(RowText(20), Padded(header));
  EXPECT_EQ(RowText(23, 1, 9), "[^K^]ill ");
  EXPECT_EQ(AttrAt(1, 23), 7);

  // Row 25; entry 1 has no colour, so the Alt-C hint is 18 blank cells in 0.
  EXPECT_EQ(RowText(25),
            Padded("Editing LNG-File: TOLVER49.LNG" + std::string(23, ' ') + "Language: Deutsch"));
  EXPECT_EQ(AttrAt(1, 25), 3);
  EXPECT_EQ(AttrAt(17, 25), 3);
  EXPECT_EQ(AttrAt(19, 25), 2);
  EXPECT_EQ(AttrAt(30, 25), 2);
  for (int c = 33; c <= 50; ++c) EXPECT_EQ(AttrAt(c, 25), 0) << "column " << c;
  EXPECT_EQ(AttrAt(54, 25), 3);
  EXPECT_EQ(AttrAt(62, 25), 3);
  EXPECT_EQ(AttrAt(64, 25), 2);
  EXPECT_EQ(AttrAt(70, 25), 2);
}

TEST(EntryEditorScreen, ExampleLineAndHintFollowTheBar) {
  // Entry 16: the example is cut to its first 75 characters, which end in
  // the D of "Date" (column 75 of the text, 79 of the row).
  support::ScriptedBackend b;
  b.Repeat(support::kDown, 15);
  support::Run(b, [] {
    PrepareBuiltIn();
    language::EditEntries();
  });
  EXPECT_EQ(RowText(1, 1, 4), "eg: ");
  EXPECT_EQ(RowText(1, 76, 80), "   D ");
  EXPECT_EQ(RowText(3), Padded(Padded("Expect string with max. length 79", 75) + "#16"));

  // Entry 34 has a colour of its own: the hint appears in 14.
  support::ScriptedBackend c;
  c.Repeat(support::kDown, 33);
  support::Run(c, [] {
    PrepareBuiltIn();
    language::EditEntries();
  });
  EXPECT_EQ(RowText(1), Padded("eg: Msg"));
  EXPECT_EQ(RowText(3, 1, 32), "Expect string with max. length 7");
  EXPECT_EQ(RowText(3, 76, 80), "#34  ");
  EXPECT_EQ(RowText(25, 33, 50), "ALT-C Change Color");
  EXPECT_EQ(AttrAt(33, 25), 14);
  EXPECT_EQ(AttrAt(50, 25), 14);

  // Entry 78 is a mark character.
  support::ScriptedBackend d;
  d.Ext(support::kEnd).Repeat(support::kPgUp, 1).Repeat(support::kUp, 71);
  support::Run(d, [] {
    PrepareBuiltIn();
    language::EditEntries();
  });
  EXPECT_EQ(RowText(3), Padded(Padded("Expect Hot-Key for unreceived-mail mark.", 75) + "#78"));
  EXPECT_EQ(RowText(1), Padded("eg: <"));
}

// --- Movement ---------------------------------------------------------------

// Where the marker, a character put in column 80 of row 12 just before the
// last key, is afterwards: still there (the page was not redrawn nor
// scrolled), moved with a scroll, or gone (the page was redrawn).
enum class Marker { kKept, kUp, kDown, kGone };

struct Move {
  const char* what;
  std::vector<platform::KeyEvent> keys;
  int first;  // first entry shown
  int bar;    // entry under the bar
  Marker marker;
};

std::vector<platform::KeyEvent> Keys(std::initializer_list<std::pair<uint8_t, int>> runs) {
  std::vector<platform::KeyEvent> keys;
  for (auto [scan, times] : runs)
    for (int i = 0; i < times; ++i) keys.push_back({true, scan});
  return keys;
}

TEST(EntryEditorMovement, KeysAtTheEdgesOfPageAndList) {
  using namespace support;
  const std::vector<Move> moves = {
      {"Down within the page", Keys({{kDown, 18}}), 1, 19, Marker::kKept},
      {"Down on the last row scrolls", Keys({{kDown, 19}}), 2, 20, Marker::kUp},
      {"Up within the page", Keys({{kDown, 5}, {kUp, 1}}), 1, 5, Marker::kKept},
      {"Up on the first row scrolls", Keys({{kDown, 19}, {kUp, 18}, {kUp, 1}}), 1, 1,
       Marker::kDown},
      {"Up at entry 1", Keys({{kUp, 1}}), 1, 1, Marker::kKept},
      {"PgDn moves the bar to the last row", Keys({{kPgDn, 1}}), 1, 19, Marker::kKept},
      {"second PgDn turns the page", Keys({{kPgDn, 2}}), 20, 38, Marker::kGone},
      {"PgDn at entry 160 on the last row",
       Keys({{kEnd, 1}, {kPgUp, 1}, {kUp, 7}, {kPgDn, 1}, {kPgDn, 1}}), 149, 167, Marker::kGone},
      {"PgDn at entry 167", Keys({{kEnd, 1}, {kPgDn, 1}}), 149, 167, Marker::kKept},
      {"Down at entry 167", Keys({{kEnd, 1}, {kDown, 1}}), 149, 167, Marker::kKept},
      {"PgUp moves the bar to the first row", Keys({{kDown, 27}, {kPgUp, 1}}), 10, 10,
       Marker::kKept},
      {"PgUp at entry 10 on the first row", Keys({{kDown, 27}, {kPgUp, 2}}), 1, 1, Marker::kGone},
      {"PgUp on the first row turns back 19", Keys({{kPgDn, 3}, {kPgUp, 1}, {kPgUp, 1}}), 20, 20,
       Marker::kGone},
      {"PgUp at entry 1", Keys({{kPgUp, 1}}), 1, 1, Marker::kKept},
      {"Home", Keys({{kPgDn, 2}, {kHome, 1}}), 1, 1, Marker::kGone},
      {"Home at entry 1", Keys({{kHome, 1}}), 1, 1, Marker::kKept},
      {"End", Keys({{kDown, 3}, {kEnd, 1}}), 149, 167, Marker::kGone},
      {"End at entry 167", Keys({{kEnd, 2}}), 149, 167, Marker::kKept},
      {"Up from 149 on the first row", Keys({{kEnd, 1}, {kPgUp, 1}, {kUp, 1}}), 148, 148,
       Marker::kDown},
      // Letters whose codes equal scan codes are not movement keys here.
      {"P and H are not arrows", {{false, 'P'}, {false, 'H'}, {false, 'Q'}}, 1, 1, Marker::kKept},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    support::ScriptedBackend b;
    b.keys = m.keys;
    b.onPresent = [&b] {
      if (b.presents == static_cast<int>(b.keys.size())) {
        uint8_t* cell = platform::ActiveDisplay() + (12 - 1) * 160 + 79 * 2;
        cell[0] = 'Z';
      }
    };
    EXPECT_FALSE(support::Run(b, [] {
      PrepareNumbered();
      language::EditEntries();
    }));
    ExpectPage(m.first, m.bar);
    int where = 0;
    for (int r = 5; r <= 23; ++r)
      if (CharAt(80, r) == 'Z') where = r;
    switch (m.marker) {
      case Marker::kKept: EXPECT_EQ(where, 12); break;
      case Marker::kUp: EXPECT_EQ(where, 11); break;
      case Marker::kDown: EXPECT_EQ(where, 13); break;
      case Marker::kGone: EXPECT_EQ(where, 0); break;
    }
  }
}

// The last key's present hears of the rows that stayed in view and where
// they went: one-line scrolls, and a new page that overlaps the old one.
TEST(EntryEditorMovement, TheDisplayHearsWhereRowsWent) {
  using namespace support;
  using Told = std::vector<platform::DisplayScroll>;
  const struct {
    const char* what;
    std::vector<platform::KeyEvent> keys;
    Told told;
  } cases[] = {
      {"Down on the last row", Keys({{kDown, 19}}), {{1, 5, 80, 23, 1}}},
      {"Up on the first row", Keys({{kDown, 19}, {kUp, 18}, {kUp, 1}}), {{1, 5, 80, 23, -1}}},
      {"PgDn at entry 160: entries 149 to 160 move up 7",
       Keys({{kEnd, 1}, {kPgUp, 1}, {kUp, 7}, {kPgDn, 1}, {kPgDn, 1}}),
       {{1, 5, 80, 23, 7}}},
      {"PgUp at entry 10: entries 10 to 19 move down 9",
       Keys({{kDown, 27}, {kPgUp, 2}}),
       {{1, 5, 80, 23, -9}}},
      {"a page turned whole", Keys({{kPgDn, 2}}), {}},
      {"Home from entries 20 to 38", Keys({{kPgDn, 2}, {kHome, 1}}), {}},
      {"a bar move", Keys({{kDown, 3}}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedBackend b;
    b.keys = c.keys;
    EXPECT_FALSE(support::Run(b, [] {
      PrepareNumbered();
      language::EditEntries();
    }));
    ASSERT_EQ(b.scrolls.size(), c.keys.size() + 1);
    EXPECT_EQ(b.scrolls.back(), c.told);
  }
}

TEST(EntryEditorMovement, ScrolledInLineIsBlankBehindTheText) {
  // The line that a scroll brings in is blank in 7 behind the new entry.
  support::ScriptedBackend b;
  b.Repeat(support::kDown, 19);
  support::Run(b, [] {
    PrepareNumbered();
    EditTable[1].text = std::string(60, 'x');
    EditTable[20].text = "Short";
    language::EditEntries();
  });
  EXPECT_EQ(RowText(23), Padded("Short"));
  EXPECT_EQ(AttrAt(6, 23), 7);
  EXPECT_EQ(AttrAt(80, 23), 7);
}

TEST(EntryEditorMovement, EscLeaves) {
  support::ScriptedBackend b;
  b.Ext(support::kDown).Key(support::kEsc);
  EXPECT_TRUE(support::Run(b, [] {
    PrepareNumbered();
    language::EditEntries();
  }));
}

// --- Editing texts ------------------------------------------------------------

TEST(EntryEditorText, EditingKeepsNeverEmptyAndUpCasesHotKeys) {
  struct Case {
    const char* what;
    int downs;         // to the entry
    std::string keys;  // typed after Enter, before the final Enter or Esc
    uint8_t end;       // key ending the field
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"text changed", 0, "\b\b\b\bx", 13, "[^W^]x"},
      {"text cleared stays", 0, std::string(9, '\b'), 13, "[^W^]rite"},
      {"Esc gives back the text", 0, "\b\b\bzz", 27, "[^W^]rite"},
      {"hot-key letter", 1, "\bq", 13, "Q"},
      {"hot-key a umlaut", 1, "\b\x84", 13, "\x8E"},
      {"hot-key o umlaut", 1, "\b\x94", 13, "\x99"},
      {"hot-key u umlaut", 1, "\b\x81", 13, "\x9A"},
      {"hot-key e acute unchanged", 1, "\b\x82", 13, "\x82"},
      {"hot-key digit", 1, "\b7", 13, "7"},
      {"hot-key cleared stays", 1, "\b", 13, "W"},
      {"mark character lower case", 77, "\bx", 13, "X"},
      {"lower case kept in a text", 2, "\b\b\b\bx", 13, "[^A^]x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::ScriptedBackend b;
    b.Repeat(support::kDown, c.downs).Key(support::kEnter).Type(c.keys).Key(c.end);
    support::Run(b, [] {
      PrepareBuiltIn();
      language::EditEntries();
    });
    int entry = c.downs + 1;
    EXPECT_EQ(EditTable[entry].text, c.expected);
    // The next pass draws the bar over the new text.
    int barRow = 5 + std::min(c.downs, 18);
    EXPECT_EQ(RowBytes(barRow, 1, static_cast<int>(c.expected.size())), c.expected);
    EXPECT_EQ(AttrAt(1, barRow), 112);
  }
}

TEST(EntryEditorText, FieldIsTheEntrysMaximumAtTheBarRow) {
  // While the field is edited it shows its free room: entry 34 holds "Msg"
  // and may hold 7 characters.
  support::ScriptedBackend b;
  b.Repeat(support::kDown, 33).Key(support::kEnter);
  support::Run(b, [] {
    PrepareBuiltIn();
    language::EditEntries();
  });
  EXPECT_EQ(RowBytes(5 + 18, 1, 8), "Msg\xB2\xB2\xB2\xB2 ");
  EXPECT_FALSE(b.shapes.back().Hidden());
}

// --- Colours --------------------------------------------------------------------

struct ColourCase {
  const char* what;
  uint8_t textBackground, textForeground;  // the configuration's TEXT colour
  int entry;
  uint16_t start;
  std::vector<platform::KeyEvent> keys;  // in the picker, before Enter
  uint16_t expected;
};

int DownsTo(int entry) { return entry - 1; }

TEST(EntryEditorColour, ChosenColourAndTheDefaultRule) {
  using namespace support;
  // Entry 34 has ColourMode 1, entry 92 ColourMode 2.
  const std::vector<ColourCase> cases = {
      {"white on black is the default", 0, 15, 34, 0x0300, Keys({{kRight, 12}}), 0x0000},
      {"white on blue", 0, 15, 34, 0x0300, Keys({{kRight, 12}, {kDown, 1}}), 0x0F01},
      {"unchanged", 0, 15, 34, 0x0300, {}, 0x0300},
      {"default shown as its halves", 1, 7, 34, 0x0000, {}, 0x0000},
      {"background 0 counts as default", 1, 7, 34, 0x0000, Keys({{kUp, 1}}), 0x0000},
      {"other foreground on black", 1, 7, 34, 0x0000, Keys({{kUp, 1}, {kRight, 1}}), 0x0800},
      {"foreground-only keeps background 0", 1, 7, 92, 0x0400, Keys({{kRight, 4}}), 0x0800},
      {"foreground-only default", 1, 7, 92, 0x0400, Keys({{kRight, 3}}), 0x0000},
      {"foreground-only ignores Up and Down", 1, 7, 92, 0x0400,
       Keys({{kDown, 1}, {kLeft, 1}, {kUp, 1}}), 0x0300},
      {"foreground-only on a stored background", 0, 15, 92, 0x0E03, {}, 0x0E00},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint8_t ending : {kEnter, kEsc}) {
      support::ScriptedBackend b;
      b.Repeat(kDown, DownsTo(c.entry)).Ext(kAltC);
      for (auto k : c.keys) b.keys.push_back(k);
      b.Key(ending);
      const ColourCase* cp = &c;
      support::Run(b, [cp] {
        PrepareNumbered();
        SetTextColour(cp->textBackground, cp->textForeground);
        EditTable[cp->entry].colour = cp->start;
        language::EditEntries();
      });
      EXPECT_EQ(EditTable[c.entry].colour, c.expected) << "ending " << int(ending);
      // The window is gone again.
      EXPECT_EQ(RowText(8, 1, 8), "Entry " + std::to_string(c.entry - 15));
      EXPECT_EQ(CharAt(31, 8), ' ');
    }
  }
}

TEST(EntryEditorColour, PickerWindows) {
  using namespace support;
  // ColourMode 1: the grid window, marker on the stored colour (cyan on
  // black: column 32 + 3, row 9 + 0).
  ScriptedBackend b;
  b.Repeat(kDown, 33).Ext(kAltC);
  support::Run(b, [] {
    PrepareNumbered();
    SetTextColour(0, 7);
    EditTable[34].colour = 0x0300;
    language::EditEntries();
  });
  EXPECT_EQ(CharAt(31, 8), 0xD5);
  EXPECT_EQ(CharAt(48, 17), 0xBE);
  EXPECT_EQ(RowText(8, 32, 41), "═ SELECT ═");
  EXPECT_EQ(AttrAt(33, 8), 112);
  EXPECT_EQ(CharAt(35, 9), 2);
  EXPECT_EQ(AttrAt(35, 9), 0x03);
  EXPECT_EQ(CharAt(47, 16), 4);
  EXPECT_EQ(AttrAt(47, 16), 0x7F);
  EXPECT_EQ(CharAt(49, 18), ' ') << "no shadow";

  // ColourMode 2: one row of foregrounds on the default background.
  ScriptedBackend c;
  c.Repeat(kDown, 91).Ext(kAltC);
  support::Run(c, [] {
    PrepareNumbered();
    SetTextColour(1, 7);
    EditTable[92].colour = 0x0400;
    language::EditEntries();
  });
  EXPECT_EQ(CharAt(31, 8), 0xD5);
  EXPECT_EQ(CharAt(48, 10), 0xBE);
  EXPECT_EQ(CharAt(36, 9), 2);
  EXPECT_EQ(AttrAt(36, 9), 0x14);
  EXPECT_EQ(CharAt(32, 9), 4);
  EXPECT_EQ(AttrAt(32, 9), 0x10);
  EXPECT_NE(CharAt(31, 11), 0xD4);
}

TEST(EntryEditorColour, AltCWithoutColourModeDoesNothing) {
  support::ScriptedBackend b;
  b.Ext(support::kAltC);
  support::Run(b, [] {
    PrepareNumbered();
    EditTable[1].colour = 0x1234;
    language::EditEntries();
  });
  EXPECT_EQ(EditTable[1].colour, 0x1234);
  EXPECT_EQ(CharAt(31, 8), ' ');
  EXPECT_EQ(b.presents, 2);
}

TEST(EntryEditorColour, DamagedColourWordStaysOnTheGrid) {
  // Bytes beyond the palette start the marker inside the grid, not beside it.
  support::ScriptedBackend b;
  b.Repeat(support::kDown, 33).Ext(support::kAltC);
  support::Run(b, [] {
    PrepareNumbered();
    SetTextColour(0, 7);
    EditTable[34].colour = 0xFFFF;
    language::EditEntries();
  });
  EXPECT_EQ(CharAt(47, 16), 2);
  EXPECT_EQ(CharAt(48, 16), 0xB3);
}

// --- Description --------------------------------------------------------------

TEST(EntryEditorDescription, AltXEditsTheRecordsDescription) {
  struct Case {
    const char* what;
    std::string keys;
    uint8_t end;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"changed",
       std::string(7, '\b') + "Fran\x87"
                              "ais",
       13,
       "Fran\x87"
       "ais"},
      {"emptied", std::string(7, '\b'), 13, ""},
      {"Esc gives it back", "\b\bxx", 27, "Deutsch"},
      {"at most 15", "-Schweiz-Austria", 13, "Deutsch-Schweiz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::ScriptedBackend b;
    b.Ext(support::kAltX).Type(c.keys).Key(c.end);
    support::Run(b, [] {
      PrepareNumbered();
      language::EditEntries();
    });
    EXPECT_EQ(language::GetDescription(), c.expected);
    EXPECT_EQ(RowBytes(25, 64, 80), Padded(c.expected, 17));
    if (!c.expected.empty()) {
      EXPECT_EQ(AttrAt(64, 25), 2);
    }
    if (c.expected.size() < 15) {
      EXPECT_EQ(AttrAt(64 + static_cast<int>(c.expected.size()), 25), 7);
    }
    EXPECT_EQ(RowText(25, 54, 62), "Language:");
    EXPECT_EQ(RowText(5, 1, 8), "Entry 1 ");
  }
}

// --- The save loop ----------------------------------------------------------------

class SaveLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    language::BuildDefaultTexts();
    SetTextColour(0, 7);
    ASSERT_TRUE(language::CreateLanguageFile("TOLVER49.LNG", "Deutsch"));
    language::LanguageFileName = "TOLVER49.LNG";
    before = dir.Read("TOLVER49.LNG");
    ASSERT_EQ(before.size(), 6000u);
  }
  // Edit entry 1 ("[^W^]rite") to "[^W^]x".
  static void EditFirst(support::ScriptedBackend& b) {
    b.Key(support::kEnter).Type("\b\b\b\bx").Key(support::kEnter);
  }
  // The file as created with entry 1 changed: length 6, "[^W^]x", and the
  // bytes behind the length ("ite" of the old text) kept.
  std::vector<uint8_t> Edited() const {
    std::vector<uint8_t> expected = before;
    const std::string text = "\x06[^W^]xite";
    for (std::size_t i = 0; i < text.size(); ++i) expected[6 + i] = static_cast<uint8_t>(text[i]);
    return expected;
  }
  support::TempDir dir;
  std::vector<uint8_t> before;
};

TEST_F(SaveLoop, YesOrEnterSavesAndLeaves) {
  for (uint8_t answer : {uint8_t('y'), uint8_t('Y'), support::kEnter}) {
    SCOPED_TRACE(int(answer));
    dir.Write("TOLVER49.LNG", before);
    support::ScriptedBackend b;
    EditFirst(b);
    b.Key(support::kEsc).Key(answer);
    EXPECT_TRUE(support::Run(b, [] { language::EditLanguageFile("TOLVER49.LNG"); }));
    EXPECT_EQ(dir.Read("TOLVER49.LNG"), Edited());
    EXPECT_EQ(b.bells, 0);
  }
}

TEST_F(SaveLoop, ConfirmationBoxHasNoShadow) {
  support::ScriptedBackend b;
  b.Key(support::kEsc);
  support::Run(b, [] { language::EditLanguageFile("TOLVER49.LNG"); });
  EXPECT_EQ(RowText(10, 32, 49), "SAVE CHANGES (Y/n)");
  EXPECT_EQ(CharAt(25, 8), 0xD5);
  EXPECT_EQ(CharAt(56, 13), ' ');
  EXPECT_EQ(CharAt(56, 10), ' ');
}

TEST_F(SaveLoop, NoLeavesTheFileAlone) {
  support::ScriptedBackend b;
  EditFirst(b);
  b.Key(support::kEsc).Key('n');
  EXPECT_TRUE(support::Run(b, [] { language::EditLanguageFile("TOLVER49.LNG"); }));
  EXPECT_EQ(dir.Read("TOLVER49.LNG"), before);
}

TEST_F(SaveLoop, EscInTheBoxReturnsToEntryOneWithTheChanges) {
  support::ScriptedBackend b;
  b.Repeat(support::kDown, 3);
  EditFirst(b);  // on entry 4 (the hot-key A): Enter, backspaces, x, Enter
  b.Key(support::kEsc).Key('Q').Key(support::kEsc);
  EXPECT_FALSE(support::Run(b, [] { language::EditLanguageFile("TOLVER49.LNG"); }));
  EXPECT_EQ(dir.Read("TOLVER49.LNG"), before);
  EXPECT_EQ(EditTable[4].text, "X");
  EXPECT_EQ(RowText(3, 76, 80), "#1   ");
  EXPECT_EQ(AttrAt(1, 5), 112);
  EXPECT_EQ(RowText(8, 1, 2), "X ");
  EXPECT_EQ(AttrAt(1, 8), 7);
  EXPECT_EQ(CharAt(25, 8), ' ') << "the box is gone";

  // And a later Y saves them.
  support::ScriptedBackend c;
  c.Repeat(support::kDown, 3);
  EditFirst(c);
  c.Key(support::kEsc).Key(support::kEsc).Key(support::kEsc).Key('Y');
  EXPECT_TRUE(support::Run(c, [] { language::EditLanguageFile("TOLVER49.LNG"); }));
  std::vector<uint8_t> expected = before;
  expected[33] = 'X';  // entry 4's hot-key byte
  EXPECT_EQ(dir.Read("TOLVER49.LNG"), expected);
}

TEST_F(SaveLoop, DescriptionAndColourReachTheFile) {
  support::ScriptedBackend b;
  b.Ext(support::kAltX)
      .Type(std::string(7, '\b') +
            "Fran\x87"
            "ais")
      .Key(support::kEnter);
  b.Repeat(support::kDown, 33).Ext(support::kAltC).Ext(support::kDown).Key(support::kEnter);
  b.Key(support::kEsc).Key('Y');
  EXPECT_TRUE(support::Run(b, [] { language::EditLanguageFile("TOLVER49.LNG"); }));
  std::vector<uint8_t> expected = before;
  // Description at 5984: length 8, then the text; the old "Deutsch" leaves
  // nothing behind since the new one is longer.
  const std::string d =
      "\x08"
      "Fran\x87"
      "ais";
  for (std::size_t i = 0; i < d.size(); ++i) expected[5984 + i] = static_cast<uint8_t>(d[i]);
  // Entry 34's colour word at 5478 + 68 = 5546: cyan on blue, 0x0301.
  expected[5546] = 0x01;
  expected[5547] = 0x03;
  EXPECT_EQ(dir.Read("TOLVER49.LNG"), expected);
}

TEST_F(SaveLoop, FailedSaveIsReportedAndTheEditorComesBack) {
  // A read-only file can be loaded but not replaced.
  std::filesystem::permissions(dir.path() / "TOLVER49.LNG", std::filesystem::perms::owner_read);
  support::ScriptedBackend b;
  EditFirst(b);
  b.Key(support::kEsc).Key('Y');
  const int ackPresent = static_cast<int>(b.keys.size()) + 1;
  b.Key(' ');
  support::WaitLog log(b);
  // Back in the list at entry 1 with the change still there; N then leaves.
  b.Key(support::kEsc).Key('N');
  EXPECT_TRUE(support::Run(b, [] { language::EditLanguageFile("TOLVER49.LNG"); }));
  EXPECT_EQ(log.Row25(ackPresent), Padded("Error writing TOLVER49.LNG !"));
  EXPECT_EQ(log.Bells(ackPresent), 1);
  const support::WaitLog::Wait& after = log.At(ackPresent + 1);
  EXPECT_EQ(after.Row(5, 1, 7) + after.Row(3, 76, 79), "[^W^]x #1  ");
  EXPECT_EQ(EditTable[1].text, "[^W^]x");
  EXPECT_EQ(dir.Read("TOLVER49.LNG"), before);
}

// Someone else wrote the file after it was loaded (here with the same size
// and modification time, so only its bytes tell): Y asks before replacing
// it; N goes back to the list with the edit kept, and the next Y asks again.
TEST_F(SaveLoop, FileChangedSinceTheLoadIsReplacedOnlyOnYes) {
  const std::filesystem::path path = dir.path() / "TOLVER49.LNG";
  std::vector<uint8_t> theirs = before;
  theirs[5984 + 1] = 'd';  // their description: "deutsch"
  support::ScriptedBackend b;
  EditFirst(b);
  b.Key(support::kEsc).Key('Y');
  const int askPresent = static_cast<int>(b.keys.size()) + 1;
  b.Key('n');
  support::WaitLog log(b, [&](int wait) {
    if (wait == 1) {  // the list, after the load
      const auto time = std::filesystem::last_write_time(path);
      dir.Write("TOLVER49.LNG", theirs);
      std::filesystem::last_write_time(path, time);
    }
  });
  b.Key(support::kEsc).Key('Y').Key('y');
  EXPECT_TRUE(support::Run(b, [] { language::EditLanguageFile("TOLVER49.LNG"); }));
  EXPECT_EQ(log.Row25(askPresent),
            Padded("TOLVER49.LNG was changed since it was read ! Overwrite (y/N)"));
  EXPECT_EQ(AttrAt(1, 25), 3) << "the status line is back";
  EXPECT_EQ(log.Bells(askPresent), 1);
  const support::WaitLog::Wait& after = log.At(askPresent + 1);
  EXPECT_EQ(after.Row(5, 1, 7) + after.Row(3, 76, 79), "[^W^]x #1  ")
      << "back in the list, the edit kept";
  EXPECT_EQ(b.bells, 2);
  EXPECT_EQ(dir.Read("TOLVER49.LNG"), Edited());
}

}  // namespace
