// SPDX-License-Identifier: GPL-3.0-or-later
// DOS names on a Linux file system.
//
// A DOS name is taken apart into an optional drive, a chain of directories
// and a last component. Each component is looked up case-insensitively in
// its host directory (the exact spelling wins when it exists), so the rest
// of the program can use the upper-case names the door uses while the files
// keep the spelling they have on disk. DOS names are code page 437; host
// names are UTF-8, and a host name that has no code page 437 spelling can
// only be reached under its exact bytes.
//
// Drive letters: "X:" names the host directory in the environment variable
// RERARIZE_DRIVE_X. The variables are read again at every resolution (no
// cache), so a change of the environment takes effect at once. The current
// drive is the mapped directory that contains the current directory (the
// deepest one when several do); when none does, the host root "/" is the
// root of the current drive.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dos_internal.h"

namespace platform::dos {
namespace internal {

uint8_t FoldChar(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  switch (c) {
    case 132: return 142;  // a umlaut
    case 148: return 153;  // o umlaut
    case 129: return 154;  // u umlaut
    case 130: return 144;  // e acute
    case 134: return 143;  // a ring
    case 145: return 146;  // ae
    case 135: return 128;  // c cedilla
    case 164: return 165;  // n tilde
    default: return c;
  }
}

std::string Fold(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(FoldChar(static_cast<uint8_t>(c)));
  return out;
}

// The code page 437 spelling of a host name; false when it has none that
// leads back to the same bytes.
bool HostNameToDos(const std::string& host, std::string& dos) {
  dos = Utf8ToCp437(host);
  return Cp437ToUtf8(dos) == host;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string JoinHost(const std::string& dir, const std::string& name) {
  if (dir == "/") return "/" + name;
  return dir + "/" + name;
}

std::string ParentHost(const std::string& dir) {
  const auto slash = dir.rfind('/');
  if (slash == 0 || slash == std::string::npos) return "/";
  return dir.substr(0, slash);
}

bool IsDirectory(const std::string& hostPath) {
  struct stat st;
  return Files().Stat(hostPath, st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// A component of a DOS name given for lookup or creation.
bool ValidComponent(std::string_view c) {
  for (char ch : c) {
    const auto b = static_cast<uint8_t>(ch);
    if (b < 32 || ch == '*' || ch == '?' || ch == ':') return false;
  }
  return true;
}

bool Exists(const std::string& hostPath) {
  struct stat st;
  return Files().Stat(hostPath, st) == 0;
}

// The host directory that the environment maps to a drive: real path;
// false when the value is unset, empty or no directory.
bool MappedRoot(const char* value, std::string& root) {
  if (value == nullptr || *value == 0) return false;
  return Files().RealPath(value, root) && IsDirectory(root);
}

// The host directory of drive letter d, real path; false when unmapped.
bool DriveRoot(char d, std::string& root) {
  // DriveVariable's name, built without an allocation.
  char name[] = "RERARIZE_DRIVE_?";
  name[sizeof name - 2] = static_cast<char>(FoldChar(static_cast<uint8_t>(d)));
  return MappedRoot(std::getenv(name), root);
}

// The values of RERARIZE_DRIVE_A to _Z (null where unset) in one pass over
// the environment, the first definition of a name winning as with getenv:
// the current drive's search asks for all 26 letters at every resolution.
std::array<const char*, 26> DriveValues() {
  static constexpr char kPrefix[] = "RERARIZE_DRIVE_";
  constexpr std::size_t kLetterAt = sizeof kPrefix - 1;
  std::array<const char*, 26> values{};
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const char* v = *e;
    std::size_t i = 0;
    while (i < kLetterAt && v[i] == kPrefix[i]) ++i;
    if (i < kLetterAt || v[i] < 'A' || v[i] > 'Z' || v[i + 1] != '=') continue;
    const char*& value = values[static_cast<std::size_t>(v[i] - 'A')];
    if (value == nullptr) value = v + i + 2;
  }
  return values;
}

bool Contains(const std::string& root, const std::string& path) {
  if (root == "/") return true;
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// The root of the drive that holds the current directory.
std::string CurrentDriveRoot(const std::string& cwd) {
  std::string best = "/";
  const std::array<const char*, 26> values = DriveValues();
  for (const char* value : values) {
    if (value == nullptr) continue;
    std::string root;
    if (MappedRoot(value, root) && Contains(root, cwd) && root.size() > best.size()) best = root;
  }
  return best;
}

// Finds the entry of dir that the DOS component names: the exact spelling
// when it exists, else the first case-insensitive match in name order. When
// the directory cannot be listed, err receives the reason (else 0), since
// the name may then exist in another spelling. path receives the entry's
// host path (the exact spelling's when there is none); when the exact
// spelling is found, st receives its status and stated is set.
bool LookUp(const std::string& dir, const std::string& component, std::string& path, int& err,
            struct stat& st, bool& stated) {
  err = 0;
  stated = false;
  const std::string exact = Cp437ToUtf8(component);
  path = JoinHost(dir, exact);
  if (Files().Stat(path, st) == 0) {
    stated = true;
    return true;
  }
  std::vector<std::string> names;
  if (!Files().ListDirectory(dir, names)) {
    err = errno;
    return false;
  }
  const std::string want = Fold(component);
  std::vector<std::string> matches;
  for (const std::string& host : names) {
    std::string dos;
    if (HostNameToDos(host, dos) && Fold(dos) == want) matches.push_back(host);
  }
  if (matches.empty()) return false;
  std::sort(matches.begin(), matches.end());
  path = JoinHost(dir, matches.front());
  return true;
}

}  // namespace

// A trailing separator is accepted; an empty component elsewhere, a ".."
// above the drive's root and a wildcard name nothing.
bool Resolve(std::string_view name, Resolved& out) {
  if (name.empty()) return Fail(ENOENT);
  std::string cwd;
  if (!Files().WorkingDirectory(cwd)) return Fail(errno ? errno : ENOENT);

  std::string root;
  std::string dir;
  std::string_view rest = name;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char letter = rest[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
      return Fail(ENOENT);
    }
    if (!DriveRoot(letter, root)) return Fail(ENOENT);
    rest.remove_prefix(2);
    // "X:NAME" is relative to the current directory when it lies on X.
    dir = Contains(root, cwd) ? cwd : root;
  } else {
    root = CurrentDriveRoot(cwd);
    dir = cwd;
  }
  if (!rest.empty() && IsSeparator(rest.front())) {
    dir = root;
    rest.remove_prefix(1);
  }

  // An empty component (two separators in a row) names nothing.
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (IsSeparator(rest[i]) && (i == 0 || IsSeparator(rest[i - 1]))) return Fail(ENOENT);
  }

  // The status of dir when the walk has it already (a component found under
  // its exact spelling), so that no path is looked at twice.
  struct stat dirStat;
  bool dirStated = false;
  auto dirIsDirectory = [&] {
    if (!dirStated) return IsDirectory(dir);
    return S_ISDIR(dirStat.st_mode);
  };
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::string_view part = rest.substr(0, end);
    rest.remove_prefix(end == rest.size() ? end : end + 1);
    const bool last = rest.empty();  // a trailing separator is no component
    if (part == ".") {
      if (!dirIsDirectory()) return Fail(ENOTDIR);
      continue;
    }
    if (part == "..") {
      if (dir == root) return Fail(ENOENT);
      dir = ParentHost(dir);
      dirStated = false;
      continue;
    }
    if (!ValidComponent(part)) return Fail(ENOENT);
    if (!dirIsDirectory()) return Fail(ENOTDIR);
    std::string path;
    int listErr = 0;
    if (!LookUp(dir, std::string(part), path, listErr, dirStat, dirStated)) {
      if (listErr != 0) return Fail(listErr);
      if (!last) return Fail(ENOENT);
      out.hostPath = std::move(path);
      out.driveRoot = std::move(root);
      out.exists = false;
      return true;
    }
    dir = std::move(path);
  }
  out.exists = dirStated || Exists(dir);
  out.hostPath = std::move(dir);
  out.driveRoot = std::move(root);
  return true;
}

}  // namespace internal

using namespace internal;

bool ResolveName(std::string_view dosName, std::string& hostPath) {
  Resolved r;
  if (!Resolve(dosName, r)) return false;
  hostPath = r.hostPath;
  return true;
}

std::string DriveVariable(char letter) {
  return "RERARIZE_DRIVE_" +
         std::string(1, static_cast<char>(FoldChar(static_cast<uint8_t>(letter))));
}

bool DriveMapped(char letter) {
  std::string root;
  return ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
         DriveRoot(letter, root);
}

bool SameEntryName(std::string_view a, std::string_view b) { return Fold(a) == Fold(b); }

}  // namespace platform::dos
