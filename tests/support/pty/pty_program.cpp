// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pty/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace pty {
namespace {

double MsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The monotonic clock keeps deadlines right when the system time is changed.
long long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The harness's own encoder, so that the tests never decode the program's
// output with the code under test.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: 0x2588 becomes E2 96 88.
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

// The default colour is tested first, because libvterm marks it with a flag beside an ordinary
// indexed or RGB value. It gives -1, which no palette index equals.
int ColourIndex(const VTermColor& c, bool isFg) {
  if (isFg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  // An RGB colour: 1000 + 24-bit value, so it never equals an index.
  return 1000 + (c.rgb.red << 16) + (c.rgb.green << 8) + c.rgb.blue;
}

// The upper half of code page 437, for a terminal that shows its bytes.
constexpr uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

std::filesystem::path SelfDirectory() {
  char buffer[4096];
  // readlink adds no terminator, so one byte of the buffer is kept free for it.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::filesystem::current_path();
  buffer[n] = '\0';
  return std::filesystem::path(buffer).parent_path();
}

}  // namespace

struct VtermCallbacks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<PtyProgram*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE: self->cursorVisible_ = value->boolean != 0; break;
      case VTERM_PROP_CURSORBLINK: self->cursorBlink_ = value->boolean != 0; break;
      case VTERM_PROP_CURSORSHAPE: self->cursorShape_ = value->number; break;
      case VTERM_PROP_ALTSCREEN: self->altScreen_ = value->boolean != 0; break;
      case VTERM_PROP_MOUSE: self->mouseMode_ = value->number; break;
      case VTERM_PROP_TITLE:
      case VTERM_PROP_ICONNAME: self->title_ = value->string != nullptr ? value->string : ""; break;
      default: break;
    }
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<PtyProgram*>(user)->bells_;
    return 1;
  }
  static void Output(const char* bytes, size_t len, void* user) {
    auto* self = static_cast<PtyProgram*>(user);
    std::string_view out(bytes, len);
    if (self->burst_ != nullptr) {
      self->burst_->append(out);
    } else if (self->encodingKey_) {
      if (self->master_ >= 0) self->WriteInput(out);
    } else {
      // Answers of the terminal (cursor reports and such) go back as input.
      self->TerminalAnswers(out);
    }
  }
};

std::string ProgramPath() {
  // The variable overrides the program beside the test binary; an empty value counts as unset.
  const char* bin = std::getenv("RERARIZE_BIN");
  if (bin != nullptr && *bin != '\0') return bin;
  return (SelfDirectory() / "rerarize").string();
}

std::string BuiltProgram(const std::string& name) {
  // Looks beside the main program, so RERARIZE_BIN redirects this lookup too: with /b/x, the name
  // "driver" gives /b/driver.
  return (std::filesystem::path(ProgramPath()).parent_path() / name).string();
}

PtyProgram::PtyProgram() = default;

