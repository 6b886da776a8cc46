// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/dos_fixture.h"

namespace dostest {
namespace {

using platform::dos::Assign;
using platform::dos::Close;
using platform::dos::FaultPoint;
using platform::dos::File;
using platform::dos::IsOpen;
using platform::dos::ReadBlock;
using platform::dos::ReadRecord;
using platform::dos::Reset;
using platform::dos::SaveWhole;

TEST_F(DosTest, ReadRecordNeedsAWholeRecord) {
  const std::vector<std::pair<std::size_t, bool>> cases = {{0, false},
                                                           {3999, false},
                                                           {4000, true},
                                                           {4001, true}};
  for (const auto& [size, whole] : cases) {
    const std::vector<uint8_t> bytes = Pattern(size, 1);
    MakeFile("TOLVER.CFG", bytes);
    File f;
    Assign(f, "TOLVER.CFG");
    ASSERT_TRUE(Reset(f, 4000)) << size;
    std::vector<uint8_t> buf(4000, 0xEE);
    EXPECT_EQ(ReadRecord(f, buf.data()), whole) << size;
    // What was there is in the buffer either way; the rest is untouched.
    const std::size_t got = std::min<std::size_t>(size, 4000);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + got, buf.begin())) << size;
    EXPECT_TRUE(std::all_of(buf.begin() + got, buf.end(), [](uint8_t b) { return b == 0xEE; }));
    EXPECT_TRUE(Close(f));
  }
}

TEST_F(DosTest, RecordsFollowOneAnother) {
  MakeFile("two.rec", {1, 2, 3, 4, 5});
  File f;
  Assign(f, "TWO.REC");
  ASSERT_TRUE(Reset(f, 2));
  // Reset stores the spelling found on the host, not the capitals given to Assign.
  EXPECT_EQ(f.hostPath, At("two.rec").string());
  uint8_t buf[2];
  ASSERT_TRUE(ReadRecord(f, buf));
  EXPECT_EQ(buf[0], 1);
  ASSERT_TRUE(ReadRecord(f, buf));
  // The second record of two bytes is {3, 4}, so its last byte is 4.
  EXPECT_EQ(buf[1], 4);
  EXPECT_FALSE(ReadRecord(f, buf));  // one byte left
}

TEST_F(DosTest, ReadBlockTakesWhatThereIs) {
  MakeFile("SHORT.LNG", Pattern(10));
  File f;
  Assign(f, "short.lng");
  ASSERT_TRUE(Reset(f, 6000));
  std::vector<uint8_t> buf(6000, 0);
  // Starts at a value that neither read can yield, so a count that was never written would show.
  std::size_t got = 99;
  ASSERT_TRUE(ReadBlock(f, buf.data(), buf.size(), got));
  EXPECT_EQ(got, 10u);
  EXPECT_EQ(buf[9], 63);
  // At the end of the file ReadBlock still succeeds and reports 0 bytes, whereas ReadRecord
  // returns false for anything less than a full record.
  EXPECT_TRUE(ReadBlock(f, buf.data(), buf.size(), got));
  EXPECT_EQ(got, 0u);
}

TEST_F(DosTest, ResetOpensOnlyExistingPlainFiles) {
  MakeDir("TOLVER.CFG.D");
  MakeDir("ADIR");
  // A blocking open of a FIFO for reading waits for a writer, so Reset has to refuse it without
  // waiting or the test would hang here.
  ASSERT_EQ(::mkfifo(At("PIPE.CFG").c_str(), 0644), 0);
  for (const char* name : {"", "MISSING.CFG", "ADIR", "ADIR\\", "PIPE.CFG", "E:\\X.CFG"}) {
    File f;
    Assign(f, name);
    EXPECT_FALSE(Reset(f, 4000)) << name;
    EXPECT_FALSE(IsOpen(f)) << name;
  }
}

TEST_F(DosTest, ReadOnlyFileOpensForReading) {
  MakeFile("RO.CFG", {9, 8, 7});
  ::chmod(At("RO.CFG").c_str(), 0444);
  File f;
  Assign(f, "RO.CFG");
  ASSERT_TRUE(Reset(f, 3));
  // Root may write whatever the permission bits say, so the flag proves nothing when the tests run
  // as root.
  if (::geteuid() != 0) {
    EXPECT_FALSE(f.writable);
  }
  uint8_t buf[3];
  ASSERT_TRUE(ReadRecord(f, buf));
  EXPECT_EQ(buf[2], 7);
}

