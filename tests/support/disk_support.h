// SPDX-License-Identifier: GPL-3.0-or-later
// Failing disks for the save paths: injected faults through the DOS layer's
// seam, a real small tmpfs (when the machine lets us mount one), and the one
// table of faults that the tests of TOLVER.CFG and of a language file both
// drive (SaveFaults, CreateFaults).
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
#include "support/dir_snapshot.h"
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
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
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
  platform::dos::InstallSeams({});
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

// --- The table of faults -----------------------------------------------------------
// The file a table is made for.
struct SavedFile {
  std::string name;         // TOLVER.CFG, TOLVER01.LNG
  std::string tempName;     // where another tool writes its copy before renaming it
  std::size_t size;         // of the record
  Bytes othersRecord;       // a valid record that another tool might write
  std::size_t shortSave;    // bytes a short write lets through at a save
  std::size_t shortCreate;  // and at a creation
};

using DiskStep = std::function<void(SmallDisk&)>;

inline void NothingOnDisk(SmallDisk&) {}
inline void NothingMeanwhile() {}

// A save of a file that was loaded: the fault is set up once the old file is
// in place, or happens to the file between the load and the save; fix takes
// the cause away after the first attempt, and the next save must write the
// changes.
struct SaveFault {
  const char* what;
  Where where;
  DiskStep setUp;
  std::function<void()> betweenLoadAndSave;
  bool firstSaveFails;
  DiskStep fix;
  mode_t finalMode;  // 0: not checked (a new file)
  // The file on disk is no longer the one read: the clean save asks first,
  // and the sysop answers y (a read-only file is refused without asking).
  bool asksOverwrite = false;
};

