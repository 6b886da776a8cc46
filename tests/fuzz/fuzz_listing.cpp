// SPDX-License-Identifier: GPL-3.0-or-later
// A directory of arbitrary language files, made from the input, is listed by
// the language menu, whose bar is moved over the list before Esc leaves it.
//
// The input is read as a list of entries: for each, a kind and the bytes of
// its name and content. Kinds: TOLVER<x>.LNG with one or two bytes of x, the
// same in lower case, a name of the input's bytes cut to 8.3, a directory, a
// fifo, a symbolic link to another name (which may not exist), and a file
// whose content is placed at the end of a nearly full record, so that the
// description field is reached.
//
// Checked: the menu returns on Esc to the screen it found, nothing in the
// directory changed, nothing is drawn outside the display, no descriptor
// stays open.
#include <fuzzer/FuzzedDataProvider.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "harness.h"
#include "language_ui/editors.h"
#include "platform/pc.h"
#include "support/scripted.h"

namespace {

constexpr int kMaxEntries = 26;  // more than the menu's 20

// Host file names cannot hold "/" or NUL; everything else is kept.
std::string HostSafe(std::string s) {
  std::string out;
  for (char c : s) {
    if (c != '/' && c != '\0') out.push_back(c);
  }
  return out;
}

// Cut to a name of at most 8 characters and an extension of at most 3.
std::string EightDotThree(const std::string& raw) {
  const std::string s = HostSafe(raw);
  const std::size_t dot = s.find('.');
  std::string base = s.substr(0, std::min(dot, std::size_t{8}));
  std::string ext = dot == std::string::npos ? "" : s.substr(dot + 1, 3);
  ext = ext.substr(0, ext.find('.'));
  if (base.empty() || base == "." || base == "..") return "";
  return ext.empty() ? base : base + "." + ext;
}

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

void MakeEntries(FuzzedDataProvider& in, support::MemoryFiles& files) {
  // The names made so far, all that the directory holds.
  std::vector<std::string> made;
  made.reserve(kMaxEntries);
  const int count = in.ConsumeIntegralInRange(0, kMaxEntries);
  for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
    const int kind = in.ConsumeIntegralInRange(0, 6);
    std::string number = HostSafe(in.ConsumeBytesAsString(in.ConsumeIntegralInRange(1, 2)));
    std::string name = "TOLVER" + number + ".LNG";
    if (kind == 1) name = Lower(name);
    if (kind == 2) name = EightDotThree(in.ConsumeBytesAsString(12));
    if (name.empty() || std::find(made.begin(), made.end(), name) != made.end()) continue;
    made.push_back(name);
    switch (kind) {
      case 3: files.MakeDirectory(name); break;
      case 4: files.MakeFifo(name); break;
      case 5: {
        const std::string target = "TOLVER" + HostSafe(in.ConsumeBytesAsString(2)) + ".LNG";
        files.MakeLink(name, target);
        break;
      }
      case 6: {
        // Zeros up to near the description, then the input's bytes.
        const auto zeros = in.ConsumeIntegralInRange<std::size_t>(5976, 5999);
        const auto tail = static_cast<std::size_t>(in.ConsumeIntegralInRange(0, 40));
        std::vector<uint8_t> bytes(zeros + tail, 0);
        bytes.resize(zeros + in.ConsumeData(bytes.data() + zeros, tail));
        files.WriteFile(name, std::move(bytes));
        break;
      }
      default:
        files.WriteFile(name, in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange(0, 64)));
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ClearDriveMap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Iteration run;
  FuzzedDataProvider in(data, size);
  const bool mono = in.ConsumeBool();
  MakeEntries(in, run.files());
  const fuzz::Snapshot start = run.TakeSnapshot();

  support::ScriptedBackend b;
  b.colour = !mono;
  // Around the whole list and back, the letters that move the bar too.
  b.Repeat(support::kDown, 22).Repeat(support::kUp, 3).Type("pPhH").Key(support::kEsc);
  support::Install(b);
  const fuzz::DisplayGuard guard;
  config::FillNewRecord();

  const std::vector<uint8_t> before = fuzz::Screen();
  if (!support::Run(b, language::LanguageMenu)) fuzz::Fail("the language menu was not left by Esc");
  if (b.nextKey != b.keys.size()) fuzz::Fail("the language menu returned before Esc");
  fuzz::ExpectScreen(before, "after the language menu");
  guard.Check("after the language menu");
  // Compared where it is; a second snapshot only to name the change.
  if (!run.files().Holds(start)) {
    fuzz::ExpectSameDirectory(start, run.TakeSnapshot(), "after listing the directory");
    fuzz::Fail("after listing the directory: the directory changed");
  }
  return 0;
}