// Close returns false in each state that is not open: never bound, bound but not yet Reset, and
// already closed.
TEST_F(DosTest, CloseNeedsAnOpenFile) {
  MakeFile("A.TXT");
  File f;
  EXPECT_FALSE(Close(f));
  Assign(f, "A.TXT");
  EXPECT_FALSE(Close(f));
  ASSERT_TRUE(Reset(f, 1));
  EXPECT_TRUE(Close(f));
  EXPECT_FALSE(IsOpen(f));
  EXPECT_FALSE(Close(f));
  EXPECT_EQ(f.name, "A.TXT");  // still bound
}

TEST_F(DosTest, SaveWholeCreatesUnderTheGivenName) {
  // A fixed umask makes the mode checked below independent of the caller's: a file requested with
  // 0666 comes out as 0666 & ~022 = 0644.
  const mode_t old = ::umask(022);
  File f;
  Assign(f, "TOLVER07.LNG");
  const std::vector<uint8_t> bytes = Pattern(6000, 3);
  // No Reset comes first: saving through a handle that is only bound creates the file and leaves
  // the handle open.
  ASSERT_TRUE(SaveWhole(f, bytes.data(), bytes.size()));
  ::umask(old);
  EXPECT_TRUE(IsOpen(f));
  EXPECT_EQ(Listing(), (std::set<std::string>{"TOLVER07.LNG"}));
  EXPECT_EQ(ReadHost("TOLVER07.LNG"), bytes);
  EXPECT_EQ(ModeOf(At("TOLVER07.LNG")), 0644u);
  EXPECT_TRUE(Close(f));
}

TEST_F(DosTest, SaveWholeReplacesTheRealSpellingAndKeepsItsMode) {
  // A save that wrote over the old bytes without cutting the file would leave the last 100 of the
  // 4100 behind.
  MakeFile("tolver.cfg", Pattern(4100, 1));  // longer than the new content
  ::chmod(At("tolver.cfg").c_str(), 0640);
  File f;
  Assign(f, "TOLVER.CFG");
  ASSERT_TRUE(Reset(f, 4000));
  const std::vector<uint8_t> bytes = Pattern(4000, 2);
  ASSERT_TRUE(SaveWhole(f, bytes.data(), bytes.size()));
  EXPECT_EQ(Listing(), (std::set<std::string>{"tolver.cfg"}));
  EXPECT_EQ(ReadHost("tolver.cfg"), bytes);
  // The mode has to be carried over from the old file, since the save works by creating a file and
  // renaming it.
  EXPECT_EQ(ModeOf(At("tolver.cfg")), 0640u);
  // Saved twice in a row: the file holds the last content, nothing more.
  const std::vector<uint8_t> again = Pattern(4000, 5);
  ASSERT_TRUE(SaveWhole(f, again.data(), again.size()));
  EXPECT_EQ(ReadHost("tolver.cfg"), again);
  EXPECT_EQ(Listing(), (std::set<std::string>{"tolver.cfg"}));
  EXPECT_TRUE(Close(f));
}

TEST_F(DosTest, SaveWholeWritesThroughASymbolicLink) {
  MakeDir("real");
  MakeFile("real/DATA.CFG", {1});
  fs::create_symlink(At("real/DATA.CFG"), At("LINK.CFG"));
  File f;
  Assign(f, "LINK.CFG");
  ASSERT_TRUE(Reset(f, 1));
  const std::vector<uint8_t> bytes = {4, 5, 6};
  ASSERT_TRUE(SaveWhole(f, bytes.data(), bytes.size()));
  // Renaming onto the link's own name would turn the link into a plain file, so the save has to
  // work on the file the link leads to. The listing of "real" then shows that nothing was left
  // beside that file.
  EXPECT_TRUE(fs::is_symlink(At("LINK.CFG")));
  EXPECT_EQ(ReadHost("real/DATA.CFG"), bytes);
  EXPECT_EQ(Listing("real"), (std::set<std::string>{"DATA.CFG"}));
}

// FailAt reads this at each call, so a test can move the fault to another step without installing
// the hook again.
FaultPoint faultAt;
// Counts each call of the hook, including those for steps that are let through.
int faultCalls;
// Returning true makes the step fail; false lets it go on.
bool FailAt(FaultPoint point, const std::string&) {
  ++faultCalls;
  return point == faultAt;
}

