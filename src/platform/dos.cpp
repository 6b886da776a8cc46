// DOS file services on a Linux file system.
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
// RERARIZE_DRIVE_X. The variable is read again at every resolution (no
// cache), so a change of the environment takes effect at once. The current
// drive is the mapped directory that contains the current directory (the
// deepest one when several do); when none does, the host root "/" is the
// root of the current drive.
#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"

namespace platform::dos {
namespace {

FaultHook faultHook = nullptr;
std::size_t writeLimit = kNoWriteLimit;
std::string lastError;
int lastErrno = 0;
ErrorKind lastKind = ErrorKind::kNone;

bool Fail(int err, ErrorKind kind = ErrorKind::kOther) {
  lastError = kind == ErrorKind::kChanged ? "changed since it was read" : std::strerror(err);
  lastErrno = err;
  lastKind = kind;
  errno = err;
  return false;
}

// True when the injected fault for this step fires.
bool Faulty(FaultPoint point, const std::string& hostPath) {
  return faultHook != nullptr && faultHook(point, hostPath);
}

// --- Names ----------------------------------------------------------------

// Upper case of a code page 437 character: ASCII letters and the accented
// letters that the code page holds in both cases.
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

// A component of a DOS name given for lookup or creation.
bool ValidComponent(std::string_view c) {
  for (char ch : c) {
    const auto b = static_cast<uint8_t>(ch);
    if (b < 32 || ch == '*' || ch == '?' || ch == ':') return false;
  }
  return true;
}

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
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0;
}

// The host directory of drive letter d, real path; false when unmapped.
bool DriveRoot(char d, std::string& root) {
  const char* value = std::getenv(DriveVariable(d).c_str());
  if (value == nullptr || *value == 0) return false;
  char real[PATH_MAX];
  if (::realpath(value, real) == nullptr) return false;
  root = real;
  return IsDirectory(root);
}

bool CurrentDirectory(std::string& cwd) {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf) == nullptr) return false;
  cwd = buf;
  return true;
}

bool Contains(const std::string& root, const std::string& path) {
  if (root == "/") return true;
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// The root of the drive that holds the current directory.
std::string CurrentDriveRoot(const std::string& cwd) {
  std::string best = "/";
  for (char d = 'A'; d <= 'Z'; ++d) {
    std::string root;
    if (DriveRoot(d, root) && Contains(root, cwd) && root.size() > best.size()) best = root;
  }
  return best;
}

// Finds the entry of dir that the DOS component names: the exact spelling
// when it exists, else the first case-insensitive match in name order. When
// the directory cannot be listed, err receives the reason (else 0), since
// the name may then exist in another spelling.
bool LookUp(const std::string& dir, const std::string& component, std::string& hostName,
            int& err) {
  err = 0;
  const std::string exact = Cp437ToUtf8(component);
  if (Exists(JoinHost(dir, exact))) {
    hostName = exact;
    return true;
  }
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) {
    err = errno;
    return false;
  }
  const std::string want = Fold(component);
  std::vector<std::string> matches;
  while (const dirent* e = ::readdir(d)) {
    const std::string host = e->d_name;
    if (host == "." || host == "..") continue;
    std::string dos;
    if (HostNameToDos(host, dos) && Fold(dos) == want) matches.push_back(host);
  }
  ::closedir(d);
  if (matches.empty()) return false;
  std::sort(matches.begin(), matches.end());
  hostName = matches.front();
  return true;
}

struct Resolved {
  std::string hostPath;   // the host path the name resolves to
  std::string driveRoot;  // the root of the drive it lies on
  bool exists = false;
};

