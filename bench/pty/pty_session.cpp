/*
 * Runs one child program on a pseudo-terminal and mirrors its output in a libvterm screen. Start
 * must succeed first: it sets up the emulator, forks the child and leaves the master descriptor
 * non-blocking. Output enters through ReadAvailable, which stamps the time, keeps the bytes in
 * lastBytes_ and feeds the emulator; ReadAnswer, the waiting calls and Finish are loops around it.
 * Keys travel the other way, through libvterm's encoder and the output callback to the same
 * descriptor, as do the emulator's own replies to queries. Finish or WaitExit reaps the child and
 * sets ended_, after which its pid must not be signalled.
 */
#include "pty/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstring>

namespace bench {
namespace {

constexpr int kRows = kScreenRows;
constexpr int kColumns = kScreenColumns;

double MsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Picks the length from the size of the code point and puts six bits in each continuation byte.
// U+2500 takes the three-byte branch: 0x2500 >> 12 is 2, giving E2, then 94 and 80.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

int ColourOf(const VTermColor& c, bool foreground) {
  // The default test comes first because libvterm marks a default colour with a flag beside its
  // indexed or RGB type, so it would also pass one of the later tests.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  // The offset keeps direct colours clear of palette indexes: RGB black is 1000, and red 1, green
  // 2, blue 3 is 1000 + 65536 + 512 + 3 = 67051.
  return 1000 + (c.rgb.red << 16) + (c.rgb.green << 8) + c.rgb.blue;
}

// The master is non-blocking, so a full terminal buffer gives EAGAIN; the loop then waits up to 50
// ms for room and tries again. On other errors it returns with the rest unsent and reports
// nothing.
void WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 50);
      continue;
    }
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

// A friend of PtySession, so that these plain functions, which libvterm's C interface can call,
// reach its private members through the user pointer.
struct SessionCallbacks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<PtySession*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = value->number;
    return 1;
  }
  // Answers of the terminal (device attributes, cursor reports) go back to
  // the program as a real terminal would send them.
  static void Output(const char* bytes, size_t len, void* user) {
    auto* self = static_cast<PtySession*>(user);
    // master_ is -1 until forkpty has run, so output that libvterm produces during set-up is
    // dropped.
    if (self->master_ >= 0) WriteAll(self->master_, std::string_view(bytes, len));
  }
};

PtySession::PtySession() = default;

PtySession::~PtySession() {
  // Finish still reads from master_ and feeds vt_, so the child must be ended before the
  // descriptor is closed and the emulator freed.
  if (pid_ > 0 && !ended_) Finish();
  if (master_ >= 0) close(master_);
  if (vt_ != nullptr) vterm_free(vt_);
}

