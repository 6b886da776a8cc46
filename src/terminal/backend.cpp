// The terminal backend. Terminfo names the terminal's control strings
// (terminal_writer loads them); the modes of the terminal are set here with
// termios and given back at the end. The cells are sent by our own writer,
// which keeps what the terminal shows and sends the fewest bytes it finds
// for what changed; the cursor, the bell and the size notice go with them,
// in one write per present. The keyboard is read straight from the
// terminal and decoded by terminal_keys, so that a lone Esc, Alt keys and
// unknown sequences are handled the same on every terminal. Signals only set flags and wake the key wait through a pipe;
// everything else happens in the key wait. A crash (a fault signal, an
// abort, an uncaught exception) cannot wait: it gives the terminal back
// with bytes and modes prepared beforehand, then dies as it would have.
#include "terminal/backend.h"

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
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "terminal/charset.h"
#include "terminal/description.h"
#include "terminal/keys.h"
#include "terminal/look.h"
#include "terminal/pacing.h"
#include "terminal/writer.h"

// Last: terminfo's names are macros.
#include <term.h>
#undef lines
#undef columns

namespace terminal {

using platform::Backend;
using platform::Cp437ToUnicode;
using platform::CursorShape;
using platform::DisplayScroll;
using platform::kDisplayBytes;
using platform::KeyEvent;

namespace {

// The cursor as last sent to the terminal; kUnknown after the terminal was
// set up anew.
enum class SentCursor { kUnknown, kHidden, kUnderline, kBlock };

// kAsked: the question is out, and frames go without a repeat until the
// answers come.
enum class RepeatSeen { kUnasked, kAsked, kWide, kAsciiOnly, kNone };

struct Terminal {
  bool started = false;
  bool suspended = false;
  ColourDepth depth = ColourDepth::kMono;
  bool linuxConsole = false;
  bool cursorShapes = false;  // the terminal takes cursor-shape sequences
  bool altScreen = false;
  // The terminal's cursor row when the program started (1-based; 0 while
  // not known), where the cursor goes when the screen is cleared at the
  // end; asked only where there is no alternate screen to give it back.
  int startRow = 0;
  bool startRowAsked = false;
  // The character set of the glyphs and keys; the built-in ANSI-BBS
  // description in place of a terminfo entry.
  Charset charset = Charset::kUtf8;
  GlyphTable glyphBytes;
  bool builtIn = false;
  bool pcAnsi = false;
  bool shapeChanged = false;  // a cursor shape was sent: give it back at exit
  // How each PC attribute is drawn, and whether it shows its character.
  std::array<WriterPen, 256> pens{};
  std::array<bool, 256> blankLook{};
  std::array<char32_t, 256> glyphs{};
  // The terminal's size.
  int lines = kRows;
  int columns = kColumns;
  // The modes the program runs in.
  termios programModes{};
  // What the program presented last, and what is on the terminal; not
  // valid after the size notice or when the terminal was set up anew.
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
  // Bytes for the next write (the bell, the terminal set up anew).
  std::string pending;
  // The scrolls since the terminal last showed the program's screen.
  platform::ScrollLog scrolls;
  KeyDecoder decoder;
  std::vector<KeyEvent> keys;
  timespec lastByte{};
  int wakeRead = -1;
  // What the terminal's repeat (REP) was seen to do; asked once. The
  // columns of the cursor reports that answer the question, and the
  // repeat strings of the terminal's description.
  RepeatSeen repeat = RepeatSeen::kUnasked;
  std::vector<int> reportColumns;
  std::vector<std::string> repeatTails;
  // The program presented a screen that has not gone out yet; the bell
  // rang meanwhile.
  bool frameDue = false;
  bool bellDue = false;
  FramePacer pacer;
  bool probeTellsGlyphs = false;  // the question's shade went out as more than ASCII
  timespec askedAt{};  // when the repeat question went out
};

// The one terminal, used from main on (never during static initialisation).
Terminal term;

// Set by the signal handlers, read in the key wait.
volatile sig_atomic_t endSignal = 0;
volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t suspendTyped = 0;  // Ctrl-Z was read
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

// Ctrl-Z suspends only where SIGTSTP would: not when it was ignored at
// start.
bool SuspendKeyTaken() {
  for (std::size_t i = 0; i < kCaughtCount; ++i) {
    if (kCaughtSignals[i] == SIGTSTP) return handlerInstalled[i];
  }
  return false;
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

// Writes what is pending and then bytes to the terminal, in one write.
// When the terminal refused them, what it shows is unknown: the next
// present repaints everything.
bool WriteRaw(const std::string& bytes) {
  std::string all = std::move(term.pending);
  term.pending.clear();
  all += bytes;
  if (WriteAll(all.data(), all.size(), -1)) return true;
  term.shownValid = false;
  term.sentCursor = SentCursor::kUnknown;
  return false;
}

long long NowMs() {
  timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Sends a frame in one write: the bell when it rang since the last frame,
// the cells, and the status request when the frame is paced.
void SendFrame(std::string out) {
  if (term.bellDue) {
    out.insert(0, term.strings.ringBell);
    term.bellDue = false;
  }
  term.frameDue = false;
  if (term.pacer.FrameSent(term.pending.size() + out.size(), NowMs())) out += kStatusRequest;
  WriteRaw(out);
}

std::string CursorAddress(int row, int column);

// What gives the terminal back: the default pen, the visible cursor, the
// keypad in its normal mode, the shell's screen (or a cleared one), once
// changed the cursor shape, and the cursor at column 1 of the row it
// started on (the shell's screen brings the row back with it; a cleared
// one has the cursor at the top).
std::string LeaveBytes() {
  const WriterTerminal& t = term.strings;
  std::string bytes = t.leaveAlternate + t.resetAttributes + t.cursorNormal + t.keypadOff +
                      (term.altScreen ? t.leaveScreen : t.clearScreen);
  if (term.shapeChanged) bytes += CursorResetSequence(term.linuxConsole);
  if (term.altScreen || term.startRow <= 1) {
    bytes += '\r';
  } else {
    bytes += CursorAddress(std::min(term.startRow, term.lines) - 1, 0);
  }
  return bytes;
}

// Prepares the bytes that give the terminal back in a crash, as leaving
// does, after CAN (it ends a control sequence that was cut short) and the
// whole screen as scroll region.
void PrepareRescue() {
  std::string bytes = "\x18" + term.strings.resetRegion + LeaveBytes();
  int spare = rescueInUse == 0 ? 1 : 0;
  RescueBytes& r = rescue[spare];
  r.length = std::min(bytes.size(), sizeof r.bytes);
  std::memcpy(r.bytes, bytes.data(), r.length);
  rescueInUse = spare;
}

// Whether the locale asked for by the environment (LC_ALL, LC_CTYPE,
// LANG, the first that is set) is named as one of UTF-8.
bool NamesUtf8Locale() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    name = std::getenv(variable);
    if (name != nullptr && *name != '\0') break;
    name = nullptr;
  }
  if (name == nullptr) return false;
  std::string lower;
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p != '-') lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
  }
  return lower.find("utf8") != std::string::npos;
}