// Resolves a DOS name. The last component may be missing (it keeps the
// spelling given); every directory before it must exist. A trailing
// separator is accepted; an empty component elsewhere, a ".." above the
// drive's root and a wildcard name nothing.
bool Resolve(std::string_view name, Resolved& out) {
  if (name.empty()) return Fail(ENOENT);
  std::string cwd;
  if (!CurrentDirectory(cwd)) return Fail(errno ? errno : ENOENT);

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

  std::vector<std::string_view> parts;
  while (!rest.empty()) {
    std::size_t i = 0;
    while (i < rest.size() && !IsSeparator(rest[i])) ++i;
    parts.push_back(rest.substr(0, i));
    rest.remove_prefix(i == rest.size() ? i : i + 1);
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].empty()) return Fail(ENOENT);  // two separators in a row
  }

  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    const bool last = i + 1 == parts.size();
    if (part == ".") {
      if (!IsDirectory(dir)) return Fail(ENOTDIR);
      continue;
    }
    if (part == "..") {
      if (dir == root) return Fail(ENOENT);
      dir = ParentHost(dir);
      continue;
    }
    if (!ValidComponent(part)) return Fail(ENOENT);
    std::string hostName;
    if (!IsDirectory(dir)) return Fail(ENOTDIR);
    int listErr = 0;
    if (!LookUp(dir, std::string(part), hostName, listErr)) {
      if (listErr != 0) return Fail(listErr);
      if (!last) return Fail(ENOENT);
      out.hostPath = JoinHost(dir, Cp437ToUtf8(part));
      out.driveRoot = root;
      out.exists = false;
      return true;
    }
    dir = JoinHost(dir, hostName);
  }
  out.hostPath = dir;
  out.driveRoot = root;
  out.exists = Exists(dir);
  return true;
}

// --- Find first / next -------------------------------------------------------

// A name or pattern in the 11 characters of a directory entry: the name
// padded to 8, the extension padded to 3. In a pattern "*" fills the rest of
// its part with "?"; characters beyond 8 and 3 are dropped, as DOS drops them.
std::string ToEntryForm(std::string_view s) {
  std::string out(11, ' ');
  std::string_view name = s;
  std::string_view ext;
  if (s != "." && s != "..") {
    const auto dot = s.find('.');
    if (dot != std::string_view::npos) {
      name = s.substr(0, dot);
      ext = s.substr(dot + 1);
    }
  }
  auto fill = [&out](std::string_view part, std::size_t at, std::size_t width) {
    for (std::size_t i = 0; i < part.size() && i < width; ++i) {
      if (part[i] == '*') {
        for (std::size_t j = i; j < width; ++j) out[at + j] = '?';
        return;
      }
      out[at + i] = part[i];
    }
  };
  fill(name, 0, 8);
  fill(ext, 8, 3);
  return out;
}

bool Matches(const std::string& pattern11, const std::string& name11) {
  for (std::size_t i = 0; i < 11; ++i) {
    if (pattern11[i] == '?') continue;
    if (FoldChar(static_cast<uint8_t>(pattern11[i])) != FoldChar(static_cast<uint8_t>(name11[i]))) {
      return false;
    }
  }
  return true;
}

// True for a name a DOS directory can hold: 1 to 8 characters, optionally a
// dot and 1 to 3 more; no blanks, no control characters, none of the
// characters DOS reserves.
bool FitsEightThree(const std::string& dos) {
  const auto dot = dos.find('.');
  const std::size_t nameLen = dot == std::string::npos ? dos.size() : dot;
  if (nameLen < 1 || nameLen > 8) return false;
  if (dot != std::string::npos) {
    const std::size_t extLen = dos.size() - dot - 1;
    if (extLen < 1 || extLen > 3 || dos.find('.', dot + 1) != std::string::npos) return false;
  }
  for (std::size_t i = 0; i < dos.size(); ++i) {
    const auto b = static_cast<uint8_t>(dos[i]);
    if (i == dot) continue;
    if (b <= 32 || b == 127 || std::strchr("\"*+,./:;<=>?[\\]|", b) != nullptr) return false;
  }
  return true;
}

bool InGroup(gid_t gid) {
  if (gid == ::getegid()) return true;
  gid_t groups[256];
  const int n = ::getgroups(256, groups);
  for (int i = 0; i < n; ++i) {
    if (groups[i] == gid) return true;
  }
  return false;
}