// Every way a save can fail: the old file is intact byte for byte, nothing
// else appears in the directory, and the handle is as it was.
TEST_F(DosTest, FailedSaveKeepsTheOldFile) {
  const std::vector<uint8_t> old = Pattern(4000, 9);
  const std::vector<uint8_t> bytes = Pattern(4000, 4);
  struct Case {
    const char* what;
    FaultPoint point;  // Open stands for "no injected fault" here
    // How many bytes may be written before writing fails; kNoWriteLimit leaves writing alone.
    std::size_t limit;
  };
  const std::vector<Case> cases = {
      {"create", FaultPoint::Create, platform::dos::kNoWriteLimit},
      {"write", FaultPoint::Write, platform::dos::kNoWriteLimit},
      {"flush", FaultPoint::Flush, platform::dos::kNoWriteLimit},
      {"rename", FaultPoint::Rename, platform::dos::kNoWriteLimit},
      {"disk full after 100 bytes", FaultPoint::Open, 100},
      {"disk full at once", FaultPoint::Open, 0},
  };
  for (const Case& c : cases) {
    MakeFile("TOLVER.CFG", old);
    File f;
    Assign(f, "TOLVER.CFG");
    ASSERT_TRUE(Reset(f, 4000));
    faultAt = c.point;
    faultCalls = 0;
    // Installed only after Reset, because in the two "disk full" cases faultAt is Open and Reset
    // itself would fail.
    platform::dos::SetFaultHook(FailAt);
    platform::dos::SetWriteLimit(c.limit);
    EXPECT_FALSE(SaveWhole(f, bytes.data(), bytes.size())) << c.what;
    platform::dos::SetFaultHook(nullptr);
    platform::dos::SetWriteLimit(platform::dos::kNoWriteLimit);
    // Shows that the save got as far as asking the hook, and was not turned away before its first
    // step.
    EXPECT_GT(faultCalls, 0) << c.what;
    EXPECT_FALSE(platform::dos::LastErrorText().empty()) << c.what;
    EXPECT_EQ(ReadHost("TOLVER.CFG"), old) << c.what;
    EXPECT_EQ(Listing(), (std::set<std::string>{"TOLVER.CFG"})) << c.what;
    // The handle still reads the old content.
    ASSERT_TRUE(IsOpen(f)) << c.what;
    // Nothing was read before the failed save, so this read must deliver the old file from its
    // first byte.
    std::vector<uint8_t> buf(4000);
    EXPECT_TRUE(ReadRecord(f, buf.data())) << c.what;
    EXPECT_EQ(buf, old) << c.what;
    EXPECT_TRUE(Close(f));

    // With no file before, none is left after.
    fs::remove(At("TOLVER.CFG"));
    platform::dos::SetFaultHook(FailAt);
    platform::dos::SetWriteLimit(c.limit);
    // A new handle that has never been Reset, so the save takes the path that creates a file.
    File n;
    Assign(n, "TOLVER.CFG");
    EXPECT_FALSE(SaveWhole(n, bytes.data(), bytes.size())) << c.what;
    // faultAt keeps its value into the next round: a hook left in place after the fifth case would
    // make the Reset of the sixth fail on Open.
    platform::dos::SetFaultHook(nullptr);
    platform::dos::SetWriteLimit(platform::dos::kNoWriteLimit);
    EXPECT_FALSE(IsOpen(n));
    EXPECT_EQ(Listing(), (std::set<std::string>{})) << c.what;
  }
}

// A rename needs write permission on the directory, not on the file it replaces, so the save has
// to look at the target's own permission. There is no exception for root here: the refusal is
// expected for every user.
TEST_F(DosTest, ReadOnlyTargetIsRefused) {
  const std::vector<uint8_t> old = {1, 2, 3};
  MakeFile("TOLVER.CFG", old);
  ::chmod(At("TOLVER.CFG").c_str(), 0444);
  File f;
  Assign(f, "TOLVER.CFG");
  ASSERT_TRUE(Reset(f, 1));
  const uint8_t bytes[] = {7, 7};
  EXPECT_FALSE(SaveWhole(f, bytes, sizeof bytes));
  EXPECT_EQ(platform::dos::LastErrorText(), "Permission denied");
  EXPECT_EQ(ReadHost("TOLVER.CFG"), old);
  EXPECT_EQ(ModeOf(At("TOLVER.CFG")), 0444u);
  EXPECT_EQ(Listing(), (std::set<std::string>{"TOLVER.CFG"}));
}

