// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "config_ui/editors.h"
#include "platform/dos.h"
#include "support/dir_snapshot.h"
#include "support/expected_record.h"
#include "support/scripted.h"
#include "support/wait_log.h"

namespace {

namespace fs = std::filesystem;

// The names in the test's directory.
std::set<std::string> NamesIn(const support::TempDir& dir) {
  return support::NamesIn(support::SnapshotDir(dir.path(), false, false));
}

// 57 characters, so a test that compares the whole row appends 80 - 57 = 23 blanks.
const std::string kNoFile = "No TOLVER.CFG found ! PRESS <SPACE> TO CREATE A NEW ONE !";
// This text is exactly 80 characters and fills row 25 to its last column, so it is compared with
// the row without any padding. Changing its length breaks that comparison.
const std::string kBadFile =
    "Incorrect config file-format or read error ! PRESS <SPACE> TO CREATE A NEW ONE !";

// Copies the global record into a vector, the type that dir.Read is compared with, so memory and
// file contents can be checked by a plain ==.
std::vector<uint8_t> Buffer() {
  return std::vector<uint8_t>(config::ConfigRecord.begin(), config::ConfigRecord.end());
}

// A valid record whose every byte after the signature holds data, none of
// them 0, so that a byte lost or moved anywhere shows.
std::vector<uint8_t> BusyRecord(std::size_t size = 4000) {
  // The remainder is 0 to 250 and the + 1 shifts it to 1 to 251, which keeps 0 out. Byte 0 gets 4,
  // byte 1 gets 11. Since 7 and 251 have no common factor, the pattern repeats only after 251
  // bytes, so a shift by a few bytes cannot go unnoticed.
  std::vector<uint8_t> r(size);
  for (std::size_t i = 0; i < size; ++i) r[i] = static_cast<uint8_t>((i * 7 + 3) % 251 + 1);
  // The signature is a string with its length in front: byte 0 holds 5 and bytes 1 to 5 hold the
  // letters. The tests of refused files spoil these bytes one at a time.
  expected::PutText(r, 0, "TOLV4");
  return r;
}

// The outcome of one Load. result is assigned only when LoadConfig returns, so a call cut short
// leaves it false as well; tests that expect a failure therefore assert returned first.
struct Loaded {
  bool returned = false;  // LoadConfig came back by itself
  bool result = false;
  std::string row25;
};

// Row 25 is read after the call has ended, so row25 is what the load left behind. A message that
// was wiped or overwritten after its key is no longer in it.
Loaded Load(support::ScriptedBackend& b) {
  Loaded l;
  l.returned = support::Run(b, [&] { l.result = config::LoadConfig(); });
  l.row25 = support::RowBytes(25);
  return l;
}

TEST(LoadConfig, MissingFileAndSpaceWritesANewRecord) {
  support::TempDir dir;
  support::ScriptedBackend b;
  support::WaitLog log(b);
  b.Key(' ');
  Loaded l = Load(b);
  ASSERT_TRUE(l.returned);
  EXPECT_TRUE(l.result);
  EXPECT_EQ(log.Row25(log.size()), kNoFile + std::string(80 - kNoFile.size(), ' '));
  EXPECT_EQ(support::AttrAt(1, 25), 7);
  EXPECT_EQ(l.row25, std::string(80, ' '));
  EXPECT_EQ(dir.Read("TOLVER.CFG"), expected::NewRecord());
  EXPECT_TRUE(config::LastFileError().empty());
  EXPECT_TRUE(config::CloseConfig());
}

TEST(LoadConfig, MissingFileAndAnyOtherKeyWritesNothing) {
  struct Case {
    const char* what;
    bool extended;
    uint8_t code;
  } cases[] = {{"Esc", false, 27},
               {"Enter", false, 13},
               {"y", false, 'y'},
               {"Down", true, 80},
               {"Alt-X", true, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempDir dir;
    support::ScriptedBackend b;
    if (c.extended) b.Ext(c.code);
    else b.Key(c.code);
    Loaded l = Load(b);
    ASSERT_TRUE(l.returned);
    EXPECT_FALSE(l.result);
    EXPECT_EQ(l.row25.substr(0, kNoFile.size()), kNoFile);
    EXPECT_FALSE(dir.Exists("TOLVER.CFG"));
    EXPECT_TRUE(fs::is_empty(dir.path())) << "no temporary file may be left";
    EXPECT_TRUE(config::LastFileError().empty());
  }
}

// The filler has no 0 in the colour bytes (byte 889 is 203, for instance), so the repair of zero
// colours has nothing to change here and the loaded record must equal the file exactly.
TEST(LoadConfig, ValidFileLoadsAsItIsAndSavesBackByteForByte) {
  support::TempDir dir;
  std::vector<uint8_t> file = BusyRecord();
  dir.Write("TOLVER.CFG", file);
  support::ScriptedBackend b;
  Loaded l = Load(b);
  ASSERT_TRUE(l.returned);
  ASSERT_TRUE(l.result);
  EXPECT_EQ(l.row25.substr(0, 27), "Reading TOLVER.CFG ... OK! ");
  // "Reading TOLVER.CFG ... " takes 23 columns, so column 24 is the O of "OK!". This checks the
  // colour of the result and not just that of the text before it.
  EXPECT_EQ(support::AttrAt(24, 25), 7);
  EXPECT_EQ(Buffer(), file);
  EXPECT_TRUE(config::SaveConfig());
  EXPECT_EQ(dir.Read("TOLVER.CFG"), file);
  EXPECT_TRUE(config::CloseConfig());
}

TEST(LoadConfig, LongerFileIsAcceptedAndSavedAsOneRecord) {
  support::TempDir dir;
  std::vector<uint8_t> file = BusyRecord(4100);
  dir.Write("TOLVER.CFG", file);
  support::ScriptedBackend b;
  Loaded l = Load(b);
  ASSERT_TRUE(l.result);
  // The record takes the first 4000 bytes. The other 100 are never held in memory, so they survive
  // the load on disk and disappear with the first save.
  std::vector<uint8_t> first(file.begin(), file.begin() + 4000);
  EXPECT_EQ(Buffer(), first);
  EXPECT_EQ(dir.Read("TOLVER.CFG").size(), 4100u) << "loading writes nothing";
  ASSERT_TRUE(config::SaveConfig());
  EXPECT_EQ(dir.Read("TOLVER.CFG"), first);
  config::CloseConfig();
}

TEST(LoadConfig, ZeroColoursAreRepairedInMemoryOnly) {
  struct Case {
    std::size_t offset;
    uint8_t inFile;
    uint8_t loaded;
  } cases[] = {
      {892, 0, 14}, {891, 0, 13}, {893, 0, 11},  // area name, active msgs, highlight
      {889, 0, 7},  {890, 0, 0},                 // light bar: background only
      {338, 0, 0},  {324, 0, 0},                 // other colours stay as read
  };
  support::TempDir dir;
  std::vector<uint8_t> file = BusyRecord();
  // All offsets are zeroed in one file, so each repair is also checked next to the others. The two
  // "other colours" prove that a 0 is not replaced everywhere.
  for (const Case& c : cases) file[c.offset] = c.inFile;
  dir.Write("TOLVER.CFG", file);
  support::ScriptedBackend b;
  // No key is queued, so the load must succeed without asking anything; a prompt would leave
  // result false.
  ASSERT_TRUE(Load(b).result);
  for (const Case& c : cases) EXPECT_EQ(config::ConfigRecord[c.offset], c.loaded) << c.offset;
  EXPECT_EQ(dir.Read("TOLVER.CFG"), file);
  config::CloseConfig();

  // Colours that are not 0 are kept, the light bar's foreground included.
  support::TempDir dir2;
  std::vector<uint8_t> other = BusyRecord();
  // The five values go to bytes 889 to 893. Only the first is 0 and becomes 7; 5, 2, 3 and 4 stay,
  // although they differ from the values 0, 13, 14 and 11 expected there above.
  expected::Put(other, 889, {0, 5, 2, 3, 4});
  dir2.Write("TOLVER.CFG", other);
  support::ScriptedBackend b2;
  ASSERT_TRUE(Load(b2).result);
  const uint8_t want[5] = {7, 5, 2, 3, 4};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(config::ConfigRecord[889 + i], want[i]) << 889 + i;
  config::CloseConfig();
}

TEST(LoadConfig, RefusedFilesAreLeftAloneOnAnyOtherKey) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  std::vector<uint8_t> good = BusyRecord();
  // One byte short of the 4000 a record needs, with a correct signature, so the size alone is the
  // reason for the refusal.
  cases.push_back({"3999 bytes", std::vector<uint8_t>(good.begin(), good.end() - 1)});
  cases.push_back({"empty", {}});
  std::vector<uint8_t> v = good;
  v[5] = '5';
  cases.push_back({"TOLV5", v});
  v = good;
  // The signature is compared with regard to case, unlike the file name.
  v[1] = 't';
  cases.push_back({"lower-case t", v});
  v = good;
  // Here the letters are all intact and only the length byte is wrong. 4 would cut the text to
  // "TOLV" and 6 would take in the filler byte behind it, so comparing just the five letters would
  // not be enough.
  v[0] = 4;
  cases.push_back({"length 4", v});
  v = good;
  v[0] = 6;
  cases.push_back({"length 6", v});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempDir dir;
    dir.Write("TOLVER.CFG", c.bytes);
    support::ScriptedBackend b;
    b.Key(27);
    Loaded l = Load(b);
    ASSERT_TRUE(l.returned);
    EXPECT_FALSE(l.result);
    EXPECT_EQ(l.row25, kBadFile);
    EXPECT_EQ(support::AttrAt(80, 25), 7);
    EXPECT_EQ(dir.Read("TOLVER.CFG"), c.bytes);
  }
}

