// SPDX-License-Identifier: GPL-3.0-or-later
// Shared helpers of the DOS file tests: a fresh current directory with no
// drive mapped, and small host-side helpers to lay out files.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/dir_snapshot.h"
#include "support/scripted.h"

namespace dostest {

namespace fs = std::filesystem;

class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (char d = 'A'; d <= 'Z'; ++d) {
      const std::string var = std::string("RERARIZE_DRIVE_") + d;
      if (const char* v = std::getenv(var.c_str())) saved_.push_back({var, v});
      ::unsetenv(var.c_str());
    }
    tmp_.emplace();
    root_ = fs::canonical(tmp_->path());
  }
  void TearDown() override {
    platform::dos::InstallSeams({});
    tmp_.reset();
    for (char d = 'A'; d <= 'Z'; ++d) {
      ::unsetenv((std::string("RERARIZE_DRIVE_") + d).c_str());
    }
    for (const auto& [var, value] : saved_) ::setenv(var.c_str(), value.c_str(), 1);
  }

  static void MapDrive(char d, const fs::path& dir) {
    ::setenv((std::string("RERARIZE_DRIVE_") + d).c_str(), dir.c_str(), 1);
  }
  // Host path under the temporary directory.
  fs::path At(const std::string& rel) const { return root_ / rel; }
  void MakeDir(const std::string& rel) const { fs::create_directories(At(rel)); }
  void MakeFile(const std::string& rel, const std::vector<uint8_t>& bytes = {}) const {
    std::ofstream out(At(rel), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> ReadHost(const std::string& rel) const {
    std::ifstream in(At(rel), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // The names in a host directory, to prove that nothing else appeared.
  std::set<std::string> Listing(const std::string& rel = "") const {
    return support::NamesIn(support::SnapshotDir(rel.empty() ? root_ : At(rel), false, false));
  }
  static mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
  }

  fs::path root_;

 private:
  std::optional<support::TempDir> tmp_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

// Bytes 0, 7, 14, ... (mod 256), seeded so that two contents differ.
inline std::vector<uint8_t> Pattern(std::size_t n, uint8_t seed = 0) {
  std::vector<uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
  return v;
}

}  // namespace dostest
