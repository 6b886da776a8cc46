// SPDX-License-Identifier: GPL-3.0-or-later
// TOLVER.CFG on the screen: loading, creating and saving the file with their
// status lines, and the three editors that change the record. The record
// itself is in config/config.h.
#pragma once

#include <string>
#include <string_view>

#include "config/config.h"

namespace config {

// Loading, creating and saving TOLVER.CFG in the current directory.
bool LoadConfig();
bool CreateDefaultConfig();
// SaveConfig replaces only the file as it was read (or last written); with
// overwrite it replaces whatever is there.
bool SaveConfig(bool overwrite = false);
bool CloseConfig();
// True when the last SaveConfig failed because someone else changed or
// replaced the file since it was read.
bool ConfigChangedMeanwhile();
// Why the last load, create or save failed: after a load that ended the
// program, the line for after the exit ("cannot read TOLVER.CFG: ..."),
// empty when the sysop declined.
std::string_view LastFileError();
// After LoadConfig: when it kept a refused file as TOLVER.BAK before
// replacing it, the lines that say so for after the exit; empty otherwise.
std::string_view KeptFileNote();

// The editors behind main-menu keys 1, 3 and 4.
void EditGeneralConfig();
void EditProtocols();
void EditColours();

// The boxes of control codes beside the external editor's command (general
// page) and beside the protocol command lines.
void ShowEditorCodes();
void ShowControlCodes();

}  // namespace config
