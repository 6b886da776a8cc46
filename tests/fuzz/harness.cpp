// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness.h"

#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

#include "config/config.h"
#include "language_ui/editors.h"
#include "platform/dos.h"
#include "platform/pc.h"

// libgettextpo (gettext 0.21) keeps a few small strings of every PO file it
// reads or writes and never frees them (as tools/sanitizer_defaults.cpp says).
extern "C" const char* __lsan_default_suppressions() { return "leak:libgettextpo.so\n"; }

namespace fuzz {

// Does not return and runs no destructors, so callers may use an iterator or value straight after
// the check that guards it.
void Fail(const std::string& what) {
  std::fprintf(stderr, "\n*** fuzz check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

void ClearDriveMap() {
  for (char d = 'A'; d <= 'Z'; ++d) {
    const std::string name = std::string("RERARIZE_DRIVE_") + d;
    unsetenv(name.c_str());
  }
}

int OpenDescriptors() {
  // The numbers to look at: those open at the first call and the 16 lowest
  // that were free then, which a run's own take first. One poll answers
  // POLLNVAL for each that is not open.
  static std::vector<pollfd> fds = [] {
    std::vector<int> open;
    if (DIR* d = opendir("/proc/self/fd")) {
      while (const dirent* e = readdir(d)) {
        if (e->d_name[0] != '.') open.push_back(std::atoi(e->d_name));
      }
      closedir(d);
    }
    const int highest = open.empty() ? 2 : *std::max_element(open.begin(), open.end());
    std::vector<pollfd> numbers;
    for (int fd = 0, free = 0; free < 16 || fd <= highest; ++fd) {
      const bool isOpen = std::find(open.begin(), open.end(), fd) != open.end();
      if (isOpen || free++ < 16) numbers.push_back({fd, 0, 0});
    }
    return numbers;
  }();
  for (pollfd& p : fds) p.revents = 0;
  if (poll(fds.data(), fds.size(), 0) < 0) return -1;
  return static_cast<int>(std::count_if(fds.begin(), fds.end(),
                                        [](const pollfd& p) { return !(p.revents & POLLNVAL); }));
}

Iteration::Iteration() {
  platform::dos::Seams seams;
  seams.files = &files_;
  platform::dos::InstallSeams(seams);
}

Iteration::~Iteration() {
  platform::dos::InstallSeams({});
  if (files_.OpenFiles() != 0) {
    Fail(std::to_string(files_.OpenFiles()) + " file(s) of the run still open at its end");
  }
}

void AddKeyStream(support::ScriptedBackend& b, const uint8_t* data, std::size_t size,
                  bool dropEsc) {
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      // A final 0 has no scan code behind it and is dropped: 0, 80, 13, 0 gives Ext(80) and
      // Key(13).
      if (i + 1 == size) break;
      // The scan code is consumed even if it is then left out; otherwise it would be read again as
      // an ordinary key.
      const uint8_t scan = data[++i];
      if (!(dropEsc && scan == 27)) b.Ext(scan);
    } else if (!(dropEsc && data[i] == 27)) {
      b.Key(data[i]);
    }
  }
}

namespace {

std::string Printable(const std::string& name) {
  std::string out;
  // Unsigned, so that byte 0xE4 prints as \xE4 and not as a negative number widened to eight
  // digits.
  for (unsigned char c : name) {
    if (c >= 32 && c < 127) {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

void ExpectSameDirectory(const Snapshot& before, const Snapshot& after, const std::string& when) {
  for (const auto& [name, entry] : after) {
    auto it = before.find(name);
    if (it == before.end()) Fail(when + ": a new entry " + Printable(name) + " appeared");
    if (it->second.kind != entry.kind) Fail(when + ": " + Printable(name) + " changed its kind");
    if (it->second.bytes != entry.bytes) {
      std::string detail = " (" + std::to_string(it->second.bytes.size()) + " bytes before, " +
                           std::to_string(entry.bytes.size()) + " after)";
      Fail(when + ": " + Printable(name) + " was changed" + detail);
    }
    if (it->second.target != entry.target) Fail(when + ": link " + Printable(name) + " changed");
  }
  // The first loop cannot see names that exist in before alone, hence this second pass.
  for (const auto& [name, entry] : before) {
    if (after.find(name) == after.end()) Fail(when + ": " + Printable(name) + " disappeared");
  }
}

namespace {

// The copies of a display that the guards and the points of a run keep,
// given back when a point is checked or the run ends and taken again by
// the next: a copy needs no new memory once the first inputs have run.
std::vector<std::vector<uint8_t>>& SpareScreens() {
  static std::vector<std::vector<uint8_t>> spare;
  return spare;
}

std::vector<uint8_t> TakeScreen(const uint8_t* d) {
  std::vector<std::vector<uint8_t>>& spare = SpareScreens();
  std::vector<uint8_t> screen;
  if (!spare.empty()) {
    screen.swap(spare.back());
    spare.pop_back();
  }
  screen.assign(d, d + platform::kDisplayBytes);
  return screen;
}

void GiveBackScreen(std::vector<uint8_t>& screen) {
  if (screen.capacity() == 0) return;
  screen.clear();
  SpareScreens().push_back(std::move(screen));
  screen = {};
}

}  // namespace

DisplayGuard::DisplayGuard() : colour_(platform::ActiveDisplay() == platform::ColourDisplay()) {
  inactive_ = TakeScreen(colour_ ? platform::MonoDisplay() : platform::ColourDisplay());
}

DisplayGuard::~DisplayGuard() { GiveBackScreen(inactive_); }

void DisplayGuard::Check(const std::string& when) const {
  // Chosen by the display active at construction, not the one active now, so the copy is compared
  // with the buffer it came from.
  const uint8_t* d = colour_ ? platform::MonoDisplay() : platform::ColourDisplay();
  if (std::memcmp(d, inactive_.data(), platform::kDisplayBytes) != 0) {
    std::size_t at = 0;
    while (d[at] == inactive_[at]) ++at;
    Fail(when + ": the " + (colour_ ? "monochrome" : "colour") +
         " display, not in use, was written at byte " + std::to_string(at));
  }
  if ((platform::ActiveDisplay() == platform::ColourDisplay()) != colour_) {
    Fail(when + ": the active display changed");
  }
}

std::vector<uint8_t> Screen() {
  const uint8_t* d = platform::ActiveDisplay();
  return std::vector<uint8_t>(d, d + platform::kDisplayBytes);
}

void ExpectScreen(const std::vector<uint8_t>& before, const std::string& when) {
  const std::vector<uint8_t> now = Screen();
  if (now == before) return;
  // Needs no bound, because the contents differ; before must come from Screen() so that both have
  // the same size.
  std::size_t at = 0;
  while (now[at] == before[at]) ++at;
  // A cell takes two bytes and a row 160: byte 325 is column 3, row 3.
  Fail(when + ": the screen was not restored (first difference at column " +
       std::to_string(at / 2 % 80 + 1) + ", row " + std::to_string(at / 160 + 1) + ")");
}

Checkpoints::~Checkpoints() {
  for (Point& p : points_) GiveBackScreen(p.screen);
}

void Checkpoints::Around(std::size_t open, std::size_t close, std::vector<int> rows,
                         std::string what) {
  // Stores the index the new point is about to get; unlike a pointer, it stays valid when points_
  // grows.
  opens_.emplace(open, points_.size());
  closes_.emplace(close, points_.size());
  points_.push_back(Point{open, close, std::move(rows), std::move(what), {}});
}

void Checkpoints::Attach(support::ScriptedBackend& b) {
  b.onPresent = [this, &b] {
    const std::size_t next = b.nextKey;
    for (auto [it, end] = closes_.equal_range(next); it != end; ++it) {
      Point& p = points_[it->second];
      if (p.screen.empty()) continue;
      const uint8_t* now = platform::ActiveDisplay();
      for (int row = 1; row <= platform::kRows; ++row) {
        if (std::find(p.rows.begin(), p.rows.end(), row) != p.rows.end()) continue;
        const std::size_t from = static_cast<std::size_t>(row - 1) * 160;
        if (std::memcmp(now + from, p.screen.data() + from, 160) == 0) continue;
        std::size_t at = from;
        while (now[at] == p.screen[at]) ++at;
        Fail("after " + p.what + " the screen was not restored (column " +
             std::to_string(at / 2 % 80 + 1) + ", row " + std::to_string(row) + ")");
      }
      GiveBackScreen(p.screen);
      ++checked_;
    }
    for (auto [it, end] = opens_.equal_range(next); it != end; ++it) {
      Point& p = points_[it->second];
      GiveBackScreen(p.screen);
      p.screen = TakeScreen(platform::ActiveDisplay());
    }
  };
}

}  // namespace fuzz
