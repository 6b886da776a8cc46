// SPDX-License-Identifier: GPL-3.0-or-later
// The colours editor: the item list, the two pickers, and the bytes that
// reach the file.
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

// Every test starts from a new record, which the expected defaults rest on, such as TEXT with
// background 0 and foreground 7. Tests that loop over cases make a backend of their own for each,
// so that no keys are left from the case before.
class Colours : public ::testing::Test {
 protected:
  void SetUp() override { config::FillNewRecord(); }
  support::ScriptedBackend b;
};

struct ItemRow {
  const char* text;
  std::string help;
};

// In the order of the list on screen: item n is kItems[n - 1] and stands in row n + 3. An empty
// help means that the bottom row stays blank.
const ItemRow kItems[] = {
    {"TEXT", "Default text color"},
    {"STATUSLINE", ""},
    {"HEADLINE", "eg: THE TOLVER V4.35  <1>  EchoMail  Public                  AREA: INTERUSER"},
    {"INFOLINE", "eg: Msg #            From            To            Subject"},
    {"COMMANDLINE", "eg: [W]rite [A]reas [S]earch [Curser Left/Right/Up/Down] [E]xit"},
    {"MSG-HEADER", ""},
    {"MORE PROMPT", "eg: -MORE(Y/N/=)-"},
    {"LIGHTBAR", "Color of Light-Bar"},
    {"AREA NAMES", "Color of Area Names while Area Change"},
    {"AREA NOs", "Color of Area Numbers while Area Change"},
    {"AREA NAME", "Color of Area Name in Head-Line"},
    {"QUOTED TEXT", ""},
    {"MARKS", "Color of Marks for current, unreaded, unreceived and tagged messages"},
    {"HIGHLIGHT", "Text color between ^ characters"},
    {"ACTIVE MSGS", "Color of Active Messages while Area Change"},
};

TEST_F(Colours, ListDrawnOverWhatWasThere) {
  std::vector<uint8_t> painted;
  Drive(b, [&] {
    fixture::PaintDisplay();
    // Taken after the painting and before the editor draws, to compare the cells around the window
    // with later.
    painted = fixture::Display();
    config::EditColours();
  });
  // The corners of the frame: columns 10 to 24, rows 2 to 20, with the 15 items in rows 4 to 18.
  EXPECT_EQ(CharAt(10, 2), 213);
  EXPECT_EQ(CharAt(24, 2), 184);
  EXPECT_EQ(CharAt(10, 20), 212);
  EXPECT_EQ(CharAt(24, 20), 190);
  EXPECT_EQ(RowText(2, 12, 19), " COLORS ");
  for (int n = 1; n <= 15; ++n) {
    const std::string text = kItems[n - 1].text;
    EXPECT_EQ(RowText(n + 3, 12, 23), text + std::string(12 - text.size(), ' ')) << n;
  }
  // The bar is as long as the item's text, not as wide as the window: "TEXT" fills columns 12 to
  // 15, and column 16 already has the normal attribute.
  EXPECT_EQ(AttrAt(12, 4), 0x70);
  EXPECT_EQ(AttrAt(15, 4), 0x70);
  EXPECT_EQ(AttrAt(16, 4), 7);
  EXPECT_EQ(AttrAt(12, 5), 7);
  EXPECT_EQ(Trimmed(RowBytes(25)), "Default text color");
  // No shadow and nothing cleared outside the window.
  EXPECT_EQ(CharAt(25, 10), painted[(10 - 1) * 160 + (25 - 1) * 2]);
  // The copy holds 160 bytes a row and two a cell, the character first: column 13 of row 21 is at
  // 20 * 160 + 12 * 2 = 3224. This cell lies just below the frame, where a shadow would fall.
  EXPECT_EQ(CharAt(13, 21), painted[(21 - 1) * 160 + (13 - 1) * 2]);
  EXPECT_EQ(CharAt(40, 3), painted[(3 - 1) * 160 + (40 - 1) * 2]);
}

