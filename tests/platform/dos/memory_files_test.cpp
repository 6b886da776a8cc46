// SPDX-License-Identifier: GPL-3.0-or-later
// The DOS file services on the file system in memory that the fuzz targets
// put under them: it must answer as the host does wherever the services
// depend on it, or the fuzz targets would check a different program.
#include <string>
#include <vector>

#include "support/dos_fixture.h"
#include "support/memory_files.h"

namespace dostest {
namespace {

using platform::dos::ErrorKind;
using platform::dos::FaultPoint;
using platform::dos::File;
using Bytes = std::vector<uint8_t>;

class MemoryDos : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    platform::dos::Seams seams;
    seams.files = &mem_;
    platform::dos::InstallSeams(seams);
  }
  // The names in the working directory, dot names included.
  std::set<std::string> Names() const { return support::NamesIn(mem_.Snapshot()); }
  std::vector<std::string> Found(const std::string& pattern, uint8_t mask) {
    std::vector<std::string> names;
    platform::dos::SearchRec rec;
    for (bool ok = platform::dos::FindFirst(pattern, mask, rec); ok;
         ok = platform::dos::FindNext(rec)) {
      names.push_back(rec.name);
    }
    return names;
  }

  support::MemoryFiles mem_;
};

TEST_F(MemoryDos, SavesReplaceTheFileAsReadAndLeaveNothingElse) {
  File f;
  platform::dos::Assign(f, "tolver01.lng");
  ASSERT_TRUE(platform::dos::SaveWhole(f, Pattern(6000, 1).data(), 6000));
  EXPECT_EQ(Names(), (std::set<std::string>{"tolver01.lng"})) << "created as the name is given";
  ASSERT_TRUE(platform::dos::Close(f));

  platform::dos::Assign(f, "TOLVER01.LNG");
  ASSERT_TRUE(platform::dos::Reset(f, 6000));
  std::vector<uint8_t> read;
  ASSERT_TRUE(platform::dos::ReadWhole(f, read));
  EXPECT_EQ(read, Pattern(6000, 1));
  ASSERT_TRUE(platform::dos::SaveWhole(f, Pattern(6000, 2).data(), 6000));
  EXPECT_EQ(mem_.Read("tolver01.lng"), Pattern(6000, 2)) << "the real spelling is replaced";
  EXPECT_EQ(Names(), (std::set<std::string>{"tolver01.lng"}));
  ASSERT_TRUE(platform::dos::Close(f));
  EXPECT_EQ(mem_.OpenFiles(), 0u);

  // Another writer between the read and the save: refused, its file kept.
  ASSERT_TRUE(platform::dos::Reset(f, 6000));
  mem_.WriteFile("tolver01.lng", Pattern(6000, 3));
  EXPECT_FALSE(platform::dos::SaveWhole(f, Pattern(6000, 4).data(), 6000));
  EXPECT_EQ(platform::dos::LastErrorKind(), ErrorKind::kChanged);
  EXPECT_EQ(mem_.Read("tolver01.lng"), Pattern(6000, 3));
  platform::dos::Close(f);

  // A creation never takes a name that is there.
  File g;
  platform::dos::Assign(g, "TOLVER01.LNG");
  EXPECT_FALSE(
      platform::dos::SaveWhole(g, Pattern(10).data(), 10, platform::dos::SaveMode::kCreate));
  EXPECT_EQ(platform::dos::LastErrorKind(), ErrorKind::kNameTaken);
  EXPECT_EQ(mem_.OpenFiles(), 0u);
}

TEST_F(MemoryDos, AFaultAtAnyStepOfASaveKeepsTheOldFile) {
  static FaultPoint failing;
  for (FaultPoint p :
       {FaultPoint::Create, FaultPoint::Write, FaultPoint::Flush, FaultPoint::Rename}) {
    mem_.WriteFile("TOLVER.CFG", Pattern(4000, 5));
    File f;
    platform::dos::Assign(f, "TOLVER.CFG");
    ASSERT_TRUE(platform::dos::Reset(f, 4000));
    failing = p;
    platform::dos::SetFaultHook([](FaultPoint at, const std::string&) { return at == failing; });
    EXPECT_FALSE(platform::dos::SaveWhole(f, Pattern(4000, 6).data(), 4000)) << int(p);
    EXPECT_EQ(platform::dos::LastErrorText(), "Input/output error");
    platform::dos::SetFaultHook(nullptr);
    EXPECT_EQ(mem_.Read("TOLVER.CFG"), Pattern(4000, 5)) << int(p);
    EXPECT_EQ(Names(), (std::set<std::string>{"TOLVER.CFG"})) << "no temporary file, " << int(p);
    platform::dos::Close(f);
    EXPECT_EQ(mem_.OpenFiles(), 0u);
  }
  // A disk that fills up part of the way.
  File f;
  platform::dos::Assign(f, "TOLVER.CFG");
  ASSERT_TRUE(platform::dos::Reset(f, 4000));
  platform::dos::SetWriteLimit(1000);
  EXPECT_FALSE(platform::dos::SaveWhole(f, Pattern(4000, 6).data(), 4000));
  EXPECT_EQ(platform::dos::LastErrorText(), "No space left on device");
  EXPECT_EQ(mem_.Read("TOLVER.CFG"), Pattern(4000, 5));
  platform::dos::Close(f);
}