// The character set follows the terminal and the locale (only the
// character type is taken from the environment: numbers and collation stay
// as the C library starts them). Glyphs sent in UTF-8 need a UTF-8 locale
// for wcwidth. False for a RERARIZE_CHARSET that names no known set.
bool UseCharset(const char* type) {
  const char* setting = std::getenv("RERARIZE_CHARSET");
  std::string codeset = "UTF-8";
  if (setlocale(LC_CTYPE, "") != nullptr) {
    codeset = nl_langinfo(CODESET);
  } else if (!NamesUtf8Locale()) {
    // A locale that is not installed: its name still tells the codeset
    // the terminal was set up for; without one, the C library's ASCII.
    codeset = nl_langinfo(CODESET);
  }
  if (!ChooseCharset(setting, type, codeset, term.charset)) return false;
  term.decoder = KeyDecoder{};
  if (term.charset == Charset::kUtf8) {
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0 && setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
      setlocale(LC_CTYPE, "C.utf8");
    }
    return true;
  }
  term.decoder.charset = TypedCharset::kOneByte;
  if (term.charset == Charset::kCp437) {
    for (int i = 0; i < 128; ++i) term.decoder.codes[i] = static_cast<uint8_t>(0x80 + i);
    term.glyphBytes = GlyphBytesOf(Charset::kCp437, {}, {});
    return true;
  }
  // Typed UTF-8 still arrives where the locale knows only ASCII.
  if (codeset == "ANSI_X3.4-1968") {
    term.decoder.charset = TypedCharset::kUtf8Only;
  } else {
    term.decoder.codes = TypedCodesOf(codeset);
  }
  const char* acsc = term.builtIn ? nullptr : Capability("acsc");
  bool alternate = acsc != nullptr && Capability("smacs") != nullptr;
  term.glyphBytes = GlyphBytesOf(Charset::kLocale, codeset, alternate ? acsc : "");
  return true;
}

