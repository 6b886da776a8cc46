// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the door's two record files for the commands, and writing a record
// back to the file it was read from. Both files are read the same way: the
// whole file, its record checked for size and signature, the bytes behind
// the record kept for the write.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "config/config.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "text/text.h"

namespace text {
namespace {

// A door file as a command read it: the handle, so that a write replaces
// only the file as read, and the bytes of a longer file behind the record,
// which the door never reads and a write keeps. One of each kind of file is
// read at a time, beside the record of its kind, which is global by design.
struct RecordFile {
  platform::dos::File handle;
  std::vector<uint8_t> behind;
  std::vector<uint8_t> read;  // the bytes of the last read, kept for the next one's room
};
RecordFile configFile;
RecordFile languageFile;

// What tells one kind of record file from anything else.
struct RecordKind {
  std::string_view noun;       // "a configuration"
  std::string_view signature;  // for messages
  bool (*hasSignature)(const uint8_t* record);
};
constexpr RecordKind kConfigKind{"a configuration", config::kConfigSignature, config::HasSignature};
constexpr RecordKind kLanguageKind{"a language file", language::kLanguageSignature,
                                   language::HasSignature};

// Reads the file named dosName whole. Its record goes to record only when the
// file is long enough and signed, so that a refused file leaves the record
// as it was; with anySignature, a file of exactly a record's size is taken
// unsigned too, and *anySignature tells whether it was.
bool ReadRecordFile(RecordFile& rf, std::string_view dosName, std::span<uint8_t> record,
                    const RecordKind& kind, FileFacts* facts, std::string& error,
                    bool* anySignature = nullptr) {
  const std::string name = QuoteText(dosName);
  platform::dos::File& f = rf.handle;
  platform::dos::Assign(f, dosName);
  if (!platform::dos::Reset(f, record.size())) {
    const std::string why = platform::dos::LastErrorText();
    error = name + ": " + (why.empty() ? "cannot be opened" : why);
    if (facts != nullptr) facts->missing = platform::dos::LastErrorWasMissing();
    return false;
  }
  std::vector<uint8_t>& bytes = rf.read;
  const bool read = platform::dos::ReadWhole(f, bytes);
  const std::string hostPath = f.hostPath;
  platform::dos::Close(f);
  if (!read) {
    error = name + ": " + platform::dos::LastErrorText();
    return false;
  }
  if (bytes.size() < record.size()) {
    error = name + ": " + Number(static_cast<long long>(bytes.size())) + " bytes, shorter than " +
            std::string(kind.noun) + " (" + Number(static_cast<long long>(record.size())) +
            " bytes)";
    return false;
  }
  const bool isSigned = kind.hasSignature(bytes.data());
  if (anySignature != nullptr) *anySignature = !isSigned && bytes.size() == record.size();
  if (!isSigned && (anySignature == nullptr || !*anySignature)) {
    error = name + ": not " + std::string(kind.noun) + " of the door (no signature " +
            std::string(kind.signature) + ")";
    return false;
  }
  std::copy_n(bytes.begin(), record.size(), record.begin());
  rf.behind.assign(bytes.begin() + static_cast<std::ptrdiff_t>(record.size()), bytes.end());
  if (facts != nullptr) {
    facts->name = platform::Utf8ToCp437(hostPath.substr(hostPath.rfind('/') + 1));
    facts->size = bytes.size();
  }
  return true;
}

// Writes a record, followed by the bytes that the file held behind it, as
// the whole new content of the file that rf read (bound again when dosName
// names another file): through the safe save, and only while the file is as
// it was read. False with a message that names the file.
bool WriteRecordFile(RecordFile& rf, std::string_view dosName, std::span<const uint8_t> record,
                     std::string& error) {
  platform::dos::File& file = rf.handle;
  const std::vector<uint8_t>& behind = rf.behind;
  if (file.name != dosName) platform::dos::Assign(file, dosName);
  std::vector<uint8_t> whole(record.begin(), record.end());
  whole.insert(whole.end(), behind.begin(), behind.end());
  // The handle that read the file saves it, so that a file changed since it
  // was read is not replaced.
  if (!platform::dos::SaveWhole(file, whole.data(), whole.size())) {
    if (platform::dos::LastErrorKind() == platform::dos::ErrorKind::kChanged) {
      error = QuoteText(dosName) +
              ": not written: changed by someone else since it was read; import again";
      return false;
    }
    const std::string why = platform::dos::LastErrorText();
    error = QuoteText(dosName) + ": not written: " + (why.empty() ? "the save failed" : why);
    return false;
  }
  platform::dos::Close(file);
  return true;
}

}  // namespace

std::string UnsignedConfigWarning() {
  return "not signed " + std::string(config::kConfigSignature) + " but " +
         ShowText(config::GetString(config::fields::signature)) +
         " (another format, or an older version); read as a configuration";
}

bool ReadConfigFile(std::string_view dosName, std::string& error, FileFacts* facts) {
  return ReadRecordFile(configFile, dosName, config::ConfigRecord, kConfigKind, facts, error);
}

bool ReadConfigForView(std::string_view dosName, std::string& error, std::string& warning) {
  bool unsignedFile = false;
  if (!ReadRecordFile(configFile, dosName, config::ConfigRecord, kConfigKind, nullptr, error,
                      &unsignedFile)) {
    return false;
  }
  warning = unsignedFile ? UnsignedConfigWarning() : std::string();
  return true;
}

bool WriteConfigFile(std::string_view dosName, std::string& error) {
  return WriteRecordFile(configFile, dosName, config::ConfigRecord, error);
}

bool ReadLanguageFile(std::string_view dosName, std::string& error, FileFacts* facts) {
  if (!ReadRecordFile(languageFile, dosName, language::LanguageRecord, kLanguageKind, facts,
                      error)) {
    return false;
  }
  language::BuildDefaultTexts();
  language::RecordToEditTable();
  return true;
}

bool WriteLanguageFile(std::string_view dosName, std::string& error) {
  return WriteRecordFile(languageFile, dosName, language::LanguageRecord, error);
}

}  // namespace text