// Read-only means the mode gives the user no write permission. The bits
// decide, not the user's privileges: a file the owner made read-only stays
// read-only for root, too.
bool ModeReadOnly(const struct stat& st) {
  mode_t bit = S_IWOTH;
  if (st.st_uid == ::geteuid()) {
    bit = S_IWUSR;
  } else if (InGroup(st.st_gid)) {
    bit = S_IWGRP;
  }
  return (st.st_mode & bit) == 0;
}

uint8_t Attributes(const std::string& hostName, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return kDirectory;
  uint8_t attr = ModeReadOnly(st) ? kReadOnly : kArchive;
  if (!hostName.empty() && hostName[0] == '.') attr |= kHidden;
  return attr;
}

uint32_t DosSize(const struct stat& st) {
  if (S_ISDIR(st.st_mode) || st.st_size < 0) return 0;
  if (static_cast<unsigned long long>(st.st_size) > 0xFFFFFFFFull) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(st.st_size);
}

// Entries with hidden, system or directory bits need that bit in the mask;
// a mask of the volume-label bit alone asks for the label only.
bool Wanted(uint8_t attr, uint8_t mask) {
  if (mask == kVolumeLabel) return false;
  return (attr & (kHidden | kSystem | kDirectory) & ~mask) == 0;
}

