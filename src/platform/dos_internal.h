// SPDX-License-Identifier: GPL-3.0-or-later
// What the parts of the DOS file services share (names, find, save,
// handles): the record of the last failure, the installed seams with the
// file system they lead to, and the helpers that more than one part uses.
// Not for use outside src/platform/dos_*.cpp.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/file_system.h"

namespace platform::dos::internal {

// Records a failure (for LastErrorText and the others, and in errno) and
// gives false.
bool Fail(int err, ErrorKind kind = ErrorKind::kOther);
// The errno and kind of the last failure, to hand on unchanged.
int LastErrno();
// True when the injected fault for this step fires.
bool Faulty(FaultPoint point, const std::string& hostPath);
std::size_t WriteLimit();
// The file system in use: the installed one, else the host's.
FileSystem& Files();

// --- Names ---------------------------------------------------------------------

// Upper case of a code page 437 character, for comparing file names as DOS
// compares them: ASCII letters and the eight accented letters that the code
// page holds in both cases. base::UpCaseChar is the door's own upper-casing
// of texts and hot-keys (ASCII and three umlauts only) and must stay as the
// door has it, so the two differ on purpose.
uint8_t FoldChar(uint8_t c);
std::string Fold(std::string_view s);
// The code page 437 spelling of a host name; false when it has none that
// leads back to the same bytes.
bool HostNameToDos(const std::string& host, std::string& dos);
bool IsSeparator(char c);
std::string JoinHost(const std::string& dir, const std::string& name);
std::string ParentHost(const std::string& dir);
bool IsDirectory(const std::string& hostPath);

struct Resolved {
  std::string hostPath;   // the host path the name resolves to
  std::string driveRoot;  // the root of the drive it lies on
  bool exists = false;
};
// Resolves a DOS name. The last component may be missing (it keeps the
// spelling given); every directory before it must exist.
bool Resolve(std::string_view name, Resolved& out);

// --- Files ---------------------------------------------------------------------

// Read-only means the mode gives the user no write permission. The bits
// decide, not the user's privileges: a file the owner made read-only stays
// read-only for root, too.
bool ModeReadOnly(const struct stat& st);
// Closes a descriptor whose close has nothing to report: one that was only
// read, or on a path that failed already.
void CloseFd(int fd);
// Closes a descriptor that was written: false (the failure recorded) when
// the close reports an error other than EINTR.
bool CloseChecked(int fd);
void TakeStatus(const struct stat& st, FileIdentity& id);

// The hash of a file's bytes, enough to tell an edit that kept size and
// time: FNV-1a, 64 bits, on each of four lanes (byte i on lane i % 4, so
// that four multiplications run side by side), the lanes folded together
// by FNV-1a at the end. The bytes may come in pieces of any size.
class ByteHash {
 public:
  void Add(const uint8_t* data, std::size_t size);
  uint64_t Value() const;

 private:
  static constexpr uint64_t kStart = 14695981039346656037ull;
  uint64_t lanes_[4] = {kStart, kStart, kStart, kStart};
  std::size_t count_ = 0;
};
uint64_t HashBytes(const uint8_t* data, std::size_t size);

// Hands every byte of the open file, from its start, to take in chunks,
// without moving the file's position. False (errno set) on an error.
template <typename Take>
bool EachChunk(int fd, Take take) {
  uint8_t buf[8192];
  off_t at = 0;
  for (;;) {
    const ssize_t n = RetryOnEintr([&] { return Files().ReadAt(fd, buf, sizeof buf, at); });
    if (n < 0) return false;
    if (n == 0) return true;
    take(buf, static_cast<std::size_t>(n));
    at += n;
  }
}
bool HashFile(int fd, uint64_t& hash);

}  // namespace platform::dos::internal
