// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host_dir.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos.h"
#include "platform/file_system.h"

namespace platform {
namespace {

FileSystem& Files() {
  FileSystem* installed = dos::InstalledSeams().files;
  return installed != nullptr ? *installed : HostFileSystem();
}

}  // namespace

bool EnterDirectory(const std::string& dir, std::string* reason) {
  if (Files().ChangeDirectory(dir) == 0) return true;
  if (reason != nullptr) *reason = std::strerror(errno);
  return false;
}

WorkingDirectoryGuard::WorkingDirectoryGuard()
    : files_(Files()), fd_(files_.Open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

WorkingDirectoryGuard::~WorkingDirectoryGuard() {
  if (fd_ >= 0) {
    (void)files_.ChangeDirectoryTo(fd_);
    files_.Close(fd_);
  }
}

std::string AbsoluteHostPath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  std::string dir;
  if (!Files().WorkingDirectory(dir)) return path;
  return dir + "/" + path;
}

bool SameHostFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return Files().Stat(a, sa) == 0 && Files().Stat(b, sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::time_t HostFileModified(const std::string& path) {
  struct stat st {};
  return !path.empty() && Files().Stat(path, st) == 0 ? st.st_mtime : 0;
}

bool IsHostDirectory(const std::string& path) {
  struct stat st {};
  return Files().Stat(path, st) == 0 && S_ISDIR(st.st_mode);
}

bool IsPlainHostFile(const std::string& path) {
  struct stat st {};
  return Files().Stat(path, st) == 0 && S_ISREG(st.st_mode);
}

bool ReadHostFile(const std::string& path, std::string& bytes, bool& opened, std::size_t most) {
  bytes.clear();
  FileSystem& files = Files();
  const int fd = RetryOnEintr([&] { return files.Open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC); });
  opened = fd >= 0;
  if (!opened) return false;
  // A plain file in one read (and one to see its end), anything else in
  // growing steps.
  struct stat st {};
  std::size_t step = 4096;
  if (files.Fstat(fd, st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    step = static_cast<std::size_t>(st.st_size) + 1;
  while (bytes.size() < most) {
    const std::size_t at = bytes.size();
    bytes.resize(at + std::min(std::max(step, at), most - at));
    const ssize_t n = RetryOnEintr([&] { return files.Read(fd, &bytes[at], bytes.size() - at); });
    bytes.resize(at + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0) {
      const int err = errno;
      files.Close(fd);
      errno = err;
      return false;
    }
    if (n == 0) break;
  }
  files.Close(fd);
  return true;
}

// The descriptor's name under /proc opens the memory file itself.
ScratchFile::ScratchFile(const char* name) : fd_(::memfd_create(name, MFD_CLOEXEC)) {
  if (fd_ >= 0) path_ = "/proc/self/fd/" + std::to_string(fd_);
}

ScratchFile::~ScratchFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool ScratchFile::ok() const { return fd_ >= 0 && ::access(path_.c_str(), R_OK | W_OK) == 0; }

bool ScratchFile::Put(std::string_view bytes) {
  if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
  while (!bytes.empty()) {
    const ssize_t n = RetryOnEintr([&] { return ::write(fd_, bytes.data(), bytes.size()); });
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool ScratchFile::Get(std::string& bytes) {
  bytes.clear();
  if (::lseek(fd_, 0, SEEK_SET) != 0) return false;
  char buf[65536];
  while (true) {
    const ssize_t n = RetryOnEintr([&] { return ::read(fd_, buf, sizeof buf); });
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace platform
