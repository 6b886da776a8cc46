// SPDX-License-Identifier: GPL-3.0-or-later
// Loading, creating and saving TOLVER.CFG in the current directory. The file
// is bound once by LoadConfig and stays open until CloseConfig.
#include <string>
#include <vector>

#include "config_ui/editors.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "screen/screen.h"

namespace config {
namespace {

constexpr std::string_view kBackupName = "TOLVER.BAK";

constexpr std::string_view kNoFileMessage =
    "No TOLVER.CFG found ! PRESS <SPACE> TO CREATE A NEW ONE !";
constexpr std::string_view kReadingMessage = "Reading TOLVER.CFG ...";
constexpr std::string_view kReadOkMessage = "OK!";
constexpr std::string_view kBadFileMessage =
    "Incorrect config file-format or read error ! PRESS <SPACE> TO CREATE A NEW ONE !";
static_assert(kBadFileMessage.size() == 80, "the message fills row 25");

// The file of the run, bound by LoadConfig and open until CloseConfig, and
// what its last load, create or save left for the shell to report: global,
// as the one record they belong to is.
platform::dos::File configFile;
std::string lastError;
std::string keptNote;
bool changedMeanwhile = false;

// How loading or creating the file ended. kReadAgain: another program
// created the file since the offer, and LoadConfig reads that one.
enum class Outcome : uint8_t { kDone, kFailed, kReadAgain };
Outcome Create();

// The hidden cursor waits on the key that the offer on row 25 names.
void WaitOnSpace(std::string_view offer) {
  platform::GotoXY(static_cast<int>(offer.find("<SPACE>")) + 2, 25);
}

std::string Reason() {
  std::string why = platform::dos::LastErrorText();
  return why.empty() ? "the new content could not be written" : why;
}

// A problem that ends the program: bell when asked, the message on row 25,
// a key; the line for after the exit is kept in lastError.
bool Refuse(const std::string& message, const std::string& line, bool bell) {
  if (bell) platform::Bell();
  screen::BlankCells(1, 25, 80, 0);
  screen::WriteAt(1, 25, 7, message);
  screen::ReadMenuKey();
  lastError = line;
  return false;
}

// A file is there but cannot be read: it is not offered for replacing.
bool CannotRead() {
  const std::string why = platform::dos::LastErrorText();
  platform::dos::Close(configFile);
  return Refuse("Cannot read " + std::string(kFileName) + ": " + why + " !",
                "cannot read " + std::string(kFileName) + ": " + why, false);
}

// Keeps every byte of the refused file as TOLVER.BAK before it is replaced.
bool BackUpRefusedFile() {
  std::vector<uint8_t> bytes;
  if (!platform::dos::ReadWhole(configFile, bytes)) return CannotRead();
  platform::dos::File backup;
  platform::dos::Assign(backup, kBackupName);
  if (!platform::dos::SaveWhole(backup, bytes.data(), bytes.size(),
                                platform::dos::SaveMode::kOverwrite)) {
    const std::string why = Reason();
    return Refuse("Cannot write " + std::string(kBackupName) + ": " + why + " !",
                  "cannot write " + std::string(kBackupName) + ": " + why + " (" +
                      std::string(kFileName) + " left as it was)",
                  true);
  }
  platform::dos::Close(backup);
  const std::string kept =
      "the refused " + std::string(kFileName) + " is kept as " + std::string(kBackupName);
  if (bytes.size() < kConfigSize) {
    keptNote = kept + " (" + std::to_string(bytes.size()) + " bytes, shorter than a configuration)";
  } else {
    keptNote = kept + " (not signed " + std::string(kConfigSignature) + ")";
  }
  // tolver-text reads a file of a record's size whatever its signature.
  if (bytes.size() == kConfigSize) {
    keptNote += "\nto carry its settings over: tolver-text export-cfg " + std::string(kBackupName) +
                " | tolver-text import-cfg - " + std::string(kFileName);
  }
  return true;
}

Outcome LoadOnce() {
  platform::dos::Assign(configFile, kFileName);
  if (!platform::dos::Reset(configFile, kConfigSize)) {
    if (!platform::dos::LastErrorWasMissing()) {
      CannotRead();
      return Outcome::kFailed;
    }
    screen::WriteAt(1, 25, 7, kNoFileMessage);
    WaitOnSpace(kNoFileMessage);
    return Create();
  }
  screen::WriteAt(1, 25, 7, kReadingMessage);
  std::size_t got = 0;
  if (!platform::dos::ReadBlock(configFile, ConfigRecord.data(), kConfigSize, got)) {
    CannotRead();
    return Outcome::kFailed;
  }
  if (got == kConfigSize && HasSignature(ConfigRecord.data())) {
    screen::WriteAt(24, 25, 7, kReadOkMessage);
    RepairColoursOnLoad();
    return Outcome::kDone;
  }
  // Shorter than a record, or not a configuration: the file can be replaced.
  screen::WriteAt(1, 25, 7, kBadFileMessage);
  WaitOnSpace(kBadFileMessage);
  return Create();
}

Outcome Create() {
  FillNewRecord();
  if (platform::ReadKey() != ' ') return Outcome::kFailed;
  for (;;) {
    // A refused file that is still there is kept as TOLVER.BAK first.
    if (platform::dos::IsOpen(configFile) && !BackUpRefusedFile()) return Outcome::kFailed;
    if (SaveConfig()) break;
    if (changedMeanwhile) {
      // Changed since it was refused: the sysop decides, and what is there
      // now is the file kept and replaced.
      if (!screen::ConfirmOverwrite(kFileName)) {
        lastError.clear();  // declined, not failed
        return Outcome::kFailed;
      }
      if (!platform::dos::Reset(configFile, kConfigSize) && !platform::dos::LastErrorWasMissing()) {
        CannotRead();
        return Outcome::kFailed;
      }
      continue;
    }
    if (platform::dos::LastErrorKind() == platform::dos::ErrorKind::kNameTaken) {
      // Another program created it after the offer: it is read, not replaced.
      lastError.clear();
      Refuse("File " + std::string(kFileName) + " already exists !", "", true);
      screen::BlankCells(1, 25, 80, 7);
      return Outcome::kReadAgain;
    }
    lastError = "cannot write " + std::string(kFileName) + ": " + lastError;
    screen::BlankCells(1, 25, 80, 7);
    return Outcome::kFailed;
  }
  screen::BlankCells(1, 25, 80, 7);
  return Outcome::kDone;
}

}  // namespace

bool LoadConfig() {
  Outcome outcome;
  keptNote.clear();
  do {
    lastError.clear();
    changedMeanwhile = false;
    outcome = LoadOnce();
  } while (outcome == Outcome::kReadAgain);
  return outcome == Outcome::kDone;
}

bool CreateDefaultConfig() { return Create() == Outcome::kDone; }

bool SaveConfig(bool overwrite) {
  changedMeanwhile = false;
  if (configFile.name.empty()) platform::dos::Assign(configFile, kFileName);
  if (platform::dos::SaveWhole(configFile, ConfigRecord.data(), kConfigSize,
                               overwrite ? platform::dos::SaveMode::kOverwrite
                                         : platform::dos::SaveMode::kAsRead)) {
    lastError.clear();
    return true;
  }
  changedMeanwhile = platform::dos::LastErrorKind() == platform::dos::ErrorKind::kChanged;
  lastError = Reason();
  return false;
}

bool ConfigChangedMeanwhile() { return changedMeanwhile; }

bool CloseConfig() { return platform::dos::Close(configFile); }

std::string_view LastFileError() { return lastError; }

std::string_view KeptFileNote() { return keptNote; }

}  // namespace config
