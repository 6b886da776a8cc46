// Preloaded into a program of the build by the end-to-end tests: once the
// program gets SIGUSR1, every malloc fails, as when the machine runs out
// of memory, so that the next C++ allocation throws std::bad_alloc.
#include <signal.h>

#include <cerrno>
#include <cstddef>

extern "C" void* __libc_malloc(std::size_t size);

namespace {

volatile sig_atomic_t outOfMemory = 0;

extern "C" void OnUsr1(int) { outOfMemory = 1; }

[[gnu::constructor]] void ArmOnUsr1() {
  struct sigaction action {};
  action.sa_handler = OnUsr1;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGUSR1, &action, nullptr);
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
  if (outOfMemory != 0) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}
