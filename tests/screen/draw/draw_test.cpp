// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "screen/screen.h"
#include "support/scripted.h"

namespace {

using support::AttrAt;
using support::CharAt;
using support::RowBytes;

std::string Rep(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }

// The copy is needed because the pointer leads to live display memory: a kept pointer would show
// later drawing too, and before and after would always agree.
std::vector<uint8_t> Snapshot(const uint8_t* display) {
  return std::vector<uint8_t>(display, display + platform::kDisplayBytes);
}

// Indexes of the bytes where two snapshots differ.
std::vector<std::size_t> Diff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Both snapshots must have the same length, since only the size of the first bounds the loop.
  // The indexes come out ascending, so a list compared with them must be sorted as well.
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) out.push_back(i);
  }
  return out;
}

// The backend is a member so that it outlives the test body that draws on it. A test that changes
// a setting of the backend installs it again afterwards.
class Draw : public ::testing::Test {
 protected:
  void SetUp() override { support::Install(b); }
  support::ScriptedBackend b;
};

TEST_F(Draw, WindowWithShadowOverDesktop) {
  // The shade covers rows 1 to 23 only; rows 24 and 25 keep their blanks in attribute 7. The
  // window spans columns 20 to 60, 41 cells, hence two corners and 39 cells of edge between them.
  screen::ShadeArea(1, 1, 80, 23, 6);
  screen::DrawWindow(20, 5, 60, 12, 7, "", true);

  EXPECT_EQ(RowBytes(5, 20, 60), "\xD5" + Rep(39, '\xCD') + "\xB8");
  for (int r = 6; r <= 11; ++r) EXPECT_EQ(RowBytes(r, 20, 60), "\xB3" + Rep(39, ' ') + "\xB3") << r;
  EXPECT_EQ(RowBytes(12, 20, 60), "\xD4" + Rep(39, '\xCD') + "\xBE");
  for (int r = 5; r <= 12; ++r) {
    for (int c = 20; c <= 60; ++c) ASSERT_EQ(AttrAt(c, r), 7) << c << "," << r;
  }

  // Shadow: row 13 from column 23 to 61, column 61 from row 7 to 13, in
  // the desktop's attribute.
  EXPECT_EQ(RowBytes(13, 21, 22), "\xB1\xB1");
  // The shadow starts three columns right of the window's left edge and ends one column past its
  // right edge: 20 + 3 = 23 to 60 + 1 = 61, 39 cells. Down the side it starts two rows below the
  // top, 5 + 2 = 7, so rows 5 and 6 of column 61 must still show the desktop.
  EXPECT_EQ(RowBytes(13, 23, 61), Rep(39, '\xB0'));
  EXPECT_EQ(CharAt(62, 13), 177);
  for (int c = 23; c <= 61; ++c) EXPECT_EQ(AttrAt(c, 13), 6) << c;
  for (int r = 7; r <= 13; ++r) {
    EXPECT_EQ(CharAt(61, r), 176) << r;
    EXPECT_EQ(AttrAt(61, r), 6) << r;
  }
  EXPECT_EQ(CharAt(61, 6), 177);
  EXPECT_EQ(CharAt(61, 5), 177);
  EXPECT_EQ(RowBytes(14), Rep(80, '\xB1'));
}

TEST_F(Draw, WindowTitleSitsOnTopEdge) {
  screen::DrawWindow(31, 8, 48, 17, 7, "SELECT", false);
  // The window is 18 columns wide: a corner, one edge cell, the title with a blank on either side
  // (8 cells), 7 more edge cells and a corner. The title and its blanks take columns 33 to 40 in
  // attribute 112, and the edge resumes in the window's own attribute at column 41.
  EXPECT_EQ(RowBytes(8, 31, 48), "\xD5\xCD SELECT " + Rep(7, '\xCD') + "\xB8");
  for (int c = 33; c <= 40; ++c) EXPECT_EQ(AttrAt(c, 8), 112) << c;
  EXPECT_EQ(AttrAt(32, 8), 7);
  EXPECT_EQ(AttrAt(41, 8), 7);
  // No shadow: the cells beside and below stay blank in attribute 7.
  EXPECT_EQ(CharAt(49, 10), ' ');
  EXPECT_EQ(CharAt(40, 18), ' ');
}