// The terminal's control strings for its size, in the character set in use.
void LoadStrings(int lines, int columns) {
  WriterTerminal& t = term.strings;
  if (term.builtIn) {
    LoadAnsiBbsTerminal(t, lines, columns);
  } else {
    LoadWriterTerminal(t, lines, columns);
  }
  t.utf8 = term.charset == Charset::kUtf8;
  t.glyphBytes = term.glyphBytes;
  // The PC's ANSI driver knows no SGR that switches one attribute off.
  if (term.pcAnsi) t.sgrOff = false;
  bool alternate = false;
  for (const auto& [glyph, b] : t.glyphBytes) alternate = alternate || b.alternate;
  if (!alternate) {
    t.enterAlternate.clear();
    t.leaveAlternate.clear();
    t.enableAlternate.clear();
  }
}

// The program's modes, from the shell's: a raw keyboard (no line editing,
// no signals from Ctrl-C/Ctrl-Z/Ctrl-\, no flow control, so Ctrl-Q and
// Ctrl-S are keys; Enter as 13; all 8 bits) and line feeds sent as they
// are.
termios ProgramModes(const termios& shell) {
  termios modes = shell;
  modes.c_iflag &= ~(ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF | IXANY | BRKINT | PARMRK | INPCK |
                     IMAXBEL);
  modes.c_lflag &= ~(ICANON | ISIG | IEXTEN | ECHO | ECHOE | ECHOK | ECHONL);
  modes.c_oflag &= ~ONLCR;
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

void SetProgramModes() {
  if (haveShellModes != 0) tcsetattr(STDIN_FILENO, TCSANOW, &term.programModes);
}

void SetShellModes() {
  if (haveShellModes != 0) tcsetattr(STDIN_FILENO, TCSANOW, &shellModes);
}

ColourDepth DetectDepth() {
  if (term.strings.colours >= 16) return ColourDepth::kSixteen;
  if (term.strings.colours >= 8) return term.pcAnsi ? ColourDepth::kPcAnsi : ColourDepth::kEight;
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

// The CP437 glyphs; in UTF-8 one that the locale would not draw in exactly
// one cell becomes '?', so that no row shifts (a one-byte character set has
// a byte for each).
void BuildGlyphs() {
  for (int code = 0; code < 256; ++code) {
    char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
    if (term.charset == Charset::kUtf8 && wcwidth(static_cast<wchar_t>(glyph)) != 1) glyph = U'?';
    term.glyphs[code] = glyph;
  }
}

// Makes the terminal's cursor what the program asked for. Hiding happens
// before the screen update, showing after it, so the cursor never flashes
// at a stale place.
std::string HideCursorBeforeUpdate(CursorLook want) {
  if (want != CursorLook::kHidden || term.sentCursor == SentCursor::kHidden) return {};
  term.sentCursor = SentCursor::kHidden;
  return term.strings.cursorInvisible;
}

std::string ShowCursorAfterUpdate(CursorLook want) {
  if (want == CursorLook::kHidden) return {};
  SentCursor sent = want == CursorLook::kBlock ? SentCursor::kBlock : SentCursor::kUnderline;
  if (term.sentCursor == sent) return {};
  std::string out;
  // Showing the cursor resets its shape on some terminals: shape after.
  if (term.sentCursor == SentCursor::kHidden || term.sentCursor == SentCursor::kUnknown) {
    out = term.strings.cursorNormal;
  }
  term.sentCursor = sent;
  if (!term.cursorShapes) return out;
  out += CursorLookSequence(want, term.linuxConsole);
  if (!term.shapeChanged) {
    term.shapeChanged = true;
    PrepareRescue();
  }
  return out;
}

// The cursor address of any cell of the terminal (0-based), for the size
// notice, whose terminal is not 80 x 25.
std::string CursorAddress(int row, int column) { return CursorAddressAnywhere(row, column, term.builtIn); }

// The notice of a terminal too small for the program, centred on the
// cleared screen, the cursor hidden.
void DrawNotice() {
  const WriterTerminal& t = term.strings;
  std::string out = t.resetAttributes + t.clearScreen;
  std::vector<std::string> lines = SmallTerminalNotice(term.columns, term.lines);
  int top = (term.lines - static_cast<int>(lines.size())) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int left = (term.columns - static_cast<int>(lines[i].size())) / 2;
    out += CursorAddress(top + static_cast<int>(i), left < 0 ? 0 : left) + lines[i];
  }
  out += HideCursorBeforeUpdate(CursorLook::kHidden);
  term.writer = WriterState{};
  term.shownValid = false;
  term.scrolls.Clear();
  SendFrame(std::move(out));
}

int MillisecondsSince(const timespec& then);

bool ReadTerminal();

// The writer uses the repeat only as far as the terminal was seen to do
// it, and not before the answers came.
void ApplyRepeatSeen() {
  term.strings.repeatTail = term.repeatTails;
  term.strings.repeatWide = term.repeat == RepeatSeen::kWide;
  if (term.repeat != RepeatSeen::kWide && term.repeat != RepeatSeen::kAsciiOnly) {
    for (std::string& tail : term.strings.repeatTail) tail.clear();
  }
}

// The answers to the question of AskTerminal: the shade glyph was repeated
// when the first report says column 3, the "x" when the second says two
// columns more. A report that did not come counts as no repeat.
void SettleRepeat() {
  const std::vector<int>& c = term.reportColumns;
  bool wide = c.size() >= 1 && c[0] == 3 && term.probeTellsGlyphs;
  bool ascii = c.size() >= 2 && c[1] == c[0] + 2;
  term.repeat = ascii ? (wide ? RepeatSeen::kWide : RepeatSeen::kAsciiOnly) : RepeatSeen::kNone;
  term.reportColumns.clear();
  ApplyRepeatSeen();
}

// Asks the terminal once, at start, on the cleared screen, what its
// repeat really does: a shade glyph and an "x", each followed by one
// repeat and a report of where the cursor went. The first screen does not
// wait for the answers; it goes out without repeats when they are not in
// yet. The answers also show whether the terminal answers at all; a
// terminal without a repeat is asked for its status instead.
void AskTerminal() {
  if (term.repeat != RepeatSeen::kUnasked && term.pacer.Answers()) return;
  const std::string& once = term.repeatTails.size() > 2 ? term.repeatTails[2] : "";
  bool probe = term.repeat == RepeatSeen::kUnasked && !once.empty() && !term.strings.clearScreen.empty();
  if (probe) {
    // The shade as this character set sends it.
    std::string question = term.strings.clearScreen;
    WriterState shade;
    AppendGlyph(question, shade, U'\u2592', term.strings);
    // A shade that goes out as ASCII says nothing of the other glyphs.
    term.probeTellsGlyphs = term.strings.utf8 || shade.alternate ||
                            static_cast<unsigned char>(question[term.strings.clearScreen.size()]) >= 0x80;
    question += once;
    if (shade.alternate) question += term.strings.leaveAlternate;
    term.pending += question + "\x1b[6n" + "x" + once + "\x1b[6n";
    term.repeat = RepeatSeen::kAsked;
    term.reportColumns.clear();
    clock_gettime(CLOCK_MONOTONIC, &term.askedAt);
  } else {
    if (term.repeat == RepeatSeen::kUnasked) term.repeat = RepeatSeen::kNone;
    if (term.pacer.Silent()) return;
    term.pending += kStatusRequest;
  }
  term.pacer.Asked(NowMs(), !probe);
  WriteRaw({});
}

// Before a full repaint: the screen is cleared in the default colours,
// which the writer then knows; the bytes go first in the frame.
std::string ClearForRepaint() {
  std::string clear = term.strings.resetAttributes + term.strings.clearScreen;
  term.shown = WriterScreen{};
  term.writer = WriterState{};
  term.writer.penKnown = true;
  term.writer.cursorKnown = !term.strings.clearScreen.empty();
  if (term.strings.clearScreen.empty()) {
    // Nothing known of the screen: every cell is written.
    for (WriterCell& cell : term.shown) cell.glyph = kUnknownGlyph;
  }
  term.shownValid = true;
  return clear;
}

// Brings the terminal up to date with the presented display: the writer
// sends what differs from what the terminal shows, all in one write.
void Draw() {
  if (!term.started || term.suspended) return;
  if (term.repeat == RepeatSeen::kAsked && term.pacer.Silent()) SettleRepeat();
  if (term.tooSmall) {
    DrawNotice();
    return;
  }
  std::string out;
  if (!term.shownValid) {
    out = ClearForRepaint();
    term.scrolls.Clear();
  }
  WriterScreen want;
  for (std::size_t i = 0; i < want.size(); ++i) {
    uint8_t character = term.cells[i * 2];
    uint8_t attr = term.cells[i * 2 + 1];
    want[i].glyph = term.blankLook[attr] ? U' ' : term.glyphs[character];
    want[i].pen = term.pens[attr];
  }
  bool visible = term.cursor != CursorLook::kHidden;
  // A cursor that cannot be hidden waits at the start of the bottom row.
  int row = term.cursorRow - 1;
  int column = term.cursorColumn - 1;
  if (!visible && term.strings.cursorInvisible.empty()) {
    visible = true;
    row = kRows - 1;
    column = 0;
  }
  // Only scrolls of the full width move whole terminal rows.
  std::vector<RowMove> moves;
  for (const DisplayScroll& s : term.scrolls.Scrolls()) {
    if (s.left == 1 && s.right == kColumns) moves.push_back(RowMove{s.top - 1, s.bottom - 1, s.lines});
  }
  term.scrolls.Clear();
  out += HideCursorBeforeUpdate(term.cursor);
  out += WriteUpdate(term.shown, want, term.writer, term.strings, visible, row, column, moves);
  out += ShowCursorAfterUpdate(term.cursor);
  SendFrame(std::move(out));
}

// Takes the terminal's size anew (from terminfo when the terminal does not
// say) and draws everything again.
void ApplySize() {
  winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    term.lines = size.ws_row;
    term.columns = size.ws_col;
  } else {
    int lines = term.builtIn ? 0 : NumberCapability("lines");
    int columns = term.builtIn ? 0 : NumberCapability("cols");
    term.lines = lines > 0 ? lines : kRows;
    term.columns = columns > 0 ? columns : kColumns;
  }
  term.tooSmall = term.lines < kRows || term.columns < kColumns;
  LoadStrings(term.lines, term.columns);
  term.repeatTails = term.strings.repeatTail;
  ApplyRepeatSeen();
  PrepareRescue();
  termios modes {};
  term.strings.lineFeedReturns = tcgetattr(STDOUT_FILENO, &modes) == 0 && (modes.c_oflag & OPOST) != 0 &&
                                 (modes.c_oflag & ONLCR) != 0;
  term.shownValid = false;
  term.sentCursor = SentCursor::kUnknown;
  term.frameDue = true;
}

