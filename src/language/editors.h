// SPDX-License-Identifier: GPL-3.0-or-later
// The language side of RERARIZE's screens: creating, loading and saving a
// language file with their status lines, the language file menu and the
// entry editor. The record itself is in language/language.h.
#pragma once

#include <string>
#include <string_view>

#include "language/language.h"

namespace language {

// CreateLanguageFile never replaces a file; SaveLanguageFile replaces only
// the file as it was loaded (or last saved), with overwrite whatever is there.
// LoadLanguageFile leaves the record as it was when it refuses a file.
bool CreateLanguageFile(std::string_view name, std::string_view languageDescription);
bool LoadLanguageFile(std::string_view name);
bool SaveLanguageFile(bool overwrite = false);
bool CloseLanguageFile();

// The language file menu and the entry editor.
extern std::string LanguageFileName;
void LanguageMenu();
// Lists the language files of the current directory for the menu; reads
// them into a buffer of its own, so that the record stays as it is.
void ListLanguageFiles();
void EditLanguageFile(std::string_view name);
void EditEntries();
void DrawEntryEditorFrame();

}  // namespace language