PtyProgram::~PtyProgram() {
  // Once exited_ is set the process has been reaped and its number may belong to another one, so
  // it must not be signalled again.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) close(master_);
  if (vt_ != nullptr) vterm_free(vt_);
  // Only a directory made by Start is removed, and only after the child is dead and can write
  // nothing more there. The error code keeps a failed removal from throwing out of the destructor.
  if (ownDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

bool PtyProgram::Start(const Options& options) {
  columns_ = options.columns;
  rows_ = options.rows;
  decode_ = options.decode;
  std::string program = options.program.empty() ? ProgramPath() : options.program;
  if (access(program.c_str(), X_OK) != 0) {
    error_ = "program not found: " + program;
    return false;
  }
  if (options.dir.empty()) {
    char pattern[] = "/tmp/rerarize-e2e-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      error_ = std::string("mkdtemp: ") + std::strerror(errno);
      return false;
    }
    dir_ = pattern;
    ownDir_ = true;
  } else {
    dir_ = options.dir;
  }

  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = VtermCallbacks::SetTermProp;
    c.bell = VtermCallbacks::Bell;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_output_set_callback(vt_, VtermCallbacks::Output, this);
  vterm_screen_reset(screen_, 1);
  vterm_input_write(vt_, options.shellOutput.data(), options.shellOutput.size());

  // Everything the child needs is built before the fork.
  std::vector<std::string> envStrings = {"PATH=/usr/local/bin:/usr/bin:/bin",
                                         "HOME=" + dir_.string(), "LANG=C.UTF-8",
                                         "TERM=" + options.term};
  for (const auto& [name, value] : options.env) {
    // An extra variable replaces a default of the same name.
    const std::string prefix = name + "=";
    std::erase_if(envStrings, [&prefix](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    envStrings.push_back(prefix + value);
  }
  std::vector<char*> envp;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings = {program};
  argStrings.insert(argStrings.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::string dir = dir_.string();
  answerDelayMs_ = options.answerDelayMs;
  bool raw = options.rawTerminal;
  bool nonBlocking = options.nonBlocking;

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  started_ = Clock::now();
  lastRead_ = started_;
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) {
    error_ = std::string("forkpty: ") + std::strerror(errno);
    return false;
  }
  if (pid_ == 0) {
    if (raw) {
      termios modes{};
      if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        cfmakeraw(&modes);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
      }
    }
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (nonBlocking) fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  return true;
}

// An Esc followed closely by other bytes can be taken for the start of an escape sequence. After a
// send that ended in Esc, the next one therefore waits until 80 ms have passed since: with Esc at
// 1000 and this call at 1030, it pumps for 50 ms. Output is still read meanwhile.
void PtyProgram::Send(std::string_view bytes) {
  // Well beyond the program's 25 ms, also on a loaded machine.
  constexpr int kEscGapMs = 80;
  if (loneEscAt_ >= 0) {
    for (long long left; !eof_ && (left = loneEscAt_ + kEscGapMs - NowMs()) > 0;) {
      Pump(static_cast<int>(left));
    }
    loneEscAt_ = -1;
  }
  // Only a final Esc is marked; in a complete sequence the Esc is followed by its other bytes and
  // needs no gap.
  if (!bytes.empty() && bytes.back() == '\x1b') loneEscAt_ = NowMs();
  WriteInput(bytes);
}

void PtyProgram::WriteInput(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size() && master_ >= 0) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    // A full input queue is waited on for up to 100 ms at a time and the write is tried again.
    // Other errors end the call, and the remaining bytes are dropped.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      pollfd fd{master_, POLLOUT, 0};
      poll(&fd, 1, 100);
      continue;
    }
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void PtyProgram::TerminalAnswers(std::string_view bytes) {
  if (master_ < 0 || answerDelayMs_ == kNeverAnswer) return;
  // An answer is written directly only when none is queued; otherwise it would overtake older
  // ones.
  if (answerDelayMs_ == 0 && !holdAnswers_ && answers_.empty()) {
    WriteInput(bytes);
    return;
  }
  answers_.emplace_back(NowMs() + answerDelayMs_, std::string(bytes));
}

void PtyProgram::SendDueAnswers() {
  if (holdAnswers_) return;
  long long now = NowMs();
  // The queue is in order of arrival. The first answer that is not yet due stops the loop, and
  // those behind it wait too.
  std::size_t sent = 0;
  while (sent < answers_.size() && answers_[sent].first <= now) WriteInput(answers_[sent++].second);
  answers_.erase(answers_.begin(), answers_.begin() + static_cast<std::ptrdiff_t>(sent));
}

// Due times keep running while answers are held, so a release sends the overdue ones in one go.
void PtyProgram::HoldAnswers(bool hold) {
  holdAnswers_ = hold;
  SendDueAnswers();
}

int PtyProgram::InputPending() const {
  if (master_ < 0) return 0;
  // The program's side of the terminal, opened for the question only, so
  // that the end of the program still shows as the end of its output.
  const char* name = ptsname(master_);
  // O_NOCTTY keeps this terminal from becoming the controlling terminal of the test process. Any
  // failure here gives 0, the same as an empty queue.
  int slave = name != nullptr ? open(name, O_RDWR | O_NOCTTY | O_NONBLOCK) : -1;
  if (slave < 0) return 0;
  int pending = 0;
  if (ioctl(slave, FIONREAD, &pending) != 0) pending = 0;
  close(slave);
  return pending;
}

// Takes a limited amount and leaves the rest in the terminal. Returns the number of bytes read, 0
// when nothing was there yet, or -1 when the output had ended and nothing was read.
long PtyProgram::ReadAtMost(long bytes, int waitMs) {
  SendDueAnswers();
  if (master_ < 0 || eof_) return -1;
  if (waitMs > 0) {
    pollfd fd{master_, POLLIN, 0};
    poll(&fd, 1, waitMs);
  }
  char buffer[16384];
  long total = 0;
  while (total < bytes) {
    // With 20000 bytes asked for, the first read takes at most 16384, and if it gets them the next
    // takes at most 3616.
    std::size_t want = static_cast<std::size_t>(std::min<long>(bytes - total, sizeof buffer));
    ssize_t n = read(master_, buffer, want);
    if (n > 0) {
      lastRead_ = Clock::now();
      output_.append(buffer, static_cast<std::size_t>(n));
      vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
      total += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    eof_ = true;
    break;
  }
  Reap();
  // Bytes read just before the end are still reported; the next call then returns -1.
  return total > 0 || !eof_ ? total : -1;
}

void PtyProgram::Reap() {
  // A child can be collected only once, so later calls keep the stored result.
  if (exited_ || pid_ <= 0) return;
  int status = 0;
  rusage usage{};
  // WNOHANG makes this a mere question while the child runs. wait4 also delivers the child's
  // resource usage, whose peak memory Linux counts in KiB.
  if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
    exited_ = true;
    peakRssKiB_ = usage.ru_maxrss;
    if (WIFEXITED(status)) {
      exitCode_ = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      termSignal_ = WTERMSIG(status);
    }
  }
}

// Reads until the terminal is empty, with the same meaning of 0 and -1 as ReadAtMost.
long PtyProgram::ReadAvailable() {
  SendDueAnswers();
  if (master_ < 0 || eof_) return -1;
  char buffer[16384];
  long total = 0;
  for (;;) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      lastRead_ = Clock::now();
      output_.append(buffer, static_cast<std::size_t>(n));
      if (decode_ == Options::Decode::kUtf8) {
        vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
      } else {
        // libvterm reads UTF-8: the one-byte characters are handed over so.
        std::string text;
        for (ssize_t i = 0; i < n; ++i) {
          auto b = static_cast<unsigned char>(buffer[i]);
          if (b < 0x80) {
            text.push_back(static_cast<char>(b));
          } else {
            // In CP437 mode byte 0xDB takes entry 0x5B, which is U+2588, the full block. In the
            // remaining mode the byte value itself is the code point.
            AppendUtf8(text, decode_ == Options::Decode::kCp437 ? kCp437High[b - 0x80] : b);
          }
        }
        vterm_input_write(vt_, text.data(), text.size());
      }
      total += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return total;
    // EIO: the program and everything it started closed the terminal.
    eof_ = true;
    return total > 0 ? total : -1;
  }
}

// Waits once for output and returns true only when bytes were read. It may return well before the
// timeout, so callers loop.
bool PtyProgram::Pump(int timeoutMs) {
  if (master_ < 0 || eof_) {
    // The exit status can become available after the output has ended, so it is still asked for
    // here.
    Reap();
    return false;
  }
  // Held answers that fall due meanwhile are not kept waiting.
  if (!answers_.empty() && !holdAnswers_ && timeoutMs > 5) timeoutMs = 5;
  pollfd fd{master_, POLLIN, 0};
  int ready = poll(&fd, 1, timeoutMs < 0 ? 0 : timeoutMs);
  bool got = ready > 0 && ReadAvailable() > 0;
  // When output was ready, ReadAvailable has already sent the due answers.
  if (ready <= 0) SendDueAnswers();
  Reap();
  return got;
}

// Waits up to firstByteMs for the first output, then until quietMs pass without more. With limits
// of 1000 and 50, output at 200 and 230 ms ends the wait at about 280 ms and gives a latency of
// 230.
Answer PtyProgram::ReadAnswer(Clock::time_point from, int quietMs, int firstByteMs) {
  Answer answer;
  Clock::time_point last = from;
  for (;;) {
    double waited = MsBetween(answer.any ? last : from, Clock::now());
    double limit = answer.any ? quietMs : firstByteMs;
    if (waited >= limit || master_ < 0 || eof_) break;
    // Rounded up, so that poll does not wake just short of the limit and spin with a zero timeout.
    int slice = static_cast<int>(limit - waited) + 1;
    if (!answers_.empty() && !holdAnswers_ && slice > 5) slice = 5;
    pollfd fd{master_, POLLIN, 0};
    int ready = poll(&fd, 1, slice);
    if (ready <= 0) {
      SendDueAnswers();
      continue;
    }
    long n = ReadAvailable();
    if (n < 0) break;
    if (n > 0) {
      last = lastRead_;
      answer.bytes += n;
      answer.any = true;
    }
  }
  // Counts to the last byte, without the quiet period after it.
  if (answer.any) answer.latencyMs = MsBetween(from, last);
  return answer;
}

Answer PtyProgram::ReadStart(int quietMs, int timeoutMs) {
  answerFrom_ = output_.size();
  return ReadAnswer(started_, quietMs, timeoutMs);
}

Answer PtyProgram::Exchange(Key key, int quietMs, int firstByteMs) {
  // Drains earlier output first, so that it is not counted as the answer to this key.
  ReadAvailable();
  answerFrom_ = output_.size();
  Clock::time_point from = Clock::now();
  SendKey(key);
  return ReadAnswer(from, quietMs, firstByteMs);
}

void PtyProgram::SendBurst(Key key, int count) {
  std::string bytes;
  // While this is set, the output callback collects the encoded keys here, and one WriteInput
  // sends them together. It points to a local string, so it must be cleared before the return.
  burst_ = &bytes;
  for (int i = 0; i < count; ++i) SendKey(key);
  burst_ = nullptr;
  WriteInput(bytes);
}

namespace {
// While it lives, what libvterm outputs is the keyboard's (or the mouse's),
// written to the program at once.
struct Encoding {
  bool& flag;
  explicit Encoding(bool& f) : flag(f) { flag = true; }
  ~Encoding() { flag = false; }
};
}  // namespace

void PtyProgram::SendKey(Key key) {
  // libvterm encodes the key as xterm would in the program's modes, and
  // hands the bytes to the output callback, which writes them at once.
  const Encoding encoding(encodingKey_);
  VTermKey special = VTERM_KEY_NONE;
  switch (key.kind) {
    case Key::kChar: vterm_keyboard_unichar(vt_, key.ch, VTERM_MOD_NONE); return;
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

void PtyProgram::SendMouse(int button, bool pressed, int column, int row) {
  // libvterm reports the mouse in the modes the program set (1000, 1006);
  // a terminal that was asked for none sends nothing (this libvterm would
  // send X10 reports all the same).
  if (mouseMode_ == 0) return;
  const Encoding encoding(encodingKey_);
  vterm_mouse_move(vt_, row - 1, column - 1, VTERM_MOD_NONE);
  vterm_mouse_button(vt_, button, pressed, VTERM_MOD_NONE);
}

void PtyProgram::Click(int column, int row) {
  SendMouse(1, true, column, row);
  SendMouse(1, false, column, row);
}

void PtyProgram::Paste(std::string_view text) {
  const Encoding encoding(encodingKey_);
  std::string out;
  burst_ = &out;
  vterm_keyboard_start_paste(vt_);
  out.append(text);
  vterm_keyboard_end_paste(vt_);
  burst_ = nullptr;
  WriteInput(out);
}

bool PtyProgram::WaitUntil(const std::function<bool()>& cond, int timeoutMs) {
  long long end = NowMs() + timeoutMs;
  for (;;) {
    // Reads what has already arrived before the first test, so the condition is checked against
    // the current screen even with a timeout of 0.
    Pump(0);
    if (cond()) return true;
    long long left = end - NowMs();
    if (left <= 0) return false;
    if (eof_) {
      // Nothing more can arrive; give the exit status a moment to show.
      Reap();
      // Tested once more, because Reap may just have recorded the exit that the condition asks
      // about.
      if (exited_) return cond();
      // Without descriptors, poll is simply a sleep of 5 ms.
      poll(nullptr, 0, 5);
      continue;
    }
    // Short slices let the condition be tested again even when no output comes, as for an exit or
    // a file.
    Pump(static_cast<int>(left < 20 ? left : 20));
  }
}

bool PtyProgram::WaitForText(std::string_view text, int timeoutMs) {
  return WaitUntil([&] { return HasText(text); }, timeoutMs);
}

// Any output restarts the quiet period. The end of the output counts as stable, while reaching the
// timeout first gives false.
bool PtyProgram::WaitStable(int quietMs, int timeoutMs) {
  long long end = NowMs() + timeoutMs;
  long long quietSince = NowMs();
  for (;;) {
    long long now = NowMs();
    if (now - quietSince >= quietMs) return true;
    if (now >= end) return false;
    if (eof_) return true;
    long long wait = quietMs - (now - quietSince);
    if (Pump(static_cast<int>(wait))) quietSince = NowMs();
  }
}

bool PtyProgram::WaitExit(int timeoutMs) {
  // Both are needed: the exit can be noticed while output is still unread, and the output can end
  // before the exit status is there.
  return WaitUntil([&] { return exited_ && eof_; }, timeoutMs);
}

// Columns and rows count from 1. A position outside the screen returns a default CellInfo, not an
// error.
CellInfo PtyProgram::Cell(int column, int row) const {
  CellInfo info;
  VTermScreenCell cell{};
  VTermPos pos{row - 1, column - 1};
  if (column < 1 || column > columns_ || row < 1 || row > rows_ ||
      !vterm_screen_get_cell(screen_, pos, &cell)) {
    return info;
  }
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    AppendUtf8(info.glyph, cell.chars[i]);
  }
  // A cell never written to has no characters; the space keeps the later columns of RowText in
  // place.
  if (info.glyph.empty()) info.glyph = " ";
  info.fg = ColourIndex(cell.fg, true);
  info.bg = ColourIndex(cell.bg, false);
  info.bold = cell.attrs.bold != 0;
  info.underline = cell.attrs.underline != 0;
  info.italic = cell.attrs.italic != 0;
  info.blink = cell.attrs.blink != 0;
  info.reverse = cell.attrs.reverse != 0;
  info.strike = cell.attrs.strike != 0;
  return info;
}

std::string PtyProgram::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) text += Cell(column, row).glyph;
  return text;
}

