// SPDX-License-Identifier: GPL-3.0-or-later
// The safe save: a file's whole content is replaced without ever losing the
// old content. The bytes go to a temporary file beside the target, which is
// flushed and then renamed over it; every failure leaves the old file as it
// was and no temporary file behind. SaveWhole (a DOS name, through a
// handle) and SaveHostFile (a host path) differ only in what they check
// before and how the new file takes its place.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/dos.h"
#include "platform/dos_internal.h"

namespace platform::dos {

using namespace internal;

namespace {

bool WriteAll(int fd, const uint8_t* data, std::size_t size, const std::string& target) {
  const std::size_t limit = WriteLimit();
  std::size_t done = 0;
  while (done < size) {
    if (Faulty(FaultPoint::Write, target)) return Fail(EIO);
    std::size_t chunk = size - done;
    if (limit != kNoWriteLimit) {
      if (done >= limit) return Fail(ENOSPC);
      chunk = std::min(chunk, limit - done);
    }
    const ssize_t n = RetryOnEintr([&] { return Files().Write(fd, data + done, chunk); });
    if (n < 0) return Fail(errno);
    if (n == 0) return Fail(EIO);
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool SyncFd(int fd) {
  return RetryOnEintr([&] { return Files().Sync(fd); }) == 0;
}

// Makes a rename in dir durable; file systems that cannot sync a directory
// are left as they are.
void SyncDirectory(const std::string& dir) {
  const int fd = Files().Open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  SyncFd(fd);
  CloseFd(fd);
}

// True when the file at path is still the one id describes: the same file,
// size and modification time, and the same bytes. A file that can no longer
// be read is judged by its status alone.
bool Unchanged(const FileIdentity& id, const std::string& path) {
  struct stat st;
  if (Files().Stat(path, st) != 0) return false;
  FileIdentity now;
  TakeStatus(st, now);
  if (now.device != id.device || now.inode != id.inode || now.size != id.size ||
      now.mtimeSeconds != id.mtimeSeconds || now.mtimeNanoseconds != id.mtimeNanoseconds) {
    return false;
  }
  const int fd = Files().Open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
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
  if (Files().RenameNoReplace(temp, target) == 0) return true;
  int err = errno;
  if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) {
    if (Files().Link(temp, target) == 0) {
      Files().Unlink(temp);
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
  fd = RetryOnEintr([&] { return Files().MakeTemporary(temp, O_CLOEXEC); });
  if (fd < 0) return Fail(errno);

  auto abandon = [&](int err) {
    CloseFd(fd);
    Files().Unlink(temp);
    fd = -1;
    return Fail(err);
  };
  if (!WriteAll(fd, data, size, target)) return abandon(errno);
  if (owner != nullptr && (owner->st_uid != ::geteuid() || owner->st_gid != ::getegid())) {
    // Only privileged users may give the file back to its owner; the group
    // may still be kept.
    if (Files().ChangeOwner(fd, owner->st_uid, owner->st_gid) != 0) {
      (void)Files().ChangeOwner(fd, static_cast<uid_t>(-1), owner->st_gid);
    }
  }
  if (Files().ChangeMode(fd, mode) != 0) return abandon(errno);
  if (Faulty(FaultPoint::Flush, target)) return abandon(EIO);
  if (!SyncFd(fd)) return abandon(errno);
  return true;
}

// How the new file takes the target's place.
enum class Placing {
  kReplace,           // over whatever is there
  kReplaceUnchanged,  // over the file as it was read, else ErrorKind::kChanged
  kNew,               // only where no file is (ErrorKind::kNameTaken)
};

// The steps of every safe save. target is the file to replace or create
// (links already followed); existing its status when it exists, whose
// permission bits, owner and group the new file gets (else those of a new
// file). On success fd is open on the new file, positioned behind the data;
// on a failure the old file is as it was and no temporary file stays.
bool WriteAndPlace(const std::string& target, const struct stat* existing, const uint8_t* data,
                   std::size_t size, Placing placing, const FileIdentity& asRead, int& fd) {
  const mode_t mode = existing != nullptr ? existing->st_mode & 07777 : Files().NewFileMode();
  const std::string dir = target.find('/') == std::string::npos ? "." : ParentHost(target);
  std::string temp;
  if (!WriteTemporary(target, dir, data, size, mode, existing, fd, temp)) return false;
  auto abandon = [&](int err, ErrorKind kind = ErrorKind::kOther) {
    CloseFd(fd);
    Files().Unlink(temp);
    fd = -1;
    return Fail(err, kind);
  };
  if (Faulty(FaultPoint::Rename, target)) return abandon(EIO);
  switch (placing) {
    case Placing::kReplaceUnchanged:
      // Compared as late as possible, so that a change made while the new
      // content was written is seen too.
      if (!Unchanged(asRead, target)) return abandon(ESTALE, ErrorKind::kChanged);
      [[fallthrough]];
    case Placing::kReplace:
      if (Files().Rename(temp, target) != 0) return abandon(errno);
      break;
    case Placing::kNew:
      if (!PlaceNew(temp, target)) return abandon(LastErrno(), LastErrorKind());
      break;
  }
  SyncDirectory(dir);
  return true;
}

// Writes the bytes in place into what is no plain file (a pipe, a terminal,
// a device such as /dev/null): it takes them as they come and is never
// replaced.
bool WriteInPlace(const std::string& path, const uint8_t* data, std::size_t size) {
  const int fd = RetryOnEintr([&] { return Files().Open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC); });
  if (fd < 0) return Fail(errno);
  if (!WriteAll(fd, data, size, path)) {
    const int err = errno;
    CloseFd(fd);
    return Fail(err);
  }
  return CloseChecked(fd);
}

}  // namespace

bool SaveWhole(File& f, const uint8_t* data, std::size_t size, SaveMode saveMode) {
  Resolved r;
  if (!Resolve(f.name, r)) return false;
  std::string target = r.hostPath;
  struct stat st;
  // A handle that read nothing has nothing it may replace.
  if (saveMode == SaveMode::kAsRead && !f.identity.known) saveMode = SaveMode::kCreate;
  if (r.exists) {
    if (saveMode == SaveMode::kCreate) return Fail(EEXIST, ErrorKind::kNameTaken);
    // Saving through a symbolic link replaces the file it points to and
    // keeps the link.
    if (!Files().RealPath(r.hostPath, target)) return Fail(errno);
    if (Files().Stat(target, st) != 0) return Fail(errno);
    if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
    if (!S_ISREG(st.st_mode)) return Fail(EACCES);
    if (ModeReadOnly(st)) return Fail(EACCES);
  }
  Placing placing = Placing::kNew;
  if (saveMode == SaveMode::kOverwrite) {
    placing = Placing::kReplace;
  } else if (r.exists && saveMode == SaveMode::kAsRead) {
    placing = Placing::kReplaceUnchanged;
  }
  int fd = -1;
  if (!WriteAndPlace(target, r.exists ? &st : nullptr, data, size, placing, f.identity, fd)) {
    return false;
  }
  FileIdentity id;
  struct stat now;
  if (Files().Fstat(fd, now) == 0) {
    TakeStatus(now, id);
    id.hash = HashBytes(data, size);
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
  struct stat st;
  const bool exists = Files().Stat(target, st) == 0;
  if (!exists && errno != ENOENT) return Fail(errno);
  if (exists) {
    if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
    if (!S_ISREG(st.st_mode)) return WriteInPlace(target, data, size);
    // Through a symbolic link the file it points to is replaced.
    if (!Files().RealPath(hostPath, target)) return Fail(errno);
    if (ModeReadOnly(st)) return Fail(EACCES);
  }
  int fd = -1;
  if (!WriteAndPlace(target, exists ? &st : nullptr, data, size, Placing::kReplace, FileIdentity{},
                     fd)) {
    return false;
  }
  CloseFd(fd);
  return true;
}

}  // namespace platform::dos
