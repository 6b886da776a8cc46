// SPDX-License-Identifier: GPL-3.0-or-later
// Language files on a failing disk, through the language menu and the entry
// editor: a failed save keeps the old file byte for byte, leaves no temporary
// file, rings the bell with "Error writing <name> !" and goes back to the
// entry editor with the edit still in place; the next save writes it. A new
// file that cannot be created leaves nothing behind, and the next try works.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "hardening/disk/flows.h"
#include "language_ui/editors.h"
#include "support/disk_support.h"

namespace {

using namespace disk;
using support::AttrAt;
using support::DirSnapshot;
using support::NamesIn;
using support::RowBytes;
using support::SnapshotDir;

const std::string kLng = "TOLVER01.LNG";

// A valid language file: zero where nothing is set (so every length byte lies
// within its field and a save gives back what was read), entry 1 "Old" with
// bytes of its own behind the text, the reserved blocks patterned, and the
// description "Deutsch".
Bytes OldLanguage() {
  Bytes r(6000, 0);
  PutText(r, 0, "TOLV8");
  PutText(r, 6, "Old");  // entry 1: offset 6, max 12
  for (std::size_t i = 10; i <= 18; ++i) r[i] = static_cast<uint8_t>(0xA0 + i);
  for (std::size_t i = 4778; i < 5480; ++i) r[i] = static_cast<uint8_t>(1 + i % 251);
  for (std::size_t i = 5814; i < 5984; ++i) r[i] = static_cast<uint8_t>(1 + i % 199);
  PutText(r, 5984, "Deutsch");
  return r;
}

// Entry 1 edited to "Oldx": its length byte and the one character more.
Bytes EditedLanguage() {
  Bytes r = OldLanguage();
  r[6] = 4;
  r[10] = 'x';
  return r;
}

Bytes OtherToolsLanguage() {
  Bytes r(6000, 0);
  PutText(r, 0, "TOLV8");
  PutText(r, 5984, "Other");
  return r;
}

const SavedFile kLanguageFile{kLng, "TOLVER01.NEW", 6000, OtherToolsLanguage(), 4096, 3000};

}  // namespace

