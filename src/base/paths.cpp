// SPDX-License-Identifier: GPL-3.0-or-later
// DOS paths and the file and directory tests.
#include <algorithm>

#include "base/base.h"
#include "platform/dos.h"

namespace base {
namespace {

constexpr std::size_t kDirMax = 67;
constexpr std::size_t kNameMax = 8;
// Counts the dot, so three characters are left for the extension proper.
constexpr std::size_t kExtMax = 4;

}  // namespace

ShortString StripBackslash(std::string_view path) {
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return ShortString(path);
}

ShortString AddBackslash(std::string_view path) {
  ShortString out(path);
  // An empty path becomes "\"; one that already ends in a backslash stays as it is.
  if (out.empty() || out.back() != '\\') out.push_back('\\');
  return out;
}

void SplitPath(std::string_view path, ShortString& dir, ShortString& name, ShortString& ext) {
  std::size_t dirEnd = path.find_last_of("\\:");
  dirEnd = dirEnd == std::string_view::npos ? 0 : dirEnd + 1;
  // The search starts behind the directory, so dots in directory names do not count:
  // "C:\A.B\LONGFILENAME.TEXT" gives "C:\A.B\", "LONGFILE" and ".TEX".
  std::size_t dot = path.find('.', dirEnd);
  // Without a dot the name runs to the end, and substr at size() gives an empty extension.
  if (dot == std::string_view::npos) dot = path.size();
  dir = ShortString(path.substr(0, std::min(dirEnd, kDirMax)));
  name = ShortString(path.substr(dirEnd, std::min(dot - dirEnd, kNameMax)));
  ext = ShortString(path.substr(dot, kExtMax));
}

bool FileExists(std::string_view name) {
  return platform::dos::FindAny(name, platform::dos::kArchive);
}

bool DirExists(std::string_view path) {
  ShortString pattern(path);
  pattern += "\\*.*";
  return platform::dos::FindAny(pattern, platform::dos::kAnyFile);
}

}  // namespace base
