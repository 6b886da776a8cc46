// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the tolver-text tests: running a command line in process, and
// door files built byte by byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "language_ui/editors.h"
#include "platform/dos.h"
#include "support/door_files.h"
#include "support/scripted.h"
#include "text/text.h"

namespace textfix {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

inline Result Tool(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  Result r;
  r.status = text::RunTextCommand(args, in, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

inline void PutShort(std::vector<uint8_t>& bytes, std::size_t offset, std::string_view s) {
  bytes[offset] = static_cast<uint8_t>(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) bytes[offset + 1 + i] = static_cast<uint8_t>(s[i]);
}

// The door files the tests start from.
using support::BusyLanguageFile;
using support::NewConfigFile;
using support::NewLanguageFile;

// Lines of a text.
inline std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < s.size()) {
    std::size_t end = s.find('\n', at);
    if (end == std::string::npos) end = s.size();
    out.push_back(s.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Another writer of the file (another node, a co-translator) between an
// import's read and its write: set as the fault hook, it writes rivalWrite
// over the file when the import creates its new file, then empties it.
inline std::vector<uint8_t> rivalWrite;
inline bool RivalWrites(platform::dos::FaultPoint p, const std::string& path) {
  if (p != platform::dos::FaultPoint::Create || rivalWrite.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(rivalWrite.data()),
            static_cast<std::streamsize>(rivalWrite.size()));
  rivalWrite.clear();
  return false;
}

}  // namespace textfix
