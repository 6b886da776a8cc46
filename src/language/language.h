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

// Offsets of the record's fixed parts.
constexpr std::size_t kSignatureOffset = 0;        // short string, max 5
constexpr std::size_t kColourWordsOffset = 5480;   // entry n at 5478 + 2 n
constexpr std::size_t kDescriptionOffset = 5984;   // short string, max 15
constexpr std::size_t kDescriptionMax = 15;
constexpr std::size_t ColourWordOffset(int entry) { return 5478 + 2 * entry; }

// ColourMode of an entry: which colours the entry editor may set.
enum ColourMode : uint8_t { kNoColour = 0, kForeAndBack = 1, kForeOnly = 2 };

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

// The language description of the record, and its signature.
std::string GetDescription();
void SetDescription(std::string_view text);

// Edit table and file operations.
void BuildDefaultTexts();
void CopyDefaultTexts();
void RecordToEditTable();
void EditTableToRecord();
bool CreateLanguageFile(std::string_view name, std::string_view languageDescription);
bool LoadLanguageFile(std::string_view name);
bool SaveLanguageFile();
bool CloseLanguageFile();

// The language file menu and the entry editor.
extern std::string LanguageFileName;
void LanguageMenu();
void ListLanguageFiles();
void EditLanguageFile(std::string_view name);
void EditEntries();
void DrawEntryEditorFrame();

}  // namespace language