// Space over a refused file keeps every byte of it as TOLVER.BAK first (an
// older backup is replaced), then writes the new record.
TEST(LoadConfig, RefusedFileIsKeptAsTolverBakAndReplacedOnSpace) {
  std::vector<uint8_t> wrongSignature = BusyRecord(4100);  // longer than a record
  wrongSignature[5] = 'X';
  std::vector<uint8_t> tooShort = BusyRecord();
  tooShort.pop_back();
  for (const std::vector<uint8_t>& file : {wrongSignature, tooShort}) {
    SCOPED_TRACE(file.size());
    support::TempDir dir;
    dir.Write("TOLVER.CFG", file);
    dir.Write("tolver.bak", {1, 2, 3});  // an older backup, in another spelling
    support::ScriptedBackend b;
    b.Key(' ');
    Loaded l = Load(b);
    ASSERT_TRUE(l.returned);
    EXPECT_TRUE(l.result);
    EXPECT_EQ(b.bells, 0);
    EXPECT_EQ(l.row25, std::string(80, ' '));
    EXPECT_EQ(dir.Read("TOLVER.CFG"), expected::NewRecord());
    EXPECT_EQ(dir.Read("tolver.bak"), file);
    EXPECT_EQ(NamesIn(dir), (std::set<std::string>{"TOLVER.CFG", "tolver.bak"}));
    config::CloseConfig();
  }
}

