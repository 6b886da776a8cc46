// SPDX-License-Identifier: GPL-3.0-or-later
// Long random sessions: the whole program driven by 200,000 random keys per
// run (fixed seeds), weighted toward the keys it uses, mouse reports and
// pastes among them, with the program started again whenever it ends. Before every key the screen,
// the saved screens, the cursor and the files are checked:
// - a file is written only on the key that asks for it (the right button
//   counts as Esc, no other mouse report or paste as a key): TOLVER.CFG on Y or
//   Enter at the save prompt or Space at the offer to create it, a language
//   file on Y or Enter in its save box or on leaving the description field
//   of the create dialog; what reaches the disk is the record in memory,
//   4000 or 6000 bytes behind its signature; every other file keeps its
//   bytes, and no temporary file stays behind;
// - nothing is drawn outside the active display (the other display stays
//   as it was) and the cursor stays on the screen with one of its shapes;
// - the saved screens nest as screen/screen.h states (slot 4 the DOS screen
//   throughout, slot 1 an editor's, which gives the main menu back exactly as
//   it found it, slot 2 only above slot 1, slot 3 only above both or under
//   the main save prompt), and each screen that is waiting for a key holds
//   the slots it owns;
// - when the program ends, the DOS screen, cursor shape and row come back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config_ui/editors.h"
#include "language_ui/editors.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "support/dir_snapshot.h"
#include "support/scripted.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using platform::KeyEvent;
using support::AttrAt;
using support::CharAt;
using support::RowBytes;

constexpr std::size_t kKeysPerRun = 200000;

// --- Random keys -------------------------------------------------------------------
// A small generator of our own, so that a seed gives the same keys with
// every standard library.
struct Rng {
  uint64_t state;
  explicit Rng(uint64_t seed) : state(seed * 2862933555777941757ull + 3037000493ull) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 11);
  }
  uint32_t Below(uint32_t n) { return Next() % n; }
};

KeyEvent Ordinary(uint8_t c) { return {false, c}; }
KeyEvent Extended(uint8_t s) { return {true, s}; }

KeyEvent Pick(Rng& r, std::initializer_list<KeyEvent> keys) {
  return *(keys.begin() + r.Below(static_cast<uint32_t>(keys.size())));
}

// The kinds of key and how often each comes (weights out of their sum).
struct KeyKind {
  int weight;
  KeyEvent (*make)(Rng&);
};

const KeyKind kKeyKinds[] = {
    {90, [](Rng& r) { return Ordinary(static_cast<uint8_t>('1' + r.Below(4))); }},
    {25, [](Rng& r) { return Ordinary(static_cast<uint8_t>('0' + r.Below(10))); }},
    {55, [](Rng&) { return Ordinary(27); }},
    {80, [](Rng&) { return Ordinary(13); }},
    {120,
     [](Rng& r) {
       return Pick(r, {Extended(72), Extended(80), Extended(75), Extended(77)});
     }},
    {45,
     [](Rng& r) {
       return Pick(r, {Extended(73), Extended(81)});
     }},
    {35,
     [](Rng& r) {
       return Pick(r, {Extended(71), Extended(79)});
     }},
    {35,
     [](Rng& r) {
       return Pick(r, {Extended(82), Extended(83)});
     }},
    {35, [](Rng&) { return Ordinary(8); }},
    {110,
     [](Rng& r) {
       const uint8_t c = static_cast<uint8_t>('a' + r.Below(26));
       return Ordinary(r.Below(2) ? c : static_cast<uint8_t>(c - 32));
     }},
    {60,
     [](Rng& r) {
       return Pick(r, {Ordinary('Y'), Ordinary('y'), Ordinary('N'), Ordinary('n')});
     }},
    {30,
     [](Rng& r) {
       return Pick(r, {Ordinary('P'), Ordinary('H'), Ordinary('R'), Ordinary('p')});
     }},
    {45, [](Rng&) { return Ordinary(' '); }},
    {40,
     [](Rng& r) {
       return Pick(r, {Extended(45), Extended(46)});
     }},
    {30,
     [](Rng& r) {
       return Pick(r, {Ordinary(132), Ordinary(148), Ordinary(129), Ordinary(142), Ordinary(153),
                       Ordinary(154), Ordinary(225), Ordinary(17)});
     }},
    {40, [](Rng& r) { return Ordinary(static_cast<uint8_t>(r.Below(256))); }},
    {20, [](Rng& r) { return Extended(static_cast<uint8_t>(r.Below(256))); }},
    // A mouse report or a paste of the backend's events (RandomEvents).
    {60, [](Rng&) { return Extended(0); }},
};

