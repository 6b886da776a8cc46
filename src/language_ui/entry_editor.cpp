// SPDX-License-Identifier: GPL-3.0-or-later
// The entry editor: the 167 entries of the edit table as a scrolling list of
// their working texts, with the built-in text of the entry under the bar as
// an example, its help line, and editing of texts, colours and the language
// description; on leaving, the file is saved after confirmation.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/base.h"
#include "config/config.h"
#include "language_ui/editors.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "screen/screen.h"

namespace language {

namespace keys = platform::keys;

namespace {

constexpr int kPageRows = 19;
constexpr uint8_t kListTop = 5;  // screen row of list row 1
constexpr uint8_t kListBottom = 23;
constexpr uint8_t kBarAttr = 112;
constexpr uint8_t kListAttr = 7;

// The list position, which the key handlers move: the entry under the bar
// and the bar's row (1..19).
struct List {
  int current = 1;
  int row = 1;
  LanguageEntry& Current() const { return EditTable[current]; }
  // The first entry the list shows.
  int FirstShown() const { return current - row + 1; }
};

uint8_t ScreenRow(int listRow) { return static_cast<uint8_t>(kListTop + listRow - 1); }

void ShowEntry(int entry, int listRow, uint8_t attr) {
  screen::WriteAt(1, ScreenRow(listRow), attr, EditTable[entry].text);
}

// Text from column `column` of a row, then blanks in blankAttr to the end
// of the row: the row as blanking it first and writing the text over it
// leaves it, with each cell written once.
void WriteAndBlankRest(uint8_t column, uint8_t row, uint8_t attr, std::string_view text,
                       uint8_t blankAttr) {
  screen::WriteAt(column, row, attr, text);
  const std::size_t end = column - 1u + text.size();
  if (end < 80)
    screen::BlankCells(static_cast<uint8_t>(end + 1), row, static_cast<uint8_t>(80 - end),
                       blankAttr);
}

void Unhighlight(const List& l) { ShowEntry(l.current, l.row, kListAttr); }

// Draws the page of the entries first to first + 18 over the page that
// begins with entry shown. Rows that stay in view are scrolled to their
// new places first: the screen ends the same, and the display learns
// where the rows went (a terminal then moves them instead of drawing
// them again).
void RedrawPage(int shown, int first) {
  const int shift = first - shown;
  if (shift > 0 && shift < kPageRows) {
    screen::ScrollUp(1, kListTop, 80, kListBottom, static_cast<uint8_t>(shift), kListAttr);
  } else if (shift < 0 && -shift < kPageRows) {
    screen::ScrollDown(1, kListTop, 80, kListBottom, static_cast<uint8_t>(-shift), kListAttr);
  }
  // No text is longer than a row, so each row is its text and blanks.
  for (int i = 0; i < kPageRows; ++i) {
    WriteAndBlankRest(1, ScreenRow(i + 1), kListAttr, EditTable[first + i].text, kListAttr);
  }
}

// The configuration's TEXT colour, the meaning of a colour byte of 0. The
// masks keep a damaged configuration inside the pickers' grid.
uint8_t DefaultBackground() {
  return config::GetColourPair(config::fields::textColour).background & 0x07;
}
uint8_t DefaultForeground() {
  return config::GetColourPair(config::fields::textColour).foreground & 0x0F;
}

void EditText(List& l) {
  LanguageEntry& e = l.Current();
  const std::string init = e.text.substr(0, e.maxLength);
  std::string edited;
  screen::EditField(1, ScreenRow(l.row), e.maxLength, screen::TextChars, false, init, edited);
  if (edited.empty()) edited = e.text;  // an entry is never made empty
  std::string stored;
  if (StoreEntryText(l.current, edited, stored) == TextFault::kNone) e.text = stored;
}

void ChooseColour(List& l) {
  LanguageEntry& e = l.Current();
  screen::SaveScreen(3);
  // A damaged file may hold bytes beyond the palette: keep them on the grid.
  uint8_t bg = static_cast<uint8_t>(e.colour & 0x07);
  uint8_t fg = static_cast<uint8_t>((e.colour >> 8) & 0x0F);
  if (bg == 0) bg = DefaultBackground();
  if (fg == 0) fg = DefaultForeground();
  if (e.colourMode == kForeAndBack) {
    screen::DrawWindow(31, 8, 48, 17, 7, "SELECT", false);
    screen::PickColour(32, 9, bg, fg);
  } else {
    screen::DrawWindow(31, 8, 48, 10, 7, "SELECT", false);
    screen::PickForeground(32, 9, bg, fg);
    bg = 0;
  }
  if (fg == DefaultForeground() && (bg == 0 || bg == DefaultBackground())) {
    e.colour = 0;
  } else {
    e.colour = static_cast<uint16_t>(fg * 256 + bg);
  }
  screen::RestoreScreen(3);
}

void EditDescription(List&) {
  screen::SaveScreen(3);
  std::string description = GetDescription();
  screen::EditField(64, 25, kDescriptionMax, screen::TextChars, false, description, description);
  SetDescription(description);
  screen::RestoreScreen(3);
  screen::BlankCells(64, 25, kDescriptionMax, 7);
  screen::WriteAt(64, 25, 2, GetDescription());
}

// One row per key, tried in this order; the first whose key and condition
// hold acts, so a key acts at most once. A handler with character 0 answers
// the extended key `ext`.
struct KeyHandler {
  uint8_t character;
  uint8_t ext;
  bool (*when)(const List&);
  void (*act)(List&);
};

constexpr KeyHandler kKeyHandlers[] = {
    {0, keys::kDown, [](const List& l) { return l.row < kPageRows && l.current < kEntryCount; },
     [](List& l) {
       Unhighlight(l);
       ++l.current;
       ++l.row;
     }},
    {0, keys::kDown, [](const List& l) { return l.row == kPageRows && l.current < kEntryCount; },
     [](List& l) {
       Unhighlight(l);
       ++l.current;
       screen::ScrollUp(1, kListTop, 80, kListBottom, 1, kListAttr);
     }},
    {0, keys::kUp, [](const List& l) { return l.row > 1 && l.current > 1; },
     [](List& l) {
       Unhighlight(l);
       --l.current;
       --l.row;
     }},
    {0, keys::kUp, [](const List& l) { return l.row == 1 && l.current > 1; },
     [](List& l) {
       Unhighlight(l);
       --l.current;
       screen::ScrollDown(1, kListTop, 80, kListBottom, 1, kListAttr);
     }},
    {0, keys::kPgDn, [](const List& l) { return l.row < kPageRows && l.current < kEntryCount; },
     [](List& l) {
       Unhighlight(l);
       l.current += kPageRows - l.row;
       l.row = kPageRows;
     }},
    {0, keys::kPgDn, [](const List& l) { return l.row == kPageRows && l.current < kEntryCount; },
     [](List& l) {
       const int shown = l.FirstShown();
       l.current = std::min(l.current + kPageRows, kEntryCount);
       RedrawPage(shown, l.current - kPageRows + 1);
     }},
    {0, keys::kPgUp, [](const List& l) { return l.row > 1 && l.current > 1; },
     [](List& l) {
       Unhighlight(l);
       l.current -= l.row - 1;
       l.row = 1;
     }},
    {0, keys::kPgUp, [](const List& l) { return l.row == 1 && l.current > 1; },
     [](List& l) {
       const int shown = l.FirstShown();
       l.current = l.current > kPageRows ? l.current - kPageRows : 1;
       RedrawPage(shown, l.current);
     }},
    {0, keys::kHome, [](const List& l) { return l.current != 1; },
     [](List& l) {
       const int shown = l.FirstShown();
       l.row = 1;
       l.current = 1;
       RedrawPage(shown, 1);
     }},
    {0, keys::kEnd, [](const List& l) { return l.current != kEntryCount; },
     [](List& l) {
       const int shown = l.FirstShown();
       l.row = kPageRows;
       l.current = kEntryCount;
       RedrawPage(shown, kEntryCount - kPageRows + 1);
     }},
    // Esc is handled by the loop itself.
    {keys::kEnter, 0, [](const List&) { return true; }, EditText},
    {0, keys::kAltC, [](const List& l) { return l.Current().colourMode != kNoColour; },
     ChooseColour},
    {0, keys::kAltX, [](const List&) { return true; }, EditDescription},
};

// keyChar is the key's character code, keyExt its extended scan code when
// the character code is 0.
bool Matches(const KeyHandler& h, uint8_t keyChar, uint8_t keyExt) {
  if (h.character != keys::kExtended) return keyChar == h.character;
  return keyChar == keys::kExtended && keyExt == h.ext;
}

void DrawPassLines(const List& l) {
  const LanguageEntry& e = l.Current();
  screen::WriteAt(1, 1, 4, "eg: ");
  WriteAndBlankRest(5, 1, 4, e.defaultText.substr(0, 75), 0);
  WriteAndBlankRest(1, 3, 12, e.description, 0);
  screen::WriteAt(76, 3, 12, "#" + base::IntToStr(l.current));
  if (e.colourMode != kNoColour) {
    screen::WriteAt(33, 25, 14, "ALT-C Change Color");
  } else {
    screen::BlankCells(33, 25, 18, 0);
  }
  ShowEntry(l.current, l.row, kBarAttr);
}

}  // namespace

void DrawEntryEditorFrame() {
  static const std::string kSingleRule(79, '\xC4');
  static const std::string kDoubleRule(79, '\xCD');
  platform::ClrScr();
  screen::WriteAt(1, 2, 15, kSingleRule);
  screen::WriteAt(1, 4, 15, kDoubleRule);
  screen::WriteAt(1, 24, 15, kSingleRule);
  screen::WriteAt(1, 25, 3, "Editing LNG-File:");
  screen::WriteAt(19, 25, 2, LanguageFileName);
  screen::WriteAt(54, 25, 3, "Language:");
  screen::WriteAt(64, 25, 2, GetDescription());
}

void EditEntries() {
  DrawEntryEditorFrame();
  List list;
  for (int i = 1; i <= kPageRows; ++i) ShowEntry(i, i, kListAttr);
  screen::BarList bar{1, 80, kListTop, 1, 1, kPageRows, {}};
  for (;;) {
    DrawPassLines(list);
    bar.first = list.FirstShown();
    const platform::KeyEvent key = screen::ReadBarInput(bar, list.current);
    const uint8_t keyChar = key.extended ? keys::kExtended : key.code;
    const uint8_t keyExt = key.extended ? key.code : 0;
    for (const KeyHandler& h : kKeyHandlers) {
      if (Matches(h, keyChar, keyExt) && h.when(list)) {
        h.act(list);
        break;
      }
    }
    if (keyChar == keys::kEsc) return;
  }
}

void EditLanguageFile(std::string_view name) {
  if (!LoadLanguageFile(name)) return;  // the load fills the edit table
  uint8_t key = 0;
  do {
    EditEntries();
    if (!screen::ConfirmSave(key, false)) continue;
    bool saved = SaveLanguageFile();
    if (!saved && platform::dos::LastErrorKind() == platform::dos::ErrorKind::kChanged) {
      // Someone else changed the file since it was loaded: only on y is it
      // replaced; otherwise back to the list, as after Esc in the box.
      if (!screen::ConfirmOverwrite(name)) {
        key = keys::kEsc;
        continue;
      }
      saved = SaveLanguageFile(true);
    }
    if (!saved) {
      // The translation is still only in memory: say so, and go back to
      // the list so that the sysop can try again or leave without saving.
      platform::Bell();
      screen::BlankCells(1, 25, 80, 0);
      screen::WriteAt(1, 25, 7, "Error writing " + std::string(name) + " !");
      screen::ReadMenuKey();
      key = keys::kEsc;
    }
  } while (key != keys::kEnter && key != 'Y' && key != 'N');
  CloseLanguageFile();
}

}  // namespace language