// Takes the terminal: the program's modes, the alternate screen, the whole
// screen as scroll region, the default pen, no insert mode, automatic
// margins, the keypad in its normal mode. The bytes go with the next
// write.
void EnterScreen() {
  SetProgramModes();
  const WriterTerminal& t = term.strings;
  term.pending += t.enterScreen + t.enableAlternate + t.resetRegion + t.resetAttributes + t.insertOff + t.wrapOn + t.keypadOff;
  terminalHeld = 1;
}

// Gives the terminal its own state back: its screen, pen, cursor and modes.
void LeaveScreen() {
  WriteRaw(LeaveBytes());
  SetShellModes();
  term.sentCursor = SentCursor::kUnknown;
  term.shownValid = false;
  terminalHeld = 0;
}

bool ReadTerminal();

// Waits a little for answers still on their way, so that they do not
// reach the shell once the terminal is given back; keys are kept.
void AwaitAnswers() {
  long long until = NowMs() + kFirstAnswerMs;
  for (;;) {
    term.pacer.Update(NowMs());
    bool waiting = term.pacer.Outstanding() || (term.repeat == RepeatSeen::kAsked && !term.pacer.Silent());
    long long left = until - NowMs();
    if (!waiting || left <= 0) return;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&fd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !ReadTerminal()) return;
  }
}