TEST_F(Draw, WindowPartlyOffScreenIsClipped) {
  screen::ShadeArea(1, 1, 80, 23, 6);
  // Right edge and bottom lie off the screen, so row 25 is an inner row with the left edge and
  // blanks only. The title with its blanks is 14 characters from column 72: nine fit up to column
  // 80, and the last five land in columns 1 to 5 of row 21.
  screen::DrawWindow(70, 20, 90, 30, 0x1E, "A LONG TITLE", true);
  EXPECT_EQ(RowBytes(20, 70, 80), "\xD5\xCD A LONG T");
  EXPECT_EQ(RowBytes(25, 70, 80), "\xB3" + Rep(10, ' '));
  EXPECT_EQ(AttrAt(80, 25), 0x1E);
  // Nothing left of the window or above it changed.
  EXPECT_EQ(RowBytes(19), Rep(80, '\xB1'));
  EXPECT_EQ(RowBytes(21, 6, 69), Rep(64, '\xB1'));
  // The title runs on into the next row, as text does.
  EXPECT_EQ(RowBytes(21, 1, 5), "ITLE ");
  EXPECT_EQ(AttrAt(1, 21), 112);
}

TEST_F(Draw, WriteAtRunsOnAndStopsAtTheLastCell) {
  struct Case {
    int column, row;
    std::string text;
    std::vector<std::pair<int, int>> cells;  // where the characters land
  };
  // The first text crosses from the end of row 3 into row 4. The second starts two cells before
  // the end of the display, so its Z has no cell and must be dropped, not written past the memory
  // or wrapped to the top.
  const std::vector<Case> cases = {
      {78, 3, "ABCDE", {{78, 3}, {79, 3}, {80, 3}, {1, 4}, {2, 4}}},
      {79, 25, "XYZ", {{79, 25}, {80, 25}}},
      {1, 1, "Q", {{1, 1}}},
  };
  for (const Case& c : cases) {
    // Each case starts on a fresh display, so that cells left by the case before can't hide a
    // missing write.
    support::Install(b);
    auto before = Snapshot(platform::ColourDisplay());
    screen::WriteAt(static_cast<uint8_t>(c.column), static_cast<uint8_t>(c.row), 0x4F, c.text);
    auto after = Snapshot(platform::ColourDisplay());
    std::vector<std::size_t> expected;
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      auto [col, row] = c.cells[i];
      EXPECT_EQ(CharAt(col, row), static_cast<uint8_t>(c.text[i])) << c.text;
      EXPECT_EQ(AttrAt(col, row), 0x4F) << c.text;
      // A row takes 160 bytes, so column 78 of row 3 is at 2 * 160 + 77 * 2 = 474. The character's
      // index is listed unconditionally, so a case's text must differ from what the cell held; the
      // attribute's index is listed only if that byte changed.
      std::size_t at = static_cast<std::size_t>((row - 1) * 160 + (col - 1) * 2);
      expected.push_back(at);
      if (AttrAt(col, row) != before[at + 1]) expected.push_back(at + 1);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Diff(before, after), expected) << c.text;
  }
}

TEST_F(Draw, EmptyTextAndOffScreenStartsChangeNothing) {
  screen::ShadeArea(1, 1, 80, 23, 6);
  // The snapshot is taken after shading, so that a stray blank or attribute 0x70 would show. The
  // calls cover empty text, starts below or right of the screen, and rectangles whose edges are in
  // the wrong order.
  auto before = Snapshot(platform::ColourDisplay());
  screen::WriteAt(10, 10, 0x70, "");
  screen::WriteAt(1, 26, 0x70, "beyond");
  screen::BlankCells(1, 200, 40, 0x70);
  screen::ShadeArea(81, 1, 90, 5, 6);
  screen::ShadeArea(10, 5, 9, 8, 0x70);   // left > right
  screen::ShadeArea(10, 8, 20, 7, 0x70);  // top > bottom
  EXPECT_EQ(Snapshot(platform::ColourDisplay()), before);
}