TEST_F(Colours, BarMovesWrapsAndShowsHelp) {
  for (int n = 1; n <= 15; ++n) {
    support::ScriptedBackend k;
    // The bar starts on item 1, so n - 1 steps reach item n.
    fixture::Downs(k, n - 1);
    Drive(k, [] { config::EditColours(); });
    for (int row = 4; row <= 18; ++row)
      EXPECT_EQ(AttrAt(12, row), row == n + 3 ? 0x70 : 7) << "item " << n << ", row " << row;
    EXPECT_EQ(Trimmed(RowBytes(25)), kItems[n - 1].help) << n;
    // The attribute tells a blank help row apart from one with text: it is 0 when the item has no
    // help.
    EXPECT_EQ(AttrAt(1, 25), kItems[n - 1].help.empty() ? 0 : 7) << n;
  }
  // Each case gives the keys and the item they end on. Capital P and H act as Down and Up, so
  // "PPH" goes from 1 over 2 and 3 back to 2; small letters and Right do not move the bar.
  const struct {
    const char* what;
    Script keys;
    int item;
  } cases[] = {
      {"Up on item 1", [](auto& k) { k.Ext(support::kUp); }, 15},
      {"Down on item 15", [](auto& k) { k.Repeat(support::kDown, 15); }, 1},
      {"capital P and H", [](auto& k) { k.Type("PPH"); }, 2},
      {"small letters and others", [](auto& k) { k.Type("ph").Ext(support::kRight); }, 1},
  };
  for (const auto& c : cases) {
    support::ScriptedBackend k;
    c.keys(k);
    Drive(k, [] { config::EditColours(); });
    EXPECT_EQ(AttrAt(12, c.item + 3), 0x70) << c.what;
    EXPECT_EQ(Trimmed(RowBytes(25)), kItems[c.item - 1].help) << c.what;
  }
}

TEST_F(Colours, FullPickerWindowAndGrid) {
  b.Key(support::kEnter);
  Drive(b, [] { config::EditColours(); });
  EXPECT_EQ(CharAt(40, 2), 213);
  EXPECT_EQ(CharAt(57, 2), 184);
  EXPECT_EQ(CharAt(40, 11), 212);
  EXPECT_EQ(CharAt(57, 11), 190);
  EXPECT_EQ(RowText(2, 42, 49), " SELECT ");
  // Background b on row 3 + b, foreground f in column 41 + f.
  EXPECT_EQ(CharAt(41, 3), 4);
  EXPECT_EQ(AttrAt(41, 3), 0x00);
  EXPECT_EQ(AttrAt(47, 3), 0x06);
  EXPECT_EQ(AttrAt(56, 10), 0x7F);
  // The attribute is background * 16 + foreground. Column 45 of row 6 is foreground 4 on
  // background 3, hence 0x34.
  EXPECT_EQ(AttrAt(45, 6), 0x34);
  // TEXT is background 0, foreground 7: the marker stands there.
  EXPECT_EQ(CharAt(48, 3), 2);
  EXPECT_EQ(AttrAt(48, 3), 0x07);
  // The open picker holds slot 2; PickerEdgesAndEsc checks that the slot is free again after it
  // closes.
  EXPECT_TRUE(screen::SlotInUse(2));
}

