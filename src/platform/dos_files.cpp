// SPDX-License-Identifier: GPL-3.0-or-later
// File handles bound to DOS names: opening an existing file, reading it by
// records or blocks or whole, closing it. A handle remembers what it opened
// (FileIdentity), so that a later save can tell whether the file changed.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_internal.h"

namespace platform::dos {

using namespace internal;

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
  int fd = RetryOnEintr([&] { return Files().Open(r.hostPath, O_RDWR | flags); });
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == EISDIR)) {
    writable = false;
    fd = RetryOnEintr([&] { return Files().Open(r.hostPath, O_RDONLY | flags); });
  }
  if (fd < 0) return Fail(errno);
  struct stat st;
  if (Files().Fstat(fd, st) != 0) {
    const int err = errno;
    CloseFd(fd);
    return Fail(err);
  }
  if (!S_ISREG(st.st_mode)) {
    CloseFd(fd);
    return Fail(S_ISDIR(st.st_mode) ? EISDIR : EACCES);
  }
  Files().MakeBlocking(fd);
  FileIdentity id;
  TakeStatus(st, id);
  if (!HashFile(fd, id.hash)) {
    const int err = errno;
    CloseFd(fd);
    return Fail(err);
  }
  f.fd = fd;
  f.hostPath = std::move(r.hostPath);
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
    const ssize_t n = RetryOnEintr([&] { return Files().Read(f.fd, buffer + got, count - got); });
    if (n < 0) return Fail(errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadWhole(File& f, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!IsOpen(f)) return Fail(EBADF);
  if (Faulty(FaultPoint::Read, f.hostPath)) return Fail(EIO);
  const bool read = EachChunk(f.fd, [&bytes](const uint8_t* p, std::size_t n) {
    bytes.insert(bytes.end(), p, p + n);
  });
  return read || Fail(errno);
}

bool ReadRecord(File& f, uint8_t* buffer) {
  std::size_t got = 0;
  if (!ReadBlock(f, buffer, f.recordSize, got)) return false;
  if (got < f.recordSize) return Fail(EIO);  // a short record is a read error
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
  return CloseChecked(fd);
}

bool IsOpen(const File& f) { return f.fd >= 0; }

}  // namespace platform::dos