std::vector<KeyEvent> RandomKeys(uint64_t seed, std::size_t count) {
  int total = 0;
  for (const KeyKind& k : kKeyKinds) total += k.weight;
  Rng r(seed);
  std::vector<KeyEvent> keys;
  keys.reserve(count);
  while (keys.size() < count) {
    int w = static_cast<int>(r.Below(static_cast<uint32_t>(total)));
    for (const KeyKind& k : kKeyKinds) {
      if (w < k.weight) {
        keys.push_back(k.make(r));
        break;
      }
      w -= k.weight;
    }
  }
  return keys;
}

// The mouse reports and pastes that the keys' Extended(0) stand for: clicks
// anywhere, the wheel, the right button, releases and moves, and pastes of
// letters, digits, blanks and line breaks.
std::vector<platform::InputEvent> RandomEvents(uint64_t seed, const std::vector<KeyEvent>& keys) {
  using Action = platform::MouseEvent::Action;
  Rng r(seed + 1);
  std::vector<platform::InputEvent> events;
  for (const KeyEvent& k : keys) {
    if (!k.extended || k.code != 0) continue;
    platform::InputEvent e;
    if (r.Below(8) == 0) {
      e.kind = platform::InputEvent::Kind::kPaste;
      const uint32_t length = r.Below(40);
      for (uint32_t i = 0; i < length; ++i) {
        static constexpr char kPasted[] = "abcXYZ019 .:\\-\x84\r\n";
        e.paste.push_back(kPasted[r.Below(sizeof kPasted - 1)]);
      }
    } else {
      constexpr Action kActions[] = {Action::kLeft,  Action::kLeft,    Action::kLeft,
                                     Action::kLeft,  Action::kWheelUp, Action::kWheelDown,
                                     Action::kRight, Action::kRelease, Action::kMove,
                                     Action::kMiddle};
      e.kind = platform::InputEvent::Kind::kMouse;
      e.mouse = {kActions[r.Below(std::size(kActions))], static_cast<int>(1 + r.Below(80)),
                 static_cast<int>(1 + r.Below(25))};
    }
    events.push_back(std::move(e));
  }
  return events;
}

// --- Starting directories ----------------------------------------------------------
void PutText(Bytes& b, std::size_t offset, const std::string& s) {
  b[offset] = static_cast<uint8_t>(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) b[offset + 1 + i] = static_cast<uint8_t>(s[i]);
}

// A configuration with every colour set, so that a save writes it back as read.
Bytes ValidConfig() {
  Bytes r(4000);
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(1 + (i * 5) % 7);
  PutText(r, 0, "TOLV4");
  PutText(r, 846, "Monkey");
  return r;
}

Bytes LanguageFile(const std::string& description) {
  Bytes r(6000, 0);
  PutText(r, 0, "TOLV8");
  PutText(r, 6, "[^W^]rite");
  r[19] = 'W';
  PutText(r, 5984, description);
  return r;
}

void WriteFile(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::string& name) {
  Bytes bytes;
  if (FILE* f = std::fopen(name.c_str(), "rb")) {
    uint8_t chunk[8192];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
      bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
  }
  return bytes;
}

struct Start {
  const char* name;
  uint64_t seed;
  bool colour;
  void (*prepare)();
};