TEST_F(Colours, ForegroundPickerOverTheTextBackground) {
  config::ConfigRecord[324] = 4;  // TEXT background red
  fixture::Open(b, 9);            // AREA NAMES, foreground 3
  Drive(b, [] { config::EditColours(); });
  EXPECT_EQ(CharAt(40, 2), 213);
  // The lower corner is in row 4, so this window has room for one row of colours, where the full
  // picker reaches down to row 11.
  EXPECT_EQ(CharAt(57, 4), 190);
  EXPECT_EQ(RowText(2, 42, 49), " SELECT ");
  EXPECT_EQ(CharAt(41, 3), 4);
  EXPECT_EQ(AttrAt(41, 3), 0x40);
  EXPECT_EQ(AttrAt(56, 3), 0x4F);
  // Foreground 3 puts the marker in column 41 + 3 = 44, and its attribute is 4 * 16 + 3 = 0x43.
  EXPECT_EQ(CharAt(44, 3), 2);
  EXPECT_EQ(AttrAt(44, 3), 0x43);
  EXPECT_NE(CharAt(41, 5), 4) << "one row only";
}

TEST_F(Colours, TextBackgroundChosenFirstIsUsedByTheForegroundPicker) {
  b.Key(support::kEnter).Repeat(support::kDown, 2).Key(support::kEnter);  // TEXT on blue
  fixture::Open(b, 11);                                                   // AREA NAME
  Drive(b, [] { config::EditColours(); });
  EXPECT_EQ(config::ConfigRecord[324], 2);
  // Two Downs took the TEXT background from 0 to 2, so the row of foregrounds starts at 0x20. The
  // picker must read the background from the record each time it opens, not once when the editor
  // starts.
  EXPECT_EQ(AttrAt(41, 3), 0x20);
  EXPECT_EQ(AttrAt(55, 3), 0x2E);  // foreground 14, the marker
  EXPECT_EQ(CharAt(55, 3), 2);
  EXPECT_EQ(config::ConfigRecord[892], 14) << "the item holds no background of its own";
}

TEST_F(Colours, EveryItemChangesItsOwnBytes) {
  // Enter, then Down and Right on a pair or Right on a foreground, then Enter.
  const struct {
    int item;
    std::size_t offset;
    std::size_t width;
    uint8_t want[2];
  } cases[] = {
      {1, 324, 2, {1, 8}}, {2, 326, 2, {7, 1}},  {3, 328, 2, {7, 1}}, {4, 330, 2, {2, 15}},
      {5, 332, 2, {7, 1}}, {6, 334, 2, {1, 10}}, {7, 336, 2, {7, 2}}, {8, 889, 2, {7, 1}},
      {9, 338, 1, {4}},    {10, 339, 1, {15}},   {11, 892, 1, {15}},  {12, 340, 1, {6}},
      {13, 341, 1, {15}},  {14, 893, 1, {12}},   {15, 891, 1, {14}},
  };
  for (const auto& c : cases) {
    config::FillNewRecord();
    auto want = config::ConfigRecord;
    for (std::size_t i = 0; i < c.width; ++i) want[c.offset + i] = c.want[i];
    support::ScriptedBackend k;
    fixture::Open(k, c.item);
    if (c.width == 2) k.Ext(support::kDown);
    k.Ext(support::kRight).Key(support::kEnter).Key(support::kEsc);
    EXPECT_TRUE(Drive(k, [] { config::EditColours(); })) << c.item;
    EXPECT_TRUE(config::ConfigRecord == want) << "item " << c.item;
  }
}

