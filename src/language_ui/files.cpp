// SPDX-License-Identifier: GPL-3.0-or-later
// Creating, loading, saving and closing a language file. The open file's
// handle lives here from a successful load to the close.
#include <array>
#include <string>
#include <string_view>

#include "base/base.h"
#include "language_ui/editors.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "screen/screen.h"

namespace language {
namespace {

// The open language file, from a successful load to the close: the loads,
// the saves of the entry editor and the close share it, one file at a time.
platform::dos::File openFile;

void ShowStatus(std::string_view message) { screen::WriteAt(1, 25, 7, message); }

}  // namespace

bool CreateLanguageFile(std::string_view name, std::string_view languageDescription) {
  LanguageRecord.fill(0);
  base::PutShortString(LanguageRecord.data() + kSignatureOffset, parts::signature.max(),
                       kLanguageSignature);
  SetDescription(languageDescription.substr(0, kDescriptionMax));
  CopyDefaultTexts();
  // A new file gets the built-in colours, whatever a file loaded earlier left
  // in the table.
  for (int n = 1; n <= kEntryCount; ++n) EditTable[n].colour = EntryInfo(n).colour;
  EditTableToRecord();

  // Never replaces a file of that name, not even one that appears while
  // this one is written.
  platform::dos::File f;
  platform::dos::Assign(f, name);
  if (!platform::dos::SaveWhole(f, LanguageRecord.data(), kLanguageSize,
                                platform::dos::SaveMode::kCreate)) {
    return false;
  }
  return platform::dos::Close(f);
}

bool LoadLanguageFile(std::string_view name) {
  if (platform::dos::IsOpen(openFile)) platform::dos::Close(openFile);

  const std::string shown(name);
  platform::dos::Assign(openFile, name);
  if (!platform::dos::Reset(openFile, kLanguageSize)) {
    platform::Bell();
    ShowStatus("File " + shown + " not found !");
    return false;
  }
  ShowStatus("Reading " + shown + " ...");

  // Read into a buffer of its own, so that a refused file leaves the record
  // as it was.
  std::array<uint8_t, kLanguageSize> buffer{};
  if (!platform::dos::ReadRecord(openFile, buffer.data()) || !HasSignature(buffer.data())) {
    platform::Bell();
    ShowStatus("Incorrect LNG File-Format or read error !");
    platform::dos::Close(openFile);
    return false;
  }
  LanguageRecord = buffer;
  RecordToEditTable();
  return true;
}

bool SaveLanguageFile(bool overwrite) {
  if (!platform::dos::IsOpen(openFile)) return false;
  EditTableToRecord();
  return platform::dos::SaveWhole(openFile, LanguageRecord.data(), kLanguageSize,
                                  overwrite ? platform::dos::SaveMode::kOverwrite
                                            : platform::dos::SaveMode::kAsRead);
}

bool CloseLanguageFile() {
  if (!platform::dos::IsOpen(openFile)) return false;
  return platform::dos::Close(openFile);
}

}  // namespace language
