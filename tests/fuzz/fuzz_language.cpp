// SPDX-License-Identifier: GPL-3.0-or-later
// A language file from the input is opened in the entry editor, which is
// walked over a few entries that the input chooses (over many inputs, all
// 167): each text edited, each colour picked where the entry has one, then
// End, Home, PgDn and PgUp over the list and the description edited;
// the bytes behind the file are played as keys, and the editor is left with
// Esc and N (or Y).
//
// Input: bytes 0..5999 are the file (a shorter input is a short file, which
// must be refused). Byte 6000, when present, selects: bit 0 Y (save) instead
// of N at the save prompt, bit 1 a monochrome display, bits 2-7 the first
// entry walked. Bytes 6001 and 6002 are the background and foreground bytes
// of the configuration's TEXT colour, unchecked. Bytes from 6003 on are extra keys, Esc left out.
//
// Checked: a valid file (6000 bytes that begin with length 5 and "TOLV8") is
// edited and anything else refused; after N, or after a refusal, the
// directory is byte for byte as it was; after Y the file is 6000 bytes again
// with its signature and its reserved blocks as read, it loads again, and no
// other file was made; every edit and picker of the walk gives back the
// screen it found; nothing is drawn outside the display; the file is closed
// whatever happens.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "harness.h"
#include "language_ui/editors.h"
#include "platform/pc.h"
#include "screen/screen.h"
#include "support/scripted.h"

