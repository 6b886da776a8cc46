// SPDX-License-Identifier: GPL-3.0-or-later
// Host paths as the command line gives them: the process's working
// directory, which the DOS services take as the current directory of the
// current drive, the identity and time of a file, and a scratch file for
// libraries that take file names only. Everything but the scratch file goes
// through the file system of the DOS services' seams (platform/dos.h), the
// host's own unless a test puts one of its own.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

namespace platform {

class FileSystem;

// Makes dir the working directory. False with the system's reason (such as
// "Not a directory") in *reason when it cannot be entered.
bool EnterDirectory(const std::string& dir, std::string* reason);

// Puts the working directory of its construction back when it goes out of
// scope, whatever was entered meanwhile (on the file system of its
// construction).
class WorkingDirectoryGuard {
 public:
  WorkingDirectoryGuard();
  ~WorkingDirectoryGuard();
  WorkingDirectoryGuard(const WorkingDirectoryGuard&) = delete;
  WorkingDirectoryGuard& operator=(const WorkingDirectoryGuard&) = delete;

 private:
  FileSystem& files_;
  int fd_;
};

// A relative host path made absolute against the working directory, so that
// it still names the same file after a change of directory; an absolute
// path (or one when the working directory is unknown) as it is.
std::string AbsoluteHostPath(const std::string& path);

// True when both host paths name one existing file (by any path or link).
bool SameHostFile(const std::string& a, const std::string& b);

// The modification time of the file at a host path; 0 when it has none.
std::time_t HostFileModified(const std::string& path);

// What is at a host path, links followed: a directory; a plain file. False
// too when there is nothing or it cannot be looked at.
bool IsHostDirectory(const std::string& path);
bool IsPlainHostFile(const std::string& path);

// Reads the file at a host path whole, or its first `most` bytes, into
// bytes. False with errno set when it cannot be opened (opened false) or
// a read fails (opened true).
bool ReadHostFile(const std::string& path, std::string& bytes, bool& opened,
                  std::size_t most = static_cast<std::size_t>(-1));

// A file that lives in memory only and has a host path as long as it
// exists, for a library that reads and writes files by name; name is only
// what the system shows for it.
class ScratchFile {
 public:
  explicit ScratchFile(const char* name);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // False (errno set) when no such file could be made.
  bool ok() const;
  const char* path() const { return path_.c_str(); }
  // Makes bytes the whole content; reads the whole content. False (errno
  // set) on an error.
  bool Put(std::string_view bytes);
  bool Get(std::string& bytes);

 private:
  int fd_;
  std::string path_;
};

}  // namespace platform
