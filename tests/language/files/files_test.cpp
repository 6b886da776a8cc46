// SPDX-License-Identifier: GPL-3.0-or-later
// Creating, loading, saving and closing language files in a fresh directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "language_ui/editors.h"
#include "platform/dos.h"
#include "screen/screen.h"
#include "support/dir_snapshot.h"
#include "support/scripted.h"

namespace {

using language::EditTable;
using Bytes = std::vector<uint8_t>;

void Put(Bytes& b, std::size_t offset, const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) b[offset + i] = static_cast<uint8_t>(s[i]);
}

// A length byte and its characters.
void PutText(Bytes& b, std::size_t offset, const std::string& s) {
  b[offset] = static_cast<uint8_t>(s.size());
  Put(b, offset + 1, s);
}

std::string Slice(const Bytes& b, std::size_t offset, std::size_t count) {
  return std::string(b.begin() + offset, b.begin() + offset + count);
}

// A valid file in which every byte outside the signature and description
// is 0..7, so that each length byte lies within its field.
Bytes NoiseFile() {
  Bytes b(6000);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>((i * 3 + 1) % 8);
  PutText(b, 0, "TOLV8");
  PutText(b, 5984, "Deutsch");
  return b;
}

class LanguageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    support::Install(backend);
    language::BuildDefaultTexts();
  }
  void TearDown() override {
    language::CloseLanguageFile();
    platform::dos::SetFaultHook(nullptr);
    platform::dos::SetWriteLimit(platform::dos::kNoWriteLimit);
  }
  support::TempDir dir;
  support::ScriptedBackend backend;
};

TEST_F(LanguageFiles, CreateWritesANewRecord) {
  ASSERT_TRUE(language::CreateLanguageFile("TOLVER07.LNG", "Deutsch"));
  EXPECT_EQ(support::NamesIn(support::SnapshotDir(dir.path(), false, false)),
            std::set<std::string>{"TOLVER07.LNG"});
  const Bytes b = dir.Read("TOLVER07.LNG");
  ASSERT_EQ(b.size(), 6000u);
  EXPECT_EQ(Slice(b, 0, 6), "\x05TOLV8");
  EXPECT_EQ(Slice(b, 5984, 16), std::string("\x07"
                                            "Deutsch") +
                                    std::string(8, '\0'));
  EXPECT_EQ(Slice(b, 6, 14), std::string("\x09[^W^]rite\0\0\0W", 14));
  EXPECT_EQ(Slice(b, 2051, 12), std::string("\x05Level\0\0\0\0\0\0", 12));
  EXPECT_EQ(Slice(b, 727, 5), "FTSKR");
  EXPECT_EQ(Slice(b, 5560, 2), std::string("\x00\x0F", 2));  // entry 41
  EXPECT_EQ(Slice(b, 5662, 2), std::string("\x00\x04", 2));  // entry 92
  EXPECT_EQ(Slice(b, 4778, 702), std::string(702, '\0'));
  EXPECT_EQ(Slice(b, 5814, 170), std::string(170, '\0'));
  EXPECT_EQ(backend.bells, 0);
  EXPECT_EQ(support::RowText(25), std::string(80, ' '));
  // The file is closed again: there is nothing to save or close.
  EXPECT_FALSE(language::CloseLanguageFile());
}

TEST_F(LanguageFiles, CreateCutsTheDescriptionToFifteen) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"Schweizerdeutsc", "Schweizerdeutsc"},
      {"Schweizerdeutsch", "Schweizerdeutsc"},
  };
  int number = 10;
  for (const auto& [given, stored] : cases) {
    const std::string name = "TOLVER" + std::to_string(number++) + ".LNG";
    ASSERT_TRUE(language::CreateLanguageFile(name, given)) << name;
    const Bytes b = dir.Read(name);
    EXPECT_EQ(b[5984], stored.size()) << given;
    EXPECT_EQ(Slice(b, 5985, stored.size()), stored);
    EXPECT_EQ(Slice(b, 5985 + stored.size(), 15 - stored.size()),
              std::string(15 - stored.size(), '\0'));
  }
}

