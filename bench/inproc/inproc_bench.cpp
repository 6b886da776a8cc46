// SPDX-License-Identifier: GPL-3.0-or-later
// In-process benchmarks: keys per second through the program logic on a
// backend that shows nothing (entry editor scrolling, GENERAL CONFIG bar
// moves, typing into a line field), and the cost of one present of a
// changed screen through the terminal backend into a pseudo-terminal.
//
//   rerarize_inproc_bench [--markdown=FILE] [Google Benchmark flags]
//
// With --markdown the figures are also appended to FILE as a table.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "config_ui/editors.h"
#include "language_ui/editors.h"
#include "platform/cp437.h"
#include "platform/pc.h"
#include "screen/screen.h"
#include "terminal/backend.h"
#include "terminal/description.h"
#include "terminal/look.h"
#include "terminal/pacing.h"
#include "terminal/writer.h"

// From terminfo (its header's macros and curses' struct screen would clash
// with the program's names).
extern "C" int setupterm(const char* term, int fd, int* error);

namespace {

using platform::KeyEvent;

// Thrown out of the program logic when the benchmark has run enough keys.
struct Stop {};

platform::KeyEvent Ordinary(uint8_t c) { return {false, c}; }
platform::KeyEvent Extended(uint8_t scan) { return {true, scan}; }

constexpr uint8_t kEnter = 13;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kUp = 72;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPgDn = 81;
constexpr uint8_t kHome = 71;

// Delivers the prefix keys unmeasured, then the cycle over and over, one
// benchmark iteration per key; shows nothing.
class LoopBackend final : public platform::Backend {
 public:
  void Present(const uint8_t*, int, int, platform::CursorShape,
               std::span<const platform::DisplayScroll>) override {}
  void Bell() override {}
  bool IsColour() override { return true; }
  KeyEvent NextKey() override {
    if (next_ < prefix.size()) return prefix[next_++];
    if (!state->KeepRunning()) {
      stopped = true;
      throw Stop{};
    }
    KeyEvent k = cycle[at_];
    at_ = (at_ + 1) % cycle.size();
    return k;
  }

  std::vector<KeyEvent> prefix;
  std::vector<KeyEvent> cycle;
  benchmark::State* state = nullptr;
  bool stopped = false;