// Fails writes whose path ends in TOLVER.BAK and lets the others through, so the fault hits the
// backup alone. The size test must come first: for a path shorter than 10 characters the
// subtraction would wrap around and compare would throw.
bool FailBackupWrites(platform::dos::FaultPoint p, const std::string& path) {
  return p == platform::dos::FaultPoint::Write && path.size() >= 10 &&
         path.compare(path.size() - 10, 10, "TOLVER.BAK") == 0;
}

// When the backup cannot be written nothing is replaced: the bell, the
// reason on row 25, a key, and the load ends as a failure.
TEST(LoadConfig, RefusedFileStaysWhenItsBackupCannotBeWritten) {
  struct Case {
    const char* what;
    bool readOnlyBackup;  // else a failing disk
    std::string message;
  } const cases[] = {
      {"read-only TOLVER.BAK", true, "Cannot write TOLVER.BAK: Permission denied !"},
      {"failing disk", false, "Cannot write TOLVER.BAK: Input/output error !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempDir dir;
    std::vector<uint8_t> file = BusyRecord();
    file[1] = 't';
    dir.Write("TOLVER.CFG", file);
    const std::vector<uint8_t> oldBackup = {9, 9};
    dir.Write("TOLVER.BAK", oldBackup);
    if (c.readOnlyBackup) fs::permissions(dir.path() / "TOLVER.BAK", fs::perms(0444));
    support::ScriptedBackend b;
    support::WaitLog log(b);
    b.Key(' ').Key('x');
    if (!c.readOnlyBackup) platform::dos::SetFaultHook(FailBackupWrites);
    Loaded l = Load(b);
    platform::dos::SetFaultHook(nullptr);
    ASSERT_TRUE(l.returned);
    EXPECT_FALSE(l.result);
    EXPECT_EQ(b.nextKey, 2u) << "a key acknowledges the message";
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log.Row25(2), c.message + std::string(80 - c.message.size(), ' '));
    EXPECT_EQ(log.Bells(2), 1);
    EXPECT_EQ(dir.Read("TOLVER.CFG"), file);
    EXPECT_EQ(dir.Read("TOLVER.BAK"), oldBackup);
    EXPECT_EQ(NamesIn(dir), (std::set<std::string>{"TOLVER.BAK", "TOLVER.CFG"}));
    EXPECT_NE(config::LastFileError().find("cannot write TOLVER.BAK"), std::string::npos)
        << config::LastFileError();
  }
}