const Start kStarts[] = {
    {"EmptyDirectory", 1, true, [] {}},
    {"ConfigAndLanguageFiles", 2, true,
     [] {
       WriteFile("TOLVER.CFG", ValidConfig());
       WriteFile("TOLVER01.LNG", LanguageFile("Deutsch"));
       Bytes shortFile = LanguageFile("Short");
       shortFile.resize(1000);
       WriteFile("TOLVER2.LNG", shortFile);
       Bytes wrong = LanguageFile("Wrong");
       wrong[5] = '9';
       WriteFile("TOLVER03.LNG", wrong);
       // First in the list, so that Enter in the language menu opens it.
       WriteFile("TOLVER00.LNG", LanguageFile("Locked"));
       fs::permissions("TOLVER00.LNG", fs::perms(0444));
     }},
    {"RefusedConfigMonochrome", 3, false,
     [] {
       Bytes shortCfg = ValidConfig();
       shortCfg.resize(3999);
       WriteFile("TOLVER.CFG", shortCfg);
       WriteFile("TOLVER10.LNG", LanguageFile("Nederlands"));
     }},
    {"ConfigAndTwentyTwoLanguageFiles", 4, true,
     [] {
       WriteFile("TOLVER.CFG", ValidConfig());
       for (int n = 11; n <= 32; ++n) {
         WriteFile("TOLVER" + std::to_string(n) + ".LNG",
                   LanguageFile("Lang " + std::to_string(n)));
       }
     }},
};

void PrintTo(const Start& s, std::ostream* os) { *os << s.name << ", seed " << s.seed; }

// --- The monkey --------------------------------------------------------------------
enum class Context { kOther, kConfigOffer, kMainPrompt, kLanguagePrompt, kCreateDescription };

const char* ContextName(Context c) {
  switch (c) {
    case Context::kConfigOffer: return "offer to create TOLVER.CFG";
    case Context::kMainPrompt: return "main save prompt";
    case Context::kLanguagePrompt: return "language save box";
    case Context::kCreateDescription: return "create dialog, description";
    default: return "elsewhere";
  }
}

struct Violation {};  // thrown from a check to end the run at the first fault

class Monkey {
 public:
  Monkey(support::ScriptedBackend& b, const Start& start) : b_(b), start_(start) {}

  void Run();
  std::string failure;
  std::size_t programRuns = 0;
  std::size_t configWrites = 0;
  std::size_t languageWrites = 0;
  std::size_t languageCreations = 0;
  std::size_t failedSaves = 0;               // attempts that reached the disk and failed
  std::size_t refusedSaves = 0;              // failures reported to the sysop
  std::map<std::string, std::size_t> waits;  // Presents per screen kind

  // Called by the DOS layer's fault seam before each step; never injects.
  void SeeStep(platform::dos::FaultPoint point, const std::string& hostPath);

 private:
  void PrepareDos();
  void OnPresent();
  void CheckFiles(const char* when);
  void CheckNames(const char* when);
  void CheckPendingWrite();
  void CheckEnd(int code);
  Context Classify() const;
  // The key the last input stands for: a right press acts as Esc; other
  // mouse reports and pastes are no key (code 0).
  KeyEvent LastKey() const;
  [[noreturn]] void Fail(const std::string& what);
  std::string History() const;

  bool MainMenuShown() const;
  bool LanguageMenuShown() const;
  bool EntryEditorShown() const;

  support::ScriptedBackend& b_;
  const Start& start_;
  std::vector<uint8_t> dosScreen_;
  std::array<uint8_t, 4000> otherDisplay_{};
  platform::CursorShape dosShape_{11, 12};
  int dosRow_ = 17;

  bool menuDrawn_ = false;
  std::array<uint8_t, 24 * 160> menuRows_{};
  Context context_ = Context::kOther;  // at the last Present
  std::size_t keyAtContext_ = 0;       // index of the key read after it
  bool keyUsedForWrite_ = false;

  std::map<std::string, Bytes> known_;  // each file's content as it must be
  std::set<std::string> readOnly_;      // files the sysop made read-only
  int bellsAtLastPresent_ = 0;
  struct Pending {
    bool active = false;
    std::string name;
    Bytes expected;
    bool existed = false;
  } pending_;
  std::size_t presents_ = 0;
};

