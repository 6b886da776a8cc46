// SPDX-License-Identifier: GPL-3.0-or-later
// What a directory holds, to compare it before and after: every entry by
// name (dot names included) with its kind, the bytes of a plain file and the
// target of a symbolic link. For the tests and the fuzz targets alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace support {

struct DirEntry {
  char kind = '?';  // f file, d directory, l link, p fifo, ? other
  std::vector<uint8_t> bytes;
  std::string target;
  bool operator==(const DirEntry&) const = default;
};
using DirSnapshot = std::map<std::string, DirEntry>;

// The entries of dir; with deep, those of its subdirectories too, named by
// their path below dir ("sub/NAME"). Links are not followed. Without bytes,
// the files' bytes are left out (for a test that looks at names only, often).
inline DirSnapshot SnapshotDir(const std::filesystem::path& dir = ".", bool deep = false,
                               bool bytes = true) {
  namespace fs = std::filesystem;
  DirSnapshot s;
  std::error_code ec;
  auto take = [&](const fs::directory_entry& e) {
    DirEntry entry;
    const auto status = e.symlink_status(ec);
    if (fs::is_symlink(status)) {
      entry.kind = 'l';
      entry.target = fs::read_symlink(e.path(), ec).string();
    } else if (fs::is_regular_file(status)) {
      entry.kind = 'f';
      if (bytes) {
        std::ifstream in(e.path(), std::ios::binary);
        entry.bytes.resize(static_cast<std::size_t>(fs::file_size(e.path(), ec)));
        in.read(reinterpret_cast<char*>(entry.bytes.data()),
                static_cast<std::streamsize>(entry.bytes.size()));
        entry.bytes.resize(static_cast<std::size_t>(in.gcount()));
      }
    } else if (fs::is_directory(status)) {
      entry.kind = 'd';
    } else if (fs::is_fifo(status)) {
      entry.kind = 'p';
    }
    s[deep ? e.path().lexically_relative(dir).generic_string() : e.path().filename().string()] =
        std::move(entry);
  };
  if (deep) {
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) take(e);
  } else {
    for (const auto& e : fs::directory_iterator(dir, ec)) take(e);
  }
  return s;
}

// The names of a snapshot.
inline std::set<std::string> NamesIn(const DirSnapshot& s) {
  std::set<std::string> names;
  for (const auto& [name, entry] : s) names.insert(name);
  return names;
}

}  // namespace support