// FailOpen and FailRead ignore the path, so while one is set every open, or every read, that asks
// the hook fails.
bool FailOpen(platform::dos::FaultPoint p, const std::string&) {
  return p == platform::dos::FaultPoint::Open;
}
bool FailRead(platform::dos::FaultPoint p, const std::string&) {
  return p == platform::dos::FaultPoint::Read;
}

// A TOLVER.CFG that is there but cannot be opened or read is not "missing":
// its reason on row 25, a key, and nothing is written.
TEST(LoadConfig, FileThatCannotBeReadIsNeverReplaced) {
  struct Case {
    const char* what;
    platform::dos::FaultHook hook;
    bool directory;
    bool unreadable;
    std::string reason;
  } const cases[] = {
      {"a directory", nullptr, true, false, "Is a directory"},
      {"the open fails", FailOpen, false, false, "Input/output error"},
      {"the read fails", FailRead, false, false, "Input/output error"},
      {"no read permission", nullptr, false, true, "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.unreadable && ::geteuid() == 0) continue;  // root reads it all the same
    support::TempDir dir;
    const std::vector<uint8_t> file = BusyRecord();
    if (c.directory) {
      fs::create_directory(dir.path() / "TOLVER.CFG");
    } else {
      dir.Write("TOLVER.CFG", file);
    }
    if (c.unreadable) fs::permissions(dir.path() / "TOLVER.CFG", fs::perms(0200));
    support::ScriptedBackend b;
    support::WaitLog log(b);
    b.Key(' ').Key(' ');
    platform::dos::SetFaultHook(c.hook);
    Loaded l = Load(b);
    platform::dos::SetFaultHook(nullptr);
    ASSERT_TRUE(l.returned);
    EXPECT_FALSE(l.result);
    EXPECT_EQ(b.nextKey, 1u) << "one key, and Space does not create";
    EXPECT_EQ(b.bells, 0);
    const std::string message = "Cannot read TOLVER.CFG: " + c.reason + " !";
    EXPECT_EQ(log.Row25(log.size()), message + std::string(80 - message.size(), ' '));
    EXPECT_EQ(support::AttrAt(1, 25), 7);
    EXPECT_EQ(config::LastFileError(), "cannot read TOLVER.CFG: " + c.reason);
    if (c.unreadable) fs::permissions(dir.path() / "TOLVER.CFG", fs::perms(0644));
    if (c.directory) {
      EXPECT_TRUE(fs::is_directory(dir.path() / "TOLVER.CFG"));
    } else {
      EXPECT_EQ(dir.Read("TOLVER.CFG"), file);
    }
    EXPECT_EQ(NamesIn(dir), std::set<std::string>{"TOLVER.CFG"});
  }
}

// Another program's TOLVER.CFG, written while the offer waited (from the
// hook, just before the new file would take the name).
std::vector<uint8_t> rivalConfig;
// Acts at the moment of the rename, after the load has found no file but before the new one has
// its name. An empty rivalConfig means there is nothing to do; clearing it makes the hook act
// once, and returning false lets the rename itself go ahead without an injected fault.
bool RivalCreatesTheFile(platform::dos::FaultPoint p, const std::string& path) {
  if (p != platform::dos::FaultPoint::Rename || rivalConfig.empty()) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(rivalConfig.data()),
            static_cast<std::streamsize>(rivalConfig.size()));
  rivalConfig.clear();
  return false;
}

// A file that appeared after the offer is not replaced by the new one: the
// bell, "already exists", a key, and it is read as at start.
TEST(LoadConfig, FileCreatedMeanwhileIsReadNotReplaced) {
  support::TempDir dir;
  const std::vector<uint8_t> theirs = BusyRecord();
  rivalConfig = theirs;
  support::ScriptedBackend b;
  support::WaitLog log(b);
  b.Key(' ').Key(27);
  platform::dos::SetFaultHook(RivalCreatesTheFile);
  Loaded l = Load(b);
  platform::dos::SetFaultHook(nullptr);
  ASSERT_TRUE(l.returned);
  EXPECT_TRUE(l.result);
  EXPECT_EQ(b.bells, 1);
  ASSERT_EQ(log.size(), 2);
  const std::string taken = "File TOLVER.CFG already exists !";
  EXPECT_EQ(log.Row25(2), taken + std::string(80 - taken.size(), ' '));
  EXPECT_EQ(l.row25.substr(0, 27), "Reading TOLVER.CFG ... OK! ");
  EXPECT_EQ(Buffer(), theirs);
  EXPECT_EQ(dir.Read("TOLVER.CFG"), theirs);
  EXPECT_EQ(NamesIn(dir), std::set<std::string>{"TOLVER.CFG"});
  config::CloseConfig();
}