namespace {

using support::ScriptedBackend;

constexpr std::size_t kFileSize = 6000;
constexpr uint8_t kSignature[6] = {5, 'T', 'O', 'L', 'V', '8'};
constexpr const char* kName = "TOLVER01.LNG";

// The ranges of the file that no editing may change: the signature and the
// two reserved blocks.
struct Range {
  std::size_t from, to;  // inclusive
};
constexpr Range kKeptRanges[] = {{0, 5}, {4778, 5479}, {5814, 5983}};

// Around every edit, picker and the description edit the screen must come
// back, but for rows 1 and 3 (example and help line), row 25 and the bar's
// row, which the editor redraws on every pass.
// The walk starts at one of 64 entries spread over the 167: three from
// each reach them all.
constexpr int kEntriesWalked = 3;

void Walk(ScriptedBackend& b, fuzz::Checkpoints& cp, int first) {
  // To the first entry a page (19 entries) at a time, then line by line:
  // PgDn puts the bar on the page's last row and then moves it a page on.
  const int pages = first / 19;
  b.Repeat(support::kPgDn, pages)
      .Repeat(support::kDown, pages > 0 ? first - 19 * pages : first - 1);
  const int last = std::min(language::kEntryCount, first + kEntriesWalked - 1);
  for (int entry = first; entry <= last; ++entry) {
    const int barRow = std::min(entry, 19) + 4;
    const std::string name = "entry " + std::to_string(entry);
    // Edit the text: to its end, remove one character, type one.
    std::size_t open = b.keys.size();
    b.Key(support::kEnter)
        .Ext(support::kEnd)
        .Key(support::kBackspace)
        .Type("a")
        .Ext(support::kHome)
        .Key(support::kEnter);
    cp.Around(open, b.keys.size(), {1, 3, 25, barRow}, "editing the text of " + name);
    if (language::EntryInfo(entry).colourMode != language::kNoColour) {
      open = b.keys.size();
      b.Ext(support::kAltC)
          .Ext(support::kRight)
          .Ext(support::kDown)
          .Ext(support::kRight)
          .Key(support::kEnter);
      cp.Around(open, b.keys.size(), {1, 3, 25}, "the colour picker of " + name);
    }
    b.Ext(support::kDown);
  }
  if (last == language::kEntryCount) b.Ext(support::kDown);  // at the last entry: nothing
  b.Ext(support::kHome).Ext(support::kEnd).Ext(support::kHome);
  b.Repeat(support::kPgDn, 3).Repeat(support::kPgUp, 3);
  const std::size_t open = b.keys.size();
  b.Ext(support::kAltX).Ext(support::kEnd).Key(support::kBackspace).Type("z").Key(support::kEnter);
  cp.Around(open, b.keys.size(), {1, 3, 25}, "editing the description");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ClearDriveMap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Iteration run;
  const std::size_t fileSize = std::min(size, kFileSize);
  const uint8_t mode = size > kFileSize ? data[kFileSize] : 0;
  const bool save = (mode & 1) != 0;
  const bool mono = (mode & 2) != 0;
  const std::size_t extraAt = kFileSize + 3;

  // The directory as the input makes it: the one file. Kept from input to
  // input, so that its copy of the bytes needs no new memory.
  static fuzz::Snapshot start;
  support::DirEntry& written = start[kName];
  written.kind = 'f';
  written.bytes.assign(data, data + fileSize);
  const std::vector<uint8_t>& file = written.bytes;
  run.files().WriteFile(kName, file);

  ScriptedBackend b;
  b.colour = !mono;
  // The walk and the answers are at most 81 keys, the input's own at most
  // one a byte.
  b.keys.reserve(81 + (size > extraAt ? size - extraAt : 0));
  fuzz::Checkpoints cp;
  Walk(b, cp, 1 + (mode >> 2) * language::kEntryCount / 64);
  if (size > extraAt) fuzz::AddKeyStream(b, data + extraAt, size - extraAt, true);
  // Leaves a line edit or a picker that the input's keys left open, then
  // answers the save prompt; keys that are not needed stay unread.
  const uint8_t answer = save ? 'Y' : 'N';
  b.Key(support::kEsc).Key(answer).Key(support::kEsc).Key(answer);
  // One Present a key read, and one before the script ends: the records
  // of them are made once, not grown as the walk runs.
  b.shapes.reserve(b.keys.size() + 1);
  b.scrolls.reserve(b.keys.size() + 1);
  support::Install(b);
  cp.Attach(b);
  const fuzz::DisplayGuard guard;

  config::FillNewRecord();
  if (size > kFileSize + 2) {
    config::SetByte(config::fields::textColour.offset, data[kFileSize + 1]);
    config::SetByte(config::fields::textColour.offset + 1, data[kFileSize + 2]);
  }
  language::BuildDefaultTexts();
  language::LanguageFileName = kName;

  const bool valid = fileSize == kFileSize && std::memcmp(data, kSignature, 6) == 0;
  if (!support::Run(b, [] { language::EditLanguageFile(kName); })) {
    language::CloseLanguageFile();
    fuzz::Fail("the entry editor was not left by Esc and the save prompt");
  }
  guard.Check("after the entry editor");
  if (!valid && b.nextKey != 0) fuzz::Fail("a file that is not valid reached the editor");
  if (valid && b.nextKey == 0) fuzz::Fail("a valid file was refused");

  if (!valid || !save) {
    // Compared where it is; a snapshot only to name the change.
    if (!run.files().Holds(start)) {
      const char* when = valid ? "after N" : "after a refused file";
      fuzz::ExpectSameDirectory(start, run.TakeSnapshot(), when);
      fuzz::Fail(std::string(when) + ": the directory changed");
    }
    return 0;
  }
  const fuzz::Snapshot end = run.TakeSnapshot();
  if (end.size() != 1) fuzz::Fail("saving left another entry in the directory");
  static const std::vector<uint8_t> none;
  const auto saved = end.find(kName);
  const std::vector<uint8_t>& now =
      saved != end.end() && saved->second.kind == 'f' ? saved->second.bytes : none;
  if (now.size() != kFileSize) {
    fuzz::Fail("the saved file holds " + std::to_string(now.size()) + " bytes");
  }
  for (const Range& r : kKeptRanges) {
    for (std::size_t i = r.from; i <= r.to; ++i) {
      if (now[i] != file[i]) fuzz::Fail("saving changed byte " + std::to_string(i));
    }
  }
  support::ScriptedBackend again;
  support::Install(again);
  bool reloaded = false;
  support::Run(again, [&] { reloaded = language::LoadLanguageFile(kName); });
  language::CloseLanguageFile();
  if (!reloaded) fuzz::Fail("the saved file does not load again");
  return 0;
}
