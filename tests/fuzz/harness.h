// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: a fresh directory per input that must be left
// clean, key scripts made from input bytes, snapshots of the directory and of
// the display, and Fail, which stops the run so that libFuzzer keeps the
// input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/dir_snapshot.h"
#include "support/door_files.h"
#include "support/memory_files.h"
#include "support/scripted.h"

namespace fuzz {

// Reports a broken property and aborts: libFuzzer saves the input as a crash.
[[noreturn]] void Fail(const std::string& what);

// Removes the drive map from the environment, so that a path in an input can
// name nothing outside the host's own directories. Call once at start.
void ClearDriveMap();

// Open file descriptors of the process: of those open at the first call
// and the 16 lowest numbers free then, which hold any that a run opens
// unless it has more than 16 open at once (a descriptor opened takes the
// lowest number free).
int OpenDescriptors();

// What a directory holds (support/dir_snapshot.h).
using Snapshot = support::DirSnapshot;
inline Snapshot TakeSnapshot(const std::filesystem::path& dir) { return support::SnapshotDir(dir); }

// One input's run on a fresh directory in memory: the DOS file services
// work on it alone while the run lasts (nothing reaches the disk), and at
// the end no file may be left open in it.
class Iteration {
 public:
  Iteration();
  ~Iteration();
  Iteration(const Iteration&) = delete;
  Iteration& operator=(const Iteration&) = delete;
  support::MemoryFiles& files() { return files_; }
  Snapshot TakeSnapshot() const { return files_.Snapshot(); }

 private:
  support::MemoryFiles files_;
};

// Appends the bytes to the script as a PC key stream: a 0 byte followed by a
// code is that extended key, any other byte an ordinary key. With dropEsc,
// Esc (ordinary or extended 27) is left out, so the keys cannot leave the
// screen that they are given to.
void AddKeyStream(support::ScriptedBackend& b, const uint8_t* data, std::size_t size, bool dropEsc);

// Fails with the first difference, naming the moment (for instance "after
// the editors").
void ExpectSameDirectory(const Snapshot& before, const Snapshot& after, const std::string& when);

// The display that is not in use must stay as it was: a write past the end
// of one display or before the start of the other shows there.
class DisplayGuard {
 public:
  DisplayGuard();
  DisplayGuard(const DisplayGuard&) = delete;
  DisplayGuard& operator=(const DisplayGuard&) = delete;
  ~DisplayGuard();
  void Check(const std::string& when) const;

 private:
  bool colour_;
  std::vector<uint8_t> inactive_;
};

// The active display, to compare a screen before and after a procedure.
std::vector<uint8_t> Screen();
// Fails unless the screen is what it was: every editor, page and dialog
// restores what it found.
void ExpectScreen(const std::vector<uint8_t>& before, const std::string& when);

// Screen checks inside a script: the screen shown before key `open` (the
// key that opens a window, a page or a line edit) must come back, but for
// the rows given, when key `close` is next to be read. Rows that the
// caller redraws by itself after a close (the item's row, the help row) are
// the ones to leave out.
class Checkpoints {
 public:
  Checkpoints() = default;
  Checkpoints(const Checkpoints&) = delete;
  Checkpoints& operator=(const Checkpoints&) = delete;
  ~Checkpoints();
  void Around(std::size_t open, std::size_t close, std::vector<int> rows, std::string what);
  // Makes the backend check the screen at each Present.
  void Attach(support::ScriptedBackend& b);
  std::size_t checked() const { return checked_; }

 private:
  struct Point {
    std::size_t open, close;
    std::vector<int> rows;
    std::string what;
    std::vector<uint8_t> screen;
  };
  std::vector<Point> points_;
  // Points by the key index at which they open and close.
  std::multimap<std::size_t, std::size_t> opens_, closes_;
  std::size_t checked_ = 0;
};

}  // namespace fuzz
