// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal backend, in files of one concern each: the terminal's
// description (description.cpp) and the character set (charset*.cpp);
// taking the terminal and giving it back (takeover.cpp) with its modes
// (tty.cpp); signals and the crash rescue (signals.cpp); the questions
// asked at start (probe.cpp); presenting frames (present.cpp) through our
// own writer (writer.cpp); the key wait (key_wait.cpp) with the keys'
// decoder (keys.cpp) and the frame pacing (pacing.cpp); resize and
// suspend (resize_suspend.cpp). All of it works on one TerminalState
// (state.h), which this object owns.
#include "terminal/backend.h"

#include <cstdlib>
#include <cstring>

#include "platform/keys.h"
#include "terminal/input_modes.h"
#include "terminal/key_wait.h"
#include "terminal/state.h"
#include "terminal/takeover.h"

namespace terminal {

Terminal::Terminal() : state_(std::make_unique<TerminalState>()) {}

Terminal::~Terminal() { Stop(); }

bool Terminal::Start(std::string* error, bool mouse, std::string_view title) {
  state_->mouseWanted = mouse && MouseAllowedBy(std::getenv("RERARIZE_MOUSE"));
  state_->title = title;
  return StartTerminal(*state_, error);
}

void Terminal::Stop() { StopTerminal(*state_); }

void Terminal::Present(const uint8_t* cells, int cursorColumn, int cursorRow,
                       platform::CursorShape shape,
                       std::span<const platform::DisplayScroll> scrolls) {
  TerminalState& term = *state_;
  std::memcpy(term.cells.data(), cells, platform::kDisplayBytes);
  for (const platform::DisplayScroll& s : scrolls) term.scrolls.Add(s);
  term.cursorColumn = cursorColumn >= 1 && cursorColumn <= kColumns ? cursorColumn : 1;
  term.cursorRow = cursorRow >= 1 && cursorRow <= kRows ? cursorRow : 1;
  term.cursor = LookOfCursor(shape);
  term.frameDue = true;
  ShowIfDue(term);
}

void Terminal::Bell() {
  if (state_->started && !state_->suspended) state_->bellDue = true;
}

platform::InputEvent Terminal::NextInput() {
  if (!state_->started)
    return {platform::InputEvent::Kind::kKey, {false, platform::keys::kEsc}, {}, {}};
  return WaitForInput(*state_);
}

platform::KeyEvent Terminal::NextKey() {
  for (;;) {
    platform::InputEvent input = NextInput();
    if (input.kind == platform::InputEvent::Kind::kKey) return input.key;
  }
}

bool Terminal::IsColour() { return state_->depth != ColourDepth::kMono; }

}  // namespace terminal
