// SPDX-License-Identifier: GPL-3.0-or-later
// What the program showed at each wait for a key (each Present of the
// scripted backend): the whole display and the bells rung so far. Tests
// read a message of row 25, and whether it rang, at the wait where it
// stood; the program may have wiped it by the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "support/scripted.h"

namespace support {

class WaitLog {
 public:
  struct Wait {
    std::vector<uint8_t> display;  // character and attribute of each cell
    int bells = -1;                // rung from the start until this wait
    // Raw CP437 bytes of the cells from..to of a row.
    std::string Row(int row, int from = 1, int to = 80) const {
      std::string s;
      for (int c = from; c <= to && !display.empty(); ++c)
        s.push_back(static_cast<char>(display[Cell(c, row)]));
      return s;
    }
    uint8_t Attr(int column, int row) const {
      return display.empty() ? 0 : display[Cell(column, row) + 1];
    }

   private:
    static std::size_t Cell(int column, int row) {
      return static_cast<std::size_t>(((row - 1) * 80 + (column - 1)) * 2);
    }
  };

  // Logs every wait of `b` from now on. `atWait` runs first at each wait,
  // with its number (1 for the first wait), for a test that changes the
  // disk meanwhile.
  explicit WaitLog(ScriptedBackend& b, std::function<void(int wait)> atWait = {})
      : backend_(b), atWait_(std::move(atWait)) {
    b.onPresent = [this] {
      const int n = static_cast<int>(waits_.size()) + 1;
      if (atWait_) atWait_(n);
      const uint8_t* d = platform::ActiveDisplay();
      waits_.push_back(Wait{std::vector<uint8_t>(d, d + platform::kDisplayBytes), backend_.bells});
    };
  }
  ~WaitLog() { backend_.onPresent = nullptr; }
  WaitLog(const WaitLog&) = delete;
  WaitLog& operator=(const WaitLog&) = delete;

  int size() const { return static_cast<int>(waits_.size()); }
  // Wait n, counted from 1 as ScriptedBackend::presents counts; a failed
  // test and an empty wait (no row text, bells -1) when there was none.
  const Wait& At(int n) const {
    if (n >= 1 && n <= size()) return waits_[static_cast<std::size_t>(n - 1)];
    ADD_FAILURE() << "no wait " << n << ": the program waited " << size() << " times";
    static const Wait none;
    return none;
  }
  // Row 25 at wait n, and the bells rung until then.
  std::string Row25(int n) const { return At(n).Row(25); }
  int Bells(int n) const { return At(n).bells; }

 private:
  ScriptedBackend& backend_;
  std::function<void(int)> atWait_;
  std::vector<Wait> waits_;
};

}  // namespace support