TEST_F(Colours, PickerEdgesAndEsc) {
  const struct {
    const char* what;
    int item;
    uint8_t bg, fg;  // stored before
    Script keys;     // in the picker, ending key included
    uint8_t wantBg, wantFg;
  } cases[] = {
      {"Esc keeps two moves", 8, 7, 0,
       [](auto& k) { k.Ext(support::kRight).Ext(support::kRight).Key(support::kEsc); }, 7, 2},
      {"top-left edge", 1, 0, 0,
       [](auto& k) { k.Ext(support::kUp).Ext(support::kLeft).Key(support::kEnter); }, 0, 0},
      {"bottom-right edge", 1, 7, 15,
       [](auto& k) { k.Ext(support::kDown).Ext(support::kRight).Key(support::kEnter); }, 7, 15},
      {"many moves stop at the edge", 2, 0, 0,
       [](auto& k) { k.Repeat(support::kDown, 12).Repeat(support::kRight, 20).Key(support::kEsc); },
       7, 15},
      {"capital P moves down in the picker", 3, 0, 0,
       [](auto& k) { k.Type("PM").Key(support::kEnter); }, 1, 1},
  };
  for (const auto& c : cases) {
    config::FillNewRecord();
    const std::size_t offset = c.item == 8 ? 889 : 324 + 2 * (c.item - 1);
    config::ConfigRecord[offset] = c.bg;
    config::ConfigRecord[offset + 1] = c.fg;
    support::ScriptedBackend k;
    fixture::Open(k, c.item);
    c.keys(k);
    Drive(k, [] { config::EditColours(); });
    EXPECT_EQ(config::ConfigRecord[offset], c.wantBg) << c.what;
    EXPECT_EQ(config::ConfigRecord[offset + 1], c.wantFg) << c.what;
    EXPECT_FALSE(screen::SlotInUse(2)) << c.what;
    EXPECT_NE(CharAt(41, 3), 4) << c.what << ": the picker window is gone";
    EXPECT_EQ(AttrAt(12, c.item + 3), 0x70) << c.what << ": the bar stays on the item";
  }
  // A foreground picker ended with Esc keeps the colour reached too.
  config::FillNewRecord();
  support::ScriptedBackend k;
  fixture::Open(k, 13);  // MARKS, 14
  k.Ext(support::kLeft).Ext(support::kLeft).Ext(support::kUp).Key(support::kEsc);
  Drive(k, [] { config::EditColours(); });
  EXPECT_EQ(config::ConfigRecord[341], 12);
}

TEST_F(Colours, EditsReachTheFileAndNothingElseChanges) {
  support::TempDir dir;
  std::vector<uint8_t> original = fixture::PatternRecord();
  // The edits start from known values, so that the expected bytes below can be worked out; the
  // rest of the pattern shows any stray change.
  original[324] = 0;  // TEXT: background 0, foreground 7
  original[325] = 7;
  original[341] = 14;  // MARKS
  original[889] = 7;   // LIGHTBAR: background 7, foreground 0
  original[890] = 0;
  dir.Write("TOLVER.CFG", original);
  // One step down and one right turn TEXT from 0/7 into 1/8.
  b.Key(support::kEnter).Ext(support::kDown).Ext(support::kRight).Key(support::kEnter);
  // Choosing a colour leaves the bar on its item, so the steps count from there: 1 + 7 is item 8,
  // and 5 more below reach item 13.
  fixture::Downs(b, 7);  // LIGHTBAR
  // Only the background moves, from 7 to 6. The foreground at 890 stays 0 and so is not among the
  // expected changes.
  b.Key(support::kEnter).Ext(support::kUp).Key(support::kEnter);
  fixture::Downs(b, 5);  // MARKS
  b.Key(support::kEnter).Ext(support::kLeft).Key(support::kEsc);
  // The Esc before this one closed the picker; this one leaves the editor, so that the save can
  // run.
  b.Key(support::kEsc);
  bool saved = false;
  EXPECT_TRUE(Drive(b, [&] {
    // A failed ASSERT returns from the lambda only, not from the test. The flag saved then stays
    // false and is checked outside.
    ASSERT_TRUE(config::LoadConfig());
    config::EditColours();
    // The editor changes the record in memory; the file gets the bytes here, while it is still
    // open from the load.
    saved = config::SaveConfig();
    config::CloseConfig();
  }));
  ASSERT_TRUE(saved);
  std::vector<uint8_t> want = original;
  want[324] = 1;
  want[325] = 8;
  want[889] = 6;
  want[341] = 13;
  const std::vector<uint8_t> got = dir.Read("TOLVER.CFG");
  EXPECT_TRUE(got == want) << fixture::Differences(got, want);
}

}  // namespace
