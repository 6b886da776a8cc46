// SPDX-License-Identifier: GPL-3.0-or-later
// A file system in memory for the DOS file services and the host paths of
// the command line (installed as their seam): plain files, directories, fifos and symbolic links
// under absolute paths, with the answers a Linux file system gives to the calls they make,
// permission bits judged as for an ordinary user. Nothing reaches the disk,
// so a fuzz target can make and check a directory per input at memory speed.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "platform/file_system.h"
#include "support/dir_snapshot.h"

namespace support {

class MemoryFiles final : public platform::FileSystem {
 public:
  // An empty file system whose working directory (made) is cwd.
  explicit MemoryFiles(std::string cwd = "/door") : cwd_(std::move(cwd)) {
    entries_["/"] = NewNode('d', 0755);
    entries_[cwd_] = NewNode('d', 0755);
  }

  // --- For the test: the working directory's entries -----------------------
  void WriteFile(const std::string& name, std::vector<uint8_t> bytes, mode_t mode = 0644) {
    auto node = NewNode('f', mode);
    node->bytes = std::move(bytes);
    entries_[Absolute(name)] = node;
  }
  void MakeDirectory(const std::string& name) { entries_[Absolute(name)] = NewNode('d', 0755); }
  void MakeFifo(const std::string& name) { entries_[Absolute(name)] = NewNode('p', 0644); }
  void MakeLink(const std::string& name, const std::string& target) {
    auto node = NewNode('l', 0777);
    node->target = target;
    entries_[Absolute(name)] = node;
  }
  bool Exists(const std::string& name) const { return entries_.count(Absolute(name)) != 0; }
  // The bytes of a file (through links); empty when there is none.
  std::vector<uint8_t> Read(const std::string& name) {
    std::shared_ptr<Node> node;
    return Find(name, true, node) == 0 && node->kind == 'f' ? node->bytes : std::vector<uint8_t>{};
  }
  // The working directory as support::SnapshotDir gives a host directory.
  DirSnapshot Snapshot() const {
    DirSnapshot s;
    const std::string prefix = cwd_ + "/";
    for (auto it = entries_.lower_bound(prefix); it != entries_.end(); ++it) {
      if (it->first.compare(0, prefix.size(), prefix) != 0) break;
      const std::string name = it->first.substr(prefix.size());
      if (name.find('/') != std::string::npos) continue;
      DirEntry e;
      e.kind = it->second->kind;
      if (e.kind == 'f') e.bytes = it->second->bytes;
      e.target = it->second->target;
      s[name] = std::move(e);
    }
    return s;
  }
  // True when Snapshot() would give s, found without copying a file.
  bool Holds(const DirSnapshot& s) const {
    const std::string prefix = cwd_ + "/";
    auto want = s.begin();
    for (auto it = entries_.lower_bound(prefix); it != entries_.end(); ++it) {
      if (it->first.compare(0, prefix.size(), prefix) != 0) break;
      const std::string_view name = std::string_view(it->first).substr(prefix.size());
      if (name.find('/') != std::string_view::npos) continue;
      const Node& node = *it->second;
      if (want == s.end() || want->first != name || want->second.kind != node.kind ||
          want->second.target != node.target) {
        return false;
      }
      const std::vector<uint8_t>& bytes = want->second.bytes;
      if (node.kind == 'f' ? bytes != node.bytes : !bytes.empty()) return false;
      ++want;
    }
    return want == s.end();
  }
  std::size_t OpenFiles() const { return open_.size(); }