TEST_F(DosTest, TargetThatCannotBeAFileIsRefused) {
  MakeDir("TOLVER.CFG");
  File f;
  const uint8_t bytes[] = {1};
  for (const char* name : {"TOLVER.CFG", "", "NODIR\\X.CFG", "E:\\X.CFG"}) {
    Assign(f, name);
    EXPECT_FALSE(SaveWhole(f, bytes, sizeof bytes)) << name;
  }
  EXPECT_TRUE(fs::is_directory(At("TOLVER.CFG")));
  EXPECT_EQ(Listing(), (std::set<std::string>{"TOLVER.CFG"}));
}

TEST_F(DosTest, UnwritableDirectoryFailsTheSave) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  MakeDir("door");
  const std::vector<uint8_t> old = {1, 2, 3};
  MakeFile("door/TOLVER.CFG", old);
  ::chmod(At("door").c_str(), 0555);
  File f;
  Assign(f, "DOOR\\TOLVER.CFG");
  const uint8_t bytes[] = {7, 7};
  EXPECT_FALSE(SaveWhole(f, bytes, sizeof bytes));
  ::chmod(At("door").c_str(), 0755);
  EXPECT_EQ(ReadHost("door/TOLVER.CFG"), old);
  EXPECT_EQ(Listing("door"), (std::set<std::string>{"TOLVER.CFG"}));
}

TEST_F(DosTest, InjectedFaultsOnOpenReadAndClose) {
  MakeFile("A.TXT", {1, 2});
  File f;
  Assign(f, "A.TXT");
  faultAt = FaultPoint::Open;
  platform::dos::SetFaultHook(FailAt);
  // A failed Reset leaves the name bound, so the next one needs no new Assign.
  EXPECT_FALSE(Reset(f, 2));
  faultAt = FaultPoint::Read;
  ASSERT_TRUE(Reset(f, 2));
  uint8_t buf[2];
  EXPECT_FALSE(ReadRecord(f, buf));
  faultAt = FaultPoint::Close;
  EXPECT_FALSE(Close(f));
  EXPECT_FALSE(IsOpen(f));  // the handle is released all the same
}

}  // namespace

namespace second_writer {
namespace {

using platform::dos::ErrorKind;
using platform::dos::SaveMode;

// Another program's write, made from inside the save: at the given step the
// hook puts `bytes` under `name` (through a rename, as an editor saves, or in
// place), once.
struct Rival {
  FaultPoint at = FaultPoint::Rename;
  std::string path;
  std::vector<uint8_t> bytes;
  bool inPlace = false;
  bool keepTime = false;  // give the file its old modification time back
  // Set on the first write, so later steps and saves pass undisturbed; the tests also read it to
  // be sure the write took place.
  bool done = false;
};
Rival rival;

// Returns false on every path: the save is never told of a fault and has to notice the other write
// by itself.
bool RivalWrites(FaultPoint point, const std::string&) {
  if (rival.done || point != rival.at) return false;
  rival.done = true;
  struct stat old {};
  // False when the file does not exist yet, as in the creating test; then there is no old time to
  // give back.
  const bool had = ::stat(rival.path.c_str(), &old) == 0;
  const std::string target = rival.inPlace ? rival.path : rival.path + ".new";
  {
    // The inner block closes the stream before the rename and the time stamp. A later flush would
    // set the modification time anew.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(rival.bytes.data()),
              static_cast<std::streamsize>(rival.bytes.size()));
  }
  if (!rival.inPlace) ::rename(target.c_str(), rival.path.c_str());
  if (had && rival.keepTime) {
    const struct timespec times[2] = {old.st_atim, old.st_mtim};
    ::utimensat(AT_FDCWD, rival.path.c_str(), times, 0);
  }
  return false;
}

}  // namespace
}  // namespace second_writer

