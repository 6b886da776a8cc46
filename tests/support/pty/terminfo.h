// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal description of the test's own, compiled with tic into a
// directory of its own for the program's TERMINFO and removed again:
//
//   pty::CompiledTerminfo entry("rrst", "kich1=\\E[4h, use=xterm-256color,");
//   if (!entry.Ready()) GTEST_SKIP() << "tic could not compile a terminal description";
//   o.term = "rrst";
//   o.env = {{"TERMINFO", entry.Dir()}};
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace pty {

class CompiledTerminfo {
 public:
  CompiledTerminfo(const std::string& name, const std::string& capabilities)
      : dir_(std::filesystem::temp_directory_path() /
             ("rerarize-terminfo-" + name + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
    {
      std::ofstream src(dir_ / "entry.src");
      src << name << "|a terminal of the tests,\n\t" << capabilities << "\n";
    }
    const std::string tic =
        "tic -x -o '" + dir_.string() + "' '" + (dir_ / "entry.src").string() + "' 2>/dev/null";
    ready_ = std::system(tic.c_str()) == 0;
  }
  ~CompiledTerminfo() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  CompiledTerminfo(const CompiledTerminfo&) = delete;
  CompiledTerminfo& operator=(const CompiledTerminfo&) = delete;

  bool Ready() const { return ready_; }
  std::string Dir() const { return dir_.string(); }

 private:
  std::filesystem::path dir_;
  bool ready_ = false;
};

}  // namespace pty