TEST_F(LanguageFiles, CreateNeverReplacesWhatIsThere) {
  dir.Write("tolver07.lng", {1, 2, 3});
  std::filesystem::create_directory(dir.path() / "TOLVER08.LNG");
  EXPECT_FALSE(language::CreateLanguageFile("TOLVER07.LNG", "Deutsch"));
  EXPECT_FALSE(language::CreateLanguageFile("TOLVER08.LNG", "Deutsch"));
  EXPECT_EQ(dir.Read("tolver07.lng"), (Bytes{1, 2, 3}));
  EXPECT_EQ(support::NamesIn(support::SnapshotDir(dir.path(), false, false)),
            (std::set<std::string>{"TOLVER08.LNG", "tolver07.lng"}));
  EXPECT_EQ(backend.bells, 0);
}

TEST_F(LanguageFiles, CreateTakesBuiltInColoursAndTextsAfterALoad) {
  Bytes b = NoiseFile();
  b[5560] = 0x02;  // entry 41: green background, blue foreground
  b[5561] = 0x01;
  dir.Write("TOLVER01.LNG", b);
  ASSERT_TRUE(language::LoadLanguageFile("TOLVER01.LNG"));
  EditTable[92].colour = 0x0C00;
  ASSERT_TRUE(language::CloseLanguageFile());

  ASSERT_TRUE(language::CreateLanguageFile("TOLVER02.LNG", "English"));
  const Bytes n = dir.Read("TOLVER02.LNG");
  ASSERT_EQ(n.size(), 6000u);
  EXPECT_EQ(Slice(n, 5560, 2), std::string("\x00\x0F", 2));
  EXPECT_EQ(Slice(n, 5662, 2), std::string("\x00\x04", 2));
  EXPECT_EQ(Slice(n, 6, 10), "\x09[^W^]rite");
  EXPECT_EQ(Slice(n, 4778, 702), std::string(702, '\0'));
}

bool FailCreate(platform::dos::FaultPoint p, const std::string&) {
  return p == platform::dos::FaultPoint::Create;
}
bool FailWrite(platform::dos::FaultPoint p, const std::string&) {
  return p == platform::dos::FaultPoint::Write;
}
bool FailFlush(platform::dos::FaultPoint p, const std::string&) {
  return p == platform::dos::FaultPoint::Flush;
}
bool FailRename(platform::dos::FaultPoint p, const std::string&) {
  return p == platform::dos::FaultPoint::Rename;
}
bool FailClose(platform::dos::FaultPoint p, const std::string&) {
  return p == platform::dos::FaultPoint::Close;
}
bool FailOpen(platform::dos::FaultPoint p, const std::string&) {
  return p == platform::dos::FaultPoint::Open;
}
bool FailRead(platform::dos::FaultPoint p, const std::string&) {
  return p == platform::dos::FaultPoint::Read;
}

TEST_F(LanguageFiles, CreateReportsAFailingDisk) {
  for (auto hook : {FailCreate, FailWrite, FailRename}) {
    platform::dos::SetFaultHook(hook);
    EXPECT_FALSE(language::CreateLanguageFile("TOLVER07.LNG", "Deutsch"));
    EXPECT_TRUE(support::NamesIn(support::SnapshotDir(dir.path(), false, false)).empty());
  }
  platform::dos::SetFaultHook(FailClose);
  EXPECT_FALSE(language::CreateLanguageFile("TOLVER07.LNG", "Deutsch"));
  EXPECT_EQ(backend.bells, 0);
}

TEST_F(LanguageFiles, LoadOfAMissingFile) {
  screen::WriteAt(1, 25, 3, std::string(80, 'x'));
  EXPECT_FALSE(language::LoadLanguageFile("TOLVER09.LNG"));
  EXPECT_EQ(backend.bells, 1);
  const std::string message = "File TOLVER09.LNG not found !";
  EXPECT_EQ(support::RowText(25), message + std::string(80 - message.size(), 'x'));
  EXPECT_EQ(support::AttrAt(1, 25), 7);
  EXPECT_EQ(support::AttrAt(message.size(), 25), 7);
  EXPECT_EQ(support::AttrAt(message.size() + 1, 25), 3);
  EXPECT_FALSE(language::CloseLanguageFile());

  // A disk that fails to open an existing file reads the same.
  dir.Write("TOLVER09.LNG", NoiseFile());
  platform::dos::SetFaultHook(FailOpen);
  EXPECT_FALSE(language::LoadLanguageFile("TOLVER09.LNG"));
  EXPECT_EQ(backend.bells, 2);
  EXPECT_EQ(support::RowText(25, 1, message.size()), message);
}

