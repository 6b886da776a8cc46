// SPDX-License-Identifier: GPL-3.0-or-later
// Runs RERARIZE, dialog and whiptail in an 80 x 25 pseudo-terminal on
// comparable screens, in rounds taking turns, and writes a Markdown table
// of bytes per key (beside the least each key could cost), latency,
// start-up and peak memory.
//
//   rerarize_ptybench --rerarize build/bench/rerarize --out bench/results.md

#include <poll.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "language/language.h"
#include "platform/cp437.h"
#include "pty/least_cost.h"
#include "support/pty/leaving.h"
#include "support/pty/pty_program.h"

namespace bench {
namespace {

using pty::Answer;
using pty::Key;
using pty::PtyProgram;

// Doubles as the key of Figures::samples. kNone marks keys that only move the program to where
// measuring starts.
enum class Action { kNone, kBarMove, kScroll, kPageJump, kTyping };

struct ActionInfo {
  Action action;
  const char* name;
  bool leastTarget;  // held to 1.25 x the least
};
// The order here is the order of the rows and targets in the report.
constexpr ActionInfo kActions[] = {
    {Action::kBarMove, "bar move within a page", true},
    {Action::kScroll, "one-line scroll", true},
    {Action::kPageJump, "page jump", true},
    {Action::kTyping, "typed character in a line field", true},
};

// One kind of key, sent `times` times (cycling through keys); measured
// under `action` unless kNone. With untilStill, the repetition stops at the
// first key that changes nothing on the screen; that key is not counted.
struct Step {
  std::vector<Key> keys;
  int times = 1;
  Action action = Action::kNone;
  bool untilStill = false;
};

// Steps repeated until `goal` has at least minKeys measured keys.
struct Cycle {
  std::vector<Step> steps;
  Action goal = Action::kNone;
  int minKeys = 0;
};

struct SessionPlan {
  std::string name;
  std::vector<std::string> args;
  std::string readyText;     // shows on the first screen when it is complete
  bool firstScreen = false;  // its first screen is the one the table reports
  std::vector<Cycle> cycles;
};

struct ProgramPlan {
  std::string name;
  std::string program;
  // Decides the working directory: peers run in the empty one, the others in the prepared door
  // directory.
  bool peer = false;
  // Positions matter as well as contents: RunLateStart starts sessions[0], and OpenList takes a
  // peer's arguments from sessions[1].
  std::vector<SessionPlan> sessions;
};

struct Sample {
  long bytes = 0;
  long least = 0;
  double latencyMs = 0;
  bool answered = false;
  bool scrolled = false;
  long statusBytes = 0;  // of the bytes, the status requests'
};

constexpr std::string_view kStatusRequest = "\x1b[5n";

long StatusRequestBytes(const std::string& bytes) {
  long n = 0;
  for (std::size_t at = bytes.find(kStatusRequest); at != std::string::npos;
       at = bytes.find(kStatusRequest, at + 1)) {
    n += static_cast<long>(kStatusRequest.size());
  }
  return n;
}

struct Figures {
  std::map<Action, std::vector<Sample>> samples;
  std::vector<double> startupMs;
  std::vector<long> firstBytes;
  std::vector<long> firstLeast;
  long peakRssKiB = 0;
  int idleKeys = 0;                  // measured keys that changed nothing and sent nothing
  int unscrolledKeys = 0;            // one-line scrolls whose least moved no rows
  std::map<Action, int> beatenKeys;  // keys whose answer took fewer bytes than the least
};

struct Settings {
  std::string rerarize;
  std::string out = "bench/results.md";
  std::string label;
  int rounds = 3;
  int minKeys = 210;
  int quietMs = 15;
  int firstByteMs = 300;
  int startQuietMs = 150;
  int starts = 10;    // extra starts per round and program
  std::string trace;  // file for the bytes of the first answers of each action
  int traceKeys = 4;
  // Only the first linkRounds rounds run the slow link, so a value above rounds has no further
  // effect.
  int linkRounds = 1;  // sessions per program and rate on the slow link
  // Counted per round; the report multiplies it by rounds.
  int lateStarts = 5;  // starts per program and answer delay
  std::string only;    // keys, bursts, link or late: that part alone
};

// Filled in by main before any plan is built. The cycle builders copy minKeys into their plans, so
// a later change would not reach those.
Settings settings;

// With no --only each part runs; otherwise just the part whose name matches exactly.
bool Runs(const char* part) { return settings.only.empty() || settings.only == part; }
std::ofstream traceFile;

const char* ActionName(Action a) {
  for (const ActionInfo& info : kActions) {
    if (info.action == a) return info.name;
  }
  // kNone is not in the table and lands here. RunSession relies on that when it traces a first
  // screen.
  return "first full screen";
}

// Control bytes spelled out: ESC as \e, others as \xNN.
std::string Escaped(const std::string& bytes) {
  std::string out;
  // The bytes must be unsigned: as a signed char, a UTF-8 byte of 0x80 or above would be negative,
  // pass the test for below 0x20 and be escaped. As it is, ESC [ K CR becomes \e[K\x0d and
  // box-drawing glyphs stay readable.
  for (unsigned char c : bytes) {
    if (c == 0x1b) {
      out += "\\e";
    } else if (c < 0x20 || c == 0x7f) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

void Trace(const std::string& program, Action a, const std::string& bytes, long least) {
  if (!traceFile.is_open()) return;
  traceFile << program << " / " << ActionName(a) << ": " << bytes.size() << " B (least " << least
            << ")\n  " << Escaped(bytes) << "\n";
}

Step Keys(std::vector<Key> keys, int times, Action action = Action::kNone) {
  Step s;
  s.keys = std::move(keys);
  s.times = times;
  s.action = action;
  return s;
}

Step UntilStill(Key key, Action action) {
  // 1000 is only a bound for a screen that keeps changing; a list of 170 items stops the step well
  // before it.
  Step s = Keys({key}, 1000, action);
  s.untilStill = true;
  return s;
}

// 26 small letters and 4 capitals make the 30 keys that Typing sends, so no character repeats
// within a pass.
std::vector<Key> Letters() {
  std::vector<Key> keys;
  for (char c = 'a'; c <= 'z'; ++c) keys.push_back(Key::Char(static_cast<uint32_t>(c)));
  for (char c = 'A'; c <= 'D'; ++c) keys.push_back(Key::Char(static_cast<uint32_t>(c)));
  return keys;
}

const Key kDown{Key::kDown, 0};
const Key kHome{Key::kHome, 0};
const Key kPgDn{Key::kPgDn, 0};
const Key kEnter{Key::kEnter, 0};
const Key kBackspace{Key::kBackspace, 0};

// The moves each program makes: bar moves on a 15-item menu, one-line
// scrolls and page jumps on a list of about 170 entries, typing in a line
// field (30 characters typed, then rubbed out unmeasured).
Cycle BarMoves(int items, bool wraps) {
  Cycle c;
  // Where the bar wraps, as many Downs as there are items bring it back to the first one, and each
  // can be measured. Otherwise an unmeasured Home goes first and only items - 1 Downs move the
  // bar: 14 of 15.
  if (wraps) {
    c.steps = {Keys({kDown}, items, Action::kBarMove)};
  } else {
    c.steps = {Keys({kHome}, 1), Keys({kDown}, items - 1, Action::kBarMove)};
  }
  c.goal = Action::kBarMove;
  c.minKeys = settings.minKeys;
  return c;
}

Cycle Scrolls(int pageRows) {
  Cycle c;
  // The unmeasured Downs take the bar from the first row to the last, 16 of them for 17 rows, so
  // that the next Down has to scroll. A pageRows that is too small would let plain bar moves in
  // among the scrolls. With 170 items and 17 rows one pass gives 153 scrolls, so 210 keys need two
  // passes.
  c.steps = {Keys({kHome}, 1), Keys({kDown}, pageRows - 1), UntilStill(kDown, Action::kScroll)};
  c.goal = Action::kScroll;
  c.minKeys = settings.minKeys;
  return c;
}

Cycle PageJumps() {
  Cycle c;
  // The first PgDn after Home is sent but not measured; the samples begin with the second and end
  // before the one that leaves the screen as it was.
  c.steps = {Keys({kHome}, 1), Keys({kPgDn}, 1), UntilStill(kPgDn, Action::kPageJump)};
  c.goal = Action::kPageJump;
  c.minKeys = settings.minKeys;
  return c;
}

Cycle Typing() {
  Cycle c;
  // The 30 Backspaces undo exactly the 30 characters, so each pass starts from the same field. The
  // two numbers must change together.
  c.steps = {Keys(Letters(), 30, Action::kTyping), Keys({kBackspace}, 30)};
  c.goal = Action::kTyping;
  c.minKeys = settings.minKeys;
  return c;
}

// goal stays kNone, which makes RunSession leave the cycle after a single pass.
Cycle Once(std::vector<Step> steps) {
  Cycle c;
  c.steps = std::move(steps);
  return c;
}

const char* const kMenuItems[] = {
    "SysOp`s Name", "System-Path",    "Hudson-Msgbase", "File-Attaches", "Ext. Editor",
    "Log-FileName", "BBS-Program",    "MultiLine",      "InterNet",      "Netmails",
    "User Options", "System Options", "Quote String",   "MaxLen of Msg", "To SysOp Area",
};

std::vector<std::string> PeerMenuArgs() {
  // The order is dialog's and whiptail's own: text, height, width, rows of the menu, then pairs of
  // tag and item.
  std::vector<std::string> args = {"--menu", "GENERAL CONFIG", "22", "60", "15"};
  int tag = 1;
  for (const char* item : kMenuItems) {
    args.push_back(std::to_string(tag++));
    args.push_back(item);
  }
  return args;
}

// The built-in texts of the 167 language entries, the texts that the
// entry editor lists, and the first three again to make 170 items.
// whiptail needs "--" before items that begin with '-'.
std::vector<std::string> PeerListArgs(bool endOptions) {
  std::vector<std::string> args = {"--menu", "LANGUAGE ENTRIES", "25", "80", "19"};
  if (endOptions) args.push_back("--");
  for (int n = 1; n <= 170; ++n) {
    // Entries count from 1, hence the shift down and up around the remainder: with 167 entries, n
    // = 167 gives 167 and n = 168 gives 1 again.
    int entry = (n - 1) % language::kEntryCount + 1;
    args.push_back(std::to_string(n));
    // The built-in texts are in code page 437, while the terminal decodes UTF-8.
    args.push_back(platform::Cp437ToUtf8(language::EntryInfo(entry).defaultText));
  }
  return args;
}

std::vector<std::string> PeerInputArgs() { return {"--inputbox", "SysOp`s Name", "8", "60"}; }

// dialog keeps its list inside 24 rows with a text line and a shadow: of
// the 19 rows asked for, it shows 17.
ProgramPlan PeerPlan(const std::string& name, int listRows) {
  ProgramPlan p;
  p.name = name;
  p.program = "/usr/bin/" + name;
  p.peer = true;
  p.sessions = {
      {"menu", PeerMenuArgs(), "Quote String", true, {BarMoves(15, false)}},
      {"list",
       PeerListArgs(name == "whiptail"),
       "[^W^]rite",
       false,
       {Scrolls(listRows), PageJumps()}},
      {"input", PeerInputArgs(), "SysOp`s Name", false, {Typing()}},
  };
  return p;
}

// RERARIZE in a door directory that holds TOLVER.CFG and TOLVER49.LNG:
// GENERAL CONFIG (key 1) for bar moves and typing into the sysop's name,
// the entry editor of TOLVER49.LNG (key 2, Enter) for scrolls and jumps.
ProgramPlan RerarizePlan() {
  ProgramPlan p;
  p.name = "RERARIZE";
  p.program = settings.rerarize;
  p.sessions = {
      {"menu",
       {},
       "[1] General Config",
       true,
       {Once({Keys({Key::Char('1')}, 1)}), BarMoves(15, true), Once({Keys({kEnter}, 1)}),
        Typing()}},
      {"list",
       {},
       "[1] General Config",
       false,
       {Once({Keys({Key::Char('2')}, 1), Keys({kEnter}, 1)}), Scrolls(19), PageJumps()}},
  };
  return p;
}

ProgramPlan EchoPlan() {
  ProgramPlan p;
  p.name = "pty echo (cat)";
  p.program = "/bin/cat";
  p.sessions = {
      {"echo", {}, "", false, {Once({Keys({Key::Char('x')}, settings.minKeys, Action::kTyping)})}}};
  return p;
}

// Stays empty until main has created the directory, and Fail removes nothing while it is empty.
std::filesystem::path workDirectory;  // removed at the end, also on failure

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "ptybench: %s\n", what.c_str());
  // The error_code form keeps a failed removal from throwing, so the program still ends with
  // status 1 after its message.
  std::error_code ec;
  if (!workDirectory.empty()) std::filesystem::remove_all(workDirectory, ec);
  std::exit(1);
}

std::string ScreenDump(const PtyProgram& s) { return s.ScreenText(); }

// RERARIZE parks its hidden cursor on the selection: there its place is
// part of the screen.
bool ParksCursor(const std::string& program) { return program == "RERARIZE"; }

// The screen as the least-cost model sees it.
Screen Snapshot(const PtyProgram& s, bool parksCursor) {
  auto penOf = [](const pty::CellInfo& c) {
    Pen pen;
    pen.fg = c.fg;
    pen.bg = c.bg;
    pen.bold = c.bold;
    pen.underline = c.underline;
    pen.italic = c.italic;
    pen.blink = c.blink;
    pen.reverse = c.reverse;
    pen.strike = c.strike;
    return pen;
  };
  Screen out;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      pty::CellInfo cell = s.Cell(c + 1, r + 1);
      out.At(r, c) = Cell{cell.glyph, penOf(cell)};
    }
  }
  out.cursorRow = s.CursorRow() - 1;
  out.cursorColumn = s.CursorColumn() - 1;
  out.cursorVisible = s.CursorVisible();
  out.cursorShape = s.CursorShape();
  out.cursorPlaced = parksCursor;
  out.pen = penOf(s.Pen());
  return out;
}