std::string PtyProgram::ScreenText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += RowText(row) + "\n";
  return text;
}

bool PtyProgram::HasText(std::string_view text) const {
  // Rows are searched one by one, so a text that wraps onto the next row is not found.
  for (int row = 1; row <= rows_; ++row) {
    if (RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

int PtyProgram::CursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int PtyProgram::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

bool PtyProgram::ShellModes() const {
  // On Linux the master descriptor reports the modes of the program's side, so this works after
  // the program has ended, too.
  termios modes{};
  if (master_ < 0 || tcgetattr(master_, &modes) != 0) return false;
  const tcflag_t want = ICANON | ECHO | ISIG;
  return (modes.c_lflag & want) == want;
}

// Reads the attributes that the next character would be drawn with, not those of a cell, so the
// glyph is empty.
CellInfo PtyProgram::Pen() const {
  CellInfo pen;
  pen.glyph.clear();
  const VTermState* state = vterm_obtain_state(vt_);
  VTermValue v{};
  vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &v);
  pen.bold = v.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &v);
  // Underline is a number because libvterm distinguishes several styles; any of them counts.
  pen.underline = v.number != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_ITALIC, &v);
  pen.italic = v.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &v);
  pen.blink = v.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &v);
  pen.reverse = v.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_STRIKE, &v);
  pen.strike = v.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v);
  pen.fg = ColourIndex(v.color, true);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v);
  pen.bg = ColourIndex(v.color, false);
  return pen;
}

