// SPDX-License-Identifier: GPL-3.0-or-later
// The calls of the host's file system that the DOS file services and the
// host paths of the command line (platform/host_dir.h) make, as one object: the program uses the
// host's own; a test or a fuzz target may put a file system of its own underneath (one in memory,
// say). Every call answers as the system call of its name does: -1 (or false) with errno set on a
// failure.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Repeats a call that a signal interrupted before it did anything (it
// failed with EINTR), and gives its result.
template <typename Call>
auto RetryOnEintr(Call call) {
  for (;;) {
    const auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The working directory, absolute.
  virtual bool WorkingDirectory(std::string& dir) = 0;
  // chdir.
  virtual int ChangeDirectory(const std::string& dir) = 0;
  // fchdir: the directory open at fd becomes the working directory.
  virtual int ChangeDirectoryTo(int fd) = 0;
  // stat (links followed).
  virtual int Stat(const std::string& path, struct stat& st) = 0;
  // realpath: the absolute path without links, "." or "..".
  virtual bool RealPath(const std::string& path, std::string& real) = 0;
  // The names in a directory but "." and "..", in the order the system
  // lists them.
  virtual bool ListDirectory(const std::string& dir, std::vector<std::string>& names) = 0;

  virtual int Open(const std::string& path, int flags) = 0;
  // mkostemp: a new file under pattern, whose last six characters "XXXXXX"
  // become the name's own; pattern receives the name.
  virtual int MakeTemporary(std::string& pattern, int flags) = 0;
  virtual int Fstat(int fd, struct stat& st) = 0;
  // Takes O_NONBLOCK off an open file.
  virtual int MakeBlocking(int fd) = 0;
  virtual ssize_t Read(int fd, void* buffer, std::size_t count) = 0;
  virtual ssize_t ReadAt(int fd, void* buffer, std::size_t count, off_t at) = 0;
  virtual ssize_t Write(int fd, const void* data, std::size_t count) = 0;
  virtual int Sync(int fd) = 0;
  virtual int ChangeMode(int fd, mode_t mode) = 0;
  virtual int ChangeOwner(int fd, uid_t uid, gid_t gid) = 0;
  virtual int Close(int fd) = 0;

  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // rename that fails with EEXIST rather than replace a file.
  virtual int RenameNoReplace(const std::string& from, const std::string& to) = 0;
  virtual int Link(const std::string& from, const std::string& to) = 0;
  virtual int Unlink(const std::string& path) = 0;
  // The permission bits that a new file gets (0666 less the umask).
  virtual mode_t NewFileMode() = 0;
};

// The host's own file system.
FileSystem& HostFileSystem();

}  // namespace platform