// Creates TOLVER.CFG and TOLVER49.LNG through the program itself.
void PrepareDoor(const std::filesystem::path& door) {
  PtyProgram s;
  pty::Options o;
  o.program = settings.rerarize;
  o.dir = door;
  if (!s.Start(o)) Fail(s.Error());
  auto expect = [&](const char* text) {
    if (!s.WaitForText(text, 5000))
      Fail(std::string("set-up: no \"") + text + "\" on\n" + ScreenDump(s));
  };
  expect("PRESS <SPACE>");
  s.SendKey(Key::Char(' '));
  expect("[2] Language Files");
  s.SendKey(Key::Char('2'));
  expect("New LNG-File");
  s.SendKey(Key::Char('n'));
  expect("CREATE NEW FILE");
  s.SendKey(Key::Char('4'));
  s.SendKey(Key::Char('9'));
  s.SendKey(kEnter);
  for (char c : std::string("Deutsch")) s.SendKey(Key::Char(static_cast<uint32_t>(c)));
  s.SendKey(kEnter);
  expect("Editing LNG-File: TOLVER49.LNG");
  s.SendKey(Key{Key::kEsc, 0});
  expect("SAVE CHANGES (Y/n)");
  s.SendKey(Key::Char('y'));
  expect("TOLVER49.LNG");
  s.SendKey(Key{Key::kEsc, 0});
  expect("[2] Language Files");
  if (!pty::QuitAtSavePrompt(s, "y")) Fail("set-up: " + s.Error());
  if (!std::filesystem::exists(door / "TOLVER.CFG") ||
      !std::filesystem::exists(door / "TOLVER49.LNG")) {
    Fail("set-up: TOLVER.CFG or TOLVER49.LNG missing in " + door.string());
  }
}