 private:
  std::size_t next_ = 0;
  std::size_t at_ = 0;
};

// The machine and the toolkit as at start-up, with the backend installed.
void Install(platform::Backend* backend) {
  platform::ResetMachine();
  platform::SetBackend(backend);
  screen::ResetScreenState();
  screen::InitScreen();
}

// The entry editor's data: the built-in texts, a description, a name, and
// a new configuration for the TEXT colour.
void PrepareLanguage() {
  config::FillNewRecord();
  language::BuildDefaultTexts();
  language::CopyDefaultTexts();
  language::LanguageRecord.fill(0);
  language::SetDescription("Deutsch");
  language::LanguageFileName = "TOLVER49.LNG";
}

void RunKeys(benchmark::State& state, LoopBackend& backend, const std::function<void()>& program) {
  backend.state = &state;
  Install(&backend);
  try {
    program();
  } catch (const Stop&) {
  }
  // The program must not end by itself before the benchmark does.
  if (!backend.stopped) {
    state.SkipWithError("the program returned before the keys ran out");
    while (state.KeepRunning()) {
    }
  }
  state.SetItemsProcessed(state.iterations());
  platform::SetBackend(nullptr);
}

// Down to the end of the list and Up back to the top: 148 scrolls each way
// with 18 bar moves at each end.
void BM_EntryEditorScrolling(benchmark::State& state) {
  LoopBackend b;
  for (int i = 0; i < 166; ++i) b.cycle.push_back(Extended(kDown));
  for (int i = 0; i < 166; ++i) b.cycle.push_back(Extended(kUp));
  RunKeys(state, b, [] {
    PrepareLanguage();
    language::EditEntries();
  });
}
BENCHMARK(BM_EntryEditorScrolling);

// PgDn over the whole list and Home back: page redraws.
void BM_EntryEditorPageJumps(benchmark::State& state) {
  LoopBackend b;
  for (int i = 0; i < 9; ++i) b.cycle.push_back(Extended(kPgDn));
  b.cycle.push_back(Extended(kHome));
  RunKeys(state, b, [] {
    PrepareLanguage();
    language::EditEntries();
  });
}
BENCHMARK(BM_EntryEditorPageJumps);

// Down over the 15 items of GENERAL CONFIG, wrapping.
void BM_GeneralConfigMoves(benchmark::State& state) {
  LoopBackend b;
  b.cycle.push_back(Extended(kDown));
  RunKeys(state, b, [] {
    config::FillNewRecord();
    config::EditGeneralConfig();
  });
}
BENCHMARK(BM_GeneralConfigMoves);

// Enter on the sysop's name, then 30 letters typed and rubbed out again.
void BM_EditFieldTyping(benchmark::State& state) {
  LoopBackend b;
  b.prefix.push_back(Ordinary(kEnter));
  for (int i = 0; i < 30; ++i) b.cycle.push_back(Ordinary(static_cast<uint8_t>('a' + i % 26)));
  for (int i = 0; i < 30; ++i) b.cycle.push_back(Ordinary(kBackspace));
  RunKeys(state, b, [] {
    config::FillNewRecord();
    config::EditGeneralConfig();
  });
}
BENCHMARK(BM_EditFieldTyping);

// --- One present through the terminal backend -----------------------------

struct Frame {
  std::array<uint8_t, platform::kDisplayBytes> cells{};
  int column = 1;
  int row = 1;
  platform::CursorShape shape;
  // The scrolls that led to this frame from the one before; going back the
  // other way, the same scrolls reversed.
  std::vector<platform::DisplayScroll> scrolls;
  std::vector<platform::DisplayScroll> back;
};

// Records the screen at every present while it feeds a fixed script.
class CaptureBackend final : public platform::Backend {
 public:
  void Present(const uint8_t* cells, int column, int row, platform::CursorShape shape,
               std::span<const platform::DisplayScroll> scrolls) override {
    Frame f;
    std::memcpy(f.cells.data(), cells, platform::kDisplayBytes);
    f.column = column;
    f.row = row;
    f.shape = shape;
    f.scrolls.assign(scrolls.begin(), scrolls.end());
    for (auto s = scrolls.rbegin(); s != scrolls.rend(); ++s) {
      platform::DisplayScroll reversed = *s;
      reversed.lines = -reversed.lines;
      f.back.push_back(reversed);
    }
    frames.push_back(f);
  }
  void Bell() override {}
  bool IsColour() override { return true; }
  KeyEvent NextKey() override {
    if (next_ >= keys.size()) throw Stop{};
    return keys[next_++];
  }
  std::vector<KeyEvent> keys;
  std::vector<Frame> frames;

 private:
  std::size_t next_ = 0;
};

// The screens that the program shows while it takes `keys`.
std::vector<Frame> Capture(std::vector<KeyEvent> keys, const std::function<void()>& program) {
  CaptureBackend b;
  b.keys = std::move(keys);
  Install(&b);
  try {
    program();
  } catch (const Stop&) {
  }
  platform::SetBackend(nullptr);
  return b.frames;
}

// A pseudo-terminal that stands in for standard input and output while a
// benchmark runs; a thread reads and counts everything written to it.
class PtyStandIn {
 public:
  bool Open() {
    winsize size{};
    size.ws_row = platform::kRows;
    size.ws_col = platform::kColumns;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return false;
    std::fflush(stdout);
    savedIn_ = dup(STDIN_FILENO);
    savedOut_ = dup(STDOUT_FILENO);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    reader_ = std::thread([this] { Drain(); });
    return true;
  }
  void Close() {
    std::fflush(stdout);
    dup2(savedOut_, STDOUT_FILENO);
    dup2(savedIn_, STDIN_FILENO);
    close(savedOut_);
    close(savedIn_);
    close(slave_);
    stop_ = true;
    reader_.join();
    close(master_);
  }
  long Bytes() const { return bytes_.load(); }
  // Waits until nothing more arrives.
  void Settle() {
    long last = -1;
    while (last != bytes_.load()) {
      last = bytes_.load();
      poll(nullptr, 0, 20);
    }
  }

 private:
  void Drain() {
    char buffer[16384];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) bytes_ += n;
      if (n <= 0 && errno != EAGAIN && errno != EINTR) break;
    }
  }

  int master_ = -1;
  int slave_ = -1;
  int savedIn_ = -1;
  int savedOut_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<long> bytes_{0};
};

