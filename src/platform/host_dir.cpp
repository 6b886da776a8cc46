// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host_dir.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

namespace platform {

bool EnterDirectory(const std::string& dir, std::string* reason) {
  if (::chdir(dir.c_str()) == 0) return true;
  if (reason != nullptr) *reason = std::strerror(errno);
  return false;
}

WorkingDirectoryGuard::WorkingDirectoryGuard()
    : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

WorkingDirectoryGuard::~WorkingDirectoryGuard() {
  if (fd_ >= 0) {
    (void)::fchdir(fd_);
    ::close(fd_);
  }
}

std::string AbsoluteHostPath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf) == nullptr) return path;
  return std::string(buf) + "/" + path;
}

bool SameHostFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::time_t HostFileModified(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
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
