// SPDX-License-Identifier: GPL-3.0-or-later
// The edit table: filling it with the built-in texts and help lines, and
// moving the working texts and colours to and from the language record.
#include <array>
#include <string>

#include "language/language.h"

namespace language {

// The table as it starts is the same every time: made once, then copied.
// The help lines are made once too and kept for the run.
void BuildDefaultTexts() {
  static const std::array<std::string, kEntryCount + 1> helpLines = [] {
    std::array<std::string, kEntryCount + 1> lines{};
    for (int n = 1; n <= kEntryCount; ++n) lines[n] = HelpLine(n);
    return lines;
  }();
  static const std::array<LanguageEntry, kEntryCount + 1> defaults = [] {
    std::array<LanguageEntry, kEntryCount + 1> table{};
    for (int n = 1; n <= kEntryCount; ++n) {
      const EntryLayout& e = EntryInfo(n);
      LanguageEntry& row = table[n];
      row.defaultText = e.defaultText;
      row.description = helpLines[n];
      row.maxLength = e.maxLength;
      row.colourMode = e.colourMode;
      row.colour = e.colour;
    }
    return table;
  }();
  EditTable = defaults;
}

void CopyDefaultTexts() {
  for (LanguageEntry& row : EditTable) row.text.clear();
  for (int n = 1; n <= kEntryCount; ++n) EditTable[n].text = EditTable[n].defaultText;
}

// A text longer than its field (a damaged length byte) is cut to the field's
// maximum here, so the line editor never gets more than maxLength.
// Each text is copied into the row's own string, whose storage is kept.
void RecordToEditTable() {
  EditTable[0].text.clear();
  for (int n = 1; n <= kEntryCount; ++n) {
    EditTable[n].text.assign(EntryTextInRecord(n));
    EditTable[n].colour = GetColourWord(n);
  }
}

// Only the length byte and that many characters are written; the bytes
// behind them stay as read. A character entry with no text leaves its byte.
void EditTableToRecord() {
  for (int n = 1; n <= kEntryCount; ++n) PutEntryText(n, EditTable[n].text);
  for (int n = 1; n <= kEntryCount; ++n) SetColourWord(n, EditTable[n].colour);
}

}  // namespace language