void PtyProgram::Kill(int sig) {
  if (pid_ > 0 && !exited_) kill(pid_, sig);
}

// Asks with SIGTERM, and uses SIGKILL if the program has not exited after 2 seconds. Returns its
// peak memory in KiB, or 0 when nothing was started.
long PtyProgram::Finish() {
  if (pid_ <= 0) return 0;
  Kill(SIGTERM);
  // Reading on lets the program write its goodbye.
  if (!WaitUntil([&] { return exited_; }, 2000)) {
    Kill(SIGKILL);
    WaitUntil([&] { return exited_; }, 2000);
  }
  return peakRssKiB_;
}

void PtyProgram::Resize(int columns, int rows) {
  // The bounds used by Cell, the emulator's size and the kernel's window size must agree, so all
  // are changed together.
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vt_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The kernel sends SIGWINCH to the terminal's foreground process group.
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyProgram::Scribble(std::string_view bytes) {
  // Goes to the emulator only: the program is not told, and output_ does not contain these bytes.
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

bool PtyProgram::FileExists(const std::string& name) const {
  return std::filesystem::exists(dir_ / name);
}

std::vector<unsigned char> PtyProgram::ReadFile(const std::string& name) const {
  // A file that cannot be opened gives an empty vector, just as an empty file does; FileExists
  // tells a missing one apart.
  std::ifstream in(dir_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace pty