  // --- The calls of platform::FileSystem -----------------------------------
  bool WorkingDirectory(std::string& dir) override {
    dir = cwd_;
    return true;
  }
  int ChangeDirectory(const std::string& dir) override {
    std::shared_ptr<Node> node;
    std::string real;
    if (const int err = Find(dir, true, node, &real)) return Error(err);
    if (node->kind != 'd') return Error(ENOTDIR);
    if ((node->mode & S_IXUSR) == 0) return Error(EACCES);
    cwd_ = real;
    return 0;
  }
  int ChangeDirectoryTo(int fd) override {
    auto it = open_.find(fd);
    if (it == open_.end()) return Error(EBADF);
    if (it->second.node->kind != 'd') return Error(ENOTDIR);
    cwd_ = it->second.path;
    return 0;
  }
  int Stat(const std::string& path, struct stat& st) override {
    std::shared_ptr<Node> node;
    if (const int err = Find(path, true, node)) return Error(err);
    StatusOf(*node, st);
    return 0;
  }
  bool RealPath(const std::string& path, std::string& real) override {
    std::shared_ptr<Node> node;
    if (const int err = Find(path, true, node, &real)) return Error(err) == 0;
    return true;
  }
  bool ListDirectory(const std::string& dir, std::vector<std::string>& names) override {
    names.clear();
    std::shared_ptr<Node> node;
    std::string real;
    if (const int err = Find(dir, true, node, &real)) return Error(err) == 0;
    if (node->kind != 'd') return Error(ENOTDIR) == 0;
    const std::string prefix = real == "/" ? "/" : real + "/";
    for (auto it = entries_.lower_bound(prefix); it != entries_.end(); ++it) {
      if (it->first.compare(0, prefix.size(), prefix) != 0) break;
      const std::string name = it->first.substr(prefix.size());
      if (!name.empty() && name.find('/') == std::string::npos) names.push_back(name);
    }
    return true;
  }

  int Open(const std::string& path, int flags) override {
    std::shared_ptr<Node> node;
    std::string real;
    if (const int err = Find(path, true, node, &real)) return Error(err);
    const int access = flags & O_ACCMODE;
    if ((flags & O_DIRECTORY) != 0 && node->kind != 'd') return Error(ENOTDIR);
    if (node->kind == 'd' && access != O_RDONLY) return Error(EISDIR);
    if (access != O_RDONLY && (node->mode & S_IWUSR) == 0) return Error(EACCES);
    if (access != O_WRONLY && (node->mode & S_IRUSR) == 0) return Error(EACCES);
    return AddOpen(node, real);
  }
  int MakeTemporary(std::string& pattern, int) override {
    if (pattern.size() < 6 || pattern.compare(pattern.size() - 6, 6, "XXXXXX") != 0) {
      return Error(EINVAL);
    }
    const std::string dir = Parent(Absolute(pattern));
    std::shared_ptr<Node> parent;
    if (const int err = Find(dir, true, parent)) return Error(err);
    if (parent->kind != 'd') return Error(ENOTDIR);
    if ((parent->mode & S_IWUSR) == 0) return Error(EACCES);
    std::string name;
    do {
      name =
          pattern.substr(0, pattern.size() - 6) + std::to_string(100000 + ++temporaries_ % 900000);
    } while (entries_.count(Absolute(name)) != 0);
    pattern = name;
    auto node = NewNode('f', 0600);
    entries_[Absolute(name)] = node;
    return AddOpen(node, Absolute(name));
  }
  int Fstat(int fd, struct stat& st) override {
    auto it = open_.find(fd);
    if (it == open_.end()) return Error(EBADF);
    StatusOf(*it->second.node, st);
    return 0;
  }
  int MakeBlocking(int fd) override { return open_.count(fd) != 0 ? 0 : Error(EBADF); }
  ssize_t Read(int fd, void* buffer, std::size_t count) override {
    auto it = open_.find(fd);
    if (it == open_.end()) return Error(EBADF);
    const ssize_t n = ReadAt(fd, buffer, count, static_cast<off_t>(it->second.at));
    if (n > 0) it->second.at += static_cast<std::size_t>(n);
    return n;
  }
  ssize_t ReadAt(int fd, void* buffer, std::size_t count, off_t at) override {
    auto it = open_.find(fd);
    if (it == open_.end()) return Error(EBADF);
    const Node& node = *it->second.node;
    if (node.kind == 'd') return Error(EISDIR);
    const auto from = static_cast<std::size_t>(at);
    if (from >= node.bytes.size()) return 0;
    const std::size_t n = std::min(count, node.bytes.size() - from);
    std::memcpy(buffer, node.bytes.data() + from, n);
    return static_cast<ssize_t>(n);
  }
  ssize_t Write(int fd, const void* data, std::size_t count) override {
    auto it = open_.find(fd);
    if (it == open_.end()) return Error(EBADF);
    Node& node = *it->second.node;
    std::size_t& at = it->second.at;
    if (node.bytes.size() < at + count) node.bytes.resize(at + count);
    std::memcpy(node.bytes.data() + at, data, count);
    at += count;
    Touch(node);
    return static_cast<ssize_t>(count);
  }
  int Sync(int fd) override { return open_.count(fd) != 0 ? 0 : Error(EBADF); }
  int ChangeMode(int fd, mode_t mode) override {
    auto it = open_.find(fd);
    if (it == open_.end()) return Error(EBADF);
    it->second.node->mode = mode & 07777;
    return 0;
  }
  int ChangeOwner(int, uid_t, gid_t) override { return Error(EPERM); }
  int Close(int fd) override { return open_.erase(fd) != 0 ? 0 : Error(EBADF); }