bool PtySession::Start(const SessionOptions& options, std::string* error) {
  // Checked here because an execve that fails in the child shows up only as exit code 127, with no
  // message for the caller.
  if (access(options.program.c_str(), X_OK) != 0) {
    *error = "program not found: " + options.program;
    return false;
  }
  vt_ = vterm_new(kRows, kColumns);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer to this table, so the table must outlive each session. Sharing one
  // is possible because the session itself is passed as the user pointer.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = SessionCallbacks::SetTermProp;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_output_set_callback(vt_, SessionCallbacks::Output, this);
  vterm_screen_reset(screen_, 1);

  std::vector<std::string> envStrings = {"PATH=/usr/local/bin:/usr/bin:/bin",
                                         "HOME=" + options.dir.string(), "LANG=C.UTF-8",
                                         "TERM=xterm-256color"};
  for (const auto& [name, value] : options.env) envStrings.push_back(name + "=" + value);
  // The pointers are taken only once envStrings is complete, since a later push_back could move
  // the strings. These arrays and dir are built before the fork, so the child allocates nothing
  // before execve.
  std::vector<char*> envp;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings = {options.program};
  argStrings.insert(argStrings.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::string dir = options.dir.string();
  bool raw = options.rawTerminal;

  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  // Taken before the fork, so the start-up latency from ReadStart includes creating the process
  // and loading the program.
  started_ = Clock::now();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) {
    *error = std::string("forkpty: ") + std::strerror(errno);
    return false;
  }
  if (pid_ == 0) {
    // Done in the child before execve, so the program never runs with line editing or echo on.
    if (raw) {
      termios modes{};
      if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        cfmakeraw(&modes);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
      }
    }
    // _exit skips the parent's exit handlers and stdio buffers, which the fork has copied into the
    // child.
    if (chdir(dir.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // ReadAvailable depends on this: it reads until EAGAIN, and a blocking descriptor would hang it
  // there.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  return true;
}

void PtySession::Feed(const char* bytes, std::size_t n) { vterm_input_write(vt_, bytes, n); }

// The end is reported only by a call that read nothing. If 300 bytes come before the end, this
// call returns 300 and the next one -1. Feeding can also make libvterm answer a query, so writes
// to master_ may happen inside this loop.
long PtySession::ReadAvailable() {
  char buffer[16384];
  long total = 0;
  for (;;) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      lastRead_ = Clock::now();
      lastBytes_.append(buffer, static_cast<std::size_t>(n));
      Feed(buffer, static_cast<std::size_t>(n));
      total += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return total;
    // EIO or end: the program closed the terminal.
    return total > 0 ? total : -1;
  }
}

// Has two time limits: firstByteMs from the start while nothing has come, then quietMs from the
// latest byte. With 300 and 15, bytes at 2 ms and 10 ms end the wait at about 25 ms, with a
// latency of 10 ms.
Answer PtySession::ReadAnswer(Clock::time_point from, int quietMs, int firstByteMs) {
  Answer answer;
  lastBytes_.clear();
  Clock::time_point last = from;
  for (;;) {
    Clock::time_point now = Clock::now();
    double waited = MsBetween(answer.any ? last : from, now);
    double limit = answer.any ? quietMs : firstByteMs;
    if (waited >= limit) break;
    pollfd p{master_, POLLIN, 0};
    // Rounded up so that poll does not wake just short of the limit and spin: 14.3 ms left becomes
    // 15.
    int timeout = static_cast<int>(limit - waited) + 1;
    int ready = poll(&p, 1, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    long n = ReadAvailable();
    if (n < 0) break;
    if (n > 0) {
      // The stamp from the read itself, so the time libvterm takes to decode that chunk is not
      // counted as latency.
      last = lastRead_;
      answer.bytes += n;
      answer.any = true;
    }
  }
  if (answer.any) answer.latencyMs = MsBetween(from, last);
  return answer;
}

Answer PtySession::ReadStart(int quietMs, int timeoutMs) {
  return ReadAnswer(started_, quietMs, timeoutMs);
}

void PtySession::Send(Key key) {
  // libvterm encodes the key as xterm would in the program's modes, and
  // hands the bytes to the output callback, which writes them at once.
  VTermKey special = VTERM_KEY_NONE;
  switch (key.kind) {
    case Key::kChar:
      vterm_keyboard_unichar(vt_, key.ch, VTERM_MOD_NONE);
      return;
    case Key::kEnter: special = VTERM_KEY_ENTER; break;
    case Key::kEsc: special = VTERM_KEY_ESCAPE; break;
    case Key::kBackspace: special = VTERM_KEY_BACKSPACE; break;
    case Key::kUp: special = VTERM_KEY_UP; break;
    case Key::kDown: special = VTERM_KEY_DOWN; break;
    case Key::kHome: special = VTERM_KEY_HOME; break;
    case Key::kEnd: special = VTERM_KEY_END; break;
    case Key::kPgUp: special = VTERM_KEY_PAGEUP; break;
    case Key::kPgDn: special = VTERM_KEY_PAGEDOWN; break;
  }
  vterm_keyboard_key(vt_, special, VTERM_MOD_NONE);
}

Answer PtySession::Exchange(Key key, int quietMs, int firstByteMs) {
  // Anything left over belongs to no key.
  ReadAvailable();
  lastBytes_.clear();
  // The clock starts before the key is encoded and written, so the latency covers both.
  Clock::time_point from = Clock::now();
  Send(key);
  return ReadAnswer(from, quietMs, firstByteMs);
}

bool PtySession::WaitForText(std::string_view text, int timeoutMs) {
  Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // At end of output the screen can no longer change, so one last look decides.
    if (ReadAvailable() < 0) return HasText(text);
    if (HasText(text)) return true;
    if (Clock::now() > until) return false;
    pollfd p{master_, POLLIN, 0};
    poll(&p, 1, 10);
  }
}

bool PtySession::WaitExit(int timeoutMs) {
  Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Keeps the terminal drained while waiting; a child blocked on a full buffer could not exit.
    ReadAvailable();
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      return true;
    }
    if (Clock::now() > until) return false;
    poll(nullptr, 0, 5);
  }
}