TEST_F(MemoryDos, FindAndOpenSeeWhatTheHostWouldShow) {
  mem_.WriteFile("tolver02.lng", Pattern(6));
  mem_.WriteFile("TOLVER01.LNG", Pattern(6));
  mem_.WriteFile(".TOLVER03.LNG", Pattern(6));        // a dot name: hidden
  mem_.WriteFile("TOLVER_LONGNAME.LNG", Pattern(6));  // not 8.3
  mem_.MakeFifo("TOLVER04.LNG");
  mem_.MakeDirectory("TOLVER05.LNG");
  mem_.MakeLink("TOLVER06.LNG", "TOLVER01.LNG");
  mem_.MakeLink("TOLVER07.LNG", "TOLVER99.LNG");  // to nothing
  mem_.WriteFile("TOLVER08.LNG", Pattern(6), 0444);

  EXPECT_EQ(Found("TOLVER??.LNG", platform::dos::kArchive),
            (std::vector<std::string>{"TOLVER01.LNG", "tolver02.lng", "TOLVER06.LNG",
                                      "TOLVER08.LNG"}));
  EXPECT_EQ(Found("TOLVER??.LNG", platform::dos::kDirectory | platform::dos::kHidden),
            (std::vector<std::string>{"TOLVER01.LNG", "tolver02.lng", "TOLVER05.LNG",
                                      "TOLVER06.LNG", "TOLVER08.LNG"}));
  platform::dos::SearchRec rec;
  ASSERT_TRUE(platform::dos::FindFirst("TOLVER08.LNG", platform::dos::kArchive, rec));
  EXPECT_EQ(rec.attr, platform::dos::kReadOnly);
  EXPECT_EQ(rec.size, 6u);

  struct Case {
    const char* name;
    bool opens;
    bool writable;
  };
  const Case cases[] = {
      {"TOLVER01.LNG", true, true}, {"TOLVER04.LNG", false, false}, {"TOLVER05.LNG", false, false},
      {"TOLVER06.LNG", true, true}, {"TOLVER07.LNG", false, false}, {"TOLVER08.LNG", true, false},
  };
  for (const Case& c : cases) {
    File f;
    platform::dos::Assign(f, c.name);
    EXPECT_EQ(platform::dos::Reset(f, 6), c.opens) << c.name;
    EXPECT_EQ(f.writable, c.writable) << c.name;
    if (c.opens) {
      EXPECT_TRUE(platform::dos::Close(f));
    }
  }
  EXPECT_EQ(mem_.OpenFiles(), 0u);
  // Saving through the link replaces the file it points to.
  File f;
  platform::dos::Assign(f, "TOLVER06.LNG");
  ASSERT_TRUE(platform::dos::Reset(f, 6));
  ASSERT_TRUE(platform::dos::SaveWhole(f, Pattern(6, 9).data(), 6));
  platform::dos::Close(f);
  EXPECT_EQ(mem_.Read("TOLVER01.LNG"), Pattern(6, 9));
  EXPECT_EQ(mem_.Snapshot().at("TOLVER06.LNG").kind, 'l');
}

// Holds stands for a comparison of snapshots: it must see every change that
// a snapshot of the working directory shows, and nothing else.
TEST(MemoryFiles, HoldsASnapshotExactlyWhenTheSnapshotIsTheSame) {
  using Change = void (*)(support::MemoryFiles&);
  struct Case {
    const char* what;
    Change change;
    bool seen;
  };
  const Case cases[] = {
      // clang-format off
      {"nothing", [](support::MemoryFiles&) {}, false},
      {"the same bytes again", [](support::MemoryFiles& m) { m.WriteFile("F", {1, 2, 3}); }, false},
      {"a byte", [](support::MemoryFiles& m) { m.WriteFile("F", {1, 2, 4}); }, true},
      {"a byte more", [](support::MemoryFiles& m) { m.WriteFile("F", {1, 2, 3, 0}); }, true},
      {"an empty file", [](support::MemoryFiles& m) { m.WriteFile("E", {}); }, true},
      {"a file for the fifo", [](support::MemoryFiles& m) { m.WriteFile("P", {}); }, true},
      {"a directory for a file", [](support::MemoryFiles& m) { m.MakeDirectory("F"); }, true},
      {"a link's target", [](support::MemoryFiles& m) { m.MakeLink("L", "G"); }, true},
      {"a removed file", [](support::MemoryFiles& m) { m.Unlink("/door/F"); }, true},
      {"a new last name", [](support::MemoryFiles& m) { m.WriteFile("Z", {}); }, true},
      {"a new first name", [](support::MemoryFiles& m) { m.MakeFifo("A"); }, true},
      {"a file in a subdirectory", [](support::MemoryFiles& m) { m.WriteFile("D/X", {}); }, false},
      {"a file beside the directory",
       [](support::MemoryFiles& m) { m.WriteFile("/doorway", {}); }, false},
      // clang-format on
  };
  for (const Case& c : cases) {
    support::MemoryFiles m;
    m.WriteFile("F", {1, 2, 3});
    m.MakeDirectory("D");
    m.MakeFifo("P");
    m.MakeLink("L", "F");
    const support::DirSnapshot start = m.Snapshot();
    c.change(m);
    EXPECT_EQ(m.Snapshot() != start, c.seen) << c.what;
    EXPECT_EQ(m.Holds(start), !c.seen) << c.what;
  }
}

}  // namespace
}  // namespace dostest