Monkey* current = nullptr;

bool SeeStepHook(platform::dos::FaultPoint point, const std::string& hostPath) {
  if (current != nullptr) current->SeeStep(point, hostPath);
  return false;
}

std::string Basename(const std::string& path) { return fs::path(path).filename().string(); }

bool IsLanguageName(const std::string& name) {
  return name.size() > 10 && name.compare(0, 6, "TOLVER") == 0 &&
         name.compare(name.size() - 4, 4, ".LNG") == 0;
}

void Monkey::Fail(const std::string& what) {
  if (failure.empty()) failure = what + "\n" + History();
  throw Violation{};
}

std::string Monkey::History() const {
  std::ostringstream s;
  s << "seed " << start_.seed << ", key index " << (b_.nextKey == 0 ? 0 : b_.nextKey - 1)
    << ", program run " << programRuns << "; last keys:";
  const std::size_t from = b_.nextKey > 24 ? b_.nextKey - 24 : 0;
  for (std::size_t i = from; i < b_.nextKey && i < b_.keys.size(); ++i) {
    s << (b_.keys[i].extended ? " x" : " ") << int(b_.keys[i].code);
  }
  s << "\nscreen:\n";
  for (int r = 1; r <= 25; ++r) s << support::RowText(r) << "\n";
  return s.str();
}

bool Monkey::MainMenuShown() const {
  return std::memcmp(platform::ActiveDisplay(), menuRows_.data(), menuRows_.size()) == 0;
}

bool Monkey::LanguageMenuShown() const {
  return RowBytes(4, 52, 67) == "[N] New LNG-File" && RowBytes(6, 52, 68) == "[R] Read LNG-File";
}

bool Monkey::EntryEditorShown() const {
  return CharAt(1, 2) == 196 && AttrAt(1, 2) == 15 && CharAt(79, 2) == 196 && CharAt(1, 4) == 205 &&
         AttrAt(1, 4) == 15 && CharAt(1, 24) == 196 && AttrAt(1, 24) == 15;
}

KeyEvent Monkey::LastKey() const {
  if (b_.nextKey == 0) return {};
  const KeyEvent key = b_.keys[b_.nextKey - 1];
  if (!key.extended || key.code != 0 || b_.nextEvent == 0 || b_.nextEvent > b_.events.size())
    return key;
  const platform::InputEvent& e = b_.events[b_.nextEvent - 1];
  if (e.kind == platform::InputEvent::Kind::kMouse &&
      e.mouse.action == platform::MouseEvent::Action::kRight)
    return Ordinary(27);
  return {};
}

Context Monkey::Classify() const {
  const bool prompt = RowBytes(10, 32, 49) == "SAVE CHANGES (Y/n)";
  if (prompt && EntryEditorShown()) return Context::kLanguagePrompt;
  if (prompt && !screen::SlotInUse(1)) return Context::kMainPrompt;
  if (!menuDrawn_ && (RowBytes(25, 1, 21) == "No TOLVER.CFG found !" ||
                      RowBytes(25, 1, 29) == "Incorrect config file-format ")) {
    return Context::kConfigOffer;
  }
  if (RowBytes(7, 27, 43) == " CREATE NEW FILE " && platform::WhereY() == 11 &&
      !platform::GetCursorShape().Hidden()) {
    return Context::kCreateDescription;
  }
  return Context::kOther;
}

