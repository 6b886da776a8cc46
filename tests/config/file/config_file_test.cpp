#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/record/expected_record.h"
#include "platform/dos.h"
#include "support/scripted.h"

namespace {

namespace fs = std::filesystem;

const std::string kNoFile = "No TOLVER.CFG found ! PRESS <SPACE> TO CREATE A NEW ONE !";
const std::string kBadFile =
    "Incorrect config file-format or read error ! PRESS <SPACE> TO CREATE A NEW ONE !";

std::vector<uint8_t> Buffer() {
  return std::vector<uint8_t>(config::ConfigRecord.begin(), config::ConfigRecord.end());
}

// A valid record whose every byte after the signature holds data, none of
// them 0, so that a byte lost or moved anywhere shows.
std::vector<uint8_t> BusyRecord(std::size_t size = 4000) {
  std::vector<uint8_t> r(size);
  for (std::size_t i = 0; i < size; ++i) r[i] = static_cast<uint8_t>((i * 7 + 3) % 251 + 1);
  expected::PutText(r, 0, "TOLV4");
  return r;
}

struct Loaded {
  bool returned = false;  // LoadConfig came back by itself
  bool result = false;
  std::string row25;
};

Loaded Load(support::ScriptedBackend& b) {
  Loaded l;
  l.returned = support::Run(b, [&] { l.result = config::LoadConfig(); });
  l.row25 = support::RowBytes(25);
  return l;
}

TEST(LoadConfig, MissingFileAndSpaceWritesANewRecord) {
  support::TempDir dir;
  support::ScriptedBackend b;
  std::string shownBeforeKey;
  b.onPresent = [&] { shownBeforeKey = support::RowBytes(25); };
  b.Key(' ');
  Loaded l = Load(b);
  ASSERT_TRUE(l.returned);
  EXPECT_TRUE(l.result);
  EXPECT_EQ(shownBeforeKey, kNoFile + std::string(80 - kNoFile.size(), ' '));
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
  } cases[] = {{"Esc", false, 27}, {"Enter", false, 13}, {"y", false, 'y'},
               {"Down", true, 80}, {"Alt-X", true, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempDir dir;
    support::ScriptedBackend b;
    if (c.extended) b.Ext(c.code); else b.Key(c.code);
    Loaded l = Load(b);
    ASSERT_TRUE(l.returned);
    EXPECT_FALSE(l.result);
    EXPECT_EQ(l.row25.substr(0, kNoFile.size()), kNoFile);
    EXPECT_FALSE(dir.Exists("TOLVER.CFG"));
    EXPECT_TRUE(fs::is_empty(dir.path())) << "no temporary file may be left";
    EXPECT_TRUE(config::LastFileError().empty());
  }
}

TEST(LoadConfig, ValidFileLoadsAsItIsAndSavesBackByteForByte) {
  support::TempDir dir;
  std::vector<uint8_t> file = BusyRecord();
  dir.Write("TOLVER.CFG", file);
  support::ScriptedBackend b;
  Loaded l = Load(b);
  ASSERT_TRUE(l.returned);
  ASSERT_TRUE(l.result);
  EXPECT_EQ(l.row25.substr(0, 27), "Reading TOLVER.CFG ... OK! ");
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
  for (const Case& c : cases) file[c.offset] = c.inFile;
  dir.Write("TOLVER.CFG", file);
  support::ScriptedBackend b;
  ASSERT_TRUE(Load(b).result);
  for (const Case& c : cases) EXPECT_EQ(config::ConfigRecord[c.offset], c.loaded) << c.offset;
  EXPECT_EQ(dir.Read("TOLVER.CFG"), file);
  config::CloseConfig();

  // Colours that are not 0 are kept, the light bar's foreground included.
  support::TempDir dir2;
  std::vector<uint8_t> other = BusyRecord();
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
  cases.push_back({"3999 bytes", std::vector<uint8_t>(good.begin(), good.end() - 1)});
  cases.push_back({"empty", {}});
  std::vector<uint8_t> v = good;
  v[5] = '5';
  cases.push_back({"TOLV5", v});
  v = good;
  v[1] = 't';
  cases.push_back({"lower-case t", v});
  v = good;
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

TEST(LoadConfig, RefusedFileIsReplacedOnSpace) {
  support::TempDir dir;
  std::vector<uint8_t> file = BusyRecord();
  file[5] = 'X';
  dir.Write("TOLVER.CFG", file);
  support::ScriptedBackend b;
  b.Key(' ');
  Loaded l = Load(b);
  ASSERT_TRUE(l.returned);
  EXPECT_TRUE(l.result);
  EXPECT_EQ(l.row25, std::string(80, ' '));
  EXPECT_EQ(dir.Read("TOLVER.CFG"), expected::NewRecord());
  config::CloseConfig();
}

TEST(LoadConfig, FileNamedInAnotherCaseIsUsed) {
  support::TempDir dir;
  std::vector<uint8_t> file = BusyRecord();
  dir.Write("tolver.cfg", file);
  support::ScriptedBackend b;
  ASSERT_TRUE(Load(b).result);
  ASSERT_TRUE(config::SaveConfig());
  EXPECT_EQ(dir.Read("tolver.cfg"), file);
  auto entries = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
  EXPECT_EQ(entries, 1) << "the save must replace the existing file, not add a second one";
  config::CloseConfig();
}

TEST(SaveConfig, ReadOnlyFileIsNotReplaced) {
  support::TempDir dir;
  std::vector<uint8_t> file = BusyRecord();
  dir.Write("TOLVER.CFG", file);
  fs::permissions(dir.path() / "TOLVER.CFG", fs::perms::owner_read | fs::perms::group_read);
  support::ScriptedBackend b;
  ASSERT_TRUE(Load(b).result);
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
