// SPDX-License-Identifier: GPL-3.0-or-later
// textconv: the text view of any file, for diff tools such as git's textconv
// filters. A configuration and a language file show as their exports, every
// other file as a hex listing, so that a file of another program under the
// same name never makes the diff fail. The view depends on the bytes only,
// not on the file's name (a diff tool hands over temporary files), and the
// same bytes always give the same text.
#include <algorithm>
#include <string>
#include <string_view>

#include "config/config.h"
#include "language/language.h"
#include "text/text.h"

namespace text {
namespace {

const uint8_t* Data(std::string_view bytes) {
  return reinterpret_cast<const uint8_t*>(bytes.data());
}

// The export of a record that fills the front of bytes, followed by what the
// file holds behind the record as comment lines.
std::string WithBytesBehind(std::string view, std::string_view bytes, std::size_t recordSize) {
  if (bytes.size() <= recordSize) return view;
  const std::string_view behind = bytes.substr(recordSize);
  view += "\n# " + Count(static_cast<long long>(behind.size()), "byte", "bytes") +
          " behind the record, which the door does not read:\n";
  view += HexListing(behind, recordSize, "# ");
  return view;
}

}  // namespace

std::string TextView(std::string_view bytes, std::string& warning) {
  warning.clear();
  if (bytes.size() >= language::kLanguageSize && language::HasSignature(Data(bytes))) {
    std::copy_n(bytes.begin(), language::kLanguageSize, language::LanguageRecord.begin());
    language::BuildDefaultTexts();
    language::RecordToEditTable();
    return WithBytesBehind(ExportLanguage("TOLVERnn.LNG"), bytes, language::kLanguageSize);
  }
  const bool signedConfig =
      bytes.size() >= config::kConfigSize && config::HasSignature(Data(bytes));
  if (signedConfig || bytes.size() == config::kConfigSize) {
    std::copy_n(bytes.begin(), config::kConfigSize, config::ConfigRecord.begin());
    if (!signedConfig) warning = UnsignedConfigWarning();
    return WithBytesBehind(ExportConfig(config::kFileName), bytes, config::kConfigSize);
  }
  return HexListing(bytes, 0, "");
}

}  // namespace text