inline std::vector<SaveFault> SaveFaults(const SavedFile& f) {
  auto armOnce = [](FaultPoint p) { return [p](SmallDisk&) { Arm(p, 1); }; };
  auto limit = [](std::size_t bytes) {
    return [bytes](SmallDisk&) { platform::dos::SetWriteLimit(bytes); };
  };
  auto noLimit = [](SmallDisk&) { platform::dos::SetWriteLimit(platform::dos::kNoWriteLimit); };
  const std::string name = f.name;
  const std::string temp = f.tempName;
  const Bytes others = f.othersRecord;
  std::vector<SaveFault> faults = {
      {"fault at create", kDisk, armOnce(FaultPoint::Create), NothingMeanwhile, true, NothingOnDisk,
       0640},
      {"fault at write", kDisk, armOnce(FaultPoint::Write), NothingMeanwhile, true, NothingOnDisk,
       0640},
      {"short write, then disk full", kDisk, limit(f.shortSave), NothingMeanwhile, true, noLimit,
       0640},
      {"disk full before the first byte", kDisk, limit(0), NothingMeanwhile, true, noLimit, 0640},
      {"fault at flush", kDisk, armOnce(FaultPoint::Flush), NothingMeanwhile, true, NothingOnDisk,
       0640},
      {"fault at rename", kDisk, armOnce(FaultPoint::Rename), NothingMeanwhile, true, NothingOnDisk,
       0640},
      {"read-only file", kDisk, [name](SmallDisk&) { fs::permissions(name, fs::perms(0444)); },
       NothingMeanwhile, true, [name](SmallDisk&) { fs::permissions(name, fs::perms(0640)); },
       0640},
      {"directory without write permission", kPermissionBits,
       [](SmallDisk&) { fs::permissions(".", fs::perms(0555)); }, NothingMeanwhile, true,
       [](SmallDisk&) { fs::permissions(".", fs::perms(0755)); }, 0640},
      {"small disk full", kSmallDisk, [](SmallDisk&) { ASSERT_GT(SmallDisk::Fill("FILLER"), 0u); },
       NothingMeanwhile, true, [](SmallDisk&) { fs::remove("FILLER"); }, 0640},
      {"small disk mounted read-only", kSmallDisk,
       [](SmallDisk& d) { ASSERT_TRUE(d.SetReadOnly(true)); }, NothingMeanwhile, true,
       [](SmallDisk& d) { ASSERT_TRUE(d.SetReadOnly(false)); }, 0640},
      {"removed between load and save", kDisk, NothingOnDisk, [name] { fs::remove(name); }, false,
       NothingOnDisk, 0},
      {"replaced by another tool between load and save", kDisk, NothingOnDisk,
       [name, temp, others] {
         ASSERT_TRUE(WriteFile(temp, others));
         fs::rename(temp, name);
       },
       false, NothingOnDisk, 0, true},
      {"replaced by a read-only file between load and save", kDisk, NothingOnDisk,
       [name, temp, others] {
         ASSERT_TRUE(WriteFile(temp, others));
         fs::permissions(temp, fs::perms(0444));
         fs::rename(temp, name);
       },
       true, [name](SmallDisk&) { fs::permissions(name, fs::perms(0600)); }, 0600, true},
      {"replaced by a directory between load and save", kDisk, NothingOnDisk,
       [name] {
         fs::remove(name);
         fs::create_directory(name);
       },
       true, [name](SmallDisk&) { fs::remove(name); }, 0},
  };
  // One free page for a record larger than a page: the kernel takes the
  // first page and then reports the disk full.
  if (f.size > static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {
    faults.push_back({"small disk with room for part of the file", kSmallDisk,
                      [](SmallDisk&) {
                        const std::size_t filled = SmallDisk::Fill("FILLER");
                        unsigned long blockSize = 0;
                        SmallDisk::FreeBlocks(&blockSize);
                        ASSERT_GT(filled, blockSize);
                        fs::resize_file("FILLER", (filled / blockSize - 1) * blockSize);
                        ASSERT_EQ(SmallDisk::FreeBlocks(), 1u);
                      },
                      NothingMeanwhile, true, [](SmallDisk&) { fs::remove("FILLER"); }, 0640});
  }
  return faults;
}

// A creation of a new file that fails; fix takes the cause away, and the
// next try must create it.
struct CreateFault {
  const char* what;
  Where where;
  DiskStep setUp;
  DiskStep fix;
};

inline std::vector<CreateFault> CreateFaults(const SavedFile& f) {
  auto armOnce = [](FaultPoint p) { return [p](SmallDisk&) { Arm(p, 1); }; };
  auto noLimit = [](SmallDisk&) { platform::dos::SetWriteLimit(platform::dos::kNoWriteLimit); };
  const std::size_t shortCreate = f.shortCreate;
  return {
      {"fault at create", kDisk, armOnce(FaultPoint::Create), NothingOnDisk},
      {"fault at write", kDisk, armOnce(FaultPoint::Write), NothingOnDisk},
      {"short write, then disk full", kDisk,
       [shortCreate](SmallDisk&) { platform::dos::SetWriteLimit(shortCreate); }, noLimit},
      {"fault at flush", kDisk, armOnce(FaultPoint::Flush), NothingOnDisk},
      {"fault at rename", kDisk, armOnce(FaultPoint::Rename), NothingOnDisk},
      {"directory without write permission", kPermissionBits,
       [](SmallDisk&) { fs::permissions(".", fs::perms(0555)); },
       [](SmallDisk&) { fs::permissions(".", fs::perms(0755)); }},
      {"small disk full", kSmallDisk, [](SmallDisk&) { ASSERT_GT(SmallDisk::Fill("FILLER"), 0u); },
       [](SmallDisk&) { fs::remove("FILLER"); }},
      {"small disk mounted read-only", kSmallDisk,
       [](SmallDisk& d) { ASSERT_TRUE(d.SetReadOnly(true)); },
       [](SmallDisk& d) { ASSERT_TRUE(d.SetReadOnly(false)); }},
  };
}

}  // namespace disk
