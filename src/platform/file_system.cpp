// SPDX-License-Identifier: GPL-3.0-or-later
// The host's file system: each call is the system call of its name.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace platform {
namespace {

class Host final : public FileSystem {
 public:
  bool WorkingDirectory(std::string& dir) override {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf) == nullptr) return false;
    dir = buf;
    return true;
  }
  int ChangeDirectory(const std::string& dir) override { return ::chdir(dir.c_str()); }
  int ChangeDirectoryTo(int fd) override { return ::fchdir(fd); }
  int Stat(const std::string& path, struct stat& st) override { return ::stat(path.c_str(), &st); }
  bool RealPath(const std::string& path, std::string& real) override {
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf) == nullptr) return false;
    real = buf;
    return true;
  }
  bool ListDirectory(const std::string& dir, std::vector<std::string>& names) override {
    names.clear();
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return false;
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    return true;
  }

  int Open(const std::string& path, int flags) override { return ::open(path.c_str(), flags); }
  int MakeTemporary(std::string& pattern, int flags) override {
    return ::mkostemp(pattern.data(), flags);
  }
  int Fstat(int fd, struct stat& st) override { return ::fstat(fd, &st); }
  int MakeBlocking(int fd) override {
    return ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  ssize_t Read(int fd, void* buffer, std::size_t count) override {
    return ::read(fd, buffer, count);
  }
  ssize_t ReadAt(int fd, void* buffer, std::size_t count, off_t at) override {
    return ::pread(fd, buffer, count, at);
  }
  ssize_t Write(int fd, const void* data, std::size_t count) override {
    return ::write(fd, data, count);
  }
  int Sync(int fd) override { return ::fsync(fd); }
  int ChangeMode(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  int ChangeOwner(int fd, uid_t uid, gid_t gid) override { return ::fchown(fd, uid, gid); }
  int Close(int fd) override { return ::close(fd); }

  int Rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str());
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  }
  int Link(const std::string& from, const std::string& to) override {
    return ::link(from.c_str(), to.c_str());
  }
  int Unlink(const std::string& path) override { return ::unlink(path.c_str()); }
  mode_t NewFileMode() override {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
  }
};

}  // namespace

FileSystem& HostFileSystem() {
  static Host host;
  return host;
}

}  // namespace platform