void Monkey::SeeStep(platform::dos::FaultPoint point, const std::string& hostPath) {
  if (point != platform::dos::FaultPoint::Create) return;
  const std::string name = Basename(hostPath);
  const KeyEvent key = LastKey();
  const bool yes = key.code == 13 || key.code == 'Y' || key.code == 'y';
  Bytes snapshot;
  if (name == "TOLVER.BAK") {
    // A refused configuration is kept before Space replaces it; the write
    // of TOLVER.CFG follows for the same key.
    const bool offered = context_ == Context::kConfigOffer && !key.extended && key.code == ' ';
    if (!offered || known_.count("TOLVER.CFG") == 0) {
      Fail(std::string("TOLVER.BAK written at the ") + ContextName(context_));
    } else {
      known_[name] = known_["TOLVER.CFG"];  // checked with every other file
    }
    return;
  }
  if (name == "TOLVER.CFG") {
    const bool offered = context_ == Context::kConfigOffer && !key.extended && key.code == ' ';
    const bool confirmed = context_ == Context::kMainPrompt && yes;
    if (!offered && !confirmed) {
      Fail(std::string("TOLVER.CFG written at the ") + ContextName(context_));
    }
    snapshot.assign(config::ConfigRecord.begin(), config::ConfigRecord.end());
    if (std::string(snapshot.begin(), snapshot.begin() + 6) != "\x05TOLV4") {
      Fail("TOLVER.CFG written without its signature");
    }
    ++configWrites;
  } else if (IsLanguageName(name)) {
    const bool confirmed = context_ == Context::kLanguagePrompt && yes;
    const bool created = context_ == Context::kCreateDescription && !key.extended &&
                         (key.code == 13 || key.code == 27);
    if (!confirmed && !created) Fail(name + " written at the " + ContextName(context_));
    if (created) ++languageCreations;
    snapshot.assign(language::LanguageRecord.begin(), language::LanguageRecord.end());
    if (std::string(snapshot.begin(), snapshot.begin() + 6) != "\x05TOLV8") {
      Fail(name + " written without its signature");
    }
    ++languageWrites;
  } else {
    Fail("an unexpected file is written: " + name);
  }
  if (keyUsedForWrite_) Fail("two writes for one key");
  keyUsedForWrite_ = true;
  pending_.active = true;
  pending_.name = name;
  pending_.expected = std::move(snapshot);
  pending_.existed = known_.count(name) != 0;
}

// After a write: the file holds exactly the record, or (a refused save) what
// it held before, with the failure on row 25.
void Monkey::CheckPendingWrite() {
  if (!pending_.active) return;
  pending_.active = false;
  const std::string& name = pending_.name;
  const bool exists = fs::is_regular_file(name);
  const Bytes now = exists ? ReadFile(name) : Bytes{};
  const bool asWritten = exists && now == pending_.expected;
  const bool asBefore = pending_.existed ? (exists && now == known_[name]) : !exists;
  const bool reported = RowBytes(25, 1, 14) == "Error writing ";
  if (readOnly_.count(name) != 0) {
    if (!asBefore) Fail("the read-only " + name + " was replaced");
    if (!reported) Fail("a refused save of " + name + " is not reported");
    ++failedSaves;
  } else if (asWritten) {
    known_[name] = now;
  } else if (asBefore) {
    if (!reported) Fail("a failed save of " + name + " is not reported");
    ++failedSaves;
  } else {
    Fail(name + " holds neither the record nor its old bytes");
  }
  CheckNames("after a write");
}

// The directory holds the files it must hold, no more (no temporary file).
void Monkey::CheckNames(const char* when) {
  const support::DirSnapshot names = support::SnapshotDir(".", false, false);
  for (const auto& [name, entry] : names) {
    if (known_.find(name) == known_.end()) Fail(std::string("a stray file ") + when + ": " + name);
  }
  if (names.size() != known_.size()) Fail(std::string("a file vanished ") + when);
}

// Every file keeps the bytes it must have; nothing else is there.
void Monkey::CheckFiles(const char* when) {
  const support::DirSnapshot seen = support::SnapshotDir();
  for (const auto& [name, entry] : seen) {
    auto k = known_.find(name);
    if (k == known_.end()) Fail(std::string("a stray file ") + when + ": " + name);
    if (entry.bytes != k->second) Fail(name + " changed " + when + " without a save");
  }
  for (const auto& [name, bytes] : known_) {
    if (!seen.count(name)) Fail(name + " vanished " + when);
  }
}