// The attributes and size of a directory entry; false when it cannot be
// looked at or is neither a plain file nor a directory (devices, pipes and
// sockets are not files a DOS program could use).
bool StatEntry(const std::string& dir, const std::string& host, uint8_t& attr, uint32_t& size) {
  struct stat st;
  if (::stat(JoinHost(dir, host).c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return false;
  attr = Attributes(host, st);
  size = DosSize(st);
  return true;
}

// A search: the directory a pattern names and the name part to match there.
struct Search {
  Resolved where;
  std::string name;  // the name part as given
  std::string want;  // the name part in entry form
};

bool StartSearch(std::string_view pattern, Search& search) {
  // The directory part ends at the last separator or colon, as DOS parses a
  // path: "X:" names a drive, and a colon anywhere else leaves a directory
  // that cannot be found (the name behind it is never matched in ".").
  std::size_t cut = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (IsSeparator(pattern[i]) || pattern[i] == ':') cut = i + 1;
  }
  const std::string_view dirPart = pattern.substr(0, cut);
  const std::string_view namePart = pattern.substr(cut);
  if (namePart.empty()) return Fail(ENOENT);
  if (!Resolve(dirPart.empty() ? std::string_view(".") : dirPart, search.where)) return false;
  if (!search.where.exists || !IsDirectory(search.where.hostPath)) return Fail(ENOENT);
  search.name = std::string(namePart);
  search.want = ToEntryForm(namePart);
  return true;
}

// Calls visit(entry, dotEntry) for each entry that the search matches and
// the mask lets through, "." and ".." first, the directory's own entries
// in the order the host lists them, until visit returns false. A name is
// matched before its entry is looked at, so that a search in a large
// directory costs a stat per match, not per entry. False when the
// directory cannot be read.
template <typename Visit>
bool VisitMatches(const Search& search, uint8_t attrMask, Visit visit) {
  const Resolved& where = search.where;
  auto offer = [&](const SearchRec::Entry& e, bool dotEntry) {
    return !Wanted(e.attr, attrMask) || visit(e, dotEntry);
  };
  // Every subdirectory holds "." and ".."; a drive's root holds neither.
  if (where.hostPath != where.driveRoot) {
    for (const char* dot : {".", ".."}) {
      if (Matches(search.want, ToEntryForm(dot)) && !offer({dot, kDirectory, 0}, true)) return true;
    }
  }
  DIR* d = ::opendir(where.hostPath.c_str());
  if (d == nullptr) return Fail(errno);
  while (const dirent* e = ::readdir(d)) {
    const std::string host = e->d_name;
    SearchRec::Entry entry;
    if (!HostNameToDos(host, entry.name) || !FitsEightThree(entry.name)) continue;
    if (!Matches(search.want, ToEntryForm(entry.name))) continue;
    if (!StatEntry(where.hostPath, host, entry.attr, entry.size)) continue;
    if (!offer(entry, false)) break;
  }
  ::closedir(d);
  return true;
}

// --- Writing ---------------------------------------------------------------

bool WriteAll(int fd, const uint8_t* data, std::size_t size, const std::string& target) {
  std::size_t done = 0;
  while (done < size) {
    if (Faulty(FaultPoint::Write, target)) return Fail(EIO);
    std::size_t chunk = size - done;
    if (writeLimit != kNoWriteLimit) {
      if (done >= writeLimit) return Fail(ENOSPC);
      chunk = std::min(chunk, writeLimit - done);
    }
    const ssize_t n = ::write(fd, data + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    if (n == 0) return Fail(EIO);
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool SyncFd(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Makes a rename in dir durable; file systems that cannot sync a directory
// are left as they are.
void SyncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  SyncFd(fd);
  ::close(fd);
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void CloseFd(int fd) {
  // Linux releases the descriptor even when close reports EINTR, so it is
  // never retried.
  ::close(fd);
}

// --- Identity --------------------------------------------------------------

// FNV-1a, 64 bits: enough to tell an edit that kept size and time.
constexpr uint64_t kHashStart = 14695981039346656037ull;

uint64_t HashBytes(uint64_t hash, const uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

// Hands every byte of the open file, from its start, to take in chunks,
// without moving the file's position. False (errno set) on an error.
template <typename Take>
bool EachChunk(int fd, Take take) {
  uint8_t buf[8192];
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    take(buf, static_cast<std::size_t>(n));
    at += n;
  }
}

bool HashFile(int fd, uint64_t& hash) {
  hash = kHashStart;
  return EachChunk(fd, [&hash](const uint8_t* p, std::size_t n) { hash = HashBytes(hash, p, n); });
}

void TakeStatus(const struct stat& st, FileIdentity& id) {
  id.known = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = st.st_size;
  id.mtimeSeconds = st.st_mtim.tv_sec;
  id.mtimeNanoseconds = st.st_mtim.tv_nsec;
}

// True when the file at path is still the one id describes: the same file,
// size and modification time, and the same bytes. A file that can no longer
// be read is judged by its status alone.
bool Unchanged(const FileIdentity& id, const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  FileIdentity now;
  TakeStatus(st, now);
  if (now.device != id.device || now.inode != id.inode || now.size != id.size ||
      now.mtimeSeconds != id.mtimeSeconds || now.mtimeNanoseconds != id.mtimeNanoseconds) {
    return false;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;
  uint64_t hash = 0;
  const bool read = HashFile(fd, hash);
  CloseFd(fd);
  return !read || hash == id.hash;
}

// Moves the finished temporary file to a target name that must not be
// taken, even by a file that appeared a moment ago. Where the file system
// cannot rename without replacing, a hard link refuses a taken name as well.
bool PlaceNew(const std::string& temp, const std::string& target) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  int err = errno;
  if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) {
    if (::link(temp.c_str(), target.c_str()) == 0) {
      ::unlink(temp.c_str());
      return true;
    }
    err = errno;
  }
  return Fail(err, err == EEXIST ? ErrorKind::kNameTaken : ErrorKind::kOther);
}

// Writes data to a new temporary file in dir, beside target, with the
// permission bits mode and, when owner is given, its owner and group where
// they may be given, and flushes it to the disk. fd and temp receive the
// open file and its name. On a failure nothing is left behind (errno set).
bool WriteTemporary(const std::string& target, const std::string& dir, const uint8_t* data,
                    std::size_t size, mode_t mode, const struct stat* owner, int& fd,
                    std::string& temp) {
  // The temporary name starts with the target's name (cut, so that it
  // stays within the longest name a directory takes).
  const std::string base = target.substr(target.rfind('/') + 1).substr(0, 64);
  if (Faulty(FaultPoint::Create, target)) return Fail(EIO);
  // A dot name: the temporary file never shows in a DOS directory search.
  temp = JoinHost(dir, "." + base + ".XXXXXX");
  do {
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Fail(errno);

  auto abandon = [&](int err) {
    CloseFd(fd);
    ::unlink(temp.c_str());
    fd = -1;
    return Fail(err);
  };
  if (!WriteAll(fd, data, size, target)) return abandon(errno);
  if (owner != nullptr && (owner->st_uid != ::geteuid() || owner->st_gid != ::getegid())) {
    // Only privileged users may give the file back to its owner; the group
    // may still be kept.
    if (::fchown(fd, owner->st_uid, owner->st_gid) != 0) {
      (void)::fchown(fd, static_cast<uid_t>(-1), owner->st_gid);
    }
  }
  if (::fchmod(fd, mode) != 0) return abandon(errno);
  if (Faulty(FaultPoint::Flush, target)) return abandon(EIO);
  if (!SyncFd(fd)) return abandon(errno);
  return true;
}

}  // namespace

bool ResolveName(std::string_view dosName, std::string& hostPath) {
  Resolved r;
  if (!Resolve(dosName, r)) return false;
  hostPath = r.hostPath;
  return true;
}

std::string DriveVariable(char letter) {
  return "RERARIZE_DRIVE_" + std::string(1, static_cast<char>(FoldChar(static_cast<uint8_t>(letter))));
}

bool DriveMapped(char letter) {
  std::string root;
  return ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
         DriveRoot(letter, root);
}

bool SameEntryName(std::string_view a, std::string_view b) { return Fold(a) == Fold(b); }

bool NameMatches(std::string_view pattern, std::string_view name) {
  return FitsEightThree(std::string(name)) && Matches(ToEntryForm(pattern), ToEntryForm(name));
}

bool FindFirst(std::string_view pattern, uint8_t attrMask, SearchRec& rec) {
  rec = SearchRec{};
  Search search;
  if (!StartSearch(pattern, search)) return false;
  std::vector<SearchRec::Entry> found;
  std::size_t firstListed = 0;
  const bool listed = VisitMatches(search, attrMask, [&](const SearchRec::Entry& e, bool dotEntry) {
    found.push_back(e);
    if (dotEntry) firstListed = found.size();
    return true;
  });
  if (!listed) return false;
  std::sort(found.begin() + static_cast<std::ptrdiff_t>(firstListed), found.end(),
            [](const SearchRec::Entry& a, const SearchRec::Entry& b) {
              const std::string fa = Fold(a.name);
              const std::string fb = Fold(b.name);
              return fa != fb ? fa < fb : a.name < b.name;
            });
  rec.found = std::move(found);
  if (rec.found.empty()) return Fail(ENOENT);
  return FindNext(rec);
}

bool FindAny(std::string_view pattern, uint8_t attrMask) {
  Search search;
  if (!StartSearch(pattern, search)) return false;
  // A name without wildcards is first tried under its own spelling: one
  // stat instead of a pass over the directory.
  const std::string exact = Cp437ToUtf8(search.name);
  std::string dos;
  if (search.name.find_first_of("*?") == std::string::npos && FitsEightThree(search.name) &&
      HostNameToDos(exact, dos)) {
    SearchRec::Entry e;
    if (StatEntry(search.where.hostPath, exact, e.attr, e.size) && Wanted(e.attr, attrMask)) {
      return true;
    }
  }
  bool any = false;
  if (!VisitMatches(search, attrMask, [&any](const SearchRec::Entry&, bool) {
        any = true;
        return false;
      })) {
    return false;
  }
  return any || Fail(ENOENT);
}

bool FindNext(SearchRec& rec) {
  if (rec.next >= rec.found.size()) return Fail(ENOENT);
  const SearchRec::Entry& e = rec.found[rec.next++];
  rec.name = e.name;
  rec.attr = e.attr;
  rec.size = e.size;
  return true;
}

void FindClose(SearchRec& rec) { rec = SearchRec{}; }

void Assign(File& f, std::string_view dosName) {
  if (IsOpen(f)) CloseFd(f.fd);
  f = File{};
  f.name = std::string(dosName);
}

bool Reset(File& f, std::size_t recordSize) {
  if (IsOpen(f)) {
    CloseFd(f.fd);
    f.fd = -1;
  }
  Resolved r;
  if (!Resolve(f.name, r)) return false;
  if (!r.exists) return Fail(ENOENT);
  if (Faulty(FaultPoint::Open, r.hostPath)) return Fail(EIO);

  // Non-blocking only while opening, so that a pipe under a file's name
  // cannot hang the program; it is refused below.
  const int flags = O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  bool writable = true;
  int fd;
  do {
    fd = ::open(r.hostPath.c_str(), O_RDWR | flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == EISDIR)) {
    writable = false;
    do {
      fd = ::open(r.hostPath.c_str(), O_RDONLY | flags);
    } while (fd < 0 && errno == EINTR);
  }
  if (fd < 0) return Fail(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    CloseFd(fd);
    return Fail(err);
  }
  if (!S_ISREG(st.st_mode)) {
    CloseFd(fd);
    return Fail(S_ISDIR(st.st_mode) ? EISDIR : EACCES);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FileIdentity id;
  TakeStatus(st, id);
  if (!HashFile(fd, id.hash)) {
    const int err = errno;
    CloseFd(fd);
    return Fail(err);
  }
  f.fd = fd;
  f.hostPath = r.hostPath;
  f.recordSize = recordSize;
  f.writable = writable;
  f.identity = id;
  return true;
}

bool ReadBlock(File& f, uint8_t* buffer, std::size_t count, std::size_t& got) {
  got = 0;
  if (!IsOpen(f)) return Fail(EBADF);
  if (Faulty(FaultPoint::Read, f.hostPath)) return Fail(EIO);
  while (got < count) {
    const ssize_t n = ::read(f.fd, buffer + got, count - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadWhole(File& f, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!IsOpen(f)) return Fail(EBADF);
  if (Faulty(FaultPoint::Read, f.hostPath)) return Fail(EIO);
  const bool read = EachChunk(
      f.fd, [&bytes](const uint8_t* p, std::size_t n) { bytes.insert(bytes.end(), p, p + n); });
  return read || Fail(errno);
}

bool ReadRecord(File& f, uint8_t* buffer) {
  std::size_t got = 0;
  if (!ReadBlock(f, buffer, f.recordSize, got)) return false;
  if (got < f.recordSize) return Fail(EIO);  // a short record is a read error
  return true;
}

bool SaveWhole(File& f, const uint8_t* data, std::size_t size, SaveMode saveMode) {
  Resolved r;
  if (!Resolve(f.name, r)) return false;
  std::string target = r.hostPath;
  mode_t mode = NewFileMode();
  struct stat st;
  bool keepOwner = false;
  // A handle that read nothing has nothing it may replace.
  if (saveMode == SaveMode::kAsRead && !f.identity.known) saveMode = SaveMode::kCreate;
  if (r.exists) {
    if (saveMode == SaveMode::kCreate) return Fail(EEXIST, ErrorKind::kNameTaken);
    // Saving through a symbolic link replaces the file it points to and
    // keeps the link.
    char real[PATH_MAX];
    if (::realpath(target.c_str(), real) == nullptr) return Fail(errno);
    target = real;
    if (::stat(target.c_str(), &st) != 0) return Fail(errno);
    if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
    if (!S_ISREG(st.st_mode)) return Fail(EACCES);
    if (ModeReadOnly(st)) return Fail(EACCES);
    mode = st.st_mode & 07777;
    keepOwner = true;
  }
  const std::string dir = ParentHost(target);
  int fd = -1;
  std::string temp;
  if (!WriteTemporary(target, dir, data, size, mode, keepOwner ? &st : nullptr, fd, temp)) {
    return false;
  }
  auto abandon = [&](int err, ErrorKind kind = ErrorKind::kOther) {
    CloseFd(fd);
    ::unlink(temp.c_str());
    return Fail(err, kind);
  };
  if (Faulty(FaultPoint::Rename, target)) return abandon(EIO);
  if (saveMode == SaveMode::kOverwrite || (r.exists && saveMode == SaveMode::kAsRead)) {
    // Compared as late as possible, so that a change made while the new
    // content was written is seen too.
    if (saveMode == SaveMode::kAsRead && !Unchanged(f.identity, target)) {
      return abandon(ESTALE, ErrorKind::kChanged);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) return abandon(errno);
  } else if (!PlaceNew(temp, target)) {
    const int err = lastErrno;
    const ErrorKind kind = lastKind;
    return abandon(err, kind);
  }
  SyncDirectory(dir);

  FileIdentity id;
  struct stat now;
  if (::fstat(fd, &now) == 0) {
    TakeStatus(now, id);
    id.hash = HashBytes(kHashStart, data, size);
  }
  if (IsOpen(f)) CloseFd(f.fd);
  f.fd = fd;
  f.hostPath = r.hostPath;
  f.writable = true;
  f.identity = id;
  return true;
}

bool SaveHostFile(const std::string& hostPath, const uint8_t* data, std::size_t size) {
  std::string target = hostPath;
  mode_t mode = NewFileMode();
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return Fail(errno);
  if (exists) {
    if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
    if (!S_ISREG(st.st_mode)) {
      // A pipe, a terminal or a device such as /dev/null takes the bytes as
      // they come; it is never replaced.
      int fd;
      do {
        fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      } while (fd < 0 && errno == EINTR);
      if (fd < 0) return Fail(errno);
      if (!WriteAll(fd, data, size, target)) {
        const int err = errno;
        CloseFd(fd);
        return Fail(err);
      }
      if (::close(fd) != 0 && errno != EINTR) return Fail(errno);
      return true;
    }
    // Through a symbolic link the file it points to is replaced.
    char real[PATH_MAX];
    if (::realpath(target.c_str(), real) == nullptr) return Fail(errno);
    target = real;
    if (ModeReadOnly(st)) return Fail(EACCES);
    mode = st.st_mode & 07777;
  }
  const std::string dir = target.rfind('/') == std::string::npos ? "." : ParentHost(target);
  int fd = -1;
  std::string temp;
  if (!WriteTemporary(target, dir, data, size, mode, exists ? &st : nullptr, fd, temp)) return false;
  const bool faulty = Faulty(FaultPoint::Rename, target);
  if (faulty || ::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = faulty ? EIO : errno;
    CloseFd(fd);
    ::unlink(temp.c_str());
    return Fail(err);
  }
  CloseFd(fd);
  SyncDirectory(dir);
  return true;
}

bool Close(File& f) {
  if (!IsOpen(f)) return Fail(EBADF);
  const int fd = f.fd;
  f.fd = -1;
  f.writable = false;
  if (Faulty(FaultPoint::Close, f.hostPath)) {
    CloseFd(fd);
    return Fail(EIO);
  }
  if (::close(fd) != 0 && errno != EINTR) return Fail(errno);
  return true;
}

bool IsOpen(const File& f) { return f.fd >= 0; }

std::string LastErrorText() { return lastError; }

ErrorKind LastErrorKind() { return lastKind; }

bool LastErrorWasMissing() { return lastKind == ErrorKind::kOther && lastErrno == ENOENT; }

void SetFaultHook(FaultHook hook) { faultHook = hook; }

void SetWriteLimit(std::size_t bytes) { writeLimit = bytes; }

}  // namespace platform::dos