void Resume() {
  term.suspended = false;
  term.pacer.Forget();
  EnterScreen();
  ApplySize();
}

// SIGTSTP: give the terminal back, stop as the default action would, and
// set the terminal up again when continued. Ctrl-Z stops the whole process
// group, as the terminal's own suspend key would. (In an orphaned process
// group the kernel discards the stop; then the program simply carries on.)
void Suspend(bool wholeGroup) {
  AwaitAnswers();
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
  if (wholeGroup) {
    kill(0, SIGTSTP);
  } else {
    raise(SIGTSTP);
  }
  sigaction(SIGTSTP, &ours, nullptr);
  continued = 0;
  Resume();
}

bool endingOnSignal = false;

[[noreturn]] void EndOnSignal(int sig) {
  endingOnSignal = true;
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
  if (stopRequested != 0 || suspendTyped != 0) {
    bool typed = suspendTyped != 0;
    stopRequested = 0;
    suspendTyped = 0;
    Suspend(typed);
  }
  if (continued != 0) {
    // Continued after a stop that was not ours (SIGSTOP): the shell may
    // have changed the terminal's modes meanwhile.
    continued = 0;
    term.pacer.Forget();
    SetProgramModes();
    ApplySize();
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

bool SuspendKeyTaken();

// Keys go to the program, except Ctrl-Z, which suspends it as a
// terminal's suspend character would (the program's modes turn that off,
// with Ctrl-C and the others, which stay keys). The answers go to the
// pacing and to the question about the repeat; the status answer comes
// after the cursor reports, so reports still missing then do not come.
void TakeInput(const std::vector<TerminalInput>& input) {
  constexpr uint8_t kCtrlZ = 26;
  for (const TerminalInput& i : input) {
    switch (i.kind) {
      case TerminalInput::Kind::kKey:
        if (!i.key.extended && i.key.code == kCtrlZ) {
          if (SuspendKeyTaken()) suspendTyped = 1;
        } else {
          term.keys.push_back(i.key);
        }
        break;
      case TerminalInput::Kind::kCursorReport:
        term.pacer.Answered();
        if (term.startRowAsked) {
          // The first report answers the question asked before anything
          // moved the cursor.
          term.startRowAsked = false;
          term.startRow = i.row;
          PrepareRescue();
        } else if (term.repeat == RepeatSeen::kAsked) {
          term.reportColumns.push_back(i.column);
          if (term.reportColumns.size() == 2) SettleRepeat();
        }
        break;
      case TerminalInput::Kind::kStatusReport:
        term.pacer.StatusAnswered();
        if (term.repeat == RepeatSeen::kAsked) SettleRepeat();
        break;
    }
  }
}

// Reads what the terminal sent; false on end of input or a dead terminal.
bool ReadTerminal() {
  char buffer[256];
  ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;
  std::vector<TerminalInput> decoded;
  FeedKeyBytes(term.decoder, std::string_view(buffer, static_cast<std::size_t>(n)), decoded);
  TakeInput(decoded);
  clock_gettime(CLOCK_MONOTONIC, &term.lastByte);
  return true;
}

// Reads what the terminal has sent already, without waiting.
void ReadWaiting() {
  for (int reads = 0; reads < 64; ++reads) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0 || (fd.revents & POLLIN) == 0 || !ReadTerminal()) return;
  }
}

