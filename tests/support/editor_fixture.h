// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the tests of the three configuration editors.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config_ui/editors.h"
#include "platform/pc.h"
#include "screen/screen.h"
#include "support/scripted.h"

namespace fixture {

// A text without its trailing blanks.
inline std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

using Script = std::function<void(support::ScriptedBackend&)>;

// Runs fn on a fresh machine with the keys of b; true when fn returned.
inline bool Drive(support::ScriptedBackend& b, const std::function<void()>& fn) {
  support::Install(b);
  return support::Run(b, fn);
}

// Down n times: from item 1 to item n + 1.
inline void Downs(support::ScriptedBackend& b, int n) { b.Repeat(support::kDown, n); }

// Moves the bar from item 1 to item n and presses Enter.
inline void Open(support::ScriptedBackend& b, int n) {
  Downs(b, n - 1);
  b.Key(support::kEnter);
}

// Sets a short-string field of the record directly: length byte, characters.
inline void PutString(std::size_t offset, const std::string& s) {
  config::ConfigRecord[offset] = static_cast<uint8_t>(s.size());
  std::memcpy(config::ConfigRecord.data() + offset + 1, s.data(), s.size());
}

// The short string at offset, read as its length byte says.
inline std::string StringAt(std::size_t offset) {
  return std::string(reinterpret_cast<const char*>(config::ConfigRecord.data() + offset + 1),
                     config::ConfigRecord[offset]);
}

inline std::vector<uint8_t> Display() {
  const uint8_t* d = platform::ActiveDisplay();
  return std::vector<uint8_t>(d, d + platform::kDisplayBytes);
}

// Covers the display with a recognisable pattern.
inline void PaintDisplay() {
  uint8_t* d = platform::ActiveDisplay();
  for (std::size_t i = 0; i < platform::kDisplayBytes; i += 2) {
    d[i] = static_cast<uint8_t>('A' + (i / 2) % 26);
    d[i + 1] = static_cast<uint8_t>(0x10 + (i / 2) % 0x60);
  }
}

// A record with a valid signature and every other byte non-zero and
// irregular, so that strings carry damaged length bytes and any byte that an
// editor touches by mistake shows.
inline std::vector<uint8_t> PatternRecord() {
  std::vector<uint8_t> r(4000);
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>((i * 7 + 3) % 251 + 1);
  const uint8_t signature[6] = {5, 'T', 'O', 'L', 'V', '4'};
  std::memcpy(r.data(), signature, 6);
  return r;
}

// Offsets where two records differ, so that a failure names the field.
inline std::string Differences(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  std::string out;
  if (got.size() != want.size()) return "size " + std::to_string(got.size());
  int shown = 0;
  for (std::size_t i = 0; i < want.size() && shown < 20; ++i) {
    if (got[i] != want[i]) {
      out += " @" + std::to_string(i) + ": got " + std::to_string(got[i]) + " want " +
             std::to_string(want[i]) + "\n";
      ++shown;
    }
  }
  return out;
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    if (value.empty()) {
      unsetenv(name);
    } else {
      setenv(name, value.c_str(), 1);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

}  // namespace fixture
