// SPDX-License-Identifier: GPL-3.0-or-later
// The one clock of the terminal backend's timing: monotonic, so that a
// change of the wall clock moves no wait.
#pragma once

#include <time.h>

namespace terminal {

// Microseconds of the monotonic clock.
inline long long NowUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Milliseconds of the same clock (the frame pacer counts in them).
inline long long NowMs() { return NowUs() / 1000; }

// Whole milliseconds since `thenUs` (a time of NowUs).
inline int MillisecondsSince(long long thenUs) {
  return static_cast<int>((NowUs() - thenUs) / 1000);
}

}  // namespace terminal
