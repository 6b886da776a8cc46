// SPDX-License-Identifier: GPL-3.0-or-later
// The language side of RERARIZE's screens: creating, loading and saving a
// language file with their status lines, the language file menu and the
// entry editor. The record itself is in language/language.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "language/language.h"

namespace language {

// CreateLanguageFile never replaces a file; SaveLanguageFile replaces only
// the file as it was loaded (or last saved), with overwrite whatever is there.
// LoadLanguageFile leaves the record as it was when it refuses a file.
bool CreateLanguageFile(std::string_view name, std::string_view languageDescription);
bool LoadLanguageFile(std::string_view name);
bool SaveLanguageFile(bool overwrite = false);
bool CloseLanguageFile();

// The language file menu and the entry editor. LanguageFileName is the file
// being edited: the menu sets it and the entry editor's frame shows it, beside
// the record of the run, which is global by design.
extern std::string LanguageFileName;
void LanguageMenu();
// A language file as the menu lists it: its name as the directory search
// gives it (max 12), the signature (max 5) and description (max 15) it holds.
struct ListedFile {
  std::string fileName;
  std::string signature;
  std::string description;
};
// The language files of the current directory for the menu, the first 20 in
// DOS name order (a short file reads as zeros behind what it holds). Each is
// read into a buffer of its own, so that the record stays as it is.
std::vector<ListedFile> ListLanguageFiles();
void EditLanguageFile(std::string_view name);
void EditEntries();
void DrawEntryEditorFrame();

}  // namespace language