void Monkey::OnPresent() {
  ++presents_;
  CheckPendingWrite();
  keyUsedForWrite_ = false;

  // Nothing drawn outside the active display; the cursor on the screen in
  // one of its shapes.
  const uint8_t* other = start_.colour ? platform::MonoDisplay() : platform::ColourDisplay();
  if (std::memcmp(other, otherDisplay_.data(), otherDisplay_.size()) != 0) {
    Fail("the inactive display was written");
  }
  if (platform::WhereX() < 1 || platform::WhereX() > 80 || platform::WhereY() < 1 ||
      platform::WhereY() > 25) {
    Fail("the cursor left the screen");
  }
  const platform::CursorShape shape = platform::GetCursorShape();
  const bool line = shape.start == 12 && shape.end == 13;
  const bool block = shape.start == 8 && shape.end == 13;
  if (!shape.Hidden() && !line && !block) Fail("an unknown cursor shape");

  // A refused save says so on row 25 right after the answer.
  const KeyEvent answer = LastKey();
  const bool yes = answer.code == 13 || answer.code == 'Y' || answer.code == 'y';
  if ((context_ == Context::kMainPrompt || context_ == Context::kLanguagePrompt) && yes &&
      RowBytes(25, 1, 14) == "Error writing ") {
    if (b_.bells == bellsAtLastPresent_) Fail("a refused save without the bell");
    ++refusedSaves;
  }
  bellsAtLastPresent_ = b_.bells;

  // The saved screens.
  const bool s1 = screen::SlotInUse(1), s2 = screen::SlotInUse(2), s3 = screen::SlotInUse(3);
  if (!screen::SlotInUse(4)) Fail("slot 4 does not hold the DOS screen");
  if (s2 && !s1) Fail("slot 2 in use without slot 1");
  context_ = Classify();
  keyAtContext_ = b_.nextKey;
  if (s3 && !(s1 && s2) && !(context_ == Context::kMainPrompt && !s1 && !s2)) {
    Fail("slot 3 in use outside its owners");
  }
  if (!menuDrawn_ && !s1 && !s2 && !s3 && RowBytes(6, 22, 39) == "[1] General Config" &&
      CharAt(20, 5) == 213) {
    menuDrawn_ = true;
    std::memcpy(menuRows_.data(), platform::ActiveDisplay(), menuRows_.size());
  }
  if (menuDrawn_) {
    if (!s1 && !s2 && !s3 && !MainMenuShown()) {
      Fail("the main menu waits on a screen that is not the main menu");
    }
    if (!s1 && context_ != Context::kMainPrompt && !MainMenuShown()) {
      Fail("an editor runs without holding slot 1");
    }
    if (context_ == Context::kMainPrompt && (!s3 || s1 || s2)) {
      Fail("the main save prompt does not hold slot 3 alone");
    }
  } else if (s1 || s2 || s3) {
    Fail("a slot in use before the main menu");
  }
  if (LanguageMenuShown() && !(s1 && !s2 && !s3)) {
    Fail("the language menu waits without slot 1 alone");
  }
  const char* kind = "other";
  if (EntryEditorShown()) {
    kind = "entry editor";
    if (!s1 || !s2) Fail("the entry editor runs without slots 1 and 2");
    const bool colourWindow = RowBytes(8, 33, 40) == " SELECT ";
    const bool description = !shape.Hidden() && platform::WhereY() == 25;
    if (s3 != (colourWindow || description)) {
      Fail(s3 ? "slot 3 left in use in the entry editor" : "the entry editor's box without slot 3");
    }
  } else if (LanguageMenuShown()) {
    kind = "language menu";
  } else if (menuDrawn_ && MainMenuShown()) {
    kind = "main menu";
  } else if (context_ != Context::kOther) {
    kind = ContextName(context_);
  } else if (s1) {
    kind = "configuration editors";
  }
  ++waits[kind];
  if (presents_ % 20000 == 0) CheckFiles("between saves");
}