TEST_F(Draw, BlankCellsAndShadeArea) {
  screen::ShadeArea(1, 1, 80, 23, 6);
  // The third argument is a count, not an end column: 15 cells from column 10 reach column 24, and
  // column 25 keeps the shade.
  screen::BlankCells(10, 2, 15, 0x1F);
  EXPECT_EQ(RowBytes(2, 9, 25), "\xB1" + Rep(15, ' ') + "\xB1");
  EXPECT_EQ(AttrAt(10, 2), 0x1F);
  EXPECT_EQ(AttrAt(24, 2), 0x1F);
  EXPECT_EQ(AttrAt(25, 2), 6);

  // Six of the ten cells fit in columns 75 to 80, and the other four run on into columns 1 to 4 of
  // row 4.
  screen::BlankCells(75, 3, 10, 0x20);  // runs on into row 4
  EXPECT_EQ(RowBytes(3, 74, 80), "\xB1" + Rep(6, ' '));
  EXPECT_EQ(RowBytes(4, 1, 5), "    \xB1");

  screen::ShadeArea(75, 22, 200, 200, 0x13);  // clipped to the screen
  EXPECT_EQ(RowBytes(25, 74, 80), " " + Rep(6, '\xB1'));
  EXPECT_EQ(AttrAt(80, 25), 0x13);
  EXPECT_EQ(AttrAt(74, 25), 7);
}

TEST_F(Draw, MonochromeDisplayIsDrawnIntoItsOwnMemory) {
  b.colour = false;
  // The fixture has already installed a colour machine, so the backend goes in again after its
  // flag changes.
  support::Install(b);
  EXPECT_FALSE(screen::IsColourDisplay());
  auto colourBefore = Snapshot(platform::ColourDisplay());
  screen::WriteAt(5, 2, 0x0F, "MONO");
  screen::DrawWindow(2, 4, 10, 6, 7, "T", true);
  const uint8_t* mono = platform::MonoDisplay();
  EXPECT_EQ(mono[(2 - 1) * 160 + (5 - 1) * 2], 'M');
  EXPECT_EQ(mono[(2 - 1) * 160 + (5 - 1) * 2 + 1], 0x0F);
  EXPECT_EQ(mono[(4 - 1) * 160 + (2 - 1) * 2], 213);
  EXPECT_EQ(Snapshot(platform::ColourDisplay()), colourBefore);

  // Saving and restoring must use the same memory as drawing. With the monochrome display in use,
  // the text comes back there and the colour memory stays byte for byte as it was.
  screen::SaveScreen(1);
  screen::WriteAt(5, 2, 0x0F, "XXXX");
  screen::RestoreScreen(1);
  EXPECT_EQ(RowBytes(2, 5, 8), "MONO");
  EXPECT_EQ(Snapshot(platform::ColourDisplay()), colourBefore);
}

TEST_F(Draw, ColourDisplayWhenEquipmentSaysColour) {
  EXPECT_TRUE(screen::IsColourDisplay());
  screen::WriteAt(1, 1, 0x1E, "C");
  EXPECT_EQ(platform::ColourDisplay()[0], 'C');
  EXPECT_EQ(platform::ColourDisplay()[1], 0x1E);
  EXPECT_EQ(platform::MonoDisplay()[0], ' ');
}

TEST_F(Draw, SlotsNestAndGiveBackExactlyTheirScreen) {
  screen::ShadeArea(1, 1, 80, 23, 6);
  auto desktop = Snapshot(platform::ColourDisplay());
  screen::SaveScreen(1);
  screen::DrawWindow(10, 5, 40, 10, 7, "EDITOR", true);
  auto editor = Snapshot(platform::ColourDisplay());
  screen::SaveScreen(2);
  screen::DrawWindow(20, 8, 50, 14, 7, "PAGE", true);
  EXPECT_TRUE(screen::SlotInUse(1));
  EXPECT_TRUE(screen::SlotInUse(2));
  EXPECT_FALSE(screen::SlotInUse(3));

  // Slots are given back in the reverse order of saving. Each restore must bring back all bytes,
  // shadow and attributes included, and empty its slot while the slot below stays filled.
  screen::RestoreScreen(2);
  EXPECT_EQ(Snapshot(platform::ColourDisplay()), editor);
  EXPECT_FALSE(screen::SlotInUse(2));
  screen::RestoreScreen(1);
  EXPECT_EQ(Snapshot(platform::ColourDisplay()), desktop);
  EXPECT_FALSE(screen::SlotInUse(1));
}

