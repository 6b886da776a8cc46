// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal backend: shows the PC display on a Linux terminal (terminfo
// for its control strings, termios for its modes) and reads the terminal's
// keys as PC key codes, its mouse reports and pastes. The program owns one Terminal and installs it
// with platform::SetBackend once it started.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/pc.h"

namespace terminal {

struct TerminalState;

class Terminal final : public platform::Backend {
 public:
  Terminal();
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Takes over the terminal: alternate screen, raw keyboard, colours,
  // signal handling, the mouse where the terminal has one (unless not
  // `mouse` or RERARIZE_MOUSE=0) and marked pastes. False with a one-line
  // reason in *error when standard input and output are not a usable
  // terminal. One Terminal at a time. A title not empty is the window's
  // while the program runs, where the terminal can give its own back.
  bool Start(std::string* error, bool mouse = true, std::string_view title = {});
  // Gives the terminal back as it was: its own screen, cursor and modes.
  // Safe to call more than once and without a start.
  void Stop();

  void Present(const uint8_t* cells, int cursorColumn, int cursorRow, platform::CursorShape shape,
               std::span<const platform::DisplayScroll> scrolls) override;
  // The bell goes out with the next frame; bells of frames that did not
  // go out ring once.
  void Bell() override;
  platform::KeyEvent NextKey() override;
  platform::InputEvent NextInput() override;
  bool IsColour() override;

 private:
  std::unique_ptr<TerminalState> state_;
};

}  // namespace terminal