TEST_F(LanguageFiles, LoadRefusesDamagedFiles) {
  struct Damage {
    const char* what;
    Bytes bytes;
  };
  std::vector<Damage> damages;
  Bytes b = NoiseFile();
  damages.push_back({"empty", {}});
  b.resize(5999);
  damages.push_back({"one byte short", b});
  b = NoiseFile();
  Put(b, 1, "TOLV7");
  damages.push_back({"other version", b});
  b = NoiseFile();
  Put(b, 1, "tolv8");
  damages.push_back({"lower case", b});
  b = NoiseFile();
  b[0] = 4;
  damages.push_back({"length 4", b});
  b = NoiseFile();
  b[0] = 6;
  damages.push_back({"length 6", b});
  b = NoiseFile();
  b[0] = 0;
  damages.push_back({"length 0", b});

  const std::string message = "Incorrect LNG File-Format or read error !";
  int bells = 0;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    language::CopyDefaultTexts();
    EditTable[1].text = "unchanged";
    EditTable[41].colour = 0x0E04;
    dir.Write("TOLVER05.LNG", d.bytes);
    EXPECT_FALSE(language::LoadLanguageFile("TOLVER05.LNG"));
    EXPECT_EQ(backend.bells, ++bells);
    EXPECT_EQ(support::RowText(25, 1, message.size()), message);
    EXPECT_EQ(support::AttrAt(1, 25), 7);
    EXPECT_FALSE(language::CloseLanguageFile());  // closed already
    EXPECT_FALSE(language::SaveLanguageFile());
    EXPECT_EQ(EditTable[1].text, "unchanged");
    EXPECT_EQ(EditTable[2].text, "W");
    EXPECT_EQ(EditTable[41].colour, 0x0E04);
    EXPECT_EQ(dir.Read("TOLVER05.LNG"), d.bytes);
  }

  dir.Write("TOLVER05.LNG", NoiseFile());
  platform::dos::SetFaultHook(FailRead);
  EXPECT_FALSE(language::LoadLanguageFile("TOLVER05.LNG"));
  EXPECT_EQ(backend.bells, bells + 1);
  EXPECT_EQ(support::RowText(25, 1, message.size()), message);
}

TEST_F(LanguageFiles, LoadFillsTheTableAndKeepsTheFileOpen) {
  Bytes b(6000);
  PutText(b, 0, "TOLV8");
  PutText(b, 5984, "Deutsch");
  PutText(b, 6, "[^S^]chreib");
  b[19] = 'S';
  PutText(b, 2051, "Ebene");
  Put(b, 727, "VNBSZ");
  b[5700] = 0x00;  // entry 111: light green
  b[5701] = 0x0A;
  dir.Write("tolver07.lng", b);

  EXPECT_TRUE(language::LoadLanguageFile("TOLVER07.LNG"));
  EXPECT_EQ(backend.bells, 0);
  EXPECT_EQ(support::RowText(25, 1, 24), "Reading TOLVER07.LNG ...");
  EXPECT_EQ(EditTable[1].text, "[^S^]chreib");
  EXPECT_EQ(EditTable[2].text, "S");
  EXPECT_EQ(EditTable[33].text, "Ebene");
  EXPECT_EQ(EditTable[45].text, "V");
  EXPECT_EQ(EditTable[53].text, "Z");
  EXPECT_EQ(EditTable[3].text, "");
  EXPECT_EQ(EditTable[4].text, std::string(1, '\0'));
  EXPECT_EQ(EditTable[111].colour, 0x0A00);
  EXPECT_EQ(language::GetDescription(), "Deutsch");
  // The fixed columns stay as built.
  EXPECT_EQ(EditTable[1].defaultText, "[^W^]rite");
  EXPECT_EQ(EditTable[1].maxLength, 12);

  EXPECT_TRUE(language::CloseLanguageFile());
  EXPECT_FALSE(language::CloseLanguageFile());
}