void Monkey::PrepareDos() {
  support::Install(b_);
  uint8_t* d = platform::ActiveDisplay();
  for (int i = 0; i < 2000; ++i) {
    d[2 * i] = static_cast<uint8_t>('a' + i % 26);
    d[2 * i + 1] = static_cast<uint8_t>(0x1E + i % 5);
  }
  dosScreen_.assign(d, d + 4000);
  const uint8_t* other = start_.colour ? platform::MonoDisplay() : platform::ColourDisplay();
  std::memcpy(otherDisplay_.data(), other, otherDisplay_.size());
  platform::GotoXY(30, dosRow_);
  platform::SetCursorShape(dosShape_);
  menuDrawn_ = false;
  context_ = Context::kOther;
}

void Monkey::CheckEnd(int code) {
  CheckPendingWrite();
  if (code != 0) Fail("exit code " + std::to_string(code));
  for (uint8_t s = 1; s <= 4; ++s) {
    if (screen::SlotInUse(s)) Fail("slot " + std::to_string(s) + " in use at the end");
  }
  const uint8_t* d = platform::ActiveDisplay();
  if (!std::equal(dosScreen_.begin(), dosScreen_.end(), d)) Fail("the DOS screen is not back");
  const platform::CursorShape shape = platform::GetCursorShape();
  if (shape.start != dosShape_.start || shape.end != dosShape_.end) {
    Fail("the DOS cursor shape is not back");
  }
  if (platform::WhereX() != 1 || platform::WhereY() != dosRow_) {
    Fail("the cursor is not on column 1 of the start row");
  }
  CheckFiles("at the end of a run");
}

void Monkey::Run() {
  for (const auto& [name, entry] : support::SnapshotDir()) {
    known_[name] = entry.bytes;
    if ((fs::status(name).permissions() & fs::perms::owner_write) == fs::perms::none) {
      readOnly_.insert(name);
    }
  }
  b_.colour = start_.colour;
  b_.keys = RandomKeys(start_.seed, kKeysPerRun);
  b_.events = RandomEvents(start_.seed, b_.keys);
  b_.onPresent = [this] { OnPresent(); };
  current = this;
  platform::dos::SetFaultHook(SeeStepHook);
  try {
    while (b_.nextKey < b_.keys.size()) {
      PrepareDos();
      ++programRuns;
      int code = -1;
      std::string problem;
      const bool ended = support::Run(b_, [&] { code = shell::RunProgram(&problem); });
      if (ended) CheckEnd(code);
    }
    CheckPendingWrite();
    CheckFiles("at the end");
  } catch (const Violation&) {
  }
  platform::dos::SetFaultHook(nullptr);
  current = nullptr;
}

class LongRandomSession : public ::testing::TestWithParam<Start> {};

// The sessions save often and every save is flushed: on a memory file
// system when there is one, so that the run time goes to the program.
class MemoryTempDir {
 public:
  MemoryTempDir() {
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) saved_ = old;
    hadOld_ = old != nullptr;
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) {
      ::setenv("TMPDIR", "/dev/shm", 1);
    }
    dir_.emplace();
    if (hadOld_) {
      ::setenv("TMPDIR", saved_.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

 private:
  std::string saved_;
  bool hadOld_ = false;
  std::optional<support::TempDir> dir_;
};

TEST_P(LongRandomSession, EveryKeyKeepsTheFilesTheScreenAndTheSlotsSound) {
  const Start& start = GetParam();
  MemoryTempDir dir;
  start.prepare();
  support::ScriptedBackend b;
  Monkey monkey(b, start);
  monkey.Run();
  language::CloseLanguageFile();
  config::CloseConfig();
  EXPECT_EQ(monkey.failure, "");
  EXPECT_EQ(b.nextKey, kKeysPerRun) << "every key was delivered";
  std::cout << "[  FIGURES ] " << b.nextKey << " keys, " << monkey.programRuns << " program runs, "
            << monkey.configWrites << " writes of TOLVER.CFG, " << monkey.languageWrites
            << " of language files (" << monkey.languageCreations << " new), "
            << monkey.refusedSaves << " saves refused and reported\n[  FIGURES ] waits:";
  for (const auto& [kind, n] : monkey.waits) std::cout << " " << kind << " " << n << ";";
  std::cout << "\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, LongRandomSession, ::testing::ValuesIn(kStarts),
                         [](const ::testing::TestParamInfo<Start>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
