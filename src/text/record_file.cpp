// Writing a record back to the door file it was read from, for the imports
// of both files.
#include <string>
#include <vector>

#include "platform/dos.h"
#include "text/text.h"

namespace text {

bool WriteRecordFile(platform::dos::File& file, std::string_view dosName,
                     std::span<const uint8_t> record, const std::vector<uint8_t>& behind,
                     std::string& error) {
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

}  // namespace text