TEST_F(LanguageFiles, SavingKeepsEveryByteNoEditorTouches) {
  const Bytes original = NoiseFile();
  dir.Write("tolver03.lng", original);
  ASSERT_TRUE(language::LoadLanguageFile("TOLVER03.LNG"));
  ASSERT_TRUE(language::SaveLanguageFile());
  EXPECT_EQ(dir.Read("tolver03.lng"), original);
  EXPECT_EQ(support::NamesIn(support::SnapshotDir(dir.path(), false, false)),
            std::set<std::string>{"tolver03.lng"});

  EditTable[1].text = "[^S^]";
  EditTable[167].colour = 0x0F01;
  language::SetDescription("Bairisch");
  ASSERT_TRUE(language::SaveLanguageFile());
  ASSERT_TRUE(language::SaveLanguageFile());
  const Bytes saved = dir.Read("tolver03.lng");
  ASSERT_EQ(saved.size(), 6000u);
  Bytes expected = original;
  PutText(expected, 6, "[^S^]");
  expected[5812] = 0x01;
  expected[5813] = 0x0F;
  PutText(expected, 5984, "Bairisch");
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(support::NamesIn(support::SnapshotDir(dir.path(), false, false)),
            std::set<std::string>{"tolver03.lng"});
}

TEST_F(LanguageFiles, ALongerFileIsSavedAsOneRecord) {
  Bytes b = NoiseFile();
  b.resize(6100, 0xEE);
  dir.Write("TOLVER04.LNG", b);
  ASSERT_TRUE(language::LoadLanguageFile("TOLVER04.LNG"));
  ASSERT_TRUE(language::SaveLanguageFile());
  b.resize(6000);
  EXPECT_EQ(dir.Read("TOLVER04.LNG"), b);
}

TEST_F(LanguageFiles, AnOverlongLengthByteIsCutOnLoadAndSave) {
  Bytes b = NoiseFile();
  b[6] = 200;  // entry 1, max 12
  Put(b, 7, "ABCDEFGHIJKL");
  b[19] = 'Q';
  dir.Write("TOLVER06.LNG", b);
  ASSERT_TRUE(language::LoadLanguageFile("TOLVER06.LNG"));
  EXPECT_EQ(EditTable[1].text, "ABCDEFGHIJKL");
  ASSERT_TRUE(language::SaveLanguageFile());
  const Bytes saved = dir.Read("TOLVER06.LNG");
  EXPECT_EQ(Slice(saved, 6, 14),
            "\x0C"
            "ABCDEFGHIJKLQ");
}

TEST_F(LanguageFiles, AFailedSaveKeepsTheOldFile) {
  struct Fault {
    const char* what;
    platform::dos::FaultHook hook;
    std::size_t writeLimit;
    bool readOnly;
  };
  const std::vector<Fault> faults = {
      {"create", FailCreate, platform::dos::kNoWriteLimit, false},
      {"write", FailWrite, platform::dos::kNoWriteLimit, false},
      {"flush", FailFlush, platform::dos::kNoWriteLimit, false},
      {"rename", FailRename, platform::dos::kNoWriteLimit, false},
      {"disk full", nullptr, 1000, false},
      {"read-only file", nullptr, platform::dos::kNoWriteLimit, true},
  };
  const Bytes original = NoiseFile();
  const auto file = dir.path() / "TOLVER07.LNG";
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    dir.Write("TOLVER07.LNG", original);
    if (f.readOnly) std::filesystem::permissions(file, std::filesystem::perms(0444));
    ASSERT_TRUE(language::LoadLanguageFile("TOLVER07.LNG"));
    EditTable[1].text = "[^N^]eu";
    platform::dos::SetFaultHook(f.hook);
    platform::dos::SetWriteLimit(f.writeLimit);

    EXPECT_FALSE(language::SaveLanguageFile());
    EXPECT_EQ(dir.Read("TOLVER07.LNG"), original);
    EXPECT_EQ(support::NamesIn(support::SnapshotDir(dir.path(), false, false)),
              std::set<std::string>{"TOLVER07.LNG"});
    EXPECT_EQ(backend.bells, 0);

    // Once the disk is sound again the same editing run saves.
    platform::dos::SetFaultHook(nullptr);
    platform::dos::SetWriteLimit(platform::dos::kNoWriteLimit);
    if (f.readOnly) std::filesystem::permissions(file, std::filesystem::perms(0644));
    EXPECT_TRUE(language::SaveLanguageFile());
    EXPECT_EQ(dir.Read("TOLVER07.LNG")[6], 7);
    EXPECT_TRUE(language::CloseLanguageFile());
  }
}

TEST_F(LanguageFiles, NothingToSaveOrCloseWithoutALoad) {
  EXPECT_FALSE(language::SaveLanguageFile());
  EXPECT_FALSE(language::CloseLanguageFile());
  EXPECT_TRUE(support::NamesIn(support::SnapshotDir(dir.path(), false, false)).empty());
}

}  // namespace
