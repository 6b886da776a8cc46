// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/base.h"
#include "support/scripted.h"

namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    support::Install(b);
    dir.Write("TOLVER.CFG", {1, 2, 3});
    // The leading dot is what makes a file hidden here.
    dir.Write(".HIDDEN", {0});
    dir.Write("readme.txt", {});
    fs::create_directory(dir.path() / "EMPTY");
    // Mixed case on purpose: the cases reach it as FULL and full.
    fs::create_directory(dir.path() / "Full");
    dir.Write("Full/MSG00001.BBS", {9});
    dir.Write("RO.DAT", {5});
    // Done last, since the file must be written before it loses its write permission.
    fs::permissions(dir.path() / "RO.DAT", fs::perms::owner_read, fs::perm_options::replace);
  }
  support::ScriptedBackend b;
  support::TempDir dir;
};

TEST_F(Files, FileExists) {
  struct Case {
    const char* name;
    bool exists;
  };
  const std::vector<Case> cases = {
      {"TOLVER.CFG", true},
      {"tolver.cfg", true},
      {"README.TXT", true},
      {"RO.DAT", true},     // read-only files count
      {"TOLVER*.*", true},  // wildcards
      {"FULL\\MSG?????.BBS", true},
      {"FULL\\NODEIDX.*", false},
      {".HIDDEN", false},  // hidden files do not
      {"EMPTY", false},    // nor directories
      {"MISSING.EXE", false},
      {"NOSUCH\\TOLVER.CFG", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(base::FileExists(c.name), c.exists) << c.name;
}

TEST_F(Files, DirExists) {
  struct Case {
    const char* path;
    bool exists;
  };
  const std::vector<Case> cases = {
      {"EMPTY", true},  // "." and ".." are always there
      {"FULL", true},  {"full", true}, {"TOLVER.CFG", false}, {"NOSUCH", false},
  };
  for (const Case& c : cases) EXPECT_EQ(base::DirExists(c.path), c.exists) << c.path;
}

}  // namespace
