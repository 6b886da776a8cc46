// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program in a pseudo-terminal and decodes what it writes with
// libvterm, so that tests and benchmarks look at the terminal as a user
// would see it: glyphs, colours, attributes, cursor, alternate screen,
// exit status, and the bytes of each answer with their timing.
//
//   pty::PtyProgram p;
//   ASSERT_TRUE(p.Start()) << p.Error();        // rerarize, 80 x 25, fresh dir
//   ASSERT_TRUE(p.WaitForText("PRESS <SPACE>"));
//   p.Send(" ");
//   EXPECT_EQ(p.Cell(22, 6).glyph, "[");
//
// Waits poll the terminal until their condition holds or the timeout ends;
// they never sleep for a fixed time. The ways of leaving RERARIZE that
// the tests repeat are in pty/leaving.h.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace pty {

// Key bytes as an xterm sends them in its normal cursor mode.
namespace keys {
inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kBackspace = "\x7f";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kEnd = "\x1b[F";
inline constexpr std::string_view kIns = "\x1b[2~";
inline constexpr std::string_view kDel = "\x1b[3~";
inline constexpr std::string_view kPgUp = "\x1b[5~";
inline constexpr std::string_view kPgDn = "\x1b[6~";
inline constexpr std::string_view kAltX = "\x1bx";
// clang-format off
inline constexpr std::string_view kAltC = "\x1b" "c";
// clang-format on
}  // namespace keys

// A key that the terminal encodes in whatever mode the program set
// (cursor keys in normal or application form), for SendKey.
struct Key {
  enum Kind { kChar, kEnter, kEsc, kBackspace, kUp, kDown, kHome, kEnd, kPgUp, kPgDn };
  Kind kind = kChar;
  uint32_t ch = 0;  // kChar: the character (Unicode)
  static Key Char(uint32_t c) { return {kChar, c}; }
};

// One cell of the terminal. Colours are palette indexes (0-255), -1 for
// the terminal's default colour, 1000 + 24-bit value for a direct colour.
struct CellInfo {
  std::string glyph;  // UTF-8; a blank for an empty cell
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool underline = false;
  bool italic = false;
  bool blink = false;
  bool reverse = false;
  bool strike = false;
};

using Clock = std::chrono::steady_clock;

// What came back for one key (or for the start).
struct Answer {
  long bytes = 0;
  bool any = false;
  double latencyMs = 0;  // from the write to the last byte
};

struct Options {
  int columns = 80;
  int rows = 25;
  std::string term = "xterm-256color";
  // Program to run; empty: the built rerarize (ProgramPath()).
  std::string program;
  std::vector<std::string> args;
  // Extra environment, replacing a default of the same name; the child
  // otherwise gets only PATH, HOME (its directory), LANG=C.UTF-8 and TERM.
  std::vector<std::pair<std::string, std::string>> env;
  // Current directory of the child; empty: a fresh temporary directory
  // that is removed with the PtyProgram.
  std::filesystem::path dir;
  // The terminal's open file in non-blocking mode, as another program on
  // the same terminal may leave it (the mode belongs to the file, which
  // the program's input and output share).
  bool nonBlocking = false;
  // The terminal in raw mode before the program starts (for a program
  // such as cat that does not set it itself).
  bool rawTerminal = false;
  // How the terminal reads the bytes of characters beyond ASCII: UTF-8,
  // or one byte each as ISO-8859-1 or code page 437 has it.
  enum class Decode { kUtf8, kLatin1, kCp437 };
  Decode decode = Decode::kUtf8;
  // How long the terminal's answers (cursor and status reports) take to
  // reach the program, as over a link; kNeverAnswer: a terminal that does
  // not answer.
  int answerDelayMs = 0;
  // What the terminal shows before the program starts, as a shell left it
  // (bytes fed to the terminal, not part of Output()).
  std::string shellOutput;
};

inline constexpr int kNeverAnswer = -1;

// The built rerarize: $RERARIZE_BIN (CTest sets it), else beside this
// program.
std::string ProgramPath();
// Another program of the build, in the same directory as rerarize.
std::string BuiltProgram(const std::string& name);

class PtyProgram {
 public:
  PtyProgram();
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool Start(const Options& options = Options());
  // Why Start or one of the leaving helpers failed.
  const std::string& Error() const { return error_; }
  void SetError(std::string error) { error_ = std::move(error); }

  // Writes bytes to the program's terminal input. Bytes that follow a lone
  // Esc are held back until the program's Esc delay has passed, as they
  // would be from a real keyboard (Esc and a key in one read is an Alt key).
  void Send(std::string_view bytes);
  // Sends a key as the terminal encodes it in the program's modes, at once.
  void SendKey(Key key);
  // Sends the key `count` times in one write, as a paste or a fast
  // keyboard repeat over a link delivers them.
  void SendBurst(Key key, int count);
  // A mouse button (1 left, 2 middle, 3 right, 4 and 5 the wheel up and
  // down) pressed or released over a cell (1-based), as the terminal
  // reports it in the program's mouse modes: nothing when it asked for none.
  void SendMouse(int button, bool pressed, int column, int row);
  // A left click: press and release.
  void Click(int column, int row);
  // Text pasted as the terminal hands it on: within the paste markers when
  // the program turned bracketed paste on, bare otherwise.
  void Paste(std::string_view text);
  // The mouse reporting the program asked for: 0 none, 1 clicks, 2 drags,
  // 3 all moves.
  int MouseMode() const { return mouseMode_; }
  // While held, the terminal's answers are kept back; released, they go
  // to the program (those held first).
  void HoldAnswers(bool hold);
  // Bytes written to the program that it has not read yet.
  int InputPending() const;