// The refused file changed while the offer waited: Space asks before it
// replaces what is there now; y keeps that as TOLVER.BAK and replaces it,
// any other key ends with both files as they are.
TEST(LoadConfig, RefusedFileChangedMeanwhileIsReplacedOnlyOnYes) {
  for (uint8_t answer : {uint8_t{'y'}, uint8_t{'n'}, uint8_t{27}}) {
    SCOPED_TRACE(answer);
    support::TempDir dir;
    std::vector<uint8_t> file = BusyRecord();
    file[5] = 'X';
    dir.Write("TOLVER.CFG", file);
    const std::vector<uint8_t> theirs = BusyRecord();
    support::ScriptedBackend b;
    support::WaitLog log(b, [&](int wait) {
      if (wait == 1) {  // the offer: someone writes a good file meanwhile
        dir.Write("TOLVER.NEW", theirs);
        fs::rename(dir.path() / "TOLVER.NEW", dir.path() / "TOLVER.CFG");
      }
    });
    b.Key(' ').Key(answer);
    Loaded l = Load(b);
    ASSERT_TRUE(l.returned);
    EXPECT_EQ(l.result, answer == 'y');
    EXPECT_EQ(b.bells, 1);
    ASSERT_EQ(log.size(), 2);
    const std::string ask = "TOLVER.CFG was changed since it was read ! Overwrite (y/N)";
    EXPECT_EQ(log.Row25(2), ask + std::string(80 - ask.size(), ' '));
    if (answer == 'y') {
      EXPECT_EQ(dir.Read("TOLVER.CFG"), expected::NewRecord());
      EXPECT_EQ(dir.Read("TOLVER.BAK"), theirs) << "the backup holds what was replaced";
    } else {
      EXPECT_EQ(dir.Read("TOLVER.CFG"), theirs);
      EXPECT_TRUE(config::LastFileError().empty()) << "declined, not failed";
    }
    config::CloseConfig();
  }
}

TEST(LoadConfig, FileNamedInAnotherCaseIsUsed) {
  support::TempDir dir;
  std::vector<uint8_t> file = BusyRecord();
  dir.Write("tolver.cfg", file);
  support::ScriptedBackend b;
  ASSERT_TRUE(Load(b).result);
  ASSERT_TRUE(config::SaveConfig());
  EXPECT_EQ(dir.Read("tolver.cfg"), file);
  EXPECT_EQ(NamesIn(dir), std::set<std::string>{"tolver.cfg"})
      << "the save must replace the existing file, not add a second one";
  config::CloseConfig();
}

TEST(SaveConfig, ReadOnlyFileIsNotReplaced) {
  support::TempDir dir;
  std::vector<uint8_t> file = BusyRecord();
  dir.Write("TOLVER.CFG", file);
  // On POSIX systems a rename over a file needs write permission for the directory, not for the
  // file. This mode alone would not stop a save that works by renaming, so SaveConfig has to
  // respect it by itself.
  fs::permissions(dir.path() / "TOLVER.CFG", fs::perms::owner_read | fs::perms::group_read);
  support::ScriptedBackend b;
  ASSERT_TRUE(Load(b).result);
  // The filler value there is 153, so memory and file now differ, and an unchanged file afterwards
  // proves that nothing was written.
  config::ConfigRecord[846] = 3;  // a change that cannot be saved
  EXPECT_FALSE(config::SaveConfig());
  EXPECT_FALSE(config::LastFileError().empty());
  EXPECT_EQ(dir.Read("TOLVER.CFG"), file);
  config::CloseConfig();
}

bool FailWrites(platform::dos::FaultPoint p, const std::string&) {
  return p == platform::dos::FaultPoint::Write;
}

TEST(LoadConfig, FailedWriteOfTheNewFileEndsTheLoad) {
  support::TempDir dir;
  support::ScriptedBackend b;
  // Space is the only key queued, so after the failed write the load must end without waiting for
  // another. Row 25 is blank then, and the reason is found only in LastFileError.
  b.Key(' ');
  platform::dos::SetFaultHook(FailWrites);
  Loaded l = Load(b);
  platform::dos::SetFaultHook(nullptr);
  ASSERT_TRUE(l.returned);
  EXPECT_FALSE(l.result);
  EXPECT_EQ(l.row25, std::string(80, ' '));
  EXPECT_FALSE(config::LastFileError().empty());
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