int Count(const Figures& f, Action a) {
  // Looks the action up without inserting it; an action with no samples yet counts as 0.
  auto it = f.samples.find(a);
  return it == f.samples.end() ? 0 : static_cast<int>(it->second.size());
}

// Runs one step; `before` is the screen before it and becomes the screen
// after it.
void RunStep(const std::string& program, PtyProgram& s, const Step& step, Figures& f,
             Screen& before) {
  for (int i = 0; i < step.times; ++i) {
    const Key& key = step.keys[static_cast<std::size_t>(i) % step.keys.size()];
    Answer a = s.Exchange(key, settings.quietMs, settings.firstByteMs);
    Screen after = Snapshot(s, ParksCursor(program));
    bool still = SameScreen(before, after);
    if (step.untilStill && still) {
      before = after;
      return;
    }
    if (step.action != Action::kNone) {
      if (still && a.bytes == 0) {
        ++f.idleKeys;
      } else {
        LeastCost least = ComputeLeastCost(before, after);
        Sample sample{a.bytes, least.bytes,    a.latencyMs,
                      a.any,   least.scrolled, StatusRequestBytes(s.LastBytes())};
        if (step.action == Action::kScroll && !least.scrolled) ++f.unscrolledKeys;
        bool beaten = a.bytes < least.bytes;
        if (beaten) ++f.beatenKeys[step.action];
        std::vector<Sample>& samples = f.samples[step.action];
        if (beaten || static_cast<int>(samples.size()) < settings.traceKeys) {
          Trace(program, step.action, s.LastBytes(), least.bytes);
        }
        samples.push_back(sample);
      }
    }
    before = after;
  }
}

void RunSession(const ProgramPlan& program, const SessionPlan& plan,
                const std::filesystem::path& dir, Figures& f) {
  PtyProgram s;
  pty::Options o;
  o.program = program.program;
  o.args = plan.args;
  o.dir = dir;
  o.rawTerminal = program.program == "/bin/cat";
  if (!s.Start(o)) Fail(s.Error());
  // A program that shows nothing at start (cat) is not waited for long.
  Answer start =
      plan.readyText.empty() ? s.ReadStart(20, 100) : s.ReadStart(settings.startQuietMs, 5000);
  if (!plan.readyText.empty() && !s.HasText(plan.readyText)) {
    Fail(program.name + " " + plan.name + ": first screen lacks \"" + plan.readyText + "\":\n" +
         ScreenDump(s));
  }
  Screen before = Snapshot(s, ParksCursor(program.name));
  if (plan.firstScreen) {
    f.startupMs.push_back(start.latencyMs);
    f.firstBytes.push_back(start.bytes);
    f.firstLeast.push_back(ComputeLeastCost(Screen{}, before).bytes);
    if (f.firstBytes.size() == 1)
      Trace(program.name, Action::kNone, s.LastBytes(), f.firstLeast.back());
  }
  for (const Cycle& cycle : plan.cycles) {
    int startCount = Count(f, cycle.goal);
    for (int guard = 0; guard < 200; ++guard) {
      for (const Step& step : cycle.steps) RunStep(program.name, s, step, f, before);
      if (cycle.goal == Action::kNone || Count(f, cycle.goal) - startCount >= cycle.minKeys) break;
    }
  }
  f.peakRssKiB = std::max(f.peakRssKiB, s.Finish());
}

// --- Bursts, a slow link, late answers ------------------------------------------

struct BurstKind {
  const char* name;
  Key key;
  int count;
};
const BurstKind kBursts[] = {{"10 Down", kDown, 10},
                             {"60 Down", kDown, 60},
                             {"200 Down", kDown, 200},
                             {"10 PgDn", kPgDn, 10}};