// A slot used against the nesting rule of screen.h stops a debug build; a
// release build goes on as described there.
TEST_F(Draw, SlotOutsideOneToFourAndEmptySlotDoNothing) {
  screen::WriteAt(1, 1, 7, "KEEP");
  auto before = Snapshot(platform::ColourDisplay());
  // In a debug build the macro runs the call in a child process and looks for "nest" in its error
  // output, so this process keeps its state. With NDEBUG the call runs right here, and must then
  // leave the display and the slots alone.
  for (uint8_t slot : {0, 5, 255}) {
    EXPECT_DEBUG_DEATH(screen::SaveScreen(slot), "nest") << int(slot);
    EXPECT_FALSE(screen::SlotInUse(slot));
  }
  EXPECT_DEBUG_DEATH(screen::RestoreScreen(0), "nest");
  EXPECT_DEBUG_DEATH(screen::RestoreScreen(5), "nest");
  EXPECT_DEBUG_DEATH(screen::RestoreScreen(3), "nest");  // never saved
  EXPECT_EQ(Snapshot(platform::ColourDisplay()), before);
}

TEST_F(Draw, SavingIntoAFullSlotReplacesIt) {
#ifdef NDEBUG
  constexpr bool kReplaced = true;
#else
  constexpr bool kReplaced = false;  // the second save stopped in a child
#endif
  // Slot 1 is filled first because slot 2 may not be filled without it.
  screen::SaveScreen(1);
  screen::WriteAt(1, 1, 7, "FIRST");
  screen::SaveScreen(2);
  screen::WriteAt(1, 1, 7, "AGAIN");
  // In a debug build this save ends in the child, so slot 2 here still holds FIRST. In a release
  // build it runs in this process and overwrites the slot with AGAIN. The restore below tells the
  // two apart.
  EXPECT_DEBUG_DEATH(screen::SaveScreen(2), "nest");
  screen::WriteAt(1, 1, 7, "LATER");
  screen::RestoreScreen(2);
  EXPECT_EQ(RowBytes(1, 1, 5), kReplaced ? "AGAIN" : "FIRST");
  EXPECT_FALSE(screen::SlotInUse(2));
  screen::WriteAt(1, 1, 7, "FINAL");
  EXPECT_DEBUG_DEATH(screen::RestoreScreen(2), "nest");  // empty now: the screen stays
  EXPECT_EQ(RowBytes(1, 1, 5), "FINAL");
  screen::RestoreScreen(1);
}

// Each step against the nesting rule, from a state that the program reaches.
TEST_F(Draw, SlotsOutOfTheirNestingStopADebugBuild) {
  struct Case {
    const char* what;
    std::vector<uint8_t> held;  // filled in this order first
    bool save;                  // the step: fill or give back
    uint8_t slot;
  };
  const Case cases[] = {
      {"slot 2 without slot 1", {}, true, 2},
      {"slot 3 above slot 1 alone", {1}, true, 3},
      {"slot 1 under slot 3", {3}, true, 1},
      {"slot 1 again", {1}, true, 1},
      {"slot 1 given back under slot 2", {1, 2}, false, 1},
      {"slot 2 given back under slot 3", {1, 2, 3}, false, 2},
  };
  for (const Case& c : cases) {
    // The held slots are filled in this process and outlast the case, so they must be emptied
    // before the next one. Otherwise its first saves could break the nesting themselves.
    screen::ResetScreenState();
    for (uint8_t slot : c.held) screen::SaveScreen(slot);
    if (c.save) {
      EXPECT_DEBUG_DEATH(screen::SaveScreen(c.slot), "nest") << c.what;
    } else {
      EXPECT_DEBUG_DEATH(screen::RestoreScreen(c.slot), "nest") << c.what;
    }
  }
  // What the program does: the DOS screen, an editor, its page, a box on
  // it, given back in turn; and the save prompt under slot 4 alone.
  screen::ResetScreenState();
  for (uint8_t slot : {4, 1, 2, 3}) screen::SaveScreen(slot);
  for (uint8_t slot : {3, 2, 1}) screen::RestoreScreen(slot);
  // Slot 3 may be filled here although slots 1 and 2 are empty, because only slot 4 is held. With
  // slot 1 held and slot 2 empty the same save breaks the rule, as the second case above shows.
  screen::SaveScreen(3);
  screen::RestoreScreen(3);
  screen::RestoreScreen(4);
  for (uint8_t slot = 1; slot <= 4; ++slot) EXPECT_FALSE(screen::SlotInUse(slot));
}