// Presents frames a and b in turn: each present sends what changed.
void PresentInTurn(benchmark::State& state, const Frame& a, const Frame& b) {
  PtyStandIn pty;
  if (!pty.Open()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  const char* oldTerm = std::getenv("TERM");
  std::string savedTerm = oldTerm != nullptr ? oldTerm : "";
  setenv("TERM", "xterm-256color", 1);
  // One terminal for the whole run: what it learnt of the stand-in (that
  // it answers nothing) holds for every benchmark.
  static terminal::Terminal device;
  std::string error;
  bool started = device.Start(&error);
  long before = 0;
  long iterations = 0;
  if (started) {
    device.Present(a.cells.data(), a.column, a.row, a.shape, {});
    // The stand-in answers no status request: once the backend has stopped
    // waiting for answers (for the rest of the run), presents go out as
    // they come.
    static bool answersGivenUp = false;
    if (!answersGivenUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(terminal::kFirstAnswerMs + 50));
      device.Present(a.cells.data(), a.column, a.row, a.shape, {});
      answersGivenUp = true;
    }
    pty.Settle();
    before = pty.Bytes();
    bool flip = false;
    for (auto _ : state) {
      const Frame& f = flip ? a : b;
      device.Present(f.cells.data(), f.column, f.row, f.shape, flip ? b.back : b.scrolls);
      flip = !flip;
      ++iterations;
    }
    pty.Settle();
    device.Stop();
  }
  long sent = pty.Bytes() - before;
  pty.Close();
  if (oldTerm != nullptr) {
    setenv("TERM", savedTerm.c_str(), 1);
  } else {
    unsetenv("TERM");
  }
  if (!started) {
    state.SkipWithError(error.c_str());
    return;
  }
  state.SetItemsProcessed(state.iterations());
  // The bytes that Stop sends are a few dozen; they stay in.
  state.counters["bytes_per_present"] = benchmark::Counter(
      iterations > 0 ? static_cast<double>(sent) / static_cast<double>(iterations) : 0);
}

void BM_PresentBarMove(benchmark::State& state) {
  static const std::vector<Frame> frames = Capture({Extended(kDown)}, [] {
    config::FillNewRecord();
    config::EditGeneralConfig();
  });
  PresentInTurn(state, frames[0], frames[1]);
}
BENCHMARK(BM_PresentBarMove);

void BM_PresentOneLineScroll(benchmark::State& state) {
  static const std::vector<Frame> frames = [] {
    std::vector<KeyEvent> keys(19, Extended(kDown));
    return Capture(keys, [] {
      PrepareLanguage();
      language::EditEntries();
    });
  }();
  // frames[18]: bar on row 19 at entry 19; frames[19]: scrolled by one.
  PresentInTurn(state, frames[18], frames[19]);
}
BENCHMARK(BM_PresentOneLineScroll);

void BM_PresentPageJump(benchmark::State& state) {
  static const std::vector<Frame> frames = Capture({Extended(kPgDn), Extended(kPgDn)}, [] {
    PrepareLanguage();
    language::EditEntries();
  });
  // frames[1]: bar on row 19 at entry 19; frames[2]: entries 20 to 38.
  PresentInTurn(state, frames[1], frames[2]);
}
BENCHMARK(BM_PresentPageJump);

// The writer alone, without the terminal: the bytes for frames a and b in
// turn on xterm-256color, as the terminal backend builds its cells.
void WriteInTurn(benchmark::State& state, const Frame& a, const Frame& b) {
  int error = 0;
  if (setupterm("xterm-256color", -1, &error) != 0) {
    state.SkipWithError("no terminfo entry for xterm-256color");
    return;
  }
  terminal::WriterTerminal strings;
  terminal::LoadWriterTerminal(strings, platform::kRows, platform::kColumns);
  auto cells = [](const Frame& f) {
    terminal::WriterScreen s;
    for (std::size_t i = 0; i < s.size(); ++i) {
      terminal::TerminalLook look =
          terminal::LookOfAttribute(f.cells[i * 2 + 1], terminal::ColourDepth::kSixteen);
      s[i].glyph = look.blank ? U' ' : platform::Cp437ToUnicode(f.cells[i * 2]);
      s[i].pen.foreground = look.foreground;
      s[i].pen.background = look.background;
      s[i].pen.bold = look.bold;
      s[i].pen.blink = look.blink;
      s[i].pen.reverse = look.reverse;
      s[i].pen.underline = look.underline;
      s[i].pen.dim = look.dim;
    }
    return s;
  };
  const terminal::WriterScreen screenA = cells(a);
  const terminal::WriterScreen screenB = cells(b);
  auto moves = [](const std::vector<platform::DisplayScroll>& scrolls) {
    std::vector<terminal::RowMove> out;
    for (const platform::DisplayScroll& s : scrolls) {
      if (s.left == 1 && s.right == platform::kColumns)
        out.push_back({s.top - 1, s.bottom - 1, s.lines});
    }
    return out;
  };
  const std::vector<terminal::RowMove> forth = moves(b.scrolls);
  const std::vector<terminal::RowMove> back = moves(b.back);
  terminal::WriterScreen shown = screenA;
  terminal::WriterState writer;
  long bytes = 0;
  bool flip = false;
  for (auto _ : state) {
    std::string out = terminal::WriteUpdate(shown, flip ? screenA : screenB, writer, strings, false,
                                            0, 0, flip ? back : forth);
    bytes += static_cast<long>(out.size());
    benchmark::DoNotOptimize(out);
    flip = !flip;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes_per_present"] = benchmark::Counter(
      static_cast<double>(bytes) / static_cast<double>(std::max<int64_t>(1, state.iterations())));
}