constexpr int kLinkRates[] = {960, 5600};
constexpr int kAnswerDelays[] = {0, 200, pty::kNeverAnswer};
// The first screen's bytes for a terminal that never answers, when every
// shade glyph went out in full: the most such a start may cost.
constexpr long kNeverAnsweredBefore = 5357;
// Down held for 2 s at 30 keys per second.
constexpr int kHeldKeys = 60;
// 33.3 ms between keys; the 60th key is due at 59 x 33.3, about 1967 ms.
constexpr double kHeldKeyGapMs = 1000.0 / 30;

struct BurstSample {
  long bytes = 0;
  long least = 0;
};
struct LinkSample {
  double lastKeyToFinalMs = 0;
  long bytes = 0;
  long least = 0;
};
struct StartSample {
  double firstScreenMs = 0;
  double readyMs = 0;  // the screen's text (the menu) complete
  long bytes = 0;
  long least = 0;
};
struct Extra {
  std::map<std::string, std::vector<BurstSample>> bursts;
  std::map<int, std::vector<LinkSample>> links;                        // by bytes per second
  std::map<int, std::vector<StartSample>> starts;                      // by answer delay
  std::map<std::pair<int, int>, std::vector<StartSample>> linkStarts;  // by rate and answer delay
  std::vector<long> sameSize;  // bytes after a size signal at the same size
};
// Keyed by program name. WriteReport looks entries up with operator[], so parts that did not run
// appear as empty lists, whose median is 0.
std::map<std::string, Extra> extras;

double MsSince(pty::Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(pty::Clock::now() - from).count();
}

// The program's output read as a link of `rate` bytes per second hands it
// on (a link that is idle banks nothing); the terminal answers requests
// when it reads them.
class Link {
 public:
  explicit Link(int rate) : rate_(rate), t0_(pty::Clock::now()) {}
  // Reads what the link passes now: how many bytes, -1 at the end.
  long Pump(PtyProgram& s) {
    double t = MsSince(t0_);
    credit_ = std::min(credit_ + rate_ * (t - then_) / 1000.0, rate_ * 0.02 + 1);
    then_ = t;
    if (credit_ < 1) {
      poll(nullptr, 0, 1);
      return 0;
    }
    long n = s.ReadAtMost(static_cast<long>(credit_), 1);
    // Bytes not there to be read leave the link idle.
    credit_ = n > 0 ? credit_ - static_cast<double>(n) : 0;
    return n;
  }
  // Reads until `done` holds, or for at most timeoutMs.
  bool PumpUntil(PtyProgram& s, const std::function<bool()>& done, double timeoutMs) {
    double until = MsSince(t0_) + timeoutMs;
    while (!done()) {
      if (Pump(s) < 0 || MsSince(t0_) > until) return false;
    }
    return true;
  }
  // Reads until quietMs pass without output.
  void PumpQuiet(PtyProgram& s, double quietMs) {
    double last = MsSince(t0_);
    for (;;) {
      long n = Pump(s);
      if (n < 0) return;
      if (n > 0) last = MsSince(t0_);
      if (MsSince(t0_) - last > quietMs) return;
    }
  }

 private:
  int rate_;
  pty::Clock::time_point t0_;
  double credit_ = 0;
  double then_ = 0;
};

// The long list: the entry editor of TOLVER49.LNG, or the peer's menu of
// 170 items, its first item chosen; over `link` when given (the whole
// session then runs over it).
void OpenList(const ProgramPlan& p, const std::filesystem::path& door,
              const std::filesystem::path& empty, PtyProgram& s, Link* link = nullptr) {
  pty::Options o;
  o.program = p.program;
  o.dir = p.peer ? empty : door;
  if (p.peer) o.args = p.sessions[1].args;
  if (!s.Start(o)) Fail(s.Error());
  auto expect = [&](const char* text) {
    bool seen = link != nullptr ? link->PumpUntil(
                                      s, [&] { return s.HasText(text); }, 60000)
                                : s.WaitForText(text, 5000);
    if (!seen) Fail(p.name + ": no \"" + text + "\" on\n" + ScreenDump(s));
  };
  if (p.peer) {
    expect("[^W^]rite");
  } else {
    expect("[1] General Config");
    s.SendKey(Key::Char('2'));
    expect("TOLVER49.LNG");
    s.SendKey(kEnter);
    expect("Editing LNG-File");
  }
  if (link != nullptr) {
    link->PumpQuiet(s, 150);
  } else {
    s.WaitStable(150);
  }
}

void RunBursts(const ProgramPlan& p, const std::filesystem::path& door,
               const std::filesystem::path& empty) {
  for (const BurstKind& b : kBursts) {
    PtyProgram s;
    OpenList(p, door, empty, s);
    Screen before = Snapshot(s, ParksCursor(p.name));
    std::size_t mark = s.Output().size();
    s.SendBurst(b.key, b.count);
    s.WaitStable(200, 30000);
    Screen after = Snapshot(s, ParksCursor(p.name));
    extras[p.name].bursts[b.name].push_back(
        {static_cast<long>(s.Output().size() - mark), ComputeLeastCost(before, after).bytes});
    s.Finish();
  }
}

// The program's output read at `rate` bytes per second (a link that is
// idle banks nothing), Down held on the long list; from the last key to
// the last change of the screen.
void RunSlowLink(const ProgramPlan& p, const std::filesystem::path& door,
                 const std::filesystem::path& empty, int rate) {
  PtyProgram s;
  Link link(rate);
  OpenList(p, door, empty, s, &link);
  Screen before = Snapshot(s, ParksCursor(p.name));
  Screen shown = before;
  std::size_t mark = s.Output().size();
  pty::Clock::time_point t0 = pty::Clock::now();
  double lastKeyMs = 0;
  double lastChangeMs = 0;
  double lastByteMs = 0;
  int sent = 0;
  for (;;) {
    double t = MsSince(t0);
    while (sent < kHeldKeys && t >= sent * kHeldKeyGapMs) {
      s.SendKey(kDown);
      lastKeyMs = MsSince(t0);
      ++sent;
    }
    long n = link.Pump(s);
    if (n < 0) break;
    if (n > 0) {
      lastByteMs = MsSince(t0);
      Screen now = Snapshot(s, ParksCursor(p.name));
      if (!SameScreen(now, shown)) {
        lastChangeMs = lastByteMs;
        shown = now;
      }
    }
    if (sent == kHeldKeys && t - lastByteMs > 1500 && t - lastKeyMs > 1500) break;
    if (t > 180000) Fail(p.name + ": the slow link did not settle");
  }
  extras[p.name].links[rate].push_back({lastChangeMs - lastKeyMs,
                                        static_cast<long>(s.Output().size() - mark),
                                        ComputeLeastCost(before, shown).bytes});
  s.Finish();
}