  int Rename(const std::string& from, const std::string& to) override {
    return Move(from, to, true);
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    return Move(from, to, false);
  }
  int Link(const std::string& from, const std::string& to) override {
    std::shared_ptr<Node> node;
    if (const int err = Find(from, false, node)) return Error(err);
    if (entries_.count(Absolute(to)) != 0) return Error(EEXIST);
    entries_[Absolute(to)] = node;
    return 0;
  }
  int Unlink(const std::string& path) override {
    auto it = entries_.find(Absolute(path));
    if (it == entries_.end()) return Error(ENOENT);
    if (it->second->kind == 'd') return Error(EISDIR);
    entries_.erase(it);
    return 0;
  }
  mode_t NewFileMode() override { return 0644; }

 private:
  struct Node {
    char kind = 'f';  // f file, d directory, p fifo, l link
    mode_t mode = 0644;
    std::vector<uint8_t> bytes;
    std::string target;  // of a link
    ino_t inode = 0;
    int64_t mtime = 0;  // nanoseconds of a clock that moves at every change
  };
  struct OpenFile {
    std::shared_ptr<Node> node;
    std::size_t at = 0;
    std::string path;  // as opened, without links (a directory's for fchdir)
  };

  static int Error(int err) {
    errno = err;
    return -1;
  }

  std::shared_ptr<Node> NewNode(char kind, mode_t mode) {
    auto node = std::make_shared<Node>();
    node->kind = kind;
    node->mode = mode;
    node->inode = ++inodes_;
    Touch(*node);
    return node;
  }
  void Touch(Node& node) { node.mtime = ++clock_; }

  void StatusOf(const Node& node, struct stat& st) const {
    st = {};
    const mode_t type = node.kind == 'd'   ? S_IFDIR
                        : node.kind == 'p' ? S_IFIFO
                        : node.kind == 'l' ? S_IFLNK
                                           : S_IFREG;
    st.st_mode = type | node.mode;
    st.st_size = node.kind == 'f' ? static_cast<off_t>(node.bytes.size()) : 0;
    st.st_ino = node.inode;
    st.st_dev = 1;
    st.st_nlink = 1;
    static const uid_t uid = ::geteuid();
    static const gid_t gid = ::getegid();
    st.st_uid = uid;
    st.st_gid = gid;
    st.st_mtim.tv_sec = node.mtime / 1000000000;
    st.st_mtim.tv_nsec = node.mtime % 1000000000;
  }