// A save through a handle replaces only the file as the handle read it (or
// last wrote it): whatever way someone else changed it meanwhile, the save
// fails as "changed", leaves their file as it is and the handle as it was;
// an overwrite then replaces it.
TEST_F(DosTest, SaveReplacesOnlyTheFileAsItWasRead) {
  using namespace second_writer;
  const std::vector<uint8_t> old = Pattern(4000, 1);
  const std::vector<uint8_t> mine = Pattern(4000, 2);
  std::vector<uint8_t> sameSizeAndTime = old;
  // Flips one bit of one byte, so the content surely differs while the size stays 4000.
  sameSizeAndTime[1234] ^= 0x40;
  struct Case {
    const char* what;
    bool inPlace;
    bool keepTime;
    std::vector<uint8_t> theirs;
  };
  // The first case gives the name to another file of the same size, the second keeps the file but
  // changes its size. The third keeps file, size and modification time, so comparing these alone
  // would not reveal it.
  const Case cases[] = {
      {"replaced through a rename", false, false, Pattern(4000, 3)},
      {"rewritten in place, longer", true, false, Pattern(4100, 3)},
      {"one byte changed, size and time kept", true, true, sameSizeAndTime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeFile("TOLVER.CFG", old);
    File f;
    Assign(f, "TOLVER.CFG");
    ASSERT_TRUE(Reset(f, 4000));
    // The write comes in the middle of the save, so a comparison made only on entry would miss it.
    // Assigning a fresh Rival also sets done back to false.
    rival = Rival{FaultPoint::Flush, At("TOLVER.CFG").string(), c.theirs, c.inPlace, c.keepTime};
    platform::dos::SetFaultHook(RivalWrites);
    EXPECT_FALSE(SaveWhole(f, mine.data(), mine.size()));
    platform::dos::SetFaultHook(nullptr);
    ASSERT_TRUE(rival.done);
    EXPECT_EQ(platform::dos::LastErrorKind(), ErrorKind::kChanged);
    EXPECT_EQ(ReadHost("TOLVER.CFG"), c.theirs);
    EXPECT_EQ(Listing(), (std::set<std::string>{"TOLVER.CFG"})) << "no temporary file left";
    ASSERT_TRUE(IsOpen(f));
    // The hook is gone by now. A refused save must not take the other program's file as the one
    // the handle knows, or this second attempt would replace it.
    EXPECT_FALSE(SaveWhole(f, mine.data(), mine.size())) << "asked again, still changed";
    ASSERT_TRUE(SaveWhole(f, mine.data(), mine.size(), SaveMode::kOverwrite));
    EXPECT_EQ(ReadHost("TOLVER.CFG"), mine);
    // The handle now knows the file it wrote: the next save needs no force.
    EXPECT_TRUE(SaveWhole(f, old.data(), old.size()));
    EXPECT_EQ(ReadHost("TOLVER.CFG"), old);
    EXPECT_TRUE(Close(f));
  }

  // Unchanged: saved as before; removed meanwhile: created anew.
  MakeFile("TOLVER.CFG", old);
  File f;
  Assign(f, "TOLVER.CFG");
  ASSERT_TRUE(Reset(f, 4000));
  ASSERT_TRUE(SaveWhole(f, mine.data(), mine.size()));
  fs::remove(At("TOLVER.CFG"));
  ASSERT_TRUE(SaveWhole(f, old.data(), old.size()));
  EXPECT_EQ(ReadHost("TOLVER.CFG"), old);
  EXPECT_TRUE(Close(f));
}

// A handle tells the file it read or wrote by every byte, at any length and
// whatever pieces the file is read in: one byte changed anywhere, size and
// time kept, makes the save fail as "changed"; after the overwrite the
// handle knows what it wrote, and the next save goes through.
TEST_F(DosTest, OneChangedByteAnywhereIsSeen) {
  for (const std::size_t size : {1, 7, 4000, 8192, 8195, 20001}) {
    for (const std::size_t at : {std::size_t{0}, size / 2, size - 1}) {
      SCOPED_TRACE("size " + std::to_string(size) + ", byte " + std::to_string(at));
      const std::vector<uint8_t> old = Pattern(size, 1);
      const std::vector<uint8_t> mine = Pattern(size, 2);
      MakeFile("TOLVER.CFG", old);
      File f;
      Assign(f, "TOLVER.CFG");
      ASSERT_TRUE(Reset(f, 4000));
      struct stat before;
      ASSERT_EQ(::stat(At("TOLVER.CFG").c_str(), &before), 0);
      std::vector<uint8_t> theirs = old;
      theirs[at] ^= 0x40;
      MakeFile("TOLVER.CFG", theirs);
      const struct timespec times[2] = {before.st_atim, before.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, At("TOLVER.CFG").c_str(), times, 0), 0);
      EXPECT_FALSE(SaveWhole(f, mine.data(), mine.size()));
      EXPECT_EQ(platform::dos::LastErrorKind(), platform::dos::ErrorKind::kChanged);
      EXPECT_EQ(ReadHost("TOLVER.CFG"), theirs);
      ASSERT_TRUE(SaveWhole(f, mine.data(), mine.size(), platform::dos::SaveMode::kOverwrite));
      EXPECT_TRUE(SaveWhole(f, old.data(), old.size()));
      EXPECT_EQ(ReadHost("TOLVER.CFG"), old);
      EXPECT_TRUE(Close(f));
    }
  }
}

