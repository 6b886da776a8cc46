// Runs a program in a pseudo-terminal and decodes what it writes with
// libvterm, so tests can look at the terminal as a user would see it:
// glyphs, colours, attributes, cursor, alternate screen, exit status.
//
//   e2e::PtyProgram p;
//   ASSERT_TRUE(p.Start()) << p.Error();        // rerarize, 80 x 25, fresh dir
//   ASSERT_TRUE(p.WaitForText("PRESS <SPACE>"));
//   p.Send(" ");
//   EXPECT_EQ(p.Cell(22, 6).glyph, "[");
//
// Waits poll the terminal until their condition holds or the timeout ends;
// they never sleep for a fixed time.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

// Key bytes as an xterm sends them.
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
inline constexpr std::string_view kAltC = "\x1b" "c";
}  // namespace keys

// One cell of the terminal. Colours are palette indexes (0-255), -1 for
// the terminal's default colour.
struct CellInfo {
  std::string glyph;  // UTF-8; a blank for an empty cell
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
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
};

// The built rerarize: $RERARIZE_BIN (CTest sets it), else beside this test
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
  const std::string& Error() const { return error_; }

  // Writes bytes to the program's terminal input. Bytes that follow a lone
  // Esc are held back until the program's Esc delay has passed, as they
  // would be from a real keyboard (Esc and a key in one read is an Alt key).
  void Send(std::string_view bytes);

  // Waits until cond() holds, reading the program's output meanwhile.
  bool WaitUntil(const std::function<bool()>& cond, int timeoutMs = 5000);
  // Waits until text shows anywhere on the screen (UTF-8).
  bool WaitForText(std::string_view text, int timeoutMs = 5000);
  // Waits until no output came for quietMs.
  bool WaitStable(int quietMs = 150, int timeoutMs = 5000);
  // Waits until the program ended and all its output was read.
  bool WaitExit(int timeoutMs = 5000);

  // The screen, 1-based.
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
  pid_t Pid() const { return pid_; }
  void Kill(int sig);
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
  // Reads output for up to timeoutMs; true when something was read.
  bool Pump(int timeoutMs);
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
  bool cursorVisible_ = true;
  bool cursorBlink_ = true;
  int cursorShape_ = 1;
  bool altScreen_ = false;
  int bells_ = 0;
  std::string title_;
  long long loneEscAt_ = -1;
  std::string output_;
  std::string error_;
  std::filesystem::path dir_;
  bool ownDir_ = false;
  int columns_ = 80;
  int rows_ = 25;
};

}  // namespace e2e
