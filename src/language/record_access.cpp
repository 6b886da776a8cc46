// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "base/base.h"
#include "language/language.h"

namespace language {

std::array<uint8_t, kLanguageSize> LanguageRecord{};
std::array<LanguageEntry, kEntryCount + 1> EditTable{};

std::string GetDescription(const uint8_t* record) {
  return base::GetShortString(record + kDescriptionOffset, kDescriptionMax);
}

std::string GetSignature(const uint8_t* record) {
  return base::GetShortString(record + kSignatureOffset, parts::signature.max());
}

std::string GetDescription() { return GetDescription(LanguageRecord.data()); }

void SetDescription(std::string_view text) {
  base::PutShortString(LanguageRecord.data() + kDescriptionOffset, kDescriptionMax, text);
}

std::string GetSignature() { return GetSignature(LanguageRecord.data()); }

bool HasSignature(const uint8_t* record) {
  return record[kSignatureOffset] == kLanguageSignature.size() &&
         std::string_view(reinterpret_cast<const char*>(record + kSignatureOffset + 1),
                          kLanguageSignature.size()) == kLanguageSignature;
}

std::string_view EntryTextInRecord(int entry) {
  const EntryLayout& e = EntryInfo(entry);
  const char* field = reinterpret_cast<const char*>(LanguageRecord.data() + e.offset);
  if (e.IsCharacter()) return std::string_view(field, 1);
  const std::size_t length = std::min<std::size_t>(LanguageRecord[e.offset], e.maxLength);
  return std::string_view(field + 1, length);
}

std::string GetEntryText(int entry) { return std::string(EntryTextInRecord(entry)); }

void PutEntryText(int entry, std::string_view text) {
  const EntryLayout& e = EntryInfo(entry);
  uint8_t* field = LanguageRecord.data() + e.offset;
  if (e.IsCharacter()) {
    if (!text.empty()) field[0] = static_cast<uint8_t>(text[0]);
  } else {
    base::PutShortString(field, e.maxLength, text);
  }
}

uint16_t GetColourWord(int entry) {
  // Entries count from 1: entry 1 has its word at 5480, entry 167 at 5812.
  const std::size_t at = ColourWordOffset(entry);
  return static_cast<uint16_t>(LanguageRecord[at] | (LanguageRecord[at + 1] << 8));
}

void SetColourWord(int entry, uint16_t word) {
  const std::size_t at = ColourWordOffset(entry);
  // Foreground 14 on background 1 is the word 0x0E01, stored as 01 0E.
  LanguageRecord[at] = static_cast<uint8_t>(word & 0xFF);
  LanguageRecord[at + 1] = static_cast<uint8_t>(word >> 8);
}

}  // namespace language
