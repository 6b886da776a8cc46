// SPDX-License-Identifier: GPL-3.0-or-later
// TOLVER.CFG on a failing disk, through the whole program: the save at exit
// and the creation at start-up. Whatever fails, the file on disk keeps every
// byte it had, no temporary file is left, the sysop is told as the program
// tells it, and a save after the cause is gone writes the changes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "hardening/disk/flows.h"
#include "shell/shell.h"
#include "support/disk_support.h"

namespace {

using namespace disk;
using support::AttrAt;
using support::DirSnapshot;
using support::NamesIn;
using support::RowBytes;
using support::SnapshotDir;

const std::string kCfg = "TOLVER.CFG";
const std::string kBak = "TOLVER.BAK";

// A valid configuration in which no byte is 0 (so the load repairs no
// colour) and the SysOp's name is "Old".
Bytes OldConfig() {
  Bytes r(4000);
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(1 + (i * 7) % 200);
  PutText(r, 0, "TOLV4");
  PutText(r, 846, "Old");
  return r;
}

// What the sysop saves: the name edited to "Oldx".
Bytes EditedConfig() {
  Bytes r = OldConfig();
  r[846] = 4;
  r[850] = 'x';
  return r;
}

// What another tool might have written meanwhile: a valid record of its own.
Bytes OtherToolsConfig() {
  Bytes r(4000, 0x33);
  PutText(r, 0, "TOLV4");
  PutText(r, 846, "Other");
  return r;
}

const SavedFile kConfigFile{kCfg, "TOLVER.NEW", 4000, OtherToolsConfig(), 1000, 2000};

}  // namespace

