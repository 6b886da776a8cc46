// Failing disks for the save paths: injected faults through the DOS layer's
// seam, a real small tmpfs (when the machine lets us mount one), and the
// checks every case shares (old file intact, no stray temporary file).
#pragma once

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/pc.h"
#include "support/scripted.h"

namespace disk {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using platform::dos::FaultPoint;

inline void Put(Bytes& b, std::size_t offset, const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) b[offset + i] = static_cast<uint8_t>(s[i]);
}

// A length byte and its characters.
inline void PutText(Bytes& b, std::size_t offset, const std::string& s) {
  b[offset] = static_cast<uint8_t>(s.size());
  Put(b, offset + 1, s);
}

inline Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline bool WriteFile(const fs::path& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

// Every name in the current directory, dot names included.
inline std::set<std::string> Names() {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::current_path())) {
    names.insert(e.path().filename().string());
  }
  return names;
}

inline mode_t ModeOf(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// --- Injected faults -----------------------------------------------------------
// One fault at one step of the file operations, for any file whose host path
// ends in `suffix`; it fires `times` times (a transient fault), then the disk
// works again. Every step seen is counted, so a test can tell that a save
// was attempted.
struct Injection {
  bool armed = false;
  FaultPoint point = FaultPoint::Create;
  std::string suffix;
  int times = 0;
  int fired = 0;
  int creates = 0;  // SaveWhole attempts on a matching file
};

inline Injection& CurrentInjection() {
  static Injection injection;
  return injection;
}

inline bool PathMatches(const std::string& path, const std::string& suffix) {
  return path.size() >= suffix.size() &&
         path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

inline bool InjectFault(FaultPoint point, const std::string& hostPath) {
  Injection& in = CurrentInjection();
  if (!PathMatches(hostPath, in.suffix)) return false;
  if (point == FaultPoint::Create) ++in.creates;
  if (!in.armed || point != in.point || in.fired >= in.times) return false;
  ++in.fired;
  return true;
}

// Installs the hook for the given file (observing only when not armed).
inline void Observe(const std::string& suffix) {
  CurrentInjection() = Injection{};
  CurrentInjection().suffix = suffix;
  platform::dos::SetFaultHook(InjectFault);
}

inline void Arm(FaultPoint point, int times) {
  Injection& in = CurrentInjection();
  in.armed = true;
  in.point = point;
  in.times = times;
}

inline void ClearFaults() {
  platform::dos::SetFaultHook(nullptr);
  platform::dos::SetWriteLimit(platform::dos::kNoWriteLimit);
  CurrentInjection() = Injection{};
}

// Where a case runs: the ordinary temporary directory (faults through the
// seam, read-only files, files changed meanwhile), a directory whose
// permission bits forbid writing (which does not stop root), or a small
// real tmpfs (which needs the right to mount).
enum Where { kDisk, kPermissionBits, kSmallDisk };

inline bool IsRoot() { return ::geteuid() == 0; }

// --- A real small disk ------------------------------------------------------------
// A tmpfs of a few pages mounted on a fresh folder inside the current
// directory, which becomes the current directory while it is mounted.
class SmallDisk {
 public:
  SmallDisk() = default;
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() { Unmount(); }

  // False (with the reason in why) when the machine does not allow it.
  bool Mount(std::size_t bytes, std::string& why) {
    previous_ = fs::current_path();
    point_ = previous_ / "disk";
    std::error_code ec;
    fs::create_directory(point_, ec);
    options_ = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", point_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options_.c_str()) != 0) {
      why = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
      fs::remove(point_, ec);
      return false;
    }
    mounted_ = true;
    fs::current_path(point_);
    return true;
  }

  bool SetReadOnly(bool readOnly) {
    unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", point_.c_str(), "tmpfs", flags, options_.c_str()) == 0;
  }

  // Free blocks of the file system and their size.
  static unsigned long FreeBlocks(unsigned long* blockSize = nullptr) {
    struct statvfs vfs {};
    if (::statvfs(".", &vfs) != 0) return 0;
    if (blockSize != nullptr) *blockSize = vfs.f_bsize;
    return vfs.f_bavail;
  }

  // Fills the disk with the file `name` until a write fails; its size.
  static std::size_t Fill(const std::string& name) {
    FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) return 0;
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::vector<char> chunk(512, 'F');
    std::size_t total = 0;
    for (;;) {
      const std::size_t n = std::fwrite(chunk.data(), 1, chunk.size(), f);
      total += n;
      if (n < chunk.size()) break;
    }
    std::fclose(f);
    return total;
  }

  void Unmount() {
    if (!mounted_) return;
    std::error_code ec;
    fs::current_path(previous_, ec);
    ::umount2(point_.c_str(), MNT_DETACH);
    fs::remove(point_, ec);
    mounted_ = false;
  }

 private:
  bool mounted_ = false;
  fs::path previous_;
  fs::path point_;
  std::string options_;
};

// True when a small tmpfs can be mounted here; why tells otherwise.
inline bool CanMountSmallDisk(std::string& why) {
  support::TempDir probe;
  SmallDisk disk;
  return disk.Mount(16 * 1024, why);
}

}  // namespace disk
