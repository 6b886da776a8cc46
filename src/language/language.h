// Language files: the 6000-byte record of TOLVER<nn>.LNG with its built-in
// English texts, the edit table and the file operations, the language file
// menu and the entry editor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace language {

constexpr std::size_t kLanguageSize = 6000;
constexpr int kEntryCount = 167;

// The one language record of the run, kept as its file bytes.
extern std::array<uint8_t, kLanguageSize> LanguageRecord;

// The layout of the record, in record order: a part's offset and width (for
// a short string, max + 1).
struct Part {
  std::size_t offset;
  std::size_t width;
  constexpr std::size_t max() const { return width - 1; }
  constexpr std::size_t end() const { return offset + width; }
};
namespace parts {
constexpr Part signature{0, 6};         // short string, max 5
constexpr Part entryFields{6, 4772};    // the texts and hot-keys (EntryInfo)
constexpr Part reserved1{4778, 702};
constexpr Part colourWords{5480, 334};  // one word per entry, entry n at 5478 + 2 n
constexpr Part reserved2{5814, 170};
constexpr Part description{5984, 16};   // short string, max 15
}  // namespace parts
constexpr Part kLayout[] = {parts::signature, parts::entryFields, parts::reserved1,
                            parts::colourWords, parts::reserved2, parts::description};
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

// One row of the EditTable.
struct LanguageEntry {
  std::string text;         // working text, max 80 (a hot-key: one character)
  std::string defaultText;  // the built-in English text
  std::string description;  // the help line
  uint8_t maxLength = 0;    // 1 for a hot-key entry
  uint8_t colourMode = 0;
  uint16_t colour = 0;      // foreground in the high byte, 0 = TEXT colour
};

// The edit table, entries 1 to 167 (index 0 is not used).
extern std::array<LanguageEntry, kEntryCount + 1> EditTable;

// The fixed facts of entry n (1..167) from the built-in table: where its
// field lies, its maximum (1 for a hot-key byte), its built-in text, its
// ColourMode and its built-in colour word.
struct EntryLayout {
  uint16_t offset;
  uint8_t maxLength;
  std::string_view defaultText;
  uint8_t colourMode;
  uint16_t colour;
};
const EntryLayout& EntryInfo(int entry);

// The language description of the record, and its signature (cut to the
// field as every short string is).
std::string GetDescription();
void SetDescription(std::string_view text);
std::string GetSignature();

// Entry n of the record: its text (a hot-key: its one byte), cut to the
// entry's maximum; writing an empty text leaves a hot-key's byte as it is.
// Its colour word: foreground in the high byte, 0 = TEXT colour.
std::string GetEntryText(int entry);
void PutEntryText(int entry, std::string_view text);
uint16_t GetColourWord(int entry);
void SetColourWord(int entry, uint16_t word);

// Edit table and file operations.
void BuildDefaultTexts();
void CopyDefaultTexts();
void RecordToEditTable();
void EditTableToRecord();
// CreateLanguageFile never replaces a file; SaveLanguageFile replaces only
// the file as it was loaded (or last saved), with overwrite whatever is there.
bool CreateLanguageFile(std::string_view name, std::string_view languageDescription);
bool LoadLanguageFile(std::string_view name);
bool SaveLanguageFile(bool overwrite = false);
bool CloseLanguageFile();

// The language file menu and the entry editor.
extern std::string LanguageFileName;
void LanguageMenu();
void ListLanguageFiles();
void EditLanguageFile(std::string_view name);
void EditEntries();
void DrawEntryEditorFrame();

}  // namespace language