void BM_WriterBarMove(benchmark::State& state) {
  static const std::vector<Frame> frames = Capture({Extended(kDown)}, [] {
    config::FillNewRecord();
    config::EditGeneralConfig();
  });
  WriteInTurn(state, frames[0], frames[1]);
}
BENCHMARK(BM_WriterBarMove);

void BM_WriterOneLineScroll(benchmark::State& state) {
  static const std::vector<Frame> frames = [] {
    std::vector<KeyEvent> keys(19, Extended(kDown));
    return Capture(keys, [] {
      PrepareLanguage();
      language::EditEntries();
    });
  }();
  WriteInTurn(state, frames[18], frames[19]);
}
BENCHMARK(BM_WriterOneLineScroll);

void BM_WriterPageJump(benchmark::State& state) {
  static const std::vector<Frame> frames = Capture({Extended(kPgDn), Extended(kPgDn)}, [] {
    PrepareLanguage();
    language::EditEntries();
  });
  WriteInTurn(state, frames[1], frames[2]);
}
BENCHMARK(BM_WriterPageJump);

// Keeps the console output and collects the runs for the Markdown table.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      Row row;
      row.name = r.benchmark_name();
      row.nsPerItem = r.GetAdjustedRealTime();
      if (r.time_unit == benchmark::kMicrosecond) row.nsPerItem *= 1e3;
      if (r.time_unit == benchmark::kMillisecond) row.nsPerItem *= 1e6;
      if (r.time_unit == benchmark::kSecond) row.nsPerItem *= 1e9;
      auto ips = r.counters.find("items_per_second");
      row.itemsPerSecond = ips != r.counters.end() ? static_cast<double>(ips->second) : 0;
      auto bpp = r.counters.find("bytes_per_present");
      row.bytesPerPresent = bpp != r.counters.end() ? static_cast<double>(bpp->second) : -1;
      rows.push_back(row);
    }
  }
  struct Row {
    std::string name;
    double nsPerItem = 0;
    double itemsPerSecond = 0;
    double bytesPerPresent = -1;
  };
  std::vector<Row> rows;
};

void AppendMarkdown(const std::string& path, const std::vector<CollectingReporter::Row>& rows) {
  std::ofstream out(path, std::ios::app);
  out << "\n## In-process (Google Benchmark)\n\n"
         "Keys through the program logic on a backend that shows nothing, and one present of a "
         "changed screen through the terminal backend into a pseudo-terminal (the two screens in "
         "turn).\n\n";
  out << "| Benchmark | Time per key or present (us) | Per second | Bytes per present |\n";
  out << "|---|---:|---:|---:|\n";
  for (const auto& r : rows) {
    char line[256];
    std::snprintf(line, sizeof line, "| %s | %.2f | %.0f | %s |\n", r.name.c_str(),
                  r.nsPerItem / 1e3, r.itemsPerSecond,
                  r.bytesPerPresent < 0
                      ? "-"
                      : std::to_string(static_cast<long>(r.bytesPerPresent + 0.5)).c_str());
    out << line;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string markdown;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--markdown=", 0) == 0) {
      markdown = a.substr(11);
      continue;
    }
    args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  // The program logic works on files in the current directory: a fresh one.
  char pattern[] = "/tmp/rerarize-inproc-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(pattern);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::current_path(previous);
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
  if (!markdown.empty()) AppendMarkdown(markdown, reporter.rows);
  return 0;
}
