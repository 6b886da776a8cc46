// SPDX-License-Identifier: GPL-3.0-or-later
// A small program on the real terminal backend, for the pseudo-terminal
// tests of tests/e2e (terminal_test.cpp).
//
// Screen: rows 1-16 columns 1-16 show the character 'A' in every attribute
// (attribute = (row-1) * 16 + (column-1)); rows 17-20 columns 1-64 show
// every CP437 code in attribute 7 (code = (row-17) * 64 + (column-1));
// rows 21-24 log one key per line, scrolling (the backend is told of the
// scroll, as of a BIOS scroll); row 25 says
// "keys=N last=K colour=C" with K as "c13" or "x72".
// Keys: Ctrl-U underline cursor, Ctrl-B block cursor, Ctrl-N hidden cursor
// (placed at column 40, row 25), Ctrl-G rings the bell, Ctrl-F puts a
// handler of the driver's own on SIGTERM, Ctrl-D ends: 0, or 3 when the
// driver's SIGTERM handler did not survive the end of the terminal.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "platform/pc.h"
#include "terminal/backend.h"

namespace {

uint8_t display[platform::kDisplayBytes];

extern "C" void OnTermOfOurOwn(int) {}

bool OwnTermHandlerInPlace() {
  struct sigaction now {};
  return sigaction(SIGTERM, nullptr, &now) == 0 && now.sa_handler == OnTermOfOurOwn;
}

void Put(int column, int row, uint8_t ch, uint8_t attr) {
  uint8_t* cell = display + (row - 1) * 160 + (column - 1) * 2;
  cell[0] = ch;
  cell[1] = attr;
}

void PutText(int column, int row, const std::string& text, uint8_t attr) {
  for (char c : text) {
    if (column > platform::kColumns) break;
    Put(column++, row, static_cast<uint8_t>(c), attr);
  }
}

void ScrollLog() {
  std::memmove(display + 20 * 160, display + 21 * 160, 3 * 160);
  for (int c = 1; c <= 80; ++c) Put(c, 24, ' ', 7);
}

int RunDriver() {
  terminal::Terminal term;
  std::string error;
  if (!term.Start(&error)) {
    std::fprintf(stderr, "driver: %s\n", error.c_str());
    return 1;
  }
  platform::Backend* backend = &term;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) Put(c, r, ' ', 7);
  for (int a = 0; a < 256; ++a) Put(a % 16 + 1, a / 16 + 1, 'A', static_cast<uint8_t>(a));
  for (int code = 0; code < 256; ++code)
    Put(code % 64 + 1, code / 64 + 17, static_cast<uint8_t>(code), 7);
  platform::CursorShape shape{0x20, 0};
  std::span<const platform::DisplayScroll> scrolled;
  const platform::DisplayScroll logScroll[] = {{1, 21, 80, 24, 1}};
  int count = 0;
  std::string last = "-";
  const char* colour = backend->IsColour() ? "yes" : "no";
  for (;;) {
    std::string status = "keys=" + std::to_string(count) + " last=" + last + " colour=" + colour;
    for (int c = 1; c <= 39; ++c) Put(c, 25, ' ', 7);
    PutText(1, 25, status, 7);
    backend->Present(display, 40, 25, shape, scrolled);
    scrolled = {};
    platform::KeyEvent key = backend->NextKey();
    ++count;
    last = (key.extended ? "x" : "c") + std::to_string(key.code);
    ScrollLog();
    scrolled = logScroll;
    PutText(1, 24, std::to_string(count) + ": " + last, 7);
    if (!key.extended) {
      if (key.code == 4) break;
      if (key.code == 21) shape = {12, 13};
      if (key.code == 2) shape = {8, 13};
      if (key.code == 14) shape = {0x20, 0};
      if (key.code == 7) backend->Bell();
      if (key.code == 6) signal(SIGTERM, OnTermOfOurOwn);
    }
  }
  bool ownHandler = OwnTermHandlerInPlace();
  term.Stop();
  return ownHandler && !OwnTermHandlerInPlace() ? 3 : 0;
}

}  // namespace

int main() { return RunDriver(); }
