// SPDX-License-Identifier: GPL-3.0-or-later
// DOS file services on a Linux file system: what the parts share. The
// parts are names and the drive map (dos_names.cpp), the 8.3 find
// (dos_find.cpp), the safe save (dos_save.cpp) and the file handles
// (dos_files.cpp); every call to the disk goes through the file system of
// the installed seams, the host's own unless a test puts one of its own.
#include "platform/dos.h"

#include <unistd.h>

#include <cstring>

#include "platform/dos_internal.h"

namespace platform::dos {
namespace internal {
namespace {

// Global as the DOS services it stands for: the last failure is asked for
// after the call that failed (as a DOS program asks for its error code),
// and the seams hold for every call until the test takes them away.
struct State {
  Seams seams;
  std::string errorText;
  int errorNumber = 0;
  ErrorKind errorKind = ErrorKind::kNone;
};
State state;

bool InGroup(gid_t gid) {
  if (gid == ::getegid()) return true;
  gid_t groups[256];
  const int n = ::getgroups(256, groups);
  for (int i = 0; i < n; ++i) {
    if (groups[i] == gid) return true;
  }
  return false;
}

}  // namespace

bool Fail(int err, ErrorKind kind) {
  state.errorText = kind == ErrorKind::kChanged ? "changed since it was read" : std::strerror(err);
  state.errorNumber = err;
  state.errorKind = kind;
  errno = err;
  return false;
}

int LastErrno() { return state.errorNumber; }

bool Faulty(FaultPoint point, const std::string& hostPath) {
  return state.seams.faultHook != nullptr && state.seams.faultHook(point, hostPath);
}

std::size_t WriteLimit() { return state.seams.writeLimit; }

FileSystem& Files() { return state.seams.files != nullptr ? *state.seams.files : HostFileSystem(); }

bool ModeReadOnly(const struct stat& st) {
  mode_t bit = S_IWOTH;
  if (st.st_uid == ::geteuid()) {
    bit = S_IWUSR;
  } else if (InGroup(st.st_gid)) {
    bit = S_IWGRP;
  }
  return (st.st_mode & bit) == 0;
}

void CloseFd(int fd) {
  // Linux releases the descriptor even when close reports EINTR, so it is
  // never retried.
  Files().Close(fd);
}

bool CloseChecked(int fd) {
  // EINTR left the descriptor closed (see CloseFd): the close is done.
  if (Files().Close(fd) != 0 && errno != EINTR) return Fail(errno);
  return true;
}

void TakeStatus(const struct stat& st, FileIdentity& id) {
  id.known = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = st.st_size;
  id.mtimeSeconds = st.st_mtim.tv_sec;
  id.mtimeNanoseconds = st.st_mtim.tv_nsec;
}

namespace {

constexpr uint64_t kPrime = 1099511628211ull;

void Step(uint64_t& hash, uint8_t byte) {
  hash ^= byte;
  hash *= kPrime;
}

}  // namespace

void ByteHash::Add(const uint8_t* data, std::size_t size) {
  // The lanes in locals of their own, so that they stay in registers while
  // the bytes are read.
  uint64_t l0 = lanes_[0], l1 = lanes_[1], l2 = lanes_[2], l3 = lanes_[3];
  const auto one = [&](std::size_t at, uint8_t byte) {
    switch (at % 4) {
      case 0: Step(l0, byte); break;
      case 1: Step(l1, byte); break;
      case 2: Step(l2, byte); break;
      default: Step(l3, byte); break;
    }
  };
  std::size_t i = 0;
  for (; i < size && (count_ + i) % 4 != 0; ++i) one(count_ + i, data[i]);
  for (; i + 8 <= size; i += 8) {
    uint8_t b[8];
    std::memcpy(b, data + i, 8);
    for (int k = 0; k < 8; k += 4) {
      Step(l0, b[k]);
      Step(l1, b[k + 1]);
      Step(l2, b[k + 2]);
      Step(l3, b[k + 3]);
    }
  }
  for (; i < size; ++i) one(count_ + i, data[i]);
  count_ += size;
  lanes_[0] = l0;
  lanes_[1] = l1;
  lanes_[2] = l2;
  lanes_[3] = l3;
}

uint64_t ByteHash::Value() const {
  uint64_t hash = kStart;
  for (uint64_t lane : lanes_) {
    for (int k = 0; k < 8; ++k) Step(hash, static_cast<uint8_t>(lane >> (8 * k)));
  }
  return hash;
}

uint64_t HashBytes(const uint8_t* data, std::size_t size) {
  ByteHash h;
  h.Add(data, size);
  return h.Value();
}

bool HashFile(int fd, uint64_t& hash) {
  ByteHash h;
  const bool read = EachChunk(fd, [&h](const uint8_t* p, std::size_t n) { h.Add(p, n); });
  hash = h.Value();
  return read;
}

}  // namespace internal

std::string LastErrorText() { return internal::state.errorText; }

ErrorKind LastErrorKind() { return internal::state.errorKind; }

bool LastErrorWasMissing() {
  return internal::state.errorKind == ErrorKind::kOther && internal::state.errorNumber == ENOENT;
}

void InstallSeams(const Seams& seams) { internal::state.seams = seams; }

const Seams& InstalledSeams() { return internal::state.seams; }

void SetFaultHook(FaultHook hook) { internal::state.seams.faultHook = hook; }

void SetWriteLimit(std::size_t bytes) { internal::state.seams.writeLimit = bytes; }

}  // namespace platform::dos