TEST_F(Draw, CursorIsRecordedOnceAndGivenBack) {
  platform::SetCursorShape({6, 7});
  screen::HideCursor();
  EXPECT_EQ(platform::GetCursorShape().start, 0x20);
  EXPECT_EQ(platform::GetCursorShape().end, 0);

  // The second HideCursor must hide this shape without recording it. If it did, RestoreCursor
  // would give back 12 and 13 instead of the 6 and 7 found at first.
  platform::SetCursorShape({12, 13});  // as a field edit shows it
  screen::HideCursor();
  EXPECT_TRUE(platform::GetCursorShape().Hidden());

  screen::RestoreCursor();
  EXPECT_EQ(platform::GetCursorShape().start, 6);
  EXPECT_EQ(platform::GetCursorShape().end, 7);

  // A reset forgets the record: the next HideCursor records anew.
  screen::ResetScreenState();
  platform::SetCursorShape({1, 2});
  screen::HideCursor();
  screen::RestoreCursor();
  EXPECT_EQ(platform::GetCursorShape().start, 1);
  EXPECT_EQ(platform::GetCursorShape().end, 2);
}

TEST_F(Draw, ConfirmSaveAnswers) {
  struct Case {
    const char* name;
    std::function<void(support::ScriptedBackend&)> keys;
    bool result;
    uint8_t key;
  };
  // Letters come back in upper case, while Enter counts as yes and Esc as no with their own codes.
  // The last case sends keys that are no answer before the n, and the prompt must keep reading
  // until it gets one.
  const std::vector<Case> cases = {
      {"lower y", [](auto& s) { s.Type("y"); }, true, 'Y'},
      {"upper Y", [](auto& s) { s.Type("Y"); }, true, 'Y'},
      {"Enter", [](auto& s) { s.Key(13); }, true, 13},
      {"lower n", [](auto& s) { s.Type("n"); }, false, 'N'},
      {"Esc", [](auto& s) { s.Key(27); }, false, 27},
      {"others read over", [](auto& s) { s.Type("xq1 ").Ext(support::kDown).Key(8).Type("n"); },
       false, 'N'},
  };
  for (const Case& c : cases) {
    support::ScriptedBackend s;
    c.keys(s);
    support::Install(s);
    bool result = false;
    uint8_t key = 0;
    // Run gives true only if the call came back before the script was used up, so a prompt that
    // misses its answer fails here.
    ASSERT_TRUE(support::Run(s, [&] { result = screen::ConfirmSave(key, true); })) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
  }
}

TEST_F(Draw, ConfirmSaveDrawsItsBox) {
  for (bool shadow : {true, false}) {
    support::ScriptedBackend s;
    s.Key(27);
    support::Install(s);
    ASSERT_TRUE(support::Run(s, [&] {
      screen::ShadeArea(1, 1, 80, 23, 6);
      uint8_t key = 0;
      screen::ConfirmSave(key, shadow);
    }));
    EXPECT_EQ(RowBytes(8, 25, 55), "\xD5" + Rep(29, '\xCD') + "\xB8");
    EXPECT_EQ(RowBytes(10, 25, 55), "\xB3      SAVE CHANGES (Y/n)     \xB3");
    EXPECT_EQ(AttrAt(32, 10), 7);
    EXPECT_EQ(RowBytes(12, 25, 55), "\xD4" + Rep(29, '\xCD') + "\xBE");
    // The box spans columns 25 to 55 and rows 8 to 12, so its shadow takes columns 28 to 56 of row
    // 13, and column 56 from row 10 down. Without a shadow the same cells must still show the
    // desktop's shade.
    EXPECT_EQ(RowBytes(13, 28, 56), Rep(29, shadow ? '\xB0' : '\xB1')) << shadow;
    EXPECT_EQ(CharAt(56, 10), shadow ? 176 : 177) << shadow;
    EXPECT_EQ(CharAt(56, 9), 177);
  }
}

TEST_F(Draw, ReadMenuKeyGivesScanCodeInPlaceOfTheZero) {
  support::ScriptedBackend s;
  s.Type("x").Ext(support::kDown).Key(13).Ext(support::kAltX);
  support::Install(s);
  std::vector<uint8_t> got;
  support::Run(s, [&] {
    // The loop has no end of its own: Run stops it when the script has no more keys. An extended
    // key arrives as a zero and a scan code, and only the scan code is returned, so Down gives 80,
    // the same value as a typed P.
    for (;;) got.push_back(screen::ReadMenuKey());
  });
  EXPECT_EQ(got, (std::vector<uint8_t>{'x', 80, 13, 45}));
}

}  // namespace
