// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "terminal/tty.h"

namespace terminal {
namespace {

// The flags below are shared with signal handlers, which may touch
// nothing else: hence at file scope, and of type sig_atomic_t.

// The signal that asks the program to end (SIGTERM, SIGHUP, ...).
volatile sig_atomic_t endSignal = 0;
// SIGTSTP came: the key wait suspends the program.
volatile sig_atomic_t stopRequested = 0;
// SIGCONT came: the terminal is set up again.
volatile sig_atomic_t continued = 0;
// SIGWINCH came: the size is taken anew.
volatile sig_atomic_t resized = 0;
// The write end of the wake pipe, written by the handlers.
volatile sig_atomic_t wakeWrite = -1;

// What gives the terminal back in a crash, read by the fault handlers,
// where nothing may be computed or allocated: the bytes (two copies, so
// that a copy being rebuilt is never the one in use) and the shell's
// terminal modes from before the start.
struct RescueBytes {
  char bytes[512];
  std::size_t length;
};
RescueBytes rescue[2];
// Which copy of the rescue bytes is complete, for the fault handlers.
volatile sig_atomic_t rescueInUse = 0;
// The shell's modes for the fault handlers, and whether they are known.
termios shellModes;
volatile sig_atomic_t haveShellModes = 0;
// The program's screen and modes are on the terminal: a crash gives them back.
volatile sig_atomic_t terminalHeld = 0;
// They were given back in haste already: once is enough.
volatile sig_atomic_t rescued = 0;
// The terminate handler before ours, called by ours after the rescue.
std::terminate_handler previousTerminate = nullptr;

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kCaughtSignals[] = {SIGTERM,  SIGHUP,  SIGINT, SIGQUIT, SIGTSTP, SIGCONT,
                                  SIGWINCH, SIGSEGV, SIGBUS, SIGFPE,  SIGILL,  SIGABRT};
constexpr std::size_t kCaughtCount = sizeof kCaughtSignals / sizeof kCaughtSignals[0];
// The handlers that ours replaced, put back at the end, and which of ours
// are in place: signal dispositions belong to the process, not to one
// terminal.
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

}  // namespace

// SIGWINCH and SIGCONT are ignored by default anyway and are always
// taken, to redraw; another signal that was ignored when the program
// started (nohup, a job started in the background by a shell without job
// control) stays ignored.
void InstallSignalHandlers() {
  stack_t stack{};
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

// A handler that was installed after ours stays.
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

bool SuspendKeyTaken() {
  for (std::size_t i = 0; i < kCaughtCount; ++i) {
    if (kCaughtSignals[i] == SIGTSTP) return handlerInstalled[i];
  }
  return false;
}

int EndSignal() { return endSignal; }

bool TakeStopRequest() {
  bool was = stopRequested != 0;
  stopRequested = 0;
  return was;
}

bool TakeContinued() {
  bool was = continued != 0;
  continued = 0;
  return was;
}

bool TakeResized() {
  bool was = resized != 0;
  resized = 0;
  return was;
}

void ClearSignalFlags() {
  endSignal = 0;
  stopRequested = 0;
  continued = 0;
  resized = 0;
}

int OpenWakePipe() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  for (int fd : fds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  wakeWrite = fds[1];
  return fds[0];
}

void CloseWakePipe(int readEnd) {
  int fd = wakeWrite;
  wakeWrite = -1;
  if (fd >= 0) close(fd);
  if (readEnd >= 0) close(readEnd);
}

void DrainWakePipe(int readEnd) {
  char buffer[64];
  while (readEnd >= 0 && read(readEnd, buffer, sizeof buffer) > 0) {
  }
}

// (In an orphaned process group the kernel discards the stop; then the
// program simply carries on.)
void StopAsTheDefaultWould(bool wholeGroup) {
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
}

void DieOfSignal(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void PrepareRescue(const std::string& bytes) {
  int spare = rescueInUse == 0 ? 1 : 0;
  RescueBytes& r = rescue[spare];
  r.length = std::min(bytes.size(), sizeof r.bytes);
  std::memcpy(r.bytes, bytes.data(), r.length);
  rescueInUse = spare;
}

void PrepareRescueModes(const termios* shell) {
  haveShellModes = 0;
  if (shell == nullptr) return;
  shellModes = *shell;
  haveShellModes = 1;
}

void HoldTerminal(bool held) { terminalHeld = held ? 1 : 0; }

void ArmRescue() {
  rescued = 0;
  previousTerminate = std::set_terminate(OnTerminate);
}

void DisarmRescue() {
  if (std::get_terminate() == OnTerminate) std::set_terminate(previousTerminate);
}

}  // namespace terminal
