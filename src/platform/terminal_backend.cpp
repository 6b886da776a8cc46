// The ncursesw terminal backend. Curses sets the terminal up, knows its
// control strings and gives it back; the cells are sent by our own writer
// (terminal_writer), which keeps what the terminal shows and sends the
// fewest bytes it finds for what changed, in one write per present. The
// keyboard is read straight from the terminal and decoded here, so that a
// lone Esc, Alt keys and unknown sequences are handled the same on every
// terminal. Signals only set flags and wake the key wait through a pipe;
// everything else happens in the key wait. A crash (a fault signal, an
// abort, an uncaught exception) cannot wait: it gives the terminal back
// with bytes and modes prepared beforehand, then dies as it would have.
#include "platform/terminal_backend.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_look.h"
#include "platform/terminal_writer.h"

namespace platform {
namespace {

// The cursor as last sent to the terminal; kUnknown after the terminal was
// set up anew.
enum class SentCursor { kUnknown, kHidden, kUnderline, kBlock };

enum class RepeatSeen { kUnasked, kWide, kAsciiOnly, kNone };

struct Terminal {
  bool started = false;
  bool suspended = false;
  SCREEN* screen = nullptr;
  ColourDepth depth = ColourDepth::kMono;
  bool linuxConsole = false;
  bool altScreen = false;
  bool shapeChanged = false;  // a cursor shape was sent: give it back at exit
  // How each PC attribute is drawn, and whether it shows its character.
  std::array<WriterPen, 256> pens{};
  std::array<bool, 256> blankLook{};
  std::array<char32_t, 256> glyphs{};
  // What the program presented last, and what is on the terminal; not
  // valid after curses drew (size notice) or the terminal was set up anew.
  std::array<uint8_t, kDisplayBytes> cells{};
  WriterScreen shown{};
  bool shownValid = false;
  WriterState writer;
  WriterTerminal strings;
  int cursorColumn = 1;
  int cursorRow = 1;
  CursorLook cursor = CursorLook::kHidden;
  SentCursor sentCursor = SentCursor::kUnknown;
  bool tooSmall = false;
  KeyDecoder decoder;
  std::vector<KeyEvent> keys;
  timespec lastByte{};
  int wakeRead = -1;
  // What the terminal's repeat (REP) was seen to do; asked once.
  RepeatSeen repeat = RepeatSeen::kUnasked;
};

// Constant-initialised, so that it is ready even for code that runs
// during static initialisation.
constinit Terminal term;

// Set by the signal handlers, read in the key wait.
volatile sig_atomic_t endSignal = 0;
volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t wakeWrite = -1;

// What gives the terminal back in a crash, where nothing may be computed
// or allocated: the bytes (two copies, so that a copy being rebuilt is
// never the one in use) and the shell's terminal modes from before the
// start. terminalHeld while the program's screen and modes are on the
// terminal; rescued once they were given back in haste.
struct RescueBytes {
  char bytes[512];
  std::size_t length;
};
RescueBytes rescue[2];
volatile sig_atomic_t rescueInUse = 0;
termios shellModes;
volatile sig_atomic_t haveShellModes = 0;
volatile sig_atomic_t terminalHeld = 0;
volatile sig_atomic_t rescued = 0;
std::terminate_handler previousTerminate = nullptr;

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kCaughtSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGTSTP, SIGCONT,
                                  SIGWINCH, SIGSEGV, SIGBUS, SIGFPE,  SIGILL,  SIGABRT};
constexpr std::size_t kCaughtCount = sizeof kCaughtSignals / sizeof kCaughtSignals[0];
struct sigaction previousActions[kCaughtCount];
bool handlerInstalled[kCaughtCount];

// A stack for the fault handlers, so that a stack overflow still gives
// the terminal back.
alignas(16) char faultStack[64 * 1024];

bool IsFatal(int sig) {
  for (int fatal : kFatalSignals) {
    if (fatal == sig) return true;
  }
  return false;
}

// Writes all bytes to the terminal, also when another program left it in
// non-blocking mode: a full terminal is waited for, at most maxWaitMs in
// all (-1: as long as it takes). False when the terminal refused them.
// Async-signal-safe.
bool WriteAll(const char* bytes, std::size_t length, int maxWaitMs) {
  std::size_t done = 0;
  int waited = 0;
  while (done < length) {
    ssize_t n = write(STDOUT_FILENO, bytes + done, length - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (maxWaitMs >= 0 && waited >= maxWaitMs) return false;
      pollfd fd{STDOUT_FILENO, POLLOUT, 0};
      int slice = maxWaitMs < 0 ? -1 : 100;
      if (poll(&fd, 1, slice) < 0 && errno != EINTR) return false;
      waited += 100;
      continue;
    }
    return false;
  }
  return true;
}

// Gives the terminal back with what was prepared: screen, pen, cursor,
// modes. Async-signal-safe; does its work once.
void GiveBackInHaste() {
  if (terminalHeld == 0 || rescued != 0) return;
  rescued = 1;
  int savedErrno = errno;
  const RescueBytes& r = rescue[rescueInUse];
  WriteAll(r.bytes, r.length, 2000);
  if (haveShellModes != 0) tcsetattr(STDIN_FILENO, TCSANOW, &shellModes);
  tcflush(STDIN_FILENO, TCIFLUSH);
  errno = savedErrno;
}

extern "C" void OnSignal(int sig) {
  int savedErrno = errno;
  if (sig == SIGWINCH) {
    resized = 1;
  } else if (sig == SIGTSTP) {
    stopRequested = 1;
  } else if (sig == SIGCONT) {
    continued = 1;
  } else {
    endSignal = sig;
  }
  int fd = wakeWrite;
  if (fd >= 0) {
    char byte = 1;
    ssize_t ignored = write(fd, &byte, 1);
    (void)ignored;
  }
  errno = savedErrno;
}

// A fault, an abort or a kill with one of their signals: the terminal is
// given back, then the signal is raised again with its default action
// (it is delivered when the handler returns), so the shell sees the
// usual status and a core dump is written where enabled.
extern "C" void OnFatalSignal(int sig) {
  GiveBackInHaste();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(sig, &standard, nullptr);
  raise(sig);
}

// An uncaught exception: the terminal is given back first, so that the
// runtime's own handler names the exception on the shell's screen before
// it aborts.
[[noreturn]] void OnTerminate() {
  GiveBackInHaste();
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

bool IsOurs(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 &&
         (action.sa_handler == OnSignal || action.sa_handler == OnFatalSignal);
}

// A signal that was ignored when the program started (nohup, a job
// started in the background by a shell without job control) stays
// ignored; SIGWINCH and SIGCONT are ignored by default anyway and are
// always taken, to redraw.
void InstallSignalHandlers() {
  stack_t stack {};
  if (sigaltstack(nullptr, &stack) == 0 && (stack.ss_flags & SS_DISABLE) != 0) {
    stack.ss_sp = faultStack;
    stack.ss_size = sizeof faultStack;
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);
  }
  for (std::size_t i = 0; i < kCaughtCount; ++i) {
    int sig = kCaughtSignals[i];
    handlerInstalled[i] = false;
    struct sigaction before {};
    if (sigaction(sig, nullptr, &before) != 0) continue;
    bool ignored = (before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN;
    if (ignored && sig != SIGWINCH && sig != SIGCONT) continue;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    if (IsFatal(sig)) {
      action.sa_handler = OnFatalSignal;
      action.sa_flags = SA_ONSTACK;
    } else {
      action.sa_handler = OnSignal;
      action.sa_flags = SA_RESTART;
    }
    handlerInstalled[i] = sigaction(sig, &action, &previousActions[i]) == 0;
  }
}

// Puts the previous handlers back where ours are still in place; one that
// was installed after ours stays.
void RemoveSignalHandlers() {
  for (std::size_t i = 0; i < kCaughtCount; ++i) {
    if (!handlerInstalled[i]) continue;
    handlerInstalled[i] = false;
    struct sigaction now {};
    if (sigaction(kCaughtSignals[i], nullptr, &now) == 0 && IsOurs(now)) {
      sigaction(kCaughtSignals[i], &previousActions[i], nullptr);
    }
  }
}

bool OpenWakePipe() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  for (int fd : fds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  term.wakeRead = fds[0];
  wakeWrite = fds[1];
  return true;
}

void CloseWakePipe() {
  int fd = wakeWrite;
  wakeWrite = -1;
  if (fd >= 0) close(fd);
  if (term.wakeRead >= 0) close(term.wakeRead);
  term.wakeRead = -1;
}

void DrainWakePipe() {
  char buffer[64];
  while (term.wakeRead >= 0 && read(term.wakeRead, buffer, sizeof buffer) > 0) {
  }
}

// Writes bytes straight to the terminal (after curses flushed its own).
// When the terminal refused them, what it shows is unknown: the next
// present repaints everything.
bool WriteRaw(const std::string& bytes) {
  if (WriteAll(bytes.data(), bytes.size(), -1)) return true;
  term.shownValid = false;
  term.sentCursor = SentCursor::kUnknown;
  return false;
}

// A terminfo string without its padding ($<...>), or empty when absent.
std::string TerminfoString(const char* name) {
  char* value = tigetstr(name);
  if (value == reinterpret_cast<char*>(-1)) return {};
  return WithoutPadding(value);
}

// Prepares the bytes that give the terminal back in a crash, as leaving
// does: CAN ends a control sequence that was cut short, then the whole
// screen as scroll region, the default pen, the visible cursor, the
// keypad in its normal mode, the shell's screen (or a cleared one) and,
// once changed, the cursor shape.
void PrepareRescue() {
  std::string bytes = "\x18" + term.strings.resetRegion + term.strings.resetAttributes +
                      TerminfoString("cnorm") + TerminfoString("rmkx") +
                      TerminfoString(term.altScreen ? "rmcup" : "clear");
  if (term.shapeChanged) bytes += CursorResetSequence(term.linuxConsole);
  int spare = rescueInUse == 0 ? 1 : 0;
  RescueBytes& r = rescue[spare];
  r.length = std::min(bytes.size(), sizeof r.bytes);
  std::memcpy(r.bytes, bytes.data(), r.length);
  rescueInUse = spare;
}

// Curses draws wide characters only in a UTF-8 locale; the character type
// is all that is taken from the environment (numbers and collation stay
// as the C library starts them).
void UseUtf8Locale() {
  if (setlocale(LC_CTYPE, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
    return;
  }
  if (setlocale(LC_CTYPE, "C.UTF-8") == nullptr) setlocale(LC_CTYPE, "C.utf8");
}

// Raw keyboard: no line editing, no signals from Ctrl-C/Ctrl-Z/Ctrl-\, no
// flow control (Ctrl-Q and Ctrl-S are keys), Enter as 13, all 8 bits.
void SetRawInput() {
  raw();
  noecho();
  nonl();
  termios modes {};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~(ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF | BRKINT | PARMRK);
    modes.c_lflag &= ~(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
    modes.c_cflag |= CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  // Curses restores these modes whenever it takes the terminal back.
  def_prog_mode();
}

ColourDepth DetectDepth() {
  if (!has_colors() || start_color() == ERR) return ColourDepth::kMono;
  if (COLORS >= 16 && COLOR_PAIRS >= 1 + 8 * 16) return ColourDepth::kSixteen;
  if (COLORS >= 8 && COLOR_PAIRS >= 64) return ColourDepth::kEight;
  return ColourDepth::kMono;
}

void BuildPens() {
  for (int attr = 0; attr < 256; ++attr) {
    TerminalLook look = LookOfAttribute(static_cast<uint8_t>(attr), term.depth);
    WriterPen& pen = term.pens[attr];
    pen = WriterPen{};
    pen.bold = look.bold;
    pen.dim = look.dim;
    pen.blink = look.blink;
    pen.reverse = look.reverse;
    pen.underline = look.underline;
    if (term.depth != ColourDepth::kMono) {
      pen.foreground = look.foreground;
      pen.background = look.background;
    }
    term.blankLook[attr] = look.blank;
  }
}

// The CP437 glyphs; one that the locale would not draw in exactly one
// cell becomes '?', so that no row shifts.
void BuildGlyphs() {
  for (int code = 0; code < 256; ++code) {
    char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
    if (wcwidth(static_cast<wchar_t>(glyph)) != 1) glyph = U'?';
    term.glyphs[code] = glyph;
  }
}

void SendCursorShape(CursorLook look) {
  WriteRaw(CursorLookSequence(look, term.linuxConsole));
  if (!term.shapeChanged) {
    term.shapeChanged = true;
    PrepareRescue();
  }
}

// Makes the terminal's cursor what the program asked for. Hiding happens
// before the screen update, showing after it, so the cursor never flashes
// at a stale place.
void HideCursorBeforeUpdate(CursorLook want) {
  if (want == CursorLook::kHidden && term.sentCursor != SentCursor::kHidden) {
    curs_set(0);
    term.sentCursor = SentCursor::kHidden;
  }
}

void ShowCursorAfterUpdate(CursorLook want) {
  if (want == CursorLook::kHidden) return;
  SentCursor sent = want == CursorLook::kBlock ? SentCursor::kBlock : SentCursor::kUnderline;
  if (term.sentCursor == sent) return;
  // Showing the cursor resets its shape on some terminals: shape after.
  if (term.sentCursor == SentCursor::kHidden || term.sentCursor == SentCursor::kUnknown) curs_set(1);
  SendCursorShape(want);
  term.sentCursor = sent;
}

// Curses is about to draw: give the terminal the default pen (curses
// assumes it) and make curses repaint all it draws.
void HandOverToCurses() {
  WriteRaw(term.strings.resetAttributes);
  clearok(curscr, TRUE);
  term.writer = WriterState{};
  term.shownValid = false;
}

void DrawNotice() {
  HandOverToCurses();
  erase();
  std::vector<std::string> lines = SmallTerminalNotice(COLS, LINES);
  int top = (LINES - static_cast<int>(lines.size())) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int left = (COLS - static_cast<int>(lines[i].size())) / 2;
    mvaddnstr(top + static_cast<int>(i), left < 0 ? 0 : left, lines[i].c_str(), COLS);
  }
  HideCursorBeforeUpdate(CursorLook::kHidden);
  refresh();
}

int MillisecondsSince(const timespec& then);

// Reads the terminal's answers to two cursor-position reports (ESC [ row ;
// column R) for at most half a second; whatever else arrives meanwhile is
// typed keys. Returns the columns, 0 for an answer that did not come.
std::array<int, 2> ReadPositionReports() {
  std::array<int, 2> columns{0, 0};
  std::string got;
  std::string keys;
  int found = 0;
  timespec start {};
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (found < 2) {
    int left = 500 - MillisecondsSince(start);
    if (left <= 0) break;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&fd, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
    // Take out every complete report; keep a report's beginning for later.
    std::size_t at = 0;
    while (at < got.size()) {
      std::size_t esc = got.find('\x1b', at);
      if (esc == std::string::npos) {
        keys.append(got, at, std::string::npos);
        at = got.size();
        break;
      }
      keys.append(got, at, esc - at);
      std::size_t i = esc + 1;
      bool complete = false;
      bool report = i < got.size() && got[i] == '[';
      int row = 0, column = 0, fieldsSeen = 0;
      if (report) {
        ++i;
        int value = -1;
        for (; i < got.size(); ++i) {
          char c = got[i];
          if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            if (value > 9999) break;
          } else if (c == ';' && fieldsSeen == 0 && value >= 0) {
            row = value;
            value = -1;
            fieldsSeen = 1;
          } else if (c == 'R' && fieldsSeen == 1 && value >= 0) {
            column = value;
            complete = true;
            ++i;
            break;
          } else {
            break;
          }
        }
      }
      if (complete && row > 0 && found < 2) {
        columns[found++] = column;
        at = i;
      } else if (report && i >= got.size()) {
        break;  // a report may still be on its way
      } else {
        keys.push_back(got[esc]);
        at = esc + 1;
      }
    }
    got.erase(0, at);
  }
  keys += got;
  if (!keys.empty()) {
    std::vector<KeyEvent> decoded;
    FeedKeyBytes(term.decoder, keys, decoded);
    term.keys.insert(term.keys.end(), decoded.begin(), decoded.end());
    clock_gettime(CLOCK_MONOTONIC, &term.lastByte);
  }
  return columns;
}

// Finds out once, on the cleared screen, what the terminal's repeat really
// does: a shade glyph and an "x", each followed by one repeat and a report
// of where the cursor went. A terminal that does not answer gets no repeat.
void AskRepeat() {
  const std::string& once = term.strings.repeatTail.size() > 2 ? term.strings.repeatTail[2] : "";
  if (once.empty()) {
    term.repeat = RepeatSeen::kNone;
    return;
  }
  WriteRaw(term.strings.clearScreen + Utf8Of(U'\u2592') + once + "\x1b[6n" + "x" + once +
           "\x1b[6n");
  std::array<int, 2> columns = ReadPositionReports();
  bool wide = columns[0] == 3;
  bool ascii = columns[1] == columns[0] + 2;
  term.repeat = columns[1] == 0 ? RepeatSeen::kNone
                : ascii         ? (wide ? RepeatSeen::kWide : RepeatSeen::kAsciiOnly)
                                : RepeatSeen::kNone;
}

// The writer uses the repeat only as far as the terminal was seen to do it.
void ApplyRepeatSeen() {
  term.strings.repeatWide = term.repeat == RepeatSeen::kWide;
  if (term.repeat == RepeatSeen::kNone) {
    for (std::string& tail : term.strings.repeatTail) tail.clear();
  }
}

// Before a full repaint: curses sends what it still holds (at start, the
// switch to the alternate screen), then the screen is cleared in the
// default colours, which the writer then knows.
void ClearForRepaint() {
  refresh();
  if (term.repeat == RepeatSeen::kUnasked && !term.strings.clearScreen.empty()) AskRepeat();
  ApplyRepeatSeen();
  std::string clear = term.strings.resetAttributes + term.strings.clearScreen;
  bool cleared = WriteRaw(clear);
  term.shown = WriterScreen{};
  term.writer = WriterState{};
  term.writer.penKnown = true;
  term.writer.cursorKnown = !term.strings.clearScreen.empty();
  if (term.strings.clearScreen.empty()) {
    // Nothing known of the screen: every cell is written.
    for (WriterCell& cell : term.shown) cell.glyph = U'\xFFFF';
  }
  term.shownValid = cleared;
}

// Brings the terminal up to date with the presented display: the writer
// sends what differs from what the terminal shows, all in one write.
void Draw() {
  if (!term.started || term.suspended) return;
  if (term.tooSmall) {
    DrawNotice();
    return;
  }
  if (!term.shownValid) ClearForRepaint();
  WriterScreen want;
  for (std::size_t i = 0; i < want.size(); ++i) {
    uint8_t character = term.cells[i * 2];
    uint8_t attr = term.cells[i * 2 + 1];
    want[i].glyph = term.blankLook[attr] ? U' ' : term.glyphs[character];
    want[i].pen = term.pens[attr];
  }
  bool visible = term.cursor != CursorLook::kHidden;
  std::string update = WriteUpdate(term.shown, want, term.writer, term.strings, visible,
                                   term.cursorRow - 1, term.cursorColumn - 1);
  HideCursorBeforeUpdate(term.cursor);
  WriteRaw(update);
  ShowCursorAfterUpdate(term.cursor);
}

// Takes the terminal's size anew and draws everything again.
void ApplySize() {
  winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  term.tooSmall = LINES < kRows || COLS < kColumns;
  LoadWriterTerminal(term.strings, LINES, COLS);
  PrepareRescue();
  termios modes {};
  term.strings.lineFeedReturns = tcgetattr(STDOUT_FILENO, &modes) == 0 && (modes.c_oflag & OPOST) != 0 &&
                                 (modes.c_oflag & ONLCR) != 0;
  erase();
  clearok(curscr, TRUE);
  term.shownValid = false;
  term.sentCursor = SentCursor::kUnknown;
  Draw();
}

// Gives the terminal its own state back but keeps curses ready to resume.
void LeaveScreen() {
  curs_set(1);
  HandOverToCurses();
  if (!term.altScreen) {
    // Without an alternate screen the program's screen would stay behind
    // the shell prompt: clear it.
    erase();
    refresh();
  }
  endwin();
  if (!term.altScreen) WriteRaw(TerminfoString("clear"));
  if (term.shapeChanged) WriteRaw(CursorResetSequence(term.linuxConsole));
  term.sentCursor = SentCursor::kUnknown;
  terminalHeld = 0;
}

void Resume() {
  terminalHeld = 1;
  term.suspended = false;
  reset_prog_mode();
  ApplySize();
}

// SIGTSTP: give the terminal back, stop as the default action would, and
// set the terminal up again when continued. (In an orphaned process group
// the kernel discards the stop; then the program simply carries on.)
void Suspend() {
  LeaveScreen();
  term.suspended = true;
  struct sigaction ours {};
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  continued = 0;
  Resume();
}

[[noreturn]] void EndOnSignal(int sig) {
  StopTerminal();
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void ServiceSignals() {
  if (endSignal != 0) EndOnSignal(endSignal);
  if (stopRequested != 0) {
    stopRequested = 0;
    Suspend();
  }
  if (continued != 0) {
    // Continued after a stop that was not ours (SIGSTOP): the shell may
    // have changed the terminal meanwhile.
    continued = 0;
    Resume();
  }
  if (resized != 0) {
    resized = 0;
    ApplySize();
  }
}

int MillisecondsSince(const timespec& then) {
  timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int>((now.tv_sec - then.tv_sec) * 1000 + (now.tv_nsec - then.tv_nsec) / 1000000);
}

// Reads what the terminal sent; false on end of input or a dead terminal.
bool ReadTerminal() {
  char buffer[256];
  ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;
  std::vector<KeyEvent> decoded;
  FeedKeyBytes(term.decoder, std::string_view(buffer, static_cast<std::size_t>(n)), decoded);
  term.keys.insert(term.keys.end(), decoded.begin(), decoded.end());
  clock_gettime(CLOCK_MONOTONIC, &term.lastByte);
  return true;
}

KeyEvent WaitForKey() {
  for (;;) {
    ServiceSignals();
    if (term.tooSmall) {
      // Keys typed while the program cannot be seen would act blind.
      term.keys.clear();
    } else if (!term.keys.empty()) {
      KeyEvent key = term.keys.front();
      term.keys.erase(term.keys.begin());
      return key;
    }
    int timeout = -1;
    int wait = KeyWaitMs(term.decoder);
    if (wait > 0) {
      timeout = wait - MillisecondsSince(term.lastByte);
      if (timeout <= 0) {
        // The rest of a sequence that came while the program was busy
        // (drawing on a slow terminal) still belongs to it.
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0) {
          if (!ReadTerminal()) EndOnSignal(SIGHUP);
          continue;
        }
        std::vector<KeyEvent> decoded;
        FlushKeyBytes(term.decoder, decoded);
        term.keys.insert(term.keys.end(), decoded.begin(), decoded.end());
        continue;
      }
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {term.wakeRead, POLLIN, 0}};
    int ready = poll(fds, 2, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      EndOnSignal(SIGHUP);
    }
    if (ready == 0) continue;
    if (fds[1].revents != 0) DrainWakePipe();
    if (fds[0].revents != 0 && !ReadTerminal()) {
      // The terminal went away: end as on a hang-up.
      EndOnSignal(SIGHUP);
    }
  }
}

class TerminalDevice final : public Backend {
 public:
  void Present(const uint8_t* cells, int cursorColumn, int cursorRow, CursorShape shape) override {
    std::memcpy(term.cells.data(), cells, kDisplayBytes);
    term.cursorColumn = cursorColumn >= 1 && cursorColumn <= kColumns ? cursorColumn : 1;
    term.cursorRow = cursorRow >= 1 && cursorRow <= kRows ? cursorRow : 1;
    term.cursor = LookOfCursor(shape);
    Draw();
  }

  void Bell() override {
    if (term.started && !term.suspended) beep();
  }

  KeyEvent NextKey() override {
    if (!term.started) return {false, keys::kEsc};
    return WaitForKey();
  }

  bool IsColour() override { return term.depth != ColourDepth::kMono; }
};

constinit TerminalDevice device;

void StopAtExit() { StopTerminal(); }

}  // namespace

bool StartTerminal(std::string* error) {
  auto fail = [error](const std::string& reason) {
    if (error != nullptr) *error = reason;
    return false;
  };
  if (term.started) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    return fail("standard input and output must be a terminal (RERARIZE is a full-screen program)");
  }
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    return fail("TERM is not set, so the terminal type is unknown (try TERM=xterm-256color)");
  }
  UseUtf8Locale();
  if (!OpenWakePipe()) return fail(std::string("cannot create a pipe: ") + std::strerror(errno));
  haveShellModes = tcgetattr(STDIN_FILENO, &shellModes) == 0 ? 1 : 0;
  // Our handlers go in first: curses then leaves these signals to us.
  InstallSignalHandlers();
  term.screen = newterm(nullptr, stdout, stdin);
  if (term.screen == nullptr) {
    RemoveSignalHandlers();
    CloseWakePipe();
    return fail(std::string("the terminal type \"") + type + "\" is not known here (try TERM=xterm-256color)");
  }
  set_term(term.screen);
  if (TerminfoString("cup").empty()) {
    endwin();
    delscreen(term.screen);
    term.screen = nullptr;
    RemoveSignalHandlers();
    CloseWakePipe();
    return fail(std::string("the terminal type \"") + type + "\" cannot place the cursor");
  }
  term.altScreen = !TerminfoString("smcup").empty();
  term.linuxConsole = std::strncmp(type, "linux", 5) == 0;
  term.shapeChanged = false;
  rescued = 0;
  PrepareRescue();
  terminalHeld = 1;
  previousTerminate = std::set_terminate(OnTerminate);
  SetRawInput();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  // Curses draws only the size notice; the cells go through our writer.
  idlok(stdscr, TRUE);
  term.depth = DetectDepth();
  BuildPens();
  BuildGlyphs();
  for (std::size_t i = 0; i < kDisplayBytes; i += 2) {
    term.cells[i] = ' ';
    term.cells[i + 1] = 7;
  }
  term.cursor = CursorLook::kHidden;
  term.sentCursor = SentCursor::kUnknown;
  term.decoder = KeyDecoder{};
  term.keys.clear();
  term.suspended = false;
  endSignal = 0;
  stopRequested = 0;
  continued = 0;
  resized = 0;
  term.started = true;
  static bool registered = false;
  if (!registered) {
    std::atexit(StopAtExit);
    registered = true;
  }
  ApplySize();
  return true;
}

Backend* TerminalBackend() { return &device; }

void StopTerminal() {
  if (!term.started) return;
  if (!term.suspended) LeaveScreen();
  terminalHeld = 0;
  if (std::get_terminate() == OnTerminate) std::set_terminate(previousTerminate);
  // Keys typed but not read must not land on the shell prompt.
  tcflush(STDIN_FILENO, TCIFLUSH);
  delscreen(term.screen);
  term.screen = nullptr;
  term.started = false;
  term.suspended = false;
  RemoveSignalHandlers();
  CloseWakePipe();
}

}  // namespace platform