// Sends the frame that is due unless something holds it: a key waiting
// (read, begun, or readable), which would change the screen again, or a
// terminal that has not yet taken the last frame.
void ShowIfDue() {
  if (!term.frameDue || !term.started || term.suspended) return;
  ReadWaiting();
  // A terminal nearby answers the repeat question within a millisecond of
  // the start: the first frame waits that long for the answers, which
  // make it kilobytes shorter, and no longer.
  while (term.repeat == RepeatSeen::kAsked) {
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long left = 1000000 - ((now.tv_sec - term.askedAt.tv_sec) * 1000000000L + (now.tv_nsec - term.askedAt.tv_nsec));
    if (left <= 0) break;
    timespec wait{0, left};
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (ppoll(&fd, 1, &wait, nullptr) <= 0 || !ReadTerminal()) break;
  }
  if ((!term.keys.empty() && !term.tooSmall) || !term.decoder.pending.empty() || suspendTyped != 0) return;
  if (!term.pacer.MayShow(NowMs())) return;
  Draw();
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
    // Nothing to read: the screen goes out before the wait.
    ShowIfDue();
    if ((!term.keys.empty() && !term.tooSmall) || suspendTyped != 0) continue;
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
        std::vector<TerminalInput> decoded;
        FlushKeyBytes(term.decoder, decoded);
        TakeInput(decoded);
        continue;
      }
    }
    if (term.frameDue && term.decoder.pending.empty()) {
      // The frame waits for the terminal's answer, or for so long.
      int held = term.pacer.HeldMs(NowMs());
      if (timeout < 0 || held < timeout) timeout = held;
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
  void Present(const uint8_t* cells, int cursorColumn, int cursorRow, CursorShape shape,
               std::span<const DisplayScroll> scrolls) override {
    std::memcpy(term.cells.data(), cells, kDisplayBytes);
    for (const DisplayScroll& s : scrolls) term.scrolls.Add(s);
    term.cursorColumn = cursorColumn >= 1 && cursorColumn <= kColumns ? cursorColumn : 1;
    term.cursorRow = cursorRow >= 1 && cursorRow <= kRows ? cursorRow : 1;
    term.cursor = LookOfCursor(shape);
    term.frameDue = true;
    ShowIfDue();
  }

  // The bell goes out with the next frame; bells of frames that did not
  // go out ring once.
  void Bell() override {
    if (term.started && !term.suspended) term.bellDue = true;
  }

  KeyEvent NextKey() override {
    if (!term.started) return {false, platform::keys::kEsc};
    return WaitForKey();
  }

  bool IsColour() override { return term.depth != ColourDepth::kMono; }
};