// The options of a program's first session: in the door, or for a peer in
// an empty directory.
pty::Options FirstSessionOptions(const ProgramPlan& p, const std::filesystem::path& door,
                                 const std::filesystem::path& empty) {
  pty::Options o;
  o.program = p.program;
  o.args = p.sessions[0].args;
  o.dir = p.peer ? empty : door;
  return o;
}

// A size signal at the size the terminal has (a multiplexer's attach),
// once the first screen stands: the bytes it brings.
long RunSameSizeSignal(const ProgramPlan& p, const std::filesystem::path& door,
                       const std::filesystem::path& empty) {
  const SessionPlan& plan = p.sessions[0];
  PtyProgram s;
  if (!s.Start(FirstSessionOptions(p, door, empty))) Fail(s.Error());
  if (!s.WaitForText(plan.readyText, 5000))
    Fail(p.name + ": first screen lacks \"" + plan.readyText + "\"");
  s.WaitStable(1500, 10000);
  std::size_t mark = s.Output().size();
  kill(s.Pid(), SIGWINCH);
  s.WaitStable(300, 10000);
  long bytes = static_cast<long>(s.Output().size() - mark);
  s.Finish();
  return bytes;
}

// From the start to the last change of the first screen, with the
// terminal's answers late by `delay` ms (or never), the output read at
// `rate` bytes per second (0: as fast as it comes).
StartSample RunLateStart(const ProgramPlan& p, const std::filesystem::path& door,
                         const std::filesystem::path& empty, int delay, int rate = 0) {
  const SessionPlan& plan = p.sessions[0];
  PtyProgram s;
  pty::Options o = FirstSessionOptions(p, door, empty);
  o.answerDelayMs = delay;
  if (!s.Start(o)) Fail(s.Error());
  Screen shown = Snapshot(s, ParksCursor(p.name));
  StartSample out;
  double lastByteMs = 0;
  Link link(rate);
  for (;;) {
    long n = rate == 0 ? s.ReadAtMost(1 << 20, 2) : link.Pump(s);
    if (n < 0) break;
    double t = MsSince(s.Started());
    if (n > 0) {
      lastByteMs = t;
      Screen now = Snapshot(s, ParksCursor(p.name));
      if (!SameScreen(now, shown)) {
        out.firstScreenMs = t;
        out.bytes = static_cast<long>(s.Output().size());
        shown = now;
      }
      if (out.readyMs == 0 && s.HasText(plan.readyText)) out.readyMs = t;
    }
    // Beyond the answers and what the program waits for them (a second).
    if (t - lastByteMs > 800 && t > 1500) break;
    if (t > 60000) Fail(p.name + ": the start did not settle");
  }
  if (!s.HasText(plan.readyText)) Fail(p.name + ": first screen lacks \"" + plan.readyText + "\"");
  out.least = ComputeLeastCost(Screen{}, shown).bytes;
  s.Finish();
  return out;
}

// --- Statistics and report --------------------------------------------------

double Percentile(std::vector<double> v, double p) {
  // An empty list gives 0 and not an error, so a part that was not run still prints.
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Nearest rank, rounded up. The 95th percentile of 20 values is 19 + 0.999999, cut to rank 19;
  // for 3 values at 0.5 it is 2.499999, cut to 2. Adding a full 1 would push an exact product to
  // the next rank.
  std::size_t rank = static_cast<std::size_t>(p * static_cast<double>(v.size()) + 0.999999);
  rank = std::clamp<std::size_t>(rank, 1, v.size());
  return v[rank - 1];
}

// For an even count this is the lower of the two middle values, not their mean: the fifth of ten.
double Median(std::vector<double> v) { return Percentile(std::move(v), 0.5); }

struct ActionFigures {
  int keys = 0;
  double bytesPerKey = 0;
  double withoutStatusPerKey = 0;  // the status requests left out
  double leastPerKey = 0;
  double medianMs = 0;
  double p95Ms = 0;
};

ActionFigures Summarise(const Figures& f, Action a) {
  ActionFigures out;
  auto it = f.samples.find(a);
  if (it == f.samples.end() || it->second.empty()) return out;
  long bytes = 0;
  long least = 0;
  long status = 0;
  std::vector<double> latencies;
  for (const Sample& s : it->second) {
    bytes += s.bytes;
    least += s.least;
    status += s.statusBytes;
    if (s.answered) latencies.push_back(s.latencyMs);
  }
  out.keys = static_cast<int>(it->second.size());
  out.bytesPerKey = static_cast<double>(bytes) / out.keys;
  out.withoutStatusPerKey = static_cast<double>(bytes - status) / out.keys;
  out.leastPerKey = static_cast<double>(least) / out.keys;
  out.medianMs = Median(latencies);
  out.p95Ms = Percentile(latencies, 0.95);
  return out;
}

std::vector<double> AllLatencies(const Figures& f) {
  std::vector<double> v;
  // Pools the keys of all actions, so an action with more samples weighs more in the percentiles.
  for (const auto& [action, samples] : f.samples) {
    for (const Sample& s : samples) {
      if (s.answered) v.push_back(s.latencyMs);
    }
  }
  return v;
}

std::string Fixed(double v, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

// A least or a best peer of 0, as when nothing was measured, gives a dash instead of a division by
// zero.
std::string Ratio(double a, double b) { return b > 0 ? Fixed(a / b, 2) : "-"; }

std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
  pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  // Joins the lines, since the result is set inside a paragraph of the report. If the command
  // cannot be started, the text is empty.
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

std::string CpuName() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    // Searching backwards from position 0 can match only at the start of the line.
    if (line.rfind("model name", 0) == 0) {
      std::size_t colon = line.find(':');
      // Steps over the colon and the blank that follows it.
      if (colon != std::string::npos) return line.substr(colon + 2);
    }
  }
  return "unknown CPU";
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five;
  in >> one >> five;
  return one + " (1 min), " + five + " (5 min)";
}

// Marks a target in the report only; the exit status of the run does not depend on it.
const char* Met(bool ok) { return ok ? "met" : "**not met**"; }

