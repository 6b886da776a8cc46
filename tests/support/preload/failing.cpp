// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a program of the build by the end-to-end tests, to make
// the system fail on cue:
// - after SIGUSR1 every malloc fails, as when the machine runs out of
//   memory, so that the next C++ allocation throws std::bad_alloc;
// - after SIGUSR2 the next write to standard output fails with EIO, as a
//   terminal's write fails for good.
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

extern "C" void* __libc_malloc(std::size_t size);

namespace {

volatile sig_atomic_t outOfMemory = 0;
volatile sig_atomic_t failNextWrite = 0;

extern "C" void OnCue(int sig) {
  if (sig == SIGUSR1) outOfMemory = 1;
  if (sig == SIGUSR2) failNextWrite = 1;
}

[[gnu::constructor]] void ArmCues() {
  struct sigaction action {};
  action.sa_handler = OnCue;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGUSR1, &action, nullptr);
  sigaction(SIGUSR2, &action, nullptr);
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
  if (outOfMemory != 0) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}

extern "C" ssize_t write(int fd, const void* bytes, std::size_t length) {
  if (fd == STDOUT_FILENO && failNextWrite != 0) {
    failNextWrite = 0;
    errno = EIO;
    return -1;
  }
  return syscall(SYS_write, fd, bytes, length);
}