constinit TerminalDevice device;

void StopAtExit() { StopTerminal(); }

// Cursor shapes go where the description says the terminal takes them
// (the extended capability Ss), to the Linux console, and through the
// multiplexers and rxvt, whose descriptions lack Ss but whose terminals
// take them; a description without cnorm cannot even show the cursor.
bool CursorShapesKnown(std::string_view type) {
  if (term.builtIn) return false;
  if (term.linuxConsole) return true;
  if (Capability("Ss") != nullptr) return true;
  if (term.strings.cursorNormal.empty()) return false;
  for (std::string_view family : {"screen", "tmux", "rxvt"}) {
    if (type.substr(0, family.size()) == family) return true;
  }
  return false;
}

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
  if (!OpenWakePipe()) return fail(std::string("cannot create a pipe: ") + std::strerror(errno));
  int problem = 0;
  std::string_view name = type;
  term.pcAnsi = IsPcAnsiTerminal(name);
  term.builtIn = false;
  if (setupterm(nullptr, STDOUT_FILENO, &problem) != 0) {
    // The BBS terminals that terminfo often lacks speak ANSI-BBS.
    if (name != "syncterm" && name != "ansi-bbs") {
      CloseWakePipe();
      return fail(std::string("the terminal type \"") + type + "\" is not known here (try TERM=xterm-256color)");
    }
    term.builtIn = true;
  }
  if (!UseCharset(type)) {
    if (!term.builtIn) del_curterm(cur_term);
    CloseWakePipe();
    return fail("RERARIZE_CHARSET must be utf-8 or cp437 (or unset, to follow the terminal and the locale)");
  }
  LoadStrings(kRows, kColumns);
  if (term.strings.cursorAddress.front().empty()) {
    if (!term.builtIn) del_curterm(cur_term);
    CloseWakePipe();
    return fail(std::string("the terminal type \"") + type + "\" cannot place the cursor");
  }
  haveShellModes = tcgetattr(STDIN_FILENO, &shellModes) == 0 ? 1 : 0;
  term.programModes = ProgramModes(shellModes);
  InstallSignalHandlers();
  term.altScreen = !term.strings.enterScreen.empty();
  term.linuxConsole = std::strncmp(type, "linux", 5) == 0;
  term.cursorShapes = CursorShapesKnown(name);
  term.shapeChanged = false;
  rescued = 0;
  PrepareRescue();
  previousTerminate = std::set_terminate(OnTerminate);
  term.pending.clear();
  // Without an alternate screen the row to end on is asked before
  // anything moves the cursor.
  term.startRow = 0;
  term.startRowAsked = !term.altScreen;
  if (term.startRowAsked) term.pending += "\x1b[6n";
  EnterScreen();
  term.depth = DetectDepth();
  BuildPens();
  BuildGlyphs();
  for (std::size_t i = 0; i < kDisplayBytes; i += 2) {
    term.cells[i] = ' ';
    term.cells[i + 1] = 7;
  }
  term.cursor = CursorLook::kHidden;
  term.sentCursor = SentCursor::kUnknown;
  term.decoder.pending.clear();
  term.decoder.loneEscMs = LoneEscMs(std::getenv("ESCDELAY"));
  term.keys.clear();
  term.scrolls.Clear();
  term.suspended = false;
  endSignal = 0;
  stopRequested = 0;
  suspendTyped = 0;
  term.frameDue = false;
  term.bellDue = false;
  continued = 0;
  resized = 0;
  term.started = true;
  static bool registered = false;
  if (!registered) {
    std::atexit(StopAtExit);
    registered = true;
  }
  ApplySize();
  AskTerminal();
  return true;
}

Backend* TerminalBackend() { return &device; }

void StopTerminal() {
  if (!term.started) return;
  if (!term.suspended) {
    if (!endingOnSignal) AwaitAnswers();
    LeaveScreen();
  }
  // A question without its answers is asked again at the next start.
  if (term.repeat == RepeatSeen::kAsked) term.repeat = RepeatSeen::kUnasked;
  term.pacer.Forget();
  terminalHeld = 0;
  if (std::get_terminate() == OnTerminate) std::set_terminate(previousTerminate);
  // Keys typed but not read must not land on the shell prompt.
  tcflush(STDIN_FILENO, TCIFLUSH);
  if (!term.builtIn) del_curterm(cur_term);
  term.started = false;
  term.suspended = false;
  RemoveSignalHandlers();
  CloseWakePipe();
}

}  // namespace terminal
