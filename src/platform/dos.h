// SPDX-License-Identifier: GPL-3.0-or-later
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

#include "platform/file_system.h"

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

// The environment variable that maps drive letter X: ("RERARIZE_DRIVE_X").
std::string DriveVariable(char letter);
// True when the letter (either case) is a drive letter whose variable names
// an existing directory; an unmapped drive names nothing.
bool DriveMapped(char letter);
// True when two names of one directory name the same entry under DOS rules:
// case does not matter (code page 437 names).
bool SameEntryName(std::string_view a, std::string_view b);
// True when a name (code page 437, no directory part) is one that find
// first shows for the pattern: it fits 8.3 and matches as DOS matches.
bool NameMatches(std::string_view pattern, std::string_view name);

struct SearchRec {
  std::string name;  // 8.3 name as found, no path (upper/lower as on disk)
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
// True when FindFirst would find an entry, without listing them all: for a
// name without wildcards mostly a single look-up.
bool FindAny(std::string_view pattern, uint8_t attrMask);

// What a handle remembers of the file as it opened or last wrote it, so that
// a save can tell whether someone else changed the file meanwhile.
struct FileIdentity {
  bool known = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t mtimeSeconds = 0;
  int64_t mtimeNanoseconds = 0;
  uint64_t hash = 0;  // of every byte of the file
};

// A file handle bound to a DOS name, with a record size.
struct File {
  std::string name;      // the DOS name it is bound to
  std::string hostPath;  // resolved when opened or created
  int fd = -1;
  std::size_t recordSize = 128;
  bool writable = false;
  FileIdentity identity;  // recorded by Reset and by SaveWhole; kept by Close
};

// Binds the handle to a name (closing it first when it is open).
void Assign(File& f, std::string_view dosName);
// Opens the existing file at its start (read/write when allowed, else read
// only). A directory or anything else that is not a plain file fails.
bool Reset(File& f, std::size_t recordSize);
// Reads one whole record; false on a short read or an error.
bool ReadRecord(File& f, uint8_t* buffer);
// What SaveWhole may replace.
enum class SaveMode {
  // Only the file as this handle opened or last wrote it: when it was changed
  // or replaced since, the save fails with ErrorKind::kChanged. A handle that
  // opened nothing may only create. A file that went away is created anew.
  kAsRead,
  // Nothing: the name must not be taken (ErrorKind::kNameTaken).
  kCreate,
  // Whatever is there.
  kOverwrite,
};

// Replaces the file's whole content by the given bytes without ever losing
// the old content: a temporary file in the same directory is written and
// flushed, then renamed over the target, keeping its permission bits. A
// target that is read-only is refused. Creates the file when it does not
// exist (under the name as given), without replacing one that appeared
// meanwhile. In every failure the old file is left byte for byte as it was,
// no temporary file stays behind and the handle is as it was; on success the
// handle is open on the new file, positioned behind the data.
bool SaveWhole(File& f, const uint8_t* data, std::size_t size, SaveMode mode = SaveMode::kAsRead);
// SaveWhole for a host path (no DOS name: no drive map, no case folding),
// such as a command's output file: the bytes go to a temporary file beside
// it, flushed, then renamed over it, keeping its permission bits (a
// read-only file is refused); through a symbolic link the file it points to
// is replaced. A file that is no plain file (a pipe, a device) is written in
// place. On a failure an existing file is left as it was and no temporary
// file stays behind.
bool SaveHostFile(const std::string& hostPath, const uint8_t* data, std::size_t size);
// Closes the file; false when it was not open or the close failed.
bool Close(File& f);
bool IsOpen(const File& f);

// Reads up to count bytes at the current position; got receives how many
// were read (fewer at the end of the file). False only on an error.
bool ReadBlock(File& f, uint8_t* buffer, std::size_t count, std::size_t& got);
// Reads every byte of the open file from its start, whatever the position;
// the position does not move. False on an error.
bool ReadWhole(File& f, std::vector<uint8_t>& bytes);

// The reason for the last failure of an operation here, as one short line
// (for instance "Permission denied"); empty when nothing has failed yet.
std::string LastErrorText();
// The kind of the last failure: the two a caller may want to ask the user
// about, or any other.
enum class ErrorKind { kNone, kOther, kNameTaken, kChanged };
ErrorKind LastErrorKind();
// True when the last failure was that the name did not exist (so that a
// caller can tell a missing file from one that cannot be opened).
bool LastErrorWasMissing();

// --- Seams for tests ------------------------------------------------------------
// The steps of the file operations where a fault can be injected. SaveWhole
// and SaveHostFile go through Create, Write, Flush and Rename; Reset through
// Open; ReadRecord, ReadBlock and ReadWhole through Read; Close through Close.
enum class FaultPoint { Create, Write, Flush, Rename, Open, Read, Close };
// Called before each step with the host path of the file concerned (for a
// save, the target's path); true makes the step fail as if the disk had
// reported an I/O error.
using FaultHook = bool (*)(FaultPoint point, const std::string& hostPath);
constexpr std::size_t kNoWriteLimit = static_cast<std::size_t>(-1);

// Everything a test may put between these services and the disk, in one
// object that it installs; the program never does.
struct Seams {
  // Asked before each step of the file operations (nullptr: no faults).
  FaultHook faultHook = nullptr;
  // Makes the disk "full" after this many bytes written by one save: the
  // writes beyond it come up short and then fail with "No space left on
  // device".
  std::size_t writeLimit = kNoWriteLimit;
  // The file system underneath (nullptr: the host's own).
  FileSystem* files = nullptr;
};
// Installs the seams; Seams{} takes them all away.
void InstallSeams(const Seams& seams);
const Seams& InstalledSeams();
// Change one seam of those installed.
void SetFaultHook(FaultHook hook);
void SetWriteLimit(std::size_t bytes);

}  // namespace platform::dos
