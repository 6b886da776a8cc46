// SPDX-License-Identifier: GPL-3.0-or-later
// The save and creation paths of TOLVER.CFG and of a language file, each run
// through every case of the table of faults (disk_support.h) that happens
// where the argument says; failing_disk_test.cpp runs each of them in each
// place.
#pragma once

#include "support/disk_support.h"

namespace disk {

// The save at exit of the main menu, and the creation at start-up.
void ConfigSaveAtExit(Where where);
void ConfigCreationAtStartUp(Where where);
// The save from the entry editor, and the creation in the language menu's
// dialog.
void LanguageSaveFromTheEditor(Where where);
void LanguageCreationFromTheDialog(Where where);

}  // namespace disk
