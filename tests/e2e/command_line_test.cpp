// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the built rerarize: help, version and wrong command
// lines answered without a terminal, a door directory that cannot be
// entered, and a run in a door directory given as DIR.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/config.h"
#include "support/pty/leaving.h"
#include "support/pty/pty_program.h"

namespace {

namespace fs = std::filesystem;
namespace k = pty::keys;

class TempDirectory {
 public:
  TempDirectory() {
    char pattern[] = "/tmp/rerarize-cmdline-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~TempDirectory() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs rerarize with args in dir as a shell script would: no terminal
// anywhere (standard input from /dev/null, output to files) and no TERM.
// With outDevice, standard output goes there and is not read back.
Outcome RunWithoutTerminal(const std::vector<std::string>& args, const fs::path& dir,
                           const fs::path& outDevice = {}) {
  Outcome run;
  const fs::path outFile = outDevice.empty() ? dir / ".out" : outDevice;
  const fs::path errFile = dir / ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);

  const std::string program = pty::ProgramPath();
  std::vector<std::string> argStrings = {program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::string path = "PATH=/usr/bin:/bin";
  std::string lang = "LANG=C.UTF-8";
  char* envp[] = {path.data(), lang.data(), nullptr};

  // The child starts in dir: posix_spawn has no portable chdir action.
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp);
  fs::current_path(here);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (spawned != 0) return run;
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (outDevice.empty()) run.out = ReadText(outFile);
  run.err = ReadText(errFile);
  return run;
}

const char kUsageLine[] = "Usage: rerarize [--no-mouse] [DIR]\n";
const char kTryHelp[] = "Try 'rerarize --help' for more information.\n";

// Every form that ends before the terminal: its exit status, and what goes
// to standard output and standard error (the start of it, or all of it).
TEST(CommandLine, AnsweredWithoutTerminal) {
  TempDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  std::ofstream(dir.path() / "plain-file") << "x";
  std::ofstream(dir.path() / "-h") << "x";

  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string out;  // start of standard output
    std::string err;  // start of standard error
    bool tryHelp;     // the hint to --help follows on standard error
  };
  const Case cases[] = {
      {{"--help"}, 0, kUsageLine, "", false},
      {{"-h"}, 0, kUsageLine, "", false},
      {{"--help", "--"}, 0, kUsageLine, "", false},
      {{"--version"},
       0,
       "rerarize 4.40\n"
       "Copyright (C) 2026-2027 The RERARIZE authors\n"
       "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
       "This is free software: you are free to change and redistribute it.\n"
       "There is NO WARRANTY, to the extent permitted by law.\n",
       "",
       false},
      {{"plain-file"}, 1, "", "rerarize: plain-file: Not a directory\n", false},
      {{"missing"}, 1, "", "rerarize: missing: No such file or directory\n", false},
      {{""}, 1, "", "rerarize: : No such file or directory\n", false},
      {{"--", "missing"}, 1, "", "rerarize: missing: No such file or directory\n", false},
      {{"--", "-h"}, 1, "", "rerarize: -h: Not a directory\n", false},
      {{"--frobnicate"}, 2, "", "rerarize: unknown option '--frobnicate'\n", true},
      {{"-x"}, 2, "", "rerarize: unknown option '-x'\n", true},
      {{"--version=1"}, 2, "", "rerarize: unknown option '--version=1'\n", true},
      {{"--version", "extra"}, 2, "", "rerarize: '--version' stands alone\n", true},
      {{"extra", "--help"}, 2, "", "rerarize: '--help' stands alone\n", true},
      {{"-h", "--version"}, 2, "", "rerarize: '--version' stands alone\n", true},
      {{".", "."}, 2, "", "rerarize: only one DIR may be given\n", true},
      {{"--no-mouse", "missing"}, 1, "", "rerarize: missing: No such file or directory\n", false},
      {{"--no-mouse", "--version"}, 2, "", "rerarize: '--version' stands alone\n", true},
      {{"--help", "--no-mouse"}, 2, "", "rerarize: '--help' stands alone\n", true},
      {{"--", "--no-mouse"}, 1, "", "rerarize: --no-mouse: No such file or directory\n", false},
      {{"--", ".", "-h"}, 2, "", "rerarize: only one DIR may be given\n", true},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += "[" + a + "] ";
    const Outcome run = RunWithoutTerminal(c.args, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << label << run.err;
    if (c.out.empty() || c.args[0] == "--version") {
      EXPECT_EQ(run.out, c.out) << label;
    } else {
      EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << label;
    }
    EXPECT_EQ(run.err, c.tryHelp ? c.err + kTryHelp : c.err) << label;
    // Nothing was sent to a terminal, and nothing was created.
    EXPECT_EQ((run.out + run.err).find('\x1b'), std::string::npos) << label;
    EXPECT_FALSE(fs::exists(dir.path() / "TOLVER.CFG")) << label;
  }
  // The help names every form and the exit statuses.
  const std::string help = RunWithoutTerminal({"--help"}, dir.path()).out;
  for (const char* word :
       {"--help", "--version", "--no-mouse", "RERARIZE_MOUSE=0", "DIR", "RERARIZE_DRIVE_X",
        "Exit status: 0 when the sysop leaves it, 1 when DIR, the terminal or "
        "a file\ncannot be used, 2 wrong command line.\n"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word << "\n" << help;
  }
}

// Help and version on a full device fail with a message, as any output
// that cannot be written.
TEST(CommandLine, HelpAndVersionReportWriteErrors) {
  TempDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  for (const char* option : {"--help", "-h", "--version"}) {
    const Outcome run = RunWithoutTerminal({option}, dir.path(), "/dev/full");
    EXPECT_EQ(run.exitCode, 1) << option;
    EXPECT_EQ(run.err, "rerarize: standard output: write error\n") << option;
  }
}

// Started elsewhere with a relative DIR, the program reads the door
// directory's TOLVER.CFG, lists its language files, takes DOS paths without
// a drive letter relative to it, finds the root of its drive, and writes its
// configuration there, nothing in the directory it was started in.
TEST(CommandLine, RunsInDoorDirectory) {
  TempDirectory top;
  const fs::path door = top.path() / "door";
  fs::create_directories(door / "msgs");

  config::FillNewRecord();
  std::vector<uint8_t> cfg(config::ConfigRecord.begin(), config::ConfigRecord.end());
  const std::string name =
      "\x0a"
      "Door Sysop";  // sysOpName at 846
  std::copy(name.begin(), name.end(), cfg.begin() + 846);
  WriteBytes(door / "TOLVER.CFG", cfg);
  std::vector<uint8_t> lng(6000, 0);
  const std::string signature = "\x05TOLV8";
  std::copy(signature.begin(), signature.end(), lng.begin());
  const std::string description = "\x07Klingon";  // at 5984
  std::copy(description.begin(), description.end(), lng.begin() + 5984);
  WriteBytes(door / "TOLVER07.LNG", lng);

  pty::PtyProgram p;
  pty::Options o;
  o.dir = top.path();
  o.args = {"door"};
  o.env = {{"RERARIZE_DRIVE_C", top.path().string()}};
  ASSERT_TRUE(p.Start(o)) << p.Error();
  ASSERT_TRUE(p.WaitForText("[1] General Config")) << p.ScreenText();
  p.Send("1");
  ASSERT_TRUE(p.WaitForText("GENERAL CONFIG")) << p.ScreenText();
  EXPECT_TRUE(p.WaitForText("Door Sysop")) << p.ScreenText();

  // System-Path (item 2): the bell answers only a directory that is missing
  // where the door directory puts it.
  struct PathCase {
    std::string typed;
    std::string shown;
    int bells;
  };
  const PathCase paths[] = {
      {"msgs", "MSGS\\", 0},                  // door/msgs
      {"\\door\\msgs", "\\DOOR\\MSGS\\", 0},  // from the root of drive C
      {"\\msgs", "\\MSGS\\", 1},              // no msgs at the root
  };
  p.Send(k::kDown);
  std::size_t length = 0;
  for (const PathCase& c : paths) {
    ASSERT_TRUE(p.WaitStable());
    const int bells = p.Bells();
    p.Send(k::kEnter);
    for (std::size_t i = 0; i < length; ++i) p.Send(k::kBackspace);
    p.Send(c.typed);
    p.Send(k::kEnter);
    ASSERT_TRUE(p.WaitForText("System-Path   : " + c.shown)) << c.typed << "\n" << p.ScreenText();
    ASSERT_TRUE(p.WaitStable());
    EXPECT_EQ(p.Bells() - bells, c.bells) << c.typed;
    length = c.shown.size();
  }
  ASSERT_TRUE(pty::EscUntilGone(p, "GENERAL CONFIG")) << p.Error();

  p.Send("2");
  ASSERT_TRUE(p.WaitForText("New LNG-File")) << p.ScreenText();
  EXPECT_TRUE(p.WaitForText("TOLVER07.LNG")) << p.ScreenText();
  EXPECT_TRUE(p.HasText("Klingon")) << p.ScreenText();
  ASSERT_TRUE(pty::EscUntilGone(p, "New LNG-File")) << p.Error();
  ASSERT_TRUE(pty::QuitAtSavePrompt(p, "y")) << p.Error();
  EXPECT_EQ(p.ExitCode(), 0);
  const std::string saved = ReadText(door / "TOLVER.CFG");
  ASSERT_EQ(saved.size(), 4000u);
  EXPECT_EQ(saved.substr(88, 7), "\x06\\MSGS\\");  // systemPath
  EXPECT_EQ(saved.substr(846, 11), name);
  EXPECT_FALSE(fs::exists(top.path() / "TOLVER.CFG"));
}

}  // namespace