namespace disk {

void ConfigSaveAtExit(Where where) {
  int ran = 0;
  int failedSaves = 0;
  for (const SaveFault& c : SaveFaults(kConfigFile)) {
    SCOPED_TRACE(c.what);
    if (c.where != where) continue;
    ++ran;
    support::TempDir dir;
    SmallDisk disk;
    std::string why;
    if (c.where == kSmallDisk) {
      ASSERT_TRUE(disk.Mount(16 * 1024, why)) << why;
    }
    ASSERT_TRUE(WriteFile(kCfg, OldConfig()));
    fs::permissions(kCfg, fs::perms(0640));
    Observe(kCfg);
    c.setUp(disk);

    support::ScriptedBackend b;
    b.Key('1').Key(13).Type("x").Key(13).Key(27);  // SysOp's name "Old" -> "Oldx"
    const bool firstAsks = c.asksOverwrite && !c.firstSaveFails;
    const std::size_t firstSave = b.keys.size() + 1 + (firstAsks ? 1 : 0);
    b.Key(27).Key('Y');
    if (firstAsks) b.Key('y');
    std::size_t secondSave = 0;
    if (c.firstSaveFails) {
      secondSave = b.keys.size() + 1;
      b.Key(27).Key('Y');
      if (c.asksOverwrite) b.Key('y');
    }

    DirSnapshot before;
    bool betweenDone = false;
    bool failureSeen = false;
    int bellsAtFailure = -1;
    std::string row25;
    uint8_t row25Attr = 0;
    std::string menuRow;
    DirSnapshot atFailure;
    b.onPresent = [&] {
      if (!betweenDone) {  // the first wait is the main menu, after the load
        betweenDone = true;
        c.betweenLoadAndSave();
        before = SnapshotDir();
      }
      if (!failureSeen && b.nextKey > firstSave) {
        failureSeen = true;
        bellsAtFailure = b.bells;
        row25 = RowBytes(25);
        row25Attr = AttrAt(1, 25);
        menuRow = RowBytes(6, 22, 39);
        atFailure = SnapshotDir();
        c.fix(disk);
      }
    };
    int code = -1;
    std::string problem = "unset";
    const bool ended = support::Run(b, [&] { code = shell::RunProgram(&problem); });
    ClearFaults();

    EXPECT_TRUE(ended) << "the program ends by itself after the clean save";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(b.nextKey, b.keys.size()) << "every key was used";
    if (c.firstSaveFails) {
      ASSERT_TRUE(failureSeen);
      EXPECT_EQ(bellsAtFailure, 1);
      EXPECT_EQ(row25, "Error writing TOLVER.CFG !" + std::string(54, ' '));
      EXPECT_EQ(row25Attr, 7);
      EXPECT_EQ(menuRow, "[1] General Config") << "back at the main menu";
      EXPECT_EQ(NamesIn(atFailure), NamesIn(before)) << "no temporary file, nothing new";
      EXPECT_TRUE(atFailure == before) << "the file on disk keeps every byte";
      EXPECT_GT(secondSave, firstSave);
    } else {
      EXPECT_EQ(b.bells, firstAsks ? 1 : 0);
    }
    EXPECT_TRUE(fs::is_regular_file(kCfg));
    EXPECT_TRUE(ReadFile(kCfg) == EditedConfig()) << "the clean save writes the changes";
    std::set<std::string> want = {kCfg};
    EXPECT_EQ(NamesIn(SnapshotDir()), want);
    if (c.finalMode != 0) {
      EXPECT_EQ(ModeOf(kCfg), c.finalMode) << "permission bits kept";
    }
    if (failureSeen && c.firstSaveFails) ++failedSaves;
  }
  EXPECT_GT(ran, 0);
  std::cout << "[  FIGURES ] " << failedSaves << " failed saves of TOLVER.CFG at exit\n";
}

// Creation at start-up (Space at the offer): a failure ends the program with
// exit status 1 and a line for standard error, and leaves the directory as
// it was, but for the backup of a refused file; once the cause is gone, the
// next start creates the file.
void ConfigCreationAtStartUp(Where where) {
  int ran = 0;
  // A file the load refuses: the fifth signature character is wrong.
  Bytes refused = OldConfig();
  refused[5] = '5';
  int failedCreations = 0;
  for (bool withRefusedFile : {false, true}) {
    for (const CreateFault& c : CreateFaults(kConfigFile)) {
      SCOPED_TRACE(std::string(c.what) + (withRefusedFile ? ", over a refused file" : ", no file"));
      if (c.where != where) continue;
      ++ran;
      support::TempDir dir;
      SmallDisk disk;
      std::string why;
      if (c.where == kSmallDisk) {
        ASSERT_TRUE(disk.Mount(16 * 1024, why)) << why;
      }
      if (withRefusedFile) {
        ASSERT_TRUE(WriteFile(kCfg, refused));
      }
      Observe(kCfg);
      c.setUp(disk);
      const DirSnapshot before = SnapshotDir();

      support::ScriptedBackend first;
      first.Key(' ').Key(27);  // the second key acknowledges a backup that failed
      std::string problem;
      int code = -1;
      EXPECT_TRUE(support::Run(first, [&] { code = shell::RunProgram(&problem); }));
      EXPECT_EQ(code, 1);
      EXPECT_NE(problem.find("TOLVER.CFG"), std::string::npos) << problem;
      DirSnapshot after = SnapshotDir();
      if (withRefusedFile && after.count(kBak) != 0) {
        EXPECT_TRUE(ReadFile(kBak) == refused) << "the backup holds the refused file";
        after.erase(kBak);
      }
      EXPECT_EQ(NamesIn(after), NamesIn(before)) << "no temporary file, nothing new";
      EXPECT_TRUE(after == before) << "a refused file keeps every byte";
      ++failedCreations;

      c.fix(disk);
      support::ScriptedBackend second;
      second.Key(' ').Key(27).Key('N');
      EXPECT_TRUE(support::Run(second, [&] { shell::RunProgram(&problem); }));
      // Only that the refused file was kept is told after the exit.
      EXPECT_EQ(problem, withRefusedFile
                             ? "rerarize: the refused TOLVER.CFG is kept as TOLVER.BAK (not signed "
                               "TOLV4)\nrerarize: to carry its settings over: tolver-text "
                               "export-cfg TOLVER.BAK | tolver-text import-cfg - TOLVER.CFG"
                             : "");
      ClearFaults();
      const Bytes made = ReadFile(kCfg);
      ASSERT_EQ(made.size(), 4000u);
      EXPECT_EQ(std::string(made.begin(), made.begin() + 6), "\x05TOLV4");
      EXPECT_EQ(made[286], 2) << "bbsType of a new record";
      EXPECT_EQ(made[299], 0xF8);
      EXPECT_EQ(made[300], 0x03);
      std::set<std::string> want = {kCfg};
      if (withRefusedFile) {
        want.insert(kBak);
        EXPECT_TRUE(ReadFile(kBak) == refused);
      }
      EXPECT_EQ(NamesIn(SnapshotDir()), want);
    }
  }
  EXPECT_GT(ran, 0);
  std::cout << "[  FIGURES ] " << failedCreations << " failed creations of TOLVER.CFG\n";
}

}  // namespace disk