Screen PtySession::Snapshot() const {
  Screen s;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      VTermScreenCell cell{};
      Cell& out = s.At(r, c);
      // A cell that cannot be read keeps the default blank of Screen.
      if (!vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell)) continue;
      out.glyph.clear();
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        AppendUtf8(out.glyph, cell.chars[i]);
      }
      if (out.glyph.empty()) out.glyph = " ";
      out.pen.fg = ColourOf(cell.fg, true);
      out.pen.bg = ColourOf(cell.bg, false);
      out.pen.bold = cell.attrs.bold != 0;
      out.pen.underline = cell.attrs.underline != 0;
      out.pen.italic = cell.attrs.italic != 0;
      out.pen.blink = cell.attrs.blink != 0;
      out.pen.reverse = cell.attrs.reverse != 0;
      out.pen.strike = cell.attrs.strike != 0;
    }
  }
  VTermState* state = vterm_obtain_state(vt_);
  VTermPos pos{};
  vterm_state_get_cursorpos(state, &pos);
  s.cursorRow = pos.row;
  s.cursorColumn = pos.col;
  s.cursorVisible = cursorVisible_;
  s.cursorShape = cursorShape_;
  VTermValue v{};
  // Each query fills the member of the union that is read right after it; underline is a number,
  // not a boolean, because it has several styles.
  vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &v);
  s.pen.bold = v.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &v);
  s.pen.underline = v.number != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_ITALIC, &v);
  s.pen.italic = v.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &v);
  s.pen.blink = v.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &v);
  s.pen.reverse = v.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_STRIKE, &v);
  s.pen.strike = v.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v);
  s.pen.fg = ColourOf(v.color, true);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v);
  s.pen.bg = ColourOf(v.color, false);
  return s;
}

std::string PtySession::RowText(int row) const {
  Screen s = Snapshot();
  std::string text;
  for (int c = 0; c < kColumns; ++c) text += s.At(row, c).glyph;
  return text;
}

bool PtySession::HasText(std::string_view text) const {
  Screen s = Snapshot();
  for (int r = 0; r < kRows; ++r) {
    std::string row;
    for (int c = 0; c < kColumns; ++c) row += s.At(r, c).glyph;
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

long PtySession::Finish() {
  // A second call, or one after WaitExit, returns 0, so the peak memory can be had only once.
  if (pid_ <= 0 || ended_) return 0;
  kill(pid_, SIGTERM);
  rusage usage{};
  int status = 0;
  Clock::time_point until = Clock::now() + std::chrono::seconds(2);
  for (;;) {
    // wait4 rather than waitpid, as it also gives the resource usage of this one child.
    pid_t done = wait4(pid_, &status, WNOHANG, &usage);
    if (done == pid_) break;
    // Keep the terminal drained, so the program can write its goodbye.
    if (master_ >= 0) ReadAvailable();
    if (Clock::now() > until) {
      kill(pid_, SIGKILL);
      // This wait may block, because SIGKILL cannot be caught or ignored.
      wait4(pid_, &status, 0, &usage);
      break;
    }
    poll(nullptr, 0, 2);
  }
  ended_ = true;
  return usage.ru_maxrss;
}

}  // namespace bench