namespace disk {

void LanguageSaveFromTheEditor(Where where) {
  int ran = 0;
  int failedSaves = 0;
  for (const SaveFault& c : SaveFaults(kLanguageFile)) {
    SCOPED_TRACE(c.what);
    if (c.where != where) continue;
    ++ran;
    support::TempDir dir;
    SmallDisk disk;
    std::string why;
    if (c.where == kSmallDisk) {
      ASSERT_TRUE(disk.Mount(16 * 1024, why)) << why;
    }
    ASSERT_TRUE(WriteFile(kLng, OldLanguage()));
    fs::permissions(kLng, fs::perms(0640));
    Observe(kLng);
    c.setUp(disk);

    support::ScriptedBackend b;
    b.Key(13);  // open the one listed file
    const std::size_t inEditor = b.keys.size() - 1;
    b.Key(13).Type("x").Key(13).Key(27);  // entry 1 "Old" -> "Oldx", leave the list
    const bool firstAsks = c.asksOverwrite && !c.firstSaveFails;
    const std::size_t firstSave = b.keys.size() + (firstAsks ? 1 : 0);
    b.Key('Y');
    if (firstAsks) b.Key('y');
    std::size_t acknowledge = 0;
    if (c.firstSaveFails) {
      acknowledge = b.keys.size();
      b.Key(' ').Key(27).Key('Y');
      if (c.asksOverwrite) b.Key('y');
    }
    b.Key(27);  // leave the language menu

    DirSnapshot before;
    bool betweenDone = false;
    bool failureSeen = false;
    bool backInEditor = false;
    int bellsAtFailure = -1;
    std::string row25;
    uint8_t row25Attr = 0;
    DirSnapshot atFailure;
    std::string barText;
    uint8_t barAttr = 0;
    std::string entryNumber;
    b.onPresent = [&] {
      if (!betweenDone && b.nextKey > inEditor) {
        betweenDone = true;
        c.betweenLoadAndSave();
        before = SnapshotDir();
      }
      if (!failureSeen && b.nextKey > firstSave) {
        failureSeen = true;
        bellsAtFailure = b.bells;
        row25 = RowBytes(25);
        row25Attr = AttrAt(1, 25);
        atFailure = SnapshotDir();
        c.fix(disk);
      }
      if (c.firstSaveFails && !backInEditor && b.nextKey > acknowledge) {
        backInEditor = true;
        barText = RowBytes(5, 1, 5);
        barAttr = AttrAt(1, 5);
        entryNumber = RowBytes(3, 76, 77);
      }
    };
    const bool ended = support::Run(b, [] { language::LanguageMenu(); });
    ClearFaults();

    EXPECT_TRUE(ended) << "the menu is left with Esc after the clean save";
    EXPECT_EQ(b.nextKey, b.keys.size());
    if (c.firstSaveFails) {
      ASSERT_TRUE(failureSeen);
      EXPECT_EQ(bellsAtFailure, 1);
      EXPECT_EQ(row25, "Error writing TOLVER01.LNG !" + std::string(52, ' '));
      EXPECT_EQ(row25Attr, 7);
      EXPECT_EQ(NamesIn(atFailure), NamesIn(before)) << "no temporary file, nothing new";
      EXPECT_TRUE(atFailure == before) << "the file on disk keeps every byte";
      ASSERT_TRUE(backInEditor);
      EXPECT_EQ(barText, "Oldx ") << "the edit is still there, at entry 1";
      EXPECT_EQ(barAttr, 112);
      EXPECT_EQ(entryNumber, "#1");
      ++failedSaves;
    } else {
      EXPECT_EQ(b.bells, firstAsks ? 1 : 0);
    }
    EXPECT_TRUE(fs::is_regular_file(kLng));
    EXPECT_TRUE(ReadFile(kLng) == EditedLanguage()) << "the clean save writes the edit";
    std::set<std::string> want = {kLng};
    EXPECT_EQ(NamesIn(SnapshotDir()), want);
    if (c.finalMode != 0) {
      EXPECT_EQ(ModeOf(kLng), c.finalMode) << "permission bits kept";
    }
  }
  EXPECT_GT(ran, 0);
  std::cout << "[  FIGURES ] " << failedSaves << " failed saves of a language file\n";
}

// The create dialog: "02" and "Neu". A creation that fails shows nothing
// and opens no editor; the directory is as it was. The next try creates the
// file and opens it in the entry editor.
void LanguageCreationFromTheDialog(Where where) {
  int ran = 0;
  const std::string made = "TOLVER02.LNG";
  int failedCreations = 0;
  for (const CreateFault& c : CreateFaults(kLanguageFile)) {
    SCOPED_TRACE(c.what);
    if (c.where != where) continue;
    ++ran;
    support::TempDir dir;
    SmallDisk disk;
    std::string why;
    if (c.where == kSmallDisk) {
      ASSERT_TRUE(disk.Mount(16 * 1024, why)) << why;
    }
    ASSERT_TRUE(WriteFile(kLng, OldLanguage()));
    Observe(made);
    c.setUp(disk);
    const DirSnapshot before = SnapshotDir();

    support::ScriptedBackend b;
    b.Key('N').Type("02").Key(13).Type("Neu");
    const std::size_t firstTry = b.keys.size();
    b.Key(13);
    b.Key('x');  // acknowledges the error message
    const std::size_t acknowledged = b.keys.size();
    b.Key('N').Type("02").Key(13).Type("Neu").Key(13);
    const std::size_t inEditor = b.keys.size() - 1;
    b.Key(27).Key('N');  // leave the new file unchanged
    b.Key(27);           // and the menu

    bool afterFirstSeen = false;
    bool editorSeen = false;
    DirSnapshot afterFirst;
    int bellsAfterFirst = -1;
    std::string menuLabel;
    std::string secondListed;
    std::string editorName;
    std::string message;
    bool menuSeen = false;
    b.onPresent = [&] {
      if (!afterFirstSeen && b.nextKey > firstTry) {
        afterFirstSeen = true;
        afterFirst = SnapshotDir();
        bellsAfterFirst = b.bells;
        message = RowBytes(25, 1, 28);
      }
      if (!menuSeen && b.nextKey >= acknowledged) {
        menuSeen = true;
        menuLabel = RowBytes(4, 52, 67);
        secondListed = RowBytes(4, 8, 19);
        c.fix(disk);
      }
      if (!editorSeen && b.nextKey > inEditor) {
        editorSeen = true;
        editorName = RowBytes(25, 1, 30);
      }
    };
    const bool ended = support::Run(b, [] { language::LanguageMenu(); });
    const int attempts = CurrentInjection().creates;
    ClearFaults();

    EXPECT_TRUE(ended);
    EXPECT_EQ(b.nextKey, b.keys.size());
    ASSERT_TRUE(afterFirstSeen);
    EXPECT_EQ(NamesIn(afterFirst), NamesIn(before)) << "no new file, no temporary file";
    EXPECT_TRUE(afterFirst == before);
    EXPECT_EQ(bellsAfterFirst, 1);
    EXPECT_EQ(message, "Error writing TOLVER02.LNG !");
    ASSERT_TRUE(menuSeen);
    EXPECT_EQ(menuLabel, "[N] New LNG-File") << "back at the menu";
    EXPECT_EQ(secondListed, std::string(12, ' ')) << "the list shows no new file";
    ASSERT_TRUE(editorSeen);
    EXPECT_EQ(editorName, "Editing LNG-File: TOLVER02.LNG");
    if (c.where != kDisk) {
      EXPECT_GE(attempts, 1);
    } else {
      EXPECT_EQ(attempts, 2) << "the first try reached the disk";
    }

    const Bytes b2 = ReadFile(made);
    ASSERT_EQ(b2.size(), 6000u);
    EXPECT_EQ(std::string(b2.begin(), b2.begin() + 6), "\x05TOLV8");
    EXPECT_EQ(std::string(b2.begin() + 5984, b2.begin() + 5988), "\x03Neu");
    EXPECT_EQ(std::string(b2.begin() + 6, b2.begin() + 16), "\x09[^W^]rite");
    EXPECT_TRUE(ReadFile(kLng) == OldLanguage());
    std::set<std::string> want = {kLng, made};
    EXPECT_EQ(NamesIn(SnapshotDir()), want);
    ++failedCreations;
  }
  EXPECT_GT(ran, 0);
  std::cout << "[  FIGURES ] " << failedCreations << " failed creations of a language file\n";
}

}  // namespace disk