  // Waits until cond() holds, reading the program's output meanwhile.
  bool WaitUntil(const std::function<bool()>& cond, int timeoutMs = 5000);
  // Waits until text shows anywhere on the screen (UTF-8).
  bool WaitForText(std::string_view text, int timeoutMs = 5000);
  // Waits until no output came for quietMs.
  bool WaitStable(int quietMs = 150, int timeoutMs = 5000);
  // Waits until the program ended and all its output was read.
  bool WaitExit(int timeoutMs = 5000);

  // Measuring. The first screen: everything from the start until quietMs
  // pass without output (at most timeoutMs before the first byte).
  Answer ReadStart(int quietMs, int timeoutMs);
  // Sends the key and reads its answer until quietMs pass without output;
  // gives up waiting for a first byte after firstByteMs. Output that came
  // before the key belongs to no answer.
  Answer Exchange(Key key, int quietMs, int firstByteMs);
  // The bytes of the last answer (or of the start).
  std::string LastBytes() const { return output_.substr(answerFrom_); }
  // Reads at most `bytes` of the program's output, as a slow link would
  // hand them on, waiting up to waitMs for some; returns how many, -1 at
  // the end.
  long ReadAtMost(long bytes, int waitMs = 0);
  // When the program started.
  Clock::time_point Started() const { return started_; }

  // The screen, 1-based.
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  CellInfo Cell(int column, int row) const;
  std::string RowText(int row) const;
  // All rows, each followed by a newline.
  std::string ScreenText() const;
  bool HasText(std::string_view text) const;
  int CursorColumn() const;
  int CursorRow() const;
  bool CursorVisible() const { return cursorVisible_; }
  // libvterm's cursor shape: 1 block, 2 underline, 3 bar.
  int CursorShape() const { return cursorShape_; }
  bool CursorBlink() const { return cursorBlink_; }
  bool AltScreen() const { return altScreen_; }
  int Bells() const { return bells_; }
  // The last window title or icon name the program set (OSC 0, 1 or 2);
  // empty when it never set one.
  const std::string& Title() const { return title_; }
  // True when the terminal's line discipline is as a shell expects it:
  // canonical input, echo and signal keys on.
  bool ShellModes() const;
  // The terminal's current pen: what text written now would look like
  // (glyph empty).
  CellInfo Pen() const;
  // Every byte the program wrote.
  const std::string& Output() const { return output_; }

  bool Exited() const { return exited_; }
  // Exit code, or -1 when it ended by a signal.
  int ExitCode() const { return exitCode_; }
  // The signal that ended it, 0 when it exited.
  int TermSignal() const { return termSignal_; }
  // The program's peak resident set in KiB, once it ended.
  long PeakResidentKiB() const { return peakRssKiB_; }
  pid_t Pid() const { return pid_; }
  void Kill(int sig);
  // Ends the program (SIGTERM, then SIGKILL after two seconds), reading
  // what it writes meanwhile; returns its peak resident set in KiB.
  long Finish();
  // Changes the terminal size (the program gets SIGWINCH).
  void Resize(int columns, int rows);
  // Feeds bytes to the terminal as if another program had written them (a
  // shell while the program was stopped); Output() does not hold them.
  void Scribble(std::string_view bytes);

  const std::filesystem::path& Dir() const { return dir_; }
  bool FileExists(const std::string& name) const;
  std::vector<unsigned char> ReadFile(const std::string& name) const;

 private:
  void WriteInput(std::string_view bytes);
  // The terminal's answer to a request of the program: now, later or never.
  void TerminalAnswers(std::string_view bytes);
  // Sends the held answers that are due.
  void SendDueAnswers();
  // Reads what is there; returns the bytes read, -1 at the end of output.
  long ReadAvailable();
  // Reads output for up to timeoutMs; true when something was read.
  bool Pump(int timeoutMs);
  // Reads until quietMs pass after the last byte; before the first byte,
  // waits at most firstByteMs.
  Answer ReadAnswer(Clock::time_point from, int quietMs, int firstByteMs);
  void Reap();

  friend struct VtermCallbacks;

  ::VTerm* vt_ = nullptr;
  ::VTermScreen* screen_ = nullptr;
  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  bool eof_ = false;
  int exitCode_ = -1;
  int termSignal_ = 0;
  long peakRssKiB_ = 0;
  bool cursorVisible_ = true;
  bool cursorBlink_ = true;
  int cursorShape_ = 1;
  bool altScreen_ = false;
  int mouseMode_ = 0;
  int bells_ = 0;
  std::string title_;
  long long loneEscAt_ = -1;
  int answerDelayMs_ = 0;
  bool holdAnswers_ = false;
  bool encodingKey_ = false;      // the key encoder writes, not the terminal's answers
  std::string* burst_ = nullptr;  // keys collected for one write
  std::vector<std::pair<long long, std::string>> answers_;  // due time (ms), bytes
  Clock::time_point started_;
  Clock::time_point lastRead_;  // when the last read returned bytes
  std::string output_;
  std::size_t answerFrom_ = 0;  // where the last answer starts in output_
  std::string error_;
  std::filesystem::path dir_;
  bool ownDir_ = false;
  int columns_ = 80;
  int rows_ = 25;
  Options::Decode decode_ = Options::Decode::kUtf8;
};

}  // namespace pty
