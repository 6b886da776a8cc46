// SPDX-License-Identifier: GPL-3.0-or-later
// DOS find first/next on a Linux directory: only names that fit 8.3 are
// seen, matched as DOS matches a pattern, in name order; the attributes
// come from the host's file kind and permission bits.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dos_internal.h"

namespace platform::dos {

using namespace internal;

namespace {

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

// The attributes and size of the directory entry host at path; false when
// it cannot be looked at or is neither a plain file nor a directory
// (devices, pipes and sockets are not files a DOS program could use).
bool StatEntry(const std::string& path, const std::string& host, uint8_t& attr, uint32_t& size) {
  struct stat st;
  if (Files().Stat(path, st) != 0) return false;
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
  std::vector<std::string> names;
  if (!Files().ListDirectory(where.hostPath, names)) return Fail(errno);
  // The entries' paths, made in one buffer.
  std::string path = JoinHost(where.hostPath, "");
  const std::size_t dirLength = path.size();
  for (const std::string& host : names) {
    SearchRec::Entry entry;
    if (!HostNameToDos(host, entry.name) || !FitsEightThree(entry.name)) continue;
    if (!Matches(search.want, ToEntryForm(entry.name))) continue;
    path.resize(dirLength);
    path += host;
    if (!StatEntry(path, host, entry.attr, entry.size)) continue;
    if (!offer(entry, false)) break;
  }
  return true;
}
}  // namespace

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
    if (StatEntry(JoinHost(search.where.hostPath, exact), exact, e.attr, e.size) &&
        Wanted(e.attr, attrMask)) {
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

}  // namespace platform::dos