  // The path made absolute and normal ("." and ".." taken out, no links
  // followed).
  std::string Absolute(const std::string& path) const {
    if (IsNormal(path)) return path;
    // A name in the working directory, as a test gives its files.
    if (!path.empty() && path != "." && path != ".." && path.find('/') == std::string::npos) {
      return (cwd_ == "/" ? "" : cwd_) + "/" + path;
    }
    const std::string full = !path.empty() && path[0] == '/' ? path : cwd_ + "/" + path;
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= full.size()) {
      std::size_t end = full.find('/', at);
      if (end == std::string::npos) end = full.size();
      const std::string part = full.substr(at, end - at);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      at = end + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
  }
  // Most paths come as the DOS services make them: absolute and normal.
  static bool IsNormal(std::string_view path) {
    return !path.empty() && path[0] == '/' && path.find("//") == std::string_view::npos &&
           path.find("/.") == std::string_view::npos && (path.size() == 1 || path.back() != '/');
  }
  static std::string Parent(const std::string& abs) {
    const std::size_t slash = abs.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : abs.substr(0, slash);
  }

  // Looks a path up, every directory on the way and (with follow) the last
  // component through links; real receives the path without links. An
  // errno value on a failure, else 0.
  int Find(const std::string& path, bool follow, std::shared_ptr<Node>& node,
           std::string* real = nullptr) const {
    // A normal path is looked at where it is, copied only when a link on
    // the way is replaced.
    std::string owned;
    std::string_view rest = path;
    if (!IsNormal(path)) rest = owned = Absolute(path);
    for (int hops = 0; hops < 16; ++hops) {
      // The first link on the way, if any, is replaced by its target.
      std::size_t at = 1;
      bool replaced = false;
      auto it = entries_.end();  // at the end, the whole path's entry
      while (at <= rest.size()) {
        std::size_t end = rest.find('/', at);
        if (end == std::string::npos) end = rest.size();
        // Up to here rest has no link in it, so its start is the path.
        it = entries_.find(rest.substr(0, std::max<std::size_t>(end, 1)));
        if (it == entries_.end()) return ENOENT;
        const bool last = end == rest.size();
        if (it->second->kind == 'l' && (!last || follow)) {
          const std::string& t = it->second->target;
          const std::string dir = Parent(it->first);
          const std::string base = t.empty() || t[0] != '/' ? (dir == "/" ? "" : dir) + "/" + t : t;
          owned = Absolute(base + std::string(rest.substr(end)));
          rest = owned;
          replaced = true;
          break;
        }
        if (!last && it->second->kind != 'd') return ENOTDIR;
        at = end + 1;
      }
      if (replaced) continue;
      node = it->second;
      if (real != nullptr) *real = std::string(rest);
      return 0;
    }
    return ELOOP;
  }

  int AddOpen(const std::shared_ptr<Node>& node, std::string path) {
    const int fd = nextFd_++;
    open_[fd] = OpenFile{node, 0, std::move(path)};
    return fd;
  }

  int Move(const std::string& from, const std::string& to, bool replace) {
    const std::string a = Absolute(from), b = Absolute(to);
    auto it = entries_.find(a);
    if (it == entries_.end()) return Error(ENOENT);
    std::shared_ptr<Node> parent;
    if (const int err = Find(Parent(b), true, parent)) return Error(err);
    if ((parent->mode & S_IWUSR) == 0) return Error(EACCES);
    auto there = entries_.find(b);
    if (there != entries_.end()) {
      if (!replace) return Error(EEXIST);
      if (there->second->kind == 'd') return Error(EISDIR);
    }
    std::shared_ptr<Node> node = it->second;
    entries_.erase(it);
    entries_[b] = node;
    return 0;
  }

  std::string cwd_;
  std::map<std::string, std::shared_ptr<Node>, std::less<>> entries_;
  std::map<int, OpenFile> open_;
  int nextFd_ = 1 << 20;  // far from the host's descriptors
  ino_t inodes_ = 0;
  int64_t clock_ = 1700000000LL * 1000000000LL;
  unsigned temporaries_ = 0;
};

}  // namespace support
