// SPDX-License-Identifier: GPL-3.0-or-later
// The language record library: the 6000-byte record of TOLVER<nn>.LNG, its
// 167 entries with their roles and built-in English texts, the edit table and
// the rule for a text given to an entry. No screen code: tolver-text links it.
// The file operations, the language file menu and the entry editor are in
// language_ui/editors.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/base.h"

namespace language {

constexpr std::size_t kLanguageSize = 6000;
constexpr int kEntryCount = 167;

// The one language record of the run, kept as its file bytes.
extern std::array<uint8_t, kLanguageSize> LanguageRecord;

// The layout of the record, in record order: a part's offset and width (for
// a short string, max + 1).
using Part = base::RecordPart;
namespace parts {
constexpr Part signature{0, 6};       // short string, max 5
constexpr Part entryFields{6, 4772};  // the texts and hot-keys (EntryInfo)
constexpr Part reserved1{4778, 702};
constexpr Part colourWords{5480, 334};  // one word per entry, entry n at 5478 + 2 n
constexpr Part reserved2{5814, 170};
constexpr Part description{5984, 16};  // short string, max 15
}  // namespace parts
constexpr Part kLayout[] = {parts::signature,   parts::entryFields, parts::reserved1,
                            parts::colourWords, parts::reserved2,   parts::description};
constexpr bool LayoutTiles() {
  std::size_t at = 0;
  for (const Part& p : kLayout) {
    if (p.offset != at) return false;
    at = p.end();
  }
  return at == kLanguageSize;
}
static_assert(LayoutTiles(), "the language layout must cover 6000 bytes exactly");

constexpr std::size_t kSignatureOffset = parts::signature.offset;
constexpr std::size_t kColourWordsOffset = parts::colourWords.offset;
constexpr std::size_t kDescriptionOffset = parts::description.offset;
constexpr std::size_t kDescriptionMax = parts::description.max();
constexpr std::size_t ColourWordOffset(int entry) { return kColourWordsOffset - 2 + 2 * entry; }
static_assert(ColourWordOffset(kEntryCount) + 2 == parts::colourWords.end());

// The names of the language files in the door directory, as a DOS pattern:
// TOLVER01.LNG, TOLVER2.LNG ... (case does not matter).
constexpr std::string_view kFilePattern = "TOLVER*.LNG";

// The signature that the record starts with, as a short string.
constexpr std::string_view kLanguageSignature = "TOLV8";
static_assert(kLanguageSignature.size() == parts::signature.max());
// True when record starts with the signature: its length byte, then its
// characters. Only the parts::signature.width bytes of the signature are
// read, so the start of any file can be asked.
bool HasSignature(const uint8_t* record);

// ColourMode of an entry: which colours the entry editor may set.
enum ColourMode : uint8_t { kNoColour = 0, kForeAndBack = 1, kForeOnly = 2 };

// Whether a colour word suits an entry's ColourMode: none at all, a
// foreground 0-15 with no background, or a foreground 0-15 and a background
// 0-7.
constexpr bool ColourSuits(uint8_t mode, uint16_t word) {
  const unsigned fg = word >> 8;
  const unsigned bg = word & 0xFF;
  switch (mode) {
    case kNoColour: return word == 0;
    case kForeOnly: return fg <= 15 && bg == 0;
    case kForeAndBack: return fg <= 15 && bg <= 7;
  }
  return false;
}

// What an entry is for. A text entry holds a short string of at most its
// maximum; the other roles hold one character in a field of one byte.
enum class Role : uint8_t {
  kText,
  kHotKey,     // the key of the command that the entry before it names
  kMark,       // a mark that the door shows in its lists
  kAnswerKey,  // the key that gives an answer (YES, NO, Nonstop)
};

// The characters that the door offers together, so that no two of a group
// may be the same: the hot-keys of one menu, the marks, the answer keys.
enum class KeyGroup : uint8_t {
  kNone,
  kMainCommands,
  kMessageCommands,
  kSearchMenu,
  kTaggingMenu,
  kMarks,
  kAnswerKeys,
};
// Where the door shows a group, as a message names it ("the search menu").
std::string_view KeyGroupName(KeyGroup group);

// The fixed facts of entry n (1..167) from the built-in table: where its
// field lies, its maximum (1 for a character), its built-in text, its
// ColourMode and built-in colour word, its role and group, and its purpose:
// for a mark or an answer key what the character stands for ("cursor mark",
// "YES"), for a text a note that its help line adds, if any.
struct EntryLayout {
  uint16_t offset;
  uint8_t maxLength;
  std::string_view defaultText;
  uint8_t colourMode;
  uint16_t colour;
  Role role;
  KeyGroup group;
  std::string_view purpose;

