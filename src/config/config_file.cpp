// Loading, creating and saving TOLVER.CFG in the current directory. The file
// is bound once by LoadConfig and stays open until CloseConfig.
#include <string>

#include "config/config.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "screen/screen.h"

namespace config {
namespace {

constexpr std::string_view kFileName = "TOLVER.CFG";

constexpr std::string_view kNoFileMessage =
    "No TOLVER.CFG found ! PRESS <SPACE> TO CREATE A NEW ONE !";
constexpr std::string_view kReadingMessage = "Reading TOLVER.CFG ...";
constexpr std::string_view kReadOkMessage = "OK!";
constexpr std::string_view kBadFileMessage =
    "Incorrect config file-format or read error ! PRESS <SPACE> TO CREATE A NEW ONE !";
static_assert(kBadFileMessage.size() == 80, "the message fills row 25");

platform::dos::File configFile;
std::string lastError;

}  // namespace

bool LoadConfig() {
  lastError.clear();
  platform::dos::Assign(configFile, kFileName);
  if (!platform::dos::Reset(configFile, kConfigSize)) {
    screen::WriteAt(1, 25, 7, kNoFileMessage);
    return CreateDefaultConfig();
  }
  screen::WriteAt(1, 25, 7, kReadingMessage);
  bool readOk = platform::dos::ReadRecord(configFile, ConfigRecord.data());
  if (readOk && HasSignature(ConfigRecord.data())) {
    screen::WriteAt(24, 25, 7, kReadOkMessage);
    // A colour that the file holds as 0 is given its usual value.
    for (const FieldInfo& f : kConfigFields) {
      if (f.loadRepair != 0 && GetByte(f.field.offset) == 0) SetByte(f.field.offset, f.loadRepair);
    }
    return true;
  }
  screen::WriteAt(1, 25, 7, kBadFileMessage);
  return CreateDefaultConfig();
}

bool CreateDefaultConfig() {
  FillNewRecord();
  if (platform::ReadKey() != ' ') return false;
  bool saved = SaveConfig();
  screen::BlankCells(1, 25, 80, 7);
  return saved;
}

bool SaveConfig() {
  if (configFile.name.empty()) platform::dos::Assign(configFile, kFileName);
  if (platform::dos::SaveWhole(configFile, ConfigRecord.data(), kConfigSize)) {
    lastError.clear();
    return true;
  }
  lastError = platform::dos::LastErrorText();
  if (lastError.empty()) lastError = "the new content could not be written";
  return false;
}

bool CloseConfig() { return platform::dos::Close(configFile); }

std::string_view LastFileError() { return lastError; }

}  // namespace config
