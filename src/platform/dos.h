// DOS file services on a Linux file system.
//
// Names are DOS names: matched case-insensitively (an existing file is used
// under its real spelling, a new one is created as the name is given), "\"
// and "/" separate directories, a drive letter "X:" resolves through the
// environment variable RERARIZE_DRIVE_X, "\" alone is the root of the current
// drive. Find first/next sees only 8.3 names, in name order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

// Search and directory-entry attributes.
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kSystem = 0x04;
constexpr uint8_t kVolumeLabel = 0x08;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchive = 0x20;
constexpr uint8_t kAnyFile = 0x3F;

// Resolves a DOS name to a host path. For an existing file or directory the
// real spelling of every component is used; a missing last component keeps
// the spelling given. False when the name cannot name anything (an unmapped
// drive, a missing directory on the way).
bool ResolveName(std::string_view dosName, std::string& hostPath);

struct SearchRec {
  std::string name;     // 8.3 name as found, no path (upper/lower as on disk)
  uint8_t attr = 0;
  uint32_t size = 0;
  // Search state: the matching entries in name order, and the next one.
  struct Entry {
    std::string name;
    uint8_t attr = 0;
    uint32_t size = 0;
  };
  std::vector<Entry> found;
  std::size_t next = 0;
};

// DOS find first/next. The mask follows DOS: ordinary (read-only and archive)
// files are always found; hidden, system and directory entries only when
// their bit is in the mask. A pattern that names a directory part searches
// in it. Returns false when nothing (more) is found.
bool FindFirst(std::string_view pattern, uint8_t attrMask, SearchRec& rec);
bool FindNext(SearchRec& rec);
void FindClose(SearchRec& rec);

// A file handle bound to a DOS name, with a record size.
struct File {
  std::string name;      // the DOS name it is bound to
  std::string hostPath;  // resolved when opened or created
  int fd = -1;
  std::size_t recordSize = 128;
  bool writable = false;
};

void Assign(File& f, std::string_view dosName);
// Opens an existing file (read/write when allowed, else read only).
bool Reset(File& f, std::size_t recordSize);
// Reads one whole record; false on a short read or an error.
bool ReadRecord(File& f, uint8_t* buffer);
// Replaces the file's whole content by the given bytes without ever losing
// the old content: a temporary file in the same directory is written and
// flushed, then renamed over the target, keeping its permission bits. A
// target that is read-only is refused. Creates the file when it does not
// exist. On success the handle is open on the new file.
bool SaveWhole(File& f, const uint8_t* data, std::size_t size);
bool Close(File& f);
bool IsOpen(const File& f);

}  // namespace platform::dos