void WriteReport(const std::vector<ProgramPlan>& programs,
                 std::map<std::string, Figures>& figures) {
  std::ostringstream md;
  utsname host{};
  uname(&host);
  std::time_t now = std::time(nullptr);
  char date[64];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));

  md << "# Benchmark results\n\n";
  md << "Written by `tools/bench.sh` on " << date << "";
  if (!settings.label.empty()) md << " for " << settings.label;
  md << ". " << CpuName() << ", " << sysconf(_SC_NPROCESSORS_ONLN) << " cores, Linux "
     << host.release
     << ". Pseudo-terminal of 80 x 25, TERM=xterm-256color, LANG=C.UTF-8, decoded with libvterm; "
     << settings.rounds << " rounds taking turns, each with " << settings.starts
     << " more starts of each program; a key's answer ends after " << settings.quietMs
     << " ms without output, a start's after " << settings.startQuietMs
     << " ms. Load average at the end: " << LoadAverage()
     << ". Peers: " << CommandOutput("dialog --version 2>&1") << " (dialog), "
     << CommandOutput("whiptail --version 2>&1") << ".\n\n";

  const Figures& R = figures["RERARIZE"];
  const Figures& D = figures["dialog"];
  const Figures& W = figures["whiptail"];

  md << "## Bytes per key\n\n";
  md << "The least is what an xterm-compatible terminal needs to go from the screen before the key "
        "to the screen after it (see README). Best peer: the smaller of dialog and whiptail.\n\n";
  md << "| Action | Program | Keys | Bytes per key | Without ESC[5n | Least per key | x least | x "
        "best peer | Latency median (ms) | Latency p95 (ms) |\n";
  md << "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  // First full screen.
  auto firstRow = [&](const char* name, const Figures& f, double bestPeer) {
    std::vector<double> bytes(f.firstBytes.begin(), f.firstBytes.end());
    std::vector<double> least(f.firstLeast.begin(), f.firstLeast.end());
    double b = Median(bytes);
    double l = Median(least);
    md << "| first full screen | " << name << " | " << f.firstBytes.size() << " | " << Fixed(b, 0)
       << " | - | " << Fixed(l, 0) << " | " << Ratio(b, l) << " | " << Ratio(b, bestPeer)
       << " | - | - |\n";
  };
  auto median = [](const std::vector<long>& v) {
    return Median(std::vector<double>(v.begin(), v.end()));
  };
  double bestFirst = std::min(median(D.firstBytes), median(W.firstBytes));
  firstRow("RERARIZE", R, bestFirst);
  firstRow("dialog", D, bestFirst);
  firstRow("whiptail", W, bestFirst);
  for (const ActionInfo& info : kActions) {
    ActionFigures r = Summarise(R, info.action);
    ActionFigures d = Summarise(D, info.action);
    ActionFigures w = Summarise(W, info.action);
    double best = std::min(d.bytesPerKey, w.bytesPerKey);
    auto row = [&](const char* name, const ActionFigures& a) {
      md << "| " << info.name << " | " << name << " | " << a.keys << " | "
         << Fixed(a.bytesPerKey, 1) << " | " << Fixed(a.withoutStatusPerKey, 1) << " | "
         << Fixed(a.leastPerKey, 1) << " | " << Ratio(a.bytesPerKey, a.leastPerKey) << " | "
         << Ratio(a.bytesPerKey, best) << " | " << Fixed(a.medianMs, 3) << " | "
         << Fixed(a.p95Ms, 3) << " |\n";
    };
    row("RERARIZE", r);
    row("dialog", d);
    row("whiptail", w);
  }

  md << "\n## Time and memory\n\n";
  md << "| Program | Latency median (ms) | Latency p95 (ms) | Start-up to first screen, median "
        "(ms) | Peak RSS (MiB) |\n";
  md << "|---|---:|---:|---:|---:|\n";
  for (const ProgramPlan& p : programs) {
    const Figures& f = figures[p.name];
    std::vector<double> lat = AllLatencies(f);
    md << "| " << p.name << " | " << Fixed(Median(lat), 3) << " | "
       << Fixed(Percentile(lat, 0.95), 3) << " | "
       << (f.startupMs.empty() ? std::string("-") : Fixed(Median(f.startupMs), 1)) << " | "
       << Fixed(f.peakRssKiB / 1024.0, 1) << " |\n";
  }

  Extra& RX = extras["RERARIZE"];
  auto medianOf = [](const auto& samples, auto field) {
    std::vector<double> v;
    for (const auto& x : samples) v.push_back(static_cast<double>(x.*field));
    return Median(v);
  };
  const char* const kPrograms[] = {"RERARIZE", "dialog", "whiptail"};
  md << "\n## Bursts in one write\n\nKeys written to the long list (entry editor, or the peer's "
        "menu of 170 items) in one write, from its first item; bytes until 200 ms pass without "
        "output, medians of "
     << settings.rounds << " rounds.\n\n";
  md << "| Burst | Program | Bytes | Least | x least |\n|---|---|---:|---:|---:|\n";
  for (const BurstKind& b : kBursts) {
    for (const char* name : kPrograms) {
      const auto& v = extras[name].bursts[b.name];
      double bytes = medianOf(v, &BurstSample::bytes);
      double least = medianOf(v, &BurstSample::least);
      md << "| " << b.name << " | " << name << " | " << Fixed(bytes, 0) << " | " << Fixed(least, 0)
         << " | " << Ratio(bytes, least) << " |\n";
    }
  }
  md << "\n## A slow link\n\nThe pseudo-terminal read at so many bytes per second (the terminal "
        "answers as it reads), Down held on the long list for 2 s at 30 keys per second; from the "
        "last key to the last change of the screen, beside the least bytes from the screen before "
        "the first key to the final one over the rate. "
     << settings.linkRounds << " session(s) per program and rate.\n\n";
  md << "| Rate (B/s) | Program | Last key to final screen (s) | Least / rate (s) | x | Bytes |\n"
        "|---:|---|---:|---:|---:|---:|\n";
  for (int rate : kLinkRates) {
    for (const char* name : kPrograms) {
      const auto& v = extras[name].links[rate];
      double ms = medianOf(v, &LinkSample::lastKeyToFinalMs);
      double least = medianOf(v, &LinkSample::least) * 1000.0 / rate;
      md << "| " << rate << " | " << name << " | " << Fixed(ms / 1000, 2) << " | "
         << Fixed(least / 1000, 2) << " | " << Ratio(ms, least) << " | "
         << Fixed(medianOf(v, &LinkSample::bytes), 0) << " |\n";
    }
  }
  auto delayName = [](int delay) {
    return delay == pty::kNeverAnswer ? std::string("never") : std::to_string(delay) + " ms";
  };
  md << "\n## Start-up with late answers\n\nThe terminal's answers (cursor and status reports) "
        "reach the program so late, or never; from the start to the screen's text complete (the "
        "menu readable) and to the last change of the first screen, and the bytes until then. "
        "Medians of "
     << settings.lateStarts * settings.rounds << " starts.\n\n";
  md << "| Answers | Program | Readable (ms) | Final (ms) | Bytes |\n|---|---|---:|---:|---:|\n";
  for (int delay : kAnswerDelays) {
    for (const char* name : kPrograms) {
      const auto& v = extras[name].starts[delay];
      md << "| " << delayName(delay) << " | " << name << " | "
         << Fixed(medianOf(v, &StartSample::readyMs), 1) << " | "
         << Fixed(medianOf(v, &StartSample::firstScreenMs), 1) << " | "
         << Fixed(medianOf(v, &StartSample::bytes), 0) << " |\n";
    }
  }
  md << "\n## A size signal at the same size\n\nSIGWINCH without a change of size (tmux and screen "
        "send one on attach), once the first screen stands: the bytes until 300 ms pass without "
        "output, medians of "
     << settings.rounds << ".\n\n| Program | Bytes |\n|---|---:|\n";
  for (const char* name : kPrograms) {
    const auto& v = extras[name].sameSize;
    md << "| " << name << " | " << Fixed(Median(std::vector<double>(v.begin(), v.end())), 0)
       << " |\n";
  }
  md << "\n## The first screen on a slow link\n\nThe pseudo-terminal read at so many bytes per "
        "second, the terminal's answers late as above; from the start to the screen's text "
        "complete (the menu readable) and to the last change of the screen, the bytes until then "
        "beside the least for the screen from a blank one. "
     << settings.linkRounds << " start(s) per program, rate and delay.\n\n";
  md << "| Rate (B/s) | Answers | Program | Readable (s) | Final (s) | Bytes | Least | x least |\n"
        "|---:|---|---|---:|---:|---:|---:|---:|\n";
  for (int rate : kLinkRates) {
    for (int delay : kAnswerDelays) {
      for (const char* name : kPrograms) {
        const auto& v = extras[name].linkStarts[{rate, delay}];
        double bytes = medianOf(v, &StartSample::bytes);
        double least = medianOf(v, &StartSample::least);
        md << "| " << rate << " | " << delayName(delay) << " | " << name << " | "
           << Fixed(medianOf(v, &StartSample::readyMs) / 1000, 2) << " | "
           << Fixed(medianOf(v, &StartSample::firstScreenMs) / 1000, 2) << " | " << Fixed(bytes, 0)
           << " | " << Fixed(least, 0) << " | " << Ratio(bytes, least) << " |\n";
      }
    }
  }

  md << "\n## Targets\n\n| Target | Measured | |\n|---|---|---|\n";
  for (const BurstKind& b : kBursts) {
    const auto& v = RX.bursts[b.name];
    double ratio =
        medianOf(v, &BurstSample::bytes) / std::max(1.0, medianOf(v, &BurstSample::least));
    md << "| burst of " << b.name << ": at most 1.25 x the least | " << Fixed(ratio, 2) << " x | "
       << Met(ratio <= 1.25) << " |\n";
  }
  for (int rate : kLinkRates) {
    const auto& v = RX.links[rate];
    double least = medianOf(v, &LinkSample::least) * 1000.0 / rate;
    double ratio = medianOf(v, &LinkSample::lastKeyToFinalMs) / std::max(1.0, least);
    md << "| slow link at " << rate
       << " B/s: last key to final screen at most 1.25 x least / rate | " << Fixed(ratio, 2)
       << " x | " << Met(ratio <= 1.25) << " |\n";
  }
  for (int delay : kAnswerDelays) {
    double r = medianOf(RX.starts[delay], &StartSample::readyMs);
    double slower = std::max(medianOf(extras["dialog"].starts[delay], &StartSample::readyMs),
                             medianOf(extras["whiptail"].starts[delay], &StartSample::readyMs));
    md << "| first screen readable with answers " << delayName(delay)
       << ": no later than the slower peer | " << Fixed(r, 1) << " ms against " << Fixed(slower, 1)
       << " ms | " << Met(r <= slower) << " |\n";
  }
  {
    double r = medianOf(RX.starts[pty::kNeverAnswer], &StartSample::bytes);
    md << "| first screen with answers never: no more bytes than when the shade went out glyph "
          "by glyph ("
       << kNeverAnsweredBefore << " B) | " << Fixed(r, 0) << " B | "
       << Met(r <= kNeverAnsweredBefore) << " |\n";
    double same = Median(std::vector<double>(RX.sameSize.begin(), RX.sameSize.end()));
    md << "| a size signal at the same size: nothing sent | " << Fixed(same, 0) << " B | "
       << Met(same == 0) << " |\n";
  }
  for (int rate : kLinkRates) {
    double r = medianOf(RX.linkStarts[{rate, 0}], &StartSample::readyMs);
    double faster =
        std::min(medianOf(extras["dialog"].linkStarts[{rate, 0}], &StartSample::readyMs),
                 medianOf(extras["whiptail"].linkStarts[{rate, 0}], &StartSample::readyMs));
    md << "| first screen at " << rate << " B/s: readable no later than the faster peer's | "
       << Fixed(r / 1000, 2) << " s against " << Fixed(faster / 1000, 2) << " s | "
       << Met(r <= faster) << " |\n";
  }
  for (int rate : kLinkRates) {
    for (int delay : {0, 200}) {
      const auto& v = RX.linkStarts[{rate, delay}];
      double ratio =
          medianOf(v, &StartSample::bytes) / std::max(1.0, medianOf(v, &StartSample::least));
      md << "| first screen at " << rate << " B/s, answers " << delayName(delay)
         << ": at most 1.25 x the least bytes | " << Fixed(ratio, 2) << " x | "
         << Met(ratio <= 1.25) << " |\n";
    }
  }
  for (const ActionInfo& info : kActions) {
    ActionFigures r = Summarise(R, info.action);
    double ratio = r.leastPerKey > 0 ? r.bytesPerKey / r.leastPerKey : 0;
    md << "| " << info.name << ": at most 1.25 x the least | " << Fixed(ratio, 2) << " x | "
       << Met(ratio <= 1.25) << " |\n";
  }
  {
    double r = median(R.firstBytes);
    md << "| first full screen: no more than the best peer | " << Fixed(r, 0) << " B against "
       << Fixed(bestFirst, 0) << " B | " << Met(r <= bestFirst) << " |\n";
  }
  for (const ActionInfo& info : kActions) {
    ActionFigures r = Summarise(R, info.action);
    double best =
        std::min(Summarise(D, info.action).bytesPerKey, Summarise(W, info.action).bytesPerKey);
    md << "| " << info.name << ": no more than the best peer | " << Fixed(r.bytesPerKey, 1)
       << " B against " << Fixed(best, 1) << " B | " << Met(r.bytesPerKey <= best) << " |\n";
  }
  {
    double p95 = Percentile(AllLatencies(R), 0.95);
    md << "| latency p95 at most 1 ms | " << Fixed(p95, 3) << " ms | " << Met(p95 <= 1.0) << " |\n";
    double rs = Median(R.startupMs);
    double ws = Median(W.startupMs);
    md << "| start-up no slower than whiptail | " << Fixed(rs, 1) << " ms against " << Fixed(ws, 1)
       << " ms | " << Met(rs <= ws) << " |\n";
    md << "| peak RSS no more than dialog | " << Fixed(R.peakRssKiB / 1024.0, 1) << " MiB against "
       << Fixed(D.peakRssKiB / 1024.0, 1) << " MiB | " << Met(R.peakRssKiB <= D.peakRssKiB)
       << " |\n";
  }

  std::string warnings;
  for (const ProgramPlan& p : programs) {
    const Figures& f = figures[p.name];
    if (f.idleKeys > 0) {
      warnings += "- " + p.name + ": " + std::to_string(f.idleKeys) +
                  " measured keys changed nothing (left out)\n";
    }
    if (f.unscrolledKeys > 0) {
      warnings += "- " + p.name + ": " + std::to_string(f.unscrolledKeys) +
                  " one-line scrolls whose least moved no rows\n";
    }
    // The echo's keys are timed, not held to the least (it wraps lines).
    if (p.program == "/bin/cat") continue;
    for (const auto& [action, count] : f.beatenKeys) {
      warnings += "- " + p.name + ": " + std::to_string(count) + " keys of \"" +
                  ActionName(action) +
                  "\" took fewer bytes than their least (the model misses a way)\n";
    }
  }
  if (!warnings.empty()) md << "\n## Notes of the run\n\n" << warnings;

  std::ofstream out(settings.out, std::ios::trunc);
  out << md.str();
  if (!out) Fail("cannot write " + settings.out);
  std::fputs(md.str().c_str(), stdout);
}