// Creating never replaces: not a file that is there, in any spelling, and
// not one that appears while the new one is written.
TEST_F(DosTest, CreatingNeverReplacesAFile) {
  using namespace second_writer;
  const std::vector<uint8_t> mine = Pattern(6000, 2);
  const std::vector<uint8_t> theirs = Pattern(6000, 7);
  MakeFile("tolver05.lng", theirs);
  for (SaveMode mode : {SaveMode::kCreate, SaveMode::kAsRead}) {
    File f;
    Assign(f, "TOLVER05.LNG");  // a handle that read nothing may only create
    EXPECT_FALSE(SaveWhole(f, mine.data(), mine.size(), mode));
    EXPECT_EQ(platform::dos::LastErrorKind(), ErrorKind::kNameTaken);
    EXPECT_EQ(ReadHost("tolver05.lng"), theirs);
  }
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "appears in place" : "appears through a rename");
    // At the rename step any earlier look for an existing file is already past. A plain rename
    // would silently replace the newcomer, so the last step itself must refuse a name that is
    // taken.
    rival = Rival{FaultPoint::Rename, At("TOLVER06.LNG").string(), theirs, inPlace};
    platform::dos::SetFaultHook(RivalWrites);
    File f;
    Assign(f, "TOLVER06.LNG");
    EXPECT_FALSE(SaveWhole(f, mine.data(), mine.size(), SaveMode::kCreate));
    platform::dos::SetFaultHook(nullptr);
    ASSERT_TRUE(rival.done);
    EXPECT_EQ(platform::dos::LastErrorKind(), ErrorKind::kNameTaken);
    EXPECT_EQ(platform::dos::LastErrorText(), "File exists");
    EXPECT_FALSE(IsOpen(f));
    EXPECT_EQ(ReadHost("TOLVER06.LNG"), theirs);
    EXPECT_EQ(Listing(), (std::set<std::string>{"tolver05.lng", "TOLVER06.LNG"}));
    // The second round needs the name to be free again when its save begins.
    fs::remove(At("TOLVER06.LNG"));
  }
}

// Missing is told apart from every other reason a file cannot be opened.
TEST_F(DosTest, OpenFailuresTellAMissingFileFromAnUnreadableOne) {
  File f;
  Assign(f, "TOLVER.CFG");
  EXPECT_FALSE(Reset(f, 4000));
  EXPECT_TRUE(platform::dos::LastErrorWasMissing());
  MakeDir("TOLVER.CFG");
  EXPECT_FALSE(Reset(f, 4000));
  // The answer describes the latest failure only: the same handle got true just before, when the
  // name did not exist.
  EXPECT_FALSE(platform::dos::LastErrorWasMissing());
  EXPECT_EQ(platform::dos::LastErrorText(), "Is a directory");
  fs::remove(At("TOLVER.CFG"));
  MakeFile("TOLVER.CFG", {1});
  faultAt = FaultPoint::Open;
  platform::dos::SetFaultHook(FailAt);
  // The file is there and only the injected fault stops the open, so this must not count as
  // missing.
  EXPECT_FALSE(Reset(f, 4000));
  platform::dos::SetFaultHook(nullptr);
  EXPECT_FALSE(platform::dos::LastErrorWasMissing());
  if (::geteuid() != 0) {
    ::chmod(At("TOLVER.CFG").c_str(), 0200);
    // Mode 0200 lets the owner write but not read, so being able to open the file for writing is
    // not enough for Reset.
    EXPECT_FALSE(Reset(f, 4000));
    EXPECT_EQ(platform::dos::LastErrorText(), "Permission denied");
    EXPECT_FALSE(platform::dos::LastErrorWasMissing());
  }
}

}  // namespace dostest
