// SPDX-License-Identifier: GPL-3.0-or-later
// The language record as built from the built-in tables, the edit table's
// fixed columns, and moving texts and colours between record and table.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "language/language.h"

namespace {

using language::EditTable;
using language::LanguageRecord;

// A text with each word at its 1-based column and blanks between, padded to
// the given total length.
std::string Columns(std::initializer_list<std::pair<int, std::string>> words, std::size_t total) {
  // `total` must reach the end of the last word, or replace would lengthen the string. In the
  // message header "Date" at column 75 ends at 78, which is the total given there.
  std::string s(total, ' ');
  for (const auto& [column, word] : words) s.replace(column - 1, word.size(), word);
  return s;
}

// A zeroed record filled from the built-in texts, as a new file receives it.
void BuildNewRecord() {
  // The order matters. Zeroing comes first because writing a text leaves the bytes behind it
  // alone. BuildDefaultTexts empties the working texts, so CopyDefaultTexts has to follow it, and
  // the record is filled from the table last.
  LanguageRecord.fill(0);
  language::BuildDefaultTexts();
  language::CopyDefaultTexts();
  language::EditTableToRecord();
}

std::string Bytes(std::size_t offset, std::size_t count) {
  // The count is passed so that zero bytes are kept and can be compared.
  return std::string(reinterpret_cast<const char*>(LanguageRecord.data() + offset), count);
}

// One text field of the record: a length byte at `offset`, then room for `max` characters.
// `length` is how many of them the built-in text uses.
struct TextField {
  int entry;
  std::size_t offset;
  std::size_t max;
  uint8_t length;
  std::string text;
};

const std::vector<TextField>& TextFields() {
  // Offsets do not always rise with the entry number. Entry 33 sits at 2051, right behind entry
  // 102 (1990 + 61) and before entry 103 at 2063, while entry 34 follows entry 32 at 320 + 13 =
  // 333.
  static const std::vector<TextField> fields = {
      {1, 6, 12, 9, "[^W^]rite"},
      {16, 129, 79, 78,
       Columns({{1, "Msg #"}, {8, "From"}, {28, "To"}, {48, "Subject"}, {75, "Date"}}, 78)},
      {32, 320, 12, 5, "Reply"},
      {33, 2051, 11, 5, "Level"},
      {34, 333, 7, 3, "Msg"},
      {44, 572, 30, 13, "[^F^]rom name"},
      {50, 665, 30, 19, "[^K^]eyword in text"},
      {52, 696, 30, 9, "[^R^]eset"},
      {54, 732, 40, 20, "Enter search-string:"},
      {88, 1716, 20, 3, "All"},
      {92, 1890, 9, 9, "LocalMail"},
      {102, 1990, 60, 50, "I am working, please wait... Press ^ESC^ to stop !"},
      {103, 2063, 60, 14, "Message Areas:"},
      {111, 2386, 8, 5, "AREA:"},
      {128, 2828, 78, 77,
       Columns({{1, "Status"}, {9, "Number"}, {17, "Name"}, {53, "Location"}, {74, "Cost"}}, 77)},
      {142, 3425, 42, 42, Columns({{1, "Filename"}, {15, "Size"}, {27, "Date"}}, 42)},
      {167, 4717, 60, 56, "Enter Search-String or [^ENTER^] for complete area list:"},
  };
  return fields;
}

TEST(NewRecord, TextFieldsHoldTheBuiltInTextsWithZerosBehind) {
  BuildNewRecord();
  for (const TextField& f : TextFields()) {
    SCOPED_TRACE("entry " + std::to_string(f.entry));
    ASSERT_EQ(f.text.size(), f.length);
    EXPECT_EQ(LanguageRecord[f.offset], f.length);
    EXPECT_EQ(Bytes(f.offset + 1, f.length), f.text);
    EXPECT_EQ(Bytes(f.offset + 1 + f.length, f.max - f.length),
              std::string(f.max - f.length, '\0'));
  }
}

TEST(NewRecord, HotKeyAndMarkBytes) {
  BuildNewRecord();
  // clang-format off
  const std::vector<std::pair<std::size_t, char>> bytes = {
      {19, 'W'},  {33, 'A'},  {89, 'T'},  {222, 'A'}, {306, 'D'},
      // the search-menu hot-keys, one block behind the search texts
      {727, 'F'}, {728, 'T'}, {729, 'S'}, {730, 'K'}, {731, 'R'},
      {956, 'R'}, {1052, 'U'},
      // marks and answer keys
      {1636, '<'}, {1637, '>'}, {1638, '+'}, {1639, '*'}, {1640, 'Y'}, {1641, 'N'}, {1642, '='},
  };
  // clang-format on
  for (const auto& [offset, c] : bytes) EXPECT_EQ(LanguageRecord[offset], c) << "offset " << offset;
  // Entry 33 is not where entry order would put it (behind entry 32).
  EXPECT_EQ(LanguageRecord[333], 3);
}

TEST(NewRecord, ColourWords) {
  BuildNewRecord();
  struct Word {
    int entry;
    std::size_t offset;
    uint8_t low, high;
  };
  const std::vector<Word> words = {
      {1, 5480, 0x00, 0x00},   {33, 5544, 0x00, 0x00},  {34, 5546, 0x00, 0x03},
      {41, 5560, 0x00, 0x0F},  {44, 5566, 0x00, 0x00},  {54, 5586, 0x00, 0x05},
      {70, 5618, 0x00, 0x04},  {92, 5662, 0x00, 0x04},  {97, 5672, 0x00, 0x05},
      {111, 5700, 0x00, 0x01}, {128, 5734, 0x00, 0x09}, {142, 5762, 0x00, 0x0E},
      {166, 5810, 0x00, 0x0E}, {167, 5812, 0x00, 0x00},
  };
  for (const Word& w : words) {
    SCOPED_TRACE("entry " + std::to_string(w.entry));
    EXPECT_EQ(language::ColourWordOffset(w.entry), w.offset);
    EXPECT_EQ(LanguageRecord[w.offset], w.low);
    EXPECT_EQ(LanguageRecord[w.offset + 1], w.high);
  }
}

TEST(NewRecord, ReservedBlocksStayZero) {
  BuildNewRecord();
  // The first block runs from the end of entry 167 (4717 + 61 = 4778) to the first colour word at
  // 5480. The second runs from the end of the colours at 5814 to the description at 5984.
  EXPECT_EQ(Bytes(4778, 702), std::string(702, '\0'));
  EXPECT_EQ(Bytes(5814, 170), std::string(170, '\0'));
}

TEST(EditTable, FixedColumns) {
  language::BuildDefaultTexts();
  struct Facts {
    int entry;
    uint8_t maxLength, colourMode;
    uint16_t colour;
    std::string defaultText;
  };
  const std::vector<Facts> facts = {
      {1, 12, 0, 0x0000, "[^W^]rite"},
      {2, 1, 0, 0x0000, "W"},
      {33, 11, 0, 0x0000, "Level"},
      {41, 60, 1, 0x0F00, "Posting Message."},
      {44, 30, 1, 0x0000, "[^F^]rom name"},
      {45, 1, 0, 0x0000, "F"},
      {65, 40, 1, 0x0000, "Set privat flag ? (^y^/^N^)"},
      {84, 1, 0, 0x0000, "="},
      {85, 30, 0, 0x0000, "-MORE (Y/n/=)-"},
      {92, 9, 2, 0x0400, "LocalMail"},
      {111, 8, 2, 0x0100, "AREA:"},
      {126, 78, 1, 0x0000,
       "Address not found in NODELIST ! Use ? or <Zone>:? or <Zone>:<Net>/? to list !"},
      {167, 60, 1, 0x0000, "Enter Search-String or [^ENTER^] for complete area list:"},
  };
  for (const Facts& f : facts) {
    SCOPED_TRACE("entry " + std::to_string(f.entry));
    EXPECT_EQ(EditTable[f.entry].maxLength, f.maxLength);
    EXPECT_EQ(EditTable[f.entry].colourMode, f.colourMode);
    EXPECT_EQ(EditTable[f.entry].colour, f.colour);
    EXPECT_EQ(EditTable[f.entry].defaultText, f.defaultText);
  }
  const std::set<int> hotKeys = {2,  4,  6,  8,  10, 12, 18, 20, 22, 24, 26, 28, 30, 45, 47,
                                 49, 51, 53, 58, 60, 62, 64, 78, 79, 80, 81, 82, 83, 84};
  for (int n = 1; n <= language::kEntryCount; ++n)
    EXPECT_EQ(EditTable[n].maxLength == 1, hotKeys.count(n) == 1) << "entry " << n;
}

TEST(EntryTable, RolesAndGroups) {
  using language::KeyGroup;
  using language::Role;
  struct Row {
    int first, last, step;
    Role role;
    KeyGroup group;
    std::string groupName;
  };
  const std::vector<Row> rows = {
      {2, 12, 2, Role::kHotKey, KeyGroup::kMainCommands, "the main command line"},
      {18, 30, 2, Role::kHotKey, KeyGroup::kMessageCommands, "the message command line"},
      {45, 53, 2, Role::kHotKey, KeyGroup::kSearchMenu, "the search menu"},
      {58, 64, 2, Role::kHotKey, KeyGroup::kTaggingMenu, "the tagging menu"},
      {78, 81, 1, Role::kMark, KeyGroup::kMarks, "the marks"},
      {82, 84, 1, Role::kAnswerKey, KeyGroup::kAnswerKeys, "the answer keys"},
  };
  std::set<int> characters;
  for (const Row& r : rows) {
    for (int n = r.first; n <= r.last; n += r.step) {
      SCOPED_TRACE("entry " + std::to_string(n));
      characters.insert(n);
      EXPECT_EQ(language::EntryInfo(n).role, r.role);
      EXPECT_EQ(language::EntryInfo(n).group, r.group);
      EXPECT_TRUE(language::EntryInfo(n).IsCharacter());
      EXPECT_EQ(language::KeyGroupName(r.group), r.groupName);
    }
  }
  for (int n = 1; n <= language::kEntryCount; ++n) {
    if (characters.count(n) != 0) continue;
    EXPECT_EQ(language::EntryInfo(n).role, Role::kText) << "entry " << n;
    EXPECT_EQ(language::EntryInfo(n).group, KeyGroup::kNone) << "entry " << n;
  }
  EXPECT_EQ(language::HotKeyOwner(45), 44);
}

TEST(EntryTable, TheRuleForAGivenText) {
  using language::TextFault;
  struct Case {
    int entry;
    std::string given;
    TextFault fault;
    std::string stored;
  };
  const std::vector<Case> cases = {
      {1, "[^S^]chreib", TextFault::kNone, "[^S^]chreib"},
      {1, "123456789012", TextFault::kNone, "123456789012"},
      {1, "1234567890123", TextFault::kTooLong, ""},
      {1, "", TextFault::kEmpty, ""},
      {16, std::string(79, 'x'), TextFault::kNone, std::string(79, 'x')},
      {2, "s", TextFault::kNone, "S"},
      {2, "\x84", TextFault::kNone, "\x8E"},  // code page 437: a umlaut to A umlaut
      {2, "SC", TextFault::kNotOneCharacter, ""},
      {2, "", TextFault::kEmpty, ""},
      {78, "<", TextFault::kNone, "<"},
      {82, "j", TextFault::kNone, "J"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("entry " + std::to_string(c.entry) + " given \"" + c.given + "\"");
    std::string stored = "unchanged";
    EXPECT_EQ(language::StoreEntryText(c.entry, c.given, stored), c.fault);
    EXPECT_EQ(stored, c.fault == TextFault::kNone ? c.stored : "unchanged");
  }
}

TEST(EditTable, Descriptions) {
  language::BuildDefaultTexts();
  // Most lines follow from the limit or from being a hot-key. Entry 88 has words added to the
  // usual line, and entries 78 to 84 name their own purpose because no text stands above them that
  // they belong to.
  const std::vector<std::pair<int, std::string>> lines = {
      {1, "Expect string with max. length 12"},
      {16, "Expect string with max. length 79"},
      {33, "Expect string with max. length 11"},
      {34, "Expect string with max. length 7"},
      {87, "Expect string with max. length 20"},
      {88, "Expect string with max. length 20 for `ToUser` in local messages."},
      {111, "Expect string with max. length 8"},
      {2, "Expect Hot-Key for string above."},
      {45, "Expect Hot-Key for string above."},
      {64, "Expect Hot-Key for string above."},
      {78, "Expect Hot-Key for unreceived-mail mark."},
      {79, "Expect Hot-Key for cursor mark."},
      {80, "Expect Hot-Key for Tagged-Mail mark."},
      {81, "Expect Hot-Key for NewMail mark."},
      {82, "Expect Hot-Key for YES."},
      {83, "Expect Hot-Key for NO."},
      {84, "Expect Hot-Key for Nonstop."},
  };
  for (const auto& [n, line] : lines) EXPECT_EQ(EditTable[n].description, line) << "entry " << n;
}

TEST(EditTable, BuildDefaultTextsEmptiesTextsAndResetsColours) {
  language::BuildDefaultTexts();
  // A text, a colour and the spare row 0 are spoiled first, so that the second call has something
  // to undo.
  EditTable[5].text = "[^S^]uche";
  EditTable[41].colour = 0x0102;
  EditTable[0].text = "stray";
  language::BuildDefaultTexts();
  // The loop starts at 0 to take in that spare row, which is not a real entry.
  for (int n = 0; n <= language::kEntryCount; ++n) EXPECT_TRUE(EditTable[n].text.empty()) << n;
  EXPECT_EQ(EditTable[41].colour, 0x0F00);

  // The texts come back from the defaults in this separate step. A caller that skips it would
  // write empty texts to the record.
  language::CopyDefaultTexts();
  EXPECT_EQ(EditTable[5].text, "[^S^]earch");
  EXPECT_EQ(EditTable[142].text, EditTable[142].defaultText);
}

// A record in which every byte is 0..7, so every length byte is within its
// field's maximum and every hot-key byte is a control character.
void FillNoise() {
  // Stepping by 5 modulo 8 gives 3, 0, 5, 2, 7, 4, 1, 6 and repeats. Neighbouring bytes differ, so
  // a text or key moved by one place is noticed.
  for (std::size_t i = 0; i < LanguageRecord.size(); ++i)
    LanguageRecord[i] = static_cast<uint8_t>((i * 5 + 3) % 8);
}

TEST(RecordMoves, RoundTripKeepsEveryByte) {
  language::BuildDefaultTexts();
  FillNoise();
  // This is a copy of the whole record, needed because the write-back below changes the record in
  // place.
  const auto before = LanguageRecord;
  language::RecordToEditTable();
  language::EditTableToRecord();
  // Equality also covers the noise behind short texts: a field with length 3 must keep its unused
  // bytes. Writing back therefore does not clear the rest of a field.
  EXPECT_TRUE(LanguageRecord == before);
}

TEST(RecordMoves, OneChangeTouchesOnlyItsOwnBytes) {
  struct Edit {
    const char* what;
    std::function<void()> apply;
    std::size_t first, last;  // the bytes that may change, inclusive
  };
  // "[^S^]chreiben" has 13 characters for a field of 12, so this edit also shows that the cut text
  // stops at byte 18 and spares the hot-key at 19. "Ebene" may touch its length byte and five
  // letters, 2051 to 2056.
  const std::vector<Edit> edits = {
      {"entry 33 text", [] { EditTable[33].text = "Ebene"; }, 2051, 2056},
      {"entry 1 text", [] { EditTable[1].text = "[^S^]chreiben"; }, 6, 18},
      {"search hot-key 49", [] { EditTable[49].text = "X"; }, 729, 729},
      {"search text 52", [] { EditTable[52].text = "[^Z^]uruecksetzen"; }, 696, 726},
      {"mark 84", [] { EditTable[84].text = "#"; }, 1642, 1642},
      {"colour 1", [] { EditTable[1].colour = 0x0E01; }, 5480, 5481},
      {"colour 167", [] { EditTable[167].colour = 0x0C04; }, 5812, 5813},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    language::BuildDefaultTexts();
    // The record is filled anew for each edit, because the one before has already changed it.
    FillNoise();
    const auto before = LanguageRecord;
    language::RecordToEditTable();
    e.apply();
    language::EditTableToRecord();
    // Without this flag an edit that never reached the record would pass, as no byte outside the
    // range would differ.
    bool changed = false;
    for (std::size_t i = 0; i < LanguageRecord.size(); ++i) {
      if (LanguageRecord[i] == before[i]) continue;
      changed = true;
      EXPECT_TRUE(i >= e.first && i <= e.last) << "byte " << i << " changed";
    }
    EXPECT_TRUE(changed);
  }
}

TEST(RecordMoves, ReadsFromTheEntriesOwnPlaces) {
  language::BuildDefaultTexts();
  LanguageRecord.fill(0);
  LanguageRecord[2051] = 5;
  for (int i = 0; i < 5; ++i) LanguageRecord[2052 + i] = static_cast<uint8_t>("Stufe"[i]);
  // Five bytes in a row go to every second entry, 45, 47, 49, 51 and 53. The entries between them
  // are the search texts, which are stored in the block in front.
  for (int i = 0; i < 5; ++i) LanguageRecord[727 + i] = static_cast<uint8_t>("VNBSZ"[i]);
  LanguageRecord[5700] = 0x00;
  LanguageRecord[5701] = 0x0A;
  // Low byte first again: 0x01 then 0x0E must be read as 0x0E01. The two halves differ, so a swap
  // would be seen.
  LanguageRecord[5480] = 0x01;
  LanguageRecord[5481] = 0x0E;
  language::RecordToEditTable();
  EXPECT_EQ(EditTable[33].text, "Stufe");
  EXPECT_EQ(EditTable[45].text, "V");
  EXPECT_EQ(EditTable[47].text, "N");
  EXPECT_EQ(EditTable[49].text, "B");
  EXPECT_EQ(EditTable[51].text, "S");
  EXPECT_EQ(EditTable[53].text, "Z");
  EXPECT_EQ(EditTable[111].colour, 0x0A00);
  EXPECT_EQ(EditTable[1].colour, 0x0E01);
  EXPECT_EQ(EditTable[32].text, "");  // 320 is entry 32's own field, empty here
}

TEST(RecordMoves, HotKeyByteZeroIsAOneCharacterText) {
  language::BuildDefaultTexts();
  LanguageRecord.fill(0);
  // A hot-key has no length byte, so a zero cannot mean "empty". It has to be read as a text
  // holding the one character 0, or writing back would lose it.
  LanguageRecord[19] = 0;
  LanguageRecord[1636] = 0xFF;
  language::RecordToEditTable();
  EXPECT_EQ(EditTable[2].text, std::string(1, '\0'));
  EXPECT_EQ(EditTable[78].text, std::string(1, '\xFF'));
  // Overwriting both bytes first proves that the values checked below were written from the table
  // and were not simply left standing.
  LanguageRecord[19] = 'Z';
  LanguageRecord[1636] = 'Z';
  language::EditTableToRecord();
  EXPECT_EQ(LanguageRecord[19], 0);
  EXPECT_EQ(LanguageRecord[1636], 0xFF);
}

TEST(RecordMoves, OverlongLengthBytesAreCutToTheField) {
  language::BuildDefaultTexts();
  FillNoise();
  LanguageRecord[6] = 200;    // entry 1, max 12
  LanguageRecord[129] = 255;  // entry 16, max 79
  LanguageRecord[2386] = 9;   // entry 111, max 8
  const auto before = LanguageRecord;
  language::RecordToEditTable();
  EXPECT_EQ(EditTable[1].text, Bytes(7, 12));
  EXPECT_EQ(EditTable[16].text, Bytes(130, 79));
  EXPECT_EQ(EditTable[111].text, Bytes(2387, 8));

  language::EditTableToRecord();
  EXPECT_EQ(LanguageRecord[6], 12);
  EXPECT_EQ(LanguageRecord[129], 79);
  EXPECT_EQ(LanguageRecord[2386], 8);
  EXPECT_EQ(LanguageRecord[19], before[19]);      // the hot-key behind entry 1
  EXPECT_EQ(LanguageRecord[2395], before[2395]);  // entry 112 behind entry 111
}

TEST(RecordMoves, OverlongWorkingTextIsCutWhenWritten) {
  language::BuildDefaultTexts();
  LanguageRecord.fill(0);
  language::RecordToEditTable();
  EditTable[34].text = "ABCDEFGHIJ";  // max 7
  EditTable[16].text = std::string(80, 'x');
  language::EditTableToRecord();
  EXPECT_EQ(Bytes(333, 8), std::string("\x07"
                                       "ABCDEFG"));
  EXPECT_EQ(LanguageRecord[341], 0);  // entry 35 untouched
  EXPECT_EQ(LanguageRecord[129], 79);
  EXPECT_EQ(LanguageRecord[209], 0);  // entry 17 untouched
}

TEST(RecordMoves, SignatureDescriptionAndReservedAreNotTouched) {
  language::BuildDefaultTexts();
  // 0xA5 in every byte makes any stray write visible, including a write of zeros.
  LanguageRecord.fill(0xA5);
  language::CopyDefaultTexts();
  language::EditTableToRecord();
  EXPECT_EQ(Bytes(0, 6), std::string(6, '\xA5'));
  EXPECT_EQ(Bytes(4778, 702), std::string(702, '\xA5'));
  // The 186 bytes are the 170 reserved ones and the 16 of the description, up to the end of the
  // record at 6000. Signature and description have to be set by the caller, as these moves leave
  // them out.
  EXPECT_EQ(Bytes(5814, 186), std::string(186, '\xA5'));
}

TEST(EntryInfo, OutsideTheTableIsAnEmptyRow) {
  // 0 and 168 are the nearest numbers on either side of the valid range 1 to 167. The answer is an
  // empty row, so a caller can read its fields without checking the number first.
  for (int n : {0, -1, 168}) {
    EXPECT_EQ(language::EntryInfo(n).maxLength, 0) << n;
    EXPECT_TRUE(language::EntryInfo(n).defaultText.empty()) << n;
  }
  EXPECT_EQ(language::EntryInfo(33).offset, 2051);
}

}  // namespace
