// Loading, creating and saving TOLVER.CFG in the current directory. The file
// is bound once by LoadConfig and stays open until CloseConfig.
#include <cstring>
#include <string>

#include "config/config.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "screen/screen.h"

namespace config {
namespace {

constexpr std::string_view kFileName = "TOLVER.CFG";
constexpr std::string_view kSignature = "TOLV4";

constexpr std::string_view kNoFileMessage =
    "No TOLVER.CFG found ! PRESS <SPACE> TO CREATE A NEW ONE !";
constexpr std::string_view kReadingMessage = "Reading TOLVER.CFG ...";
constexpr std::string_view kReadOkMessage = "OK!";
constexpr std::string_view kBadFileMessage =
    "Incorrect config file-format or read error ! PRESS <SPACE> TO CREATE A NEW ONE !";
static_assert(kBadFileMessage.size() == 80, "the message fills row 25");

// A colour that a loaded file holds as 0 is given its usual value, in this
// order; for the light bar it is the background byte.
struct ColourRepair {
  std::size_t offset;
  uint8_t value;
};
constexpr ColourRepair kColourRepairs[] = {
    {fields::areaNameColour.offset, 14},
    {fields::activeMsgsColour.offset, 13},
    {fields::highlightColour.offset, 11},
    {fields::lightBarColour.offset, 7},
};

platform::dos::File configFile;
std::string lastError;

// The record starts with the short string "TOLV4": length byte 5, then the
// five characters.
bool HasSignature() {
  return ConfigRecord[fields::signature.offset] == kSignature.size() &&
         std::memcmp(ConfigRecord.data() + fields::signature.offset + 1, kSignature.data(),
                     kSignature.size()) == 0;
}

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
  if (readOk && HasSignature()) {
    screen::WriteAt(24, 25, 7, kReadOkMessage);
    for (const ColourRepair& r : kColourRepairs) {
      if (GetByte(r.offset) == 0) SetByte(r.offset, r.value);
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