  constexpr bool IsCharacter() const { return role != Role::kText; }
  // The bytes of the record that the field takes: a short string has its
  // length byte in front.
  constexpr std::size_t FieldWidth() const { return IsCharacter() ? 1 : maxLength + 1u; }
};
const EntryLayout& EntryInfo(int entry);
// The entry whose command a hot-key entry belongs to: the text before it.
constexpr int HotKeyOwner(int hotKeyEntry) { return hotKeyEntry - 1; }
// The part of a text between its first pair of ^ marks, which the door
// highlights ("W" of "[^W^]rite"); empty when there is none.
constexpr std::string_view Highlighted(std::string_view text) {
  const auto open = text.find('^');
  if (open == std::string_view::npos) return {};
  const auto close = text.find('^', open + 1);
  if (close == std::string_view::npos) return {};
  return text.substr(open + 1, close - open - 1);
}

// The help line of entry n that the entry editor shows under the example.
std::string HelpLine(int entry);

// One row of the EditTable. The built-in text and the help line are kept
// for the whole run (in the built-in table and by BuildDefaultTexts), so a
// row only points at them.
struct LanguageEntry {
  std::string text;              // working text, max 80 (a character entry: one character)
  std::string_view defaultText;  // the built-in English text
  std::string_view description;  // the help line
  uint8_t maxLength = 0;         // 1 for a character entry
  uint8_t colourMode = 0;
  uint16_t colour = 0;  // foreground in the high byte, 0 = TEXT colour
};

// The edit table, entries 1 to 167 (index 0 is not used). Global as the
// record whose working copy it is: the entry editor, both imports and the
// exports read and change it between the record's load and its save.
extern std::array<LanguageEntry, kEntryCount + 1> EditTable;

// The rule for a text (code page 437) given to entry n, which the entry
// editor and both imports follow: a character entry takes one character, a
// letter stored upper-case; a text entry takes 1 to its maximum characters.
// stored receives what the entry stores when the text is taken.
enum class TextFault { kNone, kEmpty, kNotOneCharacter, kTooLong };
TextFault StoreEntryText(int entry, std::string_view given, std::string& stored);

// The language description and the signature of a record (cut to the field
// as every short string is); without a record, those of LanguageRecord.
std::string GetDescription(const uint8_t* record);
std::string GetSignature(const uint8_t* record);
std::string GetDescription();
void SetDescription(std::string_view text);
std::string GetSignature();

// Entry n of the record: its text (a character entry: its one byte), cut to
// the entry's maximum; writing an empty text leaves a character's byte as it
// is. Its colour word: foreground in the high byte, 0 = TEXT colour.
std::string GetEntryText(int entry);
// The same text as it lies in LanguageRecord, valid until the record changes.
std::string_view EntryTextInRecord(int entry);
void PutEntryText(int entry, std::string_view text);
uint16_t GetColourWord(int entry);
void SetColourWord(int entry, uint16_t word);

// The edit table: its fixed columns from the built-in table, the built-in
// texts as working texts, and the working texts and colours to and from the
// record.
void BuildDefaultTexts();
void CopyDefaultTexts();
void RecordToEditTable();
void EditTableToRecord();

}  // namespace language
