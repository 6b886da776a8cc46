// SPDX-License-Identifier: GPL-3.0-or-later
// A TOLVER.CFG from the input is loaded, then a part of one configuration
// editor that the input chooses is opened, used and left by a short walk of
// keys (over many inputs, every page of the three), and the bytes behind
// the file are played as keys to the editors.
//
// Input: bytes 0..3999 are the file (a shorter input is a short file, which
// must be refused). Byte 4000, when present, selects: bit 0 a monochrome
// display, bit 1 Space (create a new file) as the answer to a refused file
// instead of Esc, bits 2-3 the editor walked (general, protocols, colours,
// none), bits 4-7 where in it the walk starts. Bytes from 4001 on are extra
// keys (0 then a code is an extended key).
//
// Checked: a valid file (4000 bytes that begin with length 5 and "TOLV4")
// loads without a key; anything else is refused and, unless Space answered,
// left as it was; no editor writes a file; every editor returns on its walk,
// having used exactly its keys, to the screen it found, and so does every
// page, chooser, box, picker and line edit within it (but for the rows that
// its caller redraws); nothing is drawn outside the display; no file
// descriptor stays open.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config_ui/editors.h"
#include "harness.h"
#include "platform/pc.h"
#include "screen/screen.h"
#include "support/scripted.h"

