// SPDX-License-Identifier: GPL-3.0-or-later
// textconv as git's diff filter for the door's files, in a real repository:
// a changed setting shows as a pair of lines by name, a file of another
// program under the same pattern as a hex listing, and git never fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/text_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct Git {
  fs::path repo;
  fs::path home;
  int status = -1;
  std::string err;

  // Runs git with arguments (shell words) in the repository, with a
  // configuration of its own only; gives standard output.
  std::string operator()(const std::string& args) {
    const fs::path errFile = home / "git.err";
    const std::string command =
        "cd " + Quoted(repo) + " && HOME=" + Quoted(home) + " XDG_CONFIG_HOME=" + Quoted(home) +
        " GIT_CONFIG_NOSYSTEM=1 LC_ALL=C git -c color.ui=false " + args + " 2>" + Quoted(errFile);
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int raw = ::pclose(p);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    err = textfix::Slurp(errFile);
    return out;
  }
};

void Put(const fs::path& file, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr) << file;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// The "-" and "+" lines of one file's part of a diff.
struct Changes {
  std::vector<std::string> removed, added;
  bool binary = false;
};
Changes ChangesOf(const std::string& diff, const std::string& name) {
  Changes c;
  bool in = false;
  for (const std::string& line : textfix::Lines(diff)) {
    if (line.rfind("diff --git ", 0) == 0) in = line == "diff --git a/" + name + " b/" + name;
    if (!in || line.rfind("---", 0) == 0 || line.rfind("+++", 0) == 0) continue;
    if (line.rfind("Binary files", 0) == 0) c.binary = true;
    if (line.rfind("-", 0) == 0) c.removed.push_back(line.substr(1));
    if (line.rfind("+", 0) == 0) c.added.push_back(line.substr(1));
  }
  return c;
}

// The name part of a "name = value" line.
std::string Key(const std::string& line) { return line.substr(0, line.find('=')); }

// A door file's diff is one removed and one added line of the same name, the
// added one with the new value.
void ExpectOneSetting(const Changes& c, const std::string& value, const std::string& what) {
  EXPECT_FALSE(c.binary) << what;
  ASSERT_EQ(c.removed.size(), 1u) << what;
  ASSERT_EQ(c.added.size(), 1u) << what;
  EXPECT_NE(c.added[0].find(value), std::string::npos) << what << ": " << c.added[0];
  EXPECT_EQ(c.removed[0].find(value), std::string::npos) << what << ": " << c.removed[0];
  EXPECT_FALSE(Key(c.added[0]).empty()) << what;
  EXPECT_NE(c.added[0].find('='), std::string::npos) << what;
  EXPECT_EQ(Key(c.removed[0]), Key(c.added[0])) << what;
}

TEST(GitDiff, DoorFilesDiffByNameAndOtherFilesAsHex) {
  support::TempDir dir;
  const fs::path tool = fs::read_symlink("/proc/self/exe").parent_path() / "tolver-text";
  ASSERT_TRUE(fs::exists(tool)) << tool;
  Git git;
  git.repo = dir.path() / "repo";
  git.home = dir.path();
  fs::create_directory(git.repo);
  git("init -q .");
  ASSERT_EQ(git.status, 0) << git.err;
  git("config user.name Sysop && git config user.email sysop@example.org");
  git("config diff.tolver.textconv " + Quoted(Quoted(tool.string()) + " textconv"));
  ASSERT_EQ(git.status, 0) << git.err;
  Put(git.repo / ".gitattributes", Bytes("*.CFG diff=tolver\n*.LNG diff=tolver\n"));

  std::vector<uint8_t> cfg = textfix::NewConfigFile();
  std::vector<uint8_t> lng = textfix::NewLanguageFile();
  Put(git.repo / "TOLVER.CFG", cfg);
  Put(git.repo / "TOLVER01.LNG", lng);
  Put(git.repo / "OTHER.CFG", Bytes("[Setup]\nPort=1\n"));
  git("add -A && git commit -q -m one");
  ASSERT_EQ(git.status, 0) << git.err;

  textfix::PutShort(cfg, 846, "Jo Doe");    // the sysop's name
  textfix::PutShort(lng, 5984, "Deutsch");  // the language's description
  Put(git.repo / "TOLVER.CFG", cfg);
  Put(git.repo / "TOLVER01.LNG", lng);
  Put(git.repo / "OTHER.CFG", Bytes("[Setup]\nPort=2\n"));

  // The working tree against the index, then two commits: git gives the
  // filter its own temporary files for what is not in the working tree.
  std::vector<std::string> diffs;
  diffs.push_back(git("diff"));
  EXPECT_EQ(git.status, 0) << git.err;
  EXPECT_EQ(git.err, "");
  git("commit -q -a -m two");
  ASSERT_EQ(git.status, 0) << git.err;
  diffs.push_back(git("diff HEAD^ HEAD"));
  EXPECT_EQ(git.status, 0) << git.err;
  EXPECT_EQ(git.err, "");
  diffs.push_back(git("log -p -1 --format="));
  EXPECT_EQ(git.status, 0) << git.err;

  for (const std::string& diff : diffs) {
    ExpectOneSetting(ChangesOf(diff, "TOLVER.CFG"), "Jo Doe", "TOLVER.CFG");
    ExpectOneSetting(ChangesOf(diff, "TOLVER01.LNG"), "Deutsch", "TOLVER01.LNG");
    const Changes other = ChangesOf(diff, "OTHER.CFG");
    EXPECT_FALSE(other.binary);
    EXPECT_EQ(other.removed,
              std::vector<std::string>{
                  "00000000  5B 53 65 74 75 70 5D 0A  50 6F 72 74 3D 31 0A     |[Setup].Port=1.|"});
    EXPECT_EQ(other.added,
              std::vector<std::string>{
                  "00000000  5B 53 65 74 75 70 5D 0A  50 6F 72 74 3D 32 0A     |[Setup].Port=2.|"});
  }
}

}  // namespace