void Usage() {
  // clang-format off
  std::fprintf(stderr,
               "usage: rerarize_ptybench --rerarize PATH [--out FILE] [--rounds N] [--keys N]\n"
               "                         [--quiet-ms N] [--starts N] [--label TEXT] [--trace FILE]\n"
               "                         [--link-rounds N] [--late-starts N] [--only keys|bursts|link|late]\n");
  // clang-format on
  std::exit(2);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage();
      return argv[++i];
    };
    if (a == "--rerarize") {
      settings.rerarize = value();
    } else if (a == "--out") {
      settings.out = value();
    } else if (a == "--rounds") {
      settings.rounds = std::max(1, std::atoi(value().c_str()));
    } else if (a == "--keys") {
      settings.minKeys = std::max(1, std::atoi(value().c_str()));
    } else if (a == "--quiet-ms") {
      settings.quietMs = std::max(1, std::atoi(value().c_str()));
    } else if (a == "--starts") {
      settings.starts = std::max(0, std::atoi(value().c_str()));
    } else if (a == "--trace") {
      settings.trace = value();
    } else if (a == "--only") {
      settings.only = value();
    } else if (a == "--link-rounds") {
      settings.linkRounds = std::max(1, std::atoi(value().c_str()));
    } else if (a == "--late-starts") {
      settings.lateStarts = std::max(1, std::atoi(value().c_str()));
    } else if (a == "--label") {
      settings.label = value();
    } else {
      Usage();
    }
  }
  if (settings.rerarize.empty()) Usage();
  if (!settings.trace.empty()) traceFile.open(settings.trace, std::ios::trunc);
  settings.rerarize = std::filesystem::absolute(settings.rerarize).string();

  char pattern[] = "/tmp/rerarize-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) Fail("mkdtemp failed");
  std::filesystem::path work = pattern;
  workDirectory = work;
  std::filesystem::path door = work / "door";
  std::filesystem::path empty = work / "empty";
  std::filesystem::create_directories(door);
  std::filesystem::create_directories(empty);
  PrepareDoor(door);

  std::vector<ProgramPlan> programs = {RerarizePlan(), PeerPlan("dialog", 17),
                                       PeerPlan("whiptail", 19)};
  std::map<std::string, Figures> figures;
  for (int round = 0; round < settings.rounds; ++round) {
    for (std::size_t turn = 0; turn < programs.size(); ++turn) {
      const ProgramPlan& p = programs[(turn + static_cast<std::size_t>(round)) % programs.size()];
      std::fprintf(stderr, "round %d: %s\n", round + 1, p.name.c_str());
      for (const SessionPlan& s : p.sessions) {
        if (!Runs("keys")) break;
        RunSession(p, s, p.peer ? empty : door, figures[p.name]);
        // More starts alone: a start takes a few milliseconds and varies.
        if (!s.firstScreen) continue;
        SessionPlan start = s;
        start.cycles.clear();
        for (int i = 0; i < settings.starts; ++i)
          RunSession(p, start, p.peer ? empty : door, figures[p.name]);
      }
      if (Runs("bursts")) RunBursts(p, door, empty);
      for (int delay : kAnswerDelays) {
        for (int i = 0; i < settings.lateStarts && Runs("late"); ++i) {
          extras[p.name].starts[delay].push_back(RunLateStart(p, door, empty, delay));
        }
        if (delay == 0 && Runs("late"))
          extras[p.name].sameSize.push_back(RunSameSizeSignal(p, door, empty));
        for (int rate : kLinkRates) {
          if (round < settings.linkRounds && Runs("late")) {
            extras[p.name].linkStarts[{rate, delay}].push_back(
                RunLateStart(p, door, empty, delay, rate));
          }
        }
      }
      if (round < settings.linkRounds && Runs("link")) {
        for (int rate : kLinkRates) RunSlowLink(p, door, empty, rate);
      }
    }
  }
  ProgramPlan echo = EchoPlan();
  std::fprintf(stderr, "pty echo\n");
  for (const SessionPlan& s : echo.sessions) RunSession(echo, s, empty, figures[echo.name]);
  programs.push_back(echo);

  WriteReport(programs, figures);
  std::error_code ec;
  std::filesystem::remove_all(work, ec);
  return 0;
}
