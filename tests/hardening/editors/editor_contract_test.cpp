// SPDX-License-Identifier: GPL-3.0-or-later
// The contract every editor keeps: opened over some screen, it draws over
// it, and Esc out of it, through whatever pages, boxes and pickers it
// opened on the way, gives that screen back cell for cell; every saved
// screen slot is free again, the other display was never touched, and
// nothing else changed: not the configuration record, not a file of the
// door directory. One row per editor and per level inside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "config_ui/editors.h"
#include "language_ui/editors.h"
#include "platform/pc.h"
#include "screen/screen.h"
#include "support/dir_snapshot.h"
#include "support/editor_fixture.h"
#include "support/scripted.h"

namespace {

using support::kAltC;
using support::kAltX;
using support::kDown;
using support::kEnter;
using support::kEsc;
using support::kUp;
using support::ScriptedBackend;

struct Editor {
  const char* name;
  // Keys through the levels of the editor and out again.
  std::function<void(ScriptedBackend&)> keys;
  std::function<void()> run;
};

void PrintTo(const Editor& editor, std::ostream* os) { *os << editor.name; }

void Downs(ScriptedBackend& b, int n) { b.Repeat(kDown, n); }

// Opens item n of a list whose bar starts on item 1, Esc back out of it.
std::function<void(ScriptedBackend&)> Item(int n, int escapes = 1) {
  return [n, escapes](ScriptedBackend& b) {
    Downs(b, n - 1);
    b.Key(kEnter);
    for (int i = 0; i < escapes; ++i) b.Key(kEsc);
  };
}

// The editor's own Esc after the keys of `inside`.
std::function<void(ScriptedBackend&)> ThenEsc(std::function<void(ScriptedBackend&)> inside) {
  return [inside](ScriptedBackend& b) {
    inside(b);
    b.Key(kEsc);
  };
}

void General() { config::EditGeneralConfig(); }
void Protocols() { config::EditProtocols(); }
void Colours() { config::EditColours(); }
void Languages() { language::LanguageMenu(); }

// In the language menu, with TOLVER01.LNG listed: Enter opens it in the
// entry editor; `inside` runs there, then Esc, N at its save box and Esc in
// the menu.
std::function<void(ScriptedBackend&)> InEntryEditor(std::function<void(ScriptedBackend&)> inside) {
  return [inside](ScriptedBackend& b) {
    b.Key(kEnter);
    inside(b);
    b.Key(kEsc).Key('n').Key(kEsc);
  };
}

const Editor kEditors[] = {
    {"GeneralConfig", [](ScriptedBackend& b) { b.Key(kEsc); }, General},
    {"GeneralConfig_BbsChooser", ThenEsc(Item(7)), General},
    {"GeneralConfig_EditorCommandBox", ThenEsc(Item(5)), General},
    {"GeneralConfig_Internet", ThenEsc(Item(9)), General},
    {"GeneralConfig_Netmails", ThenEsc(Item(10)), General},
    {"GeneralConfig_UserOptions", ThenEsc(Item(11)), General},
    {"GeneralConfig_SystemOptions", ThenEsc(Item(12)), General},
    {"GeneralConfig_EveryLevelInOneRun",
     [](ScriptedBackend& b) {
       Item(7)(b);
       b.Repeat(kDown, 2).Key(kEnter).Key(kEsc);  // INTERNET
       b.Ext(kDown).Key(kEnter).Key(kEsc);        // NETMAILS
       b.Ext(kDown).Key(kEnter).Key(kEsc);        // USER OPTIONS
       b.Ext(kDown).Key(kEnter).Key(kEsc);        // SYSTEM OPTIONS
       b.Repeat(kUp, 7).Key(kEnter).Key(kEsc);    // editor command
       b.Key(kEsc);
     },
     General},
    {"Protocols", [](ScriptedBackend& b) { b.Key(kEsc); }, Protocols},
    {"Protocols_SlotPage", ThenEsc(Item(2)), Protocols},
    {"Protocols_CommandBox",
     [](ScriptedBackend& b) {
       b.Ext(kDown).Key(kEnter);  // slot 2's page
       Downs(b, 5);
       b.Key(kEnter).Key(kEsc);  // the command box
       b.Key(kEsc).Key(kEsc);
     },
     Protocols},
    {"Colours", [](ScriptedBackend& b) { b.Key(kEsc); }, Colours},
    {"Colours_ColourPicker", ThenEsc(Item(1)), Colours},
    {"Colours_ForegroundPicker", ThenEsc(Item(10)), Colours},
    {"Colours_BothPickers",
     [](ScriptedBackend& b) {
       b.Key(kEnter).Key(kEsc);
       Downs(b, 9);
       b.Key(kEnter).Key(kEsc).Key(kEsc);
     },
     Colours},
    {"LanguageMenu", [](ScriptedBackend& b) { b.Key(kEsc); }, Languages},
    {"LanguageMenu_CreateDialog",
     [](ScriptedBackend& b) { b.Ext(kDown).Key('n').Key(kEsc).Key(kEsc); }, Languages},
    {"LanguageMenu_ReadDialog", [](ScriptedBackend& b) { b.Key('r').Key(kEsc).Key(kEsc); },
     Languages},
    {"EntryEditor", InEntryEditor([](ScriptedBackend&) {}), Languages},
    {"EntryEditor_ColourPicker",
     InEntryEditor([](ScriptedBackend& b) { b.Repeat(kDown, 33).Ext(kAltC).Key(kEsc); }),
     Languages},
    {"EntryEditor_DescriptionField",
     InEntryEditor([](ScriptedBackend& b) { b.Ext(kAltX).Key(kEsc); }), Languages},
    {"EntryEditor_TextField", InEntryEditor([](ScriptedBackend& b) { b.Key(kEnter).Key(kEsc); }),
     Languages},
    {"EntryEditor_EscInItsSaveBox",
     InEntryEditor([](ScriptedBackend& b) { b.Key(kEsc).Key(kEsc); }), Languages},
    {"OverwriteQuestion", [](ScriptedBackend& b) { b.Key('n'); },
     [] { screen::ConfirmOverwrite("TOLVER.CFG"); }},
};

class EditorContract : public ::testing::TestWithParam<Editor> {
 protected:
  void SetUp() override {
    config::FillNewRecord();
    language::BuildDefaultTexts();
    ASSERT_TRUE(language::CreateLanguageFile("TOLVER01.LNG", "English"));
  }
  support::TempDir dir;
};

TEST_P(EditorContract, EscGivesBackWhatItFound) {
  const Editor& editor = GetParam();
  ScriptedBackend b;
  editor.keys(b);
  const auto record = config::ConfigRecord;
  const auto files = support::SnapshotDir(dir.path());
  std::vector<uint8_t> before, after, otherBefore, otherAfter;
  auto other = [] {
    const uint8_t* d = platform::ActiveDisplay() == platform::ColourDisplay()
                           ? platform::MonoDisplay()
                           : platform::ColourDisplay();
    return std::vector<uint8_t>(d, d + platform::kDisplayBytes);
  };
  int keysLeft = -1;
  EXPECT_TRUE(fixture::Drive(b, [&] {
    fixture::PaintDisplay();
    before = fixture::Display();
    otherBefore = other();
    editor.run();
    after = fixture::Display();
    otherAfter = other();
    keysLeft = static_cast<int>(b.keys.size() - b.nextKey);
  })) << "the editor waits for more keys";
  EXPECT_EQ(keysLeft, 0) << "the editor left before its last key";
  EXPECT_TRUE(after == before) << "the screen under the editor changed";
  EXPECT_TRUE(otherAfter == otherBefore) << "the other display changed";
  for (uint8_t slot = 1; slot <= 4; ++slot)
    EXPECT_FALSE(screen::SlotInUse(slot)) << "slot " << int(slot);
  const std::vector<uint8_t> got(config::ConfigRecord.begin(), config::ConfigRecord.end());
  const std::vector<uint8_t> want(record.begin(), record.end());
  EXPECT_TRUE(got == want) << fixture::Differences(got, want);
  EXPECT_TRUE(support::SnapshotDir(dir.path()) == files) << "a file changed, came or went";
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, EditorContract, ::testing::ValuesIn(kEditors),
                         [](const ::testing::TestParamInfo<Editor>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