namespace {

using support::ScriptedBackend;

constexpr std::size_t kFileSize = 4000;
constexpr uint8_t kSignature[6] = {5, 'T', 'O', 'L', 'V', '4'};

// Keys that move about inside a line edit and change its text a little,
// then Enter; used on every text, path, number and address field.
void EditKeys(ScriptedBackend& b) {
  b.Ext(support::kEnd)
      .Ext(support::kLeft)
      .Key(support::kBackspace)
      .Ext(support::kHome)
      .Ext(support::kDel)
      .Ext(support::kIns)
      .Type("1.")
      .Ext(support::kRight)
      .Key(support::kEnter);
}

// A page of items: Down to item from (0-based), then Enter on it and on the
// count - 1 items below it (all when count is 0), the keys that finish each
// action, then Down; at the end one more Down, Up and Esc. finish(i) adds
// the keys for item i, whose row is firstRow + i; around each item the
// screen must come back but for that row and the help row.
void WalkPage(ScriptedBackend& b, fuzz::Checkpoints& cp, const std::string& page, int items,
              int firstRow, const std::function<void(int)>& finish, int from = 0, int count = 0) {
  from %= items;
  const int end = count == 0 ? items : std::min(items, from + count);
  b.Repeat(support::kDown, from);
  for (int i = from; i < end; ++i) {
    const std::size_t open = b.keys.size();
    b.Key(support::kEnter);
    finish(i);
    cp.Around(open, b.keys.size(), {firstRow + i, 25}, page + " item " + std::to_string(i + 1));
    b.Ext(support::kDown);
  }
  b.Ext(support::kDown).Ext(support::kUp).Key(support::kEsc);
}

void NoKeys(int) {}

void GeneralWalk(ScriptedBackend& b, fuzz::Checkpoints& cp, int start) {
  WalkPage(
      b, cp, "GENERAL CONFIG", 15, 4,
      [&](int i) {
        switch (i + 1) {
          case 7:  // BBS program chooser: move, take it
            b.Ext(support::kDown).Ext(support::kUp).Ext(support::kUp).Key(support::kEnter);
            break;
          case 8:  // MultiLine: a toggle
            break;
          case 9:  // INTERNET: three number/address edits and a text
            WalkPage(b, cp, "INTERNET", 4, 4, [&](int) { EditKeys(b); });
            break;
          case 10:  // NETMAILS: two toggles and the nodelist path
            WalkPage(b, cp, "NETMAILS", 3, 4, [&](int j) {
              if (j == 2) EditKeys(b);
            });
            break;
          case 11:  // USER OPTIONS: toggles
            WalkPage(b, cp, "USER OPTIONS", 12, 3, NoKeys);
            break;
          case 12:  // SYSTEM OPTIONS: toggles
            WalkPage(b, cp, "SYSTEM OPTIONS", 15, 3, NoKeys);
            break;
          default:  // text, path, editor command, number
            EditKeys(b);
            break;
        }
      },
      start, 3);
}

void ProtocolsWalk(ScriptedBackend& b, fuzz::Checkpoints& cp, int start) {
  const int first = start % 10 + 1;
  b.Repeat(support::kDown, first - 1);
  for (int slot = first; slot <= first; ++slot) {
    const std::size_t open = b.keys.size();
    b.Key(support::kEnter);
    const std::string page = "EDIT PROTOCOL of slot " + std::to_string(slot);
    WalkPage(b, cp, page, 7, 9, [&](int field) {
      // Name, hot-key and both command lines are edited; 3 to 5 toggle.
      if (field == 1) {
        b.Type("q").Key(support::kEnter);
      } else if (field < 2 || field > 4) {
        EditKeys(b);
      }
    });
    cp.Around(open, b.keys.size(), {slot + 6, 25}, page);
    b.Ext(support::kDown);
  }
  b.Ext(support::kUp).Key(support::kEsc);
}

void ColoursWalk(ScriptedBackend& b, fuzz::Checkpoints& cp, int start) {
  const int first = start % 15 + 1;
  b.Repeat(support::kDown, first - 1);
  for (int item = first; item <= std::min(15, first + 3); ++item) {
    const std::size_t open = b.keys.size();
    b.Key(support::kEnter)
        .Ext(support::kRight)
        .Ext(support::kDown)
        .Ext(support::kLeft)
        .Ext(support::kUp)
        .Ext(support::kLeft)
        .Key(support::kEnter);
    cp.Around(open, b.keys.size(), {item + 3, 25}, "the picker of colour " + std::to_string(item));
    b.Ext(support::kDown);
  }
  b.Ext(support::kUp).Key(support::kEsc);
}

// Runs one editor on its own script; it must return by itself, use every
// key, and leave the screen as it found it.
void RunEditor(ScriptedBackend& b, const char* name,
               void (*walk)(ScriptedBackend&, fuzz::Checkpoints&, int), int start, void (*editor)(),
               const fuzz::DisplayGuard& guard) {
  b.keys.clear();
  b.nextKey = 0;
  fuzz::Checkpoints cp;
  walk(b, cp, start);
  cp.Attach(b);
  const std::vector<uint8_t> before = fuzz::Screen();
  if (!support::Run(b, editor)) {
    fuzz::Fail(std::string(name) + " did not return at the end of its walk");
  }
  if (b.nextKey != b.keys.size()) {
    fuzz::Fail(std::string(name) + " returned with " + std::to_string(b.keys.size() - b.nextKey) +
               " keys of its walk unread");
  }
  b.onPresent = nullptr;
  fuzz::ExpectScreen(before, std::string("after ") + name);
  guard.Check(std::string("after ") + name);
}

// The bytes behind the file, as keys: 1, 3 and 4 open the editors as the
// main menu does; every editor that returns must leave the screen it found.
void PlayExtraKeys(ScriptedBackend& b, const uint8_t* data, std::size_t size) {
  b.keys.clear();
  b.nextKey = 0;
  fuzz::AddKeyStream(b, data, size, false);
  // The loop ends with the keys where it can, so that only keys that run
  // out inside an editor end the script by its exception (a costly unwind).
  support::Run(b, [&b] {
    while (b.nextKey < b.keys.size()) {
      const uint8_t key = screen::ReadMenuKey();
      void (*editor)() = key == '1'   ? config::EditGeneralConfig
                         : key == '3' ? config::EditProtocols
                         : key == '4' ? config::EditColours
                                      : nullptr;
      if (editor == nullptr) continue;
      const std::vector<uint8_t> before = fuzz::Screen();
      editor();
      fuzz::ExpectScreen(before, "after an editor driven by the input's keys");
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ClearDriveMap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Iteration run;
  const std::size_t fileSize = std::min(size, kFileSize);
  const std::vector<uint8_t> file(data, data + fileSize);
  const uint8_t mode = size > kFileSize ? data[kFileSize] : 0;
  const bool mono = (mode & 1) != 0;
  const bool createOnRefusal = (mode & 2) != 0;
  const uint8_t* extra = size > kFileSize + 1 ? data + kFileSize + 1 : nullptr;
  const std::size_t extraSize = extra != nullptr ? size - kFileSize - 1 : 0;

  run.files().WriteFile("TOLVER.CFG", file);
  const fuzz::Snapshot start = run.TakeSnapshot();

  ScriptedBackend b;
  b.colour = !mono;
  b.Key(createOnRefusal ? ' ' : support::kEsc);
  support::Install(b);
  const fuzz::DisplayGuard guard;

  const bool valid = fileSize == kFileSize && std::memcmp(data, kSignature, 6) == 0;
  bool loaded = false;
  if (!support::Run(b, [&] { loaded = config::LoadConfig(); })) {
    fuzz::Fail("LoadConfig asked for a second key");
  }
  guard.Check("after LoadConfig");
  if (valid) {
    if (!loaded) fuzz::Fail("a valid file was refused");
    if (b.nextKey != 0) fuzz::Fail("a valid file was loaded only after a key");
    fuzz::ExpectSameDirectory(start, run.TakeSnapshot(), "after loading");
  } else if (b.nextKey != 1) {
    fuzz::Fail("a file that is not valid was taken without the question");
  } else if (createOnRefusal) {
    if (!loaded) fuzz::Fail("Space on a refused file did not create a new one");
    const std::vector<uint8_t> now = run.files().Read("TOLVER.CFG");
    if (now.size() != kFileSize || std::memcmp(now.data(), kSignature, 6) != 0) {
      fuzz::Fail("the new TOLVER.CFG is not a 4000-byte record with its signature");
    }
  } else {
    if (loaded) fuzz::Fail("an invalid file was accepted");
    fuzz::ExpectSameDirectory(start, run.TakeSnapshot(), "after refusing a file with Esc");
  }

  if (loaded) {
    const fuzz::Snapshot loadedState = run.TakeSnapshot();
    const int walkFrom = mode >> 4;
    switch (mode >> 2 & 3) {
      case 0:
        RunEditor(b, "EditGeneralConfig", GeneralWalk, walkFrom, config::EditGeneralConfig, guard);
        break;
      case 1:
        RunEditor(b, "EditProtocols", ProtocolsWalk, walkFrom, config::EditProtocols, guard);
        break;
      case 2: RunEditor(b, "EditColours", ColoursWalk, walkFrom, config::EditColours, guard); break;
      default: break;
    }
    if (extraSize > 0) PlayExtraKeys(b, extra, extraSize);
    guard.Check("after the input's keys");
    fuzz::ExpectSameDirectory(loadedState, run.TakeSnapshot(), "after the editors");
  }
  config::CloseConfig();
  return 0;
}
