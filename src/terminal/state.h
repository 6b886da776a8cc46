// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal backend knows while it holds the terminal, in one
// object that the program owns (backend.h); the files of the backend each
// work on their part of it. Only what signal handlers touch lives outside
// (signals.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "terminal/charset.h"
#include "terminal/input_modes.h"
#include "terminal/keys.h"
#include "terminal/look.h"
#include "terminal/pacing.h"
#include "terminal/probe.h"
#include "terminal/title.h"
#include "terminal/tty.h"
#include "terminal/writer.h"

namespace terminal {

// The cursor as last sent to the terminal; kUnknown after the terminal was
// set up anew.
enum class SentCursor { kUnknown, kHidden, kUnderline, kBlock };

struct TerminalState {
  bool started = false;
  bool suspended = false;
  bool endingOnSignal = false;  // the end is in haste: no answers are waited for

  // What the terminal is and can do.
  ColourDepth depth = ColourDepth::kMono;
  bool linuxConsole = false;
  bool cursorShapes = false;  // the terminal takes cursor-shape sequences
  bool altScreen = false;
  // The character set of the glyphs and keys; the built-in ANSI-BBS
  // description in place of a terminfo entry.
  Charset charset = Charset::kUtf8;
  GlyphTable glyphBytes;
  bool builtIn = false;
  bool pcAnsi = false;
  bool shapeChanged = false;  // a cursor shape was sent: give it back at exit
  // The terminal's own cursor style as it answered (DECSCUSR; -1: not
  // known), and the reset of its description (Se).
  int terminalCursorStyle = -1;
  std::string describedCursorReset;
  // The terminal is asked for its style just before the first shape goes
  // out (a run that never shows the cursor asks nothing), and the answer
  // is awaited before the terminal is given back.
  bool cursorStyleToAsk = false;
  bool cursorStyleAwaited = false;
  // The terminal's size.
  int lines = kRows;
  int columns = kColumns;
  // The shell's modes and the program's.
  TtyModes modes;

  // How each PC attribute is drawn, and whether it shows its character.
  std::array<WriterPen, 256> pens{};
  std::array<bool, 256> blankLook{};
  std::array<char32_t, 256> glyphs{};

  // What the program presented last, and what is on the terminal; not
  // valid after the size notice or when the terminal was set up anew.
  std::array<uint8_t, platform::kDisplayBytes> cells{};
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
  // The program presented a screen that has not gone out yet; the bell
  // rang meanwhile.
  bool frameDue = false;
  bool bellDue = false;
  FramePacer pacer;

  // The keyboard and the mouse: what the terminal is asked to send, bytes
  // of a key begun, keys (mouse reports, pastes) read and not yet taken,
  // when the last byte came (microseconds of NowUs), the read end of the
  // pipe that signal handlers wake the wait with.
  InputModes inputModes;
  bool mouseWanted = true;  // not with --no-mouse or RERARIZE_MOUSE=0
  KeyDecoder decoder;
  std::vector<platform::InputEvent> keys;
  long long lastByteUs = 0;
  int wakeRead = -1;
  bool suspendTyped = false;  // Ctrl-Z was read

  // The window title: asked for by the program, and as the terminal gets
  // it (title.h).
  std::string title;
  TitleModes titleModes;
  // The title goes behind the frame that completes the screen, or once the
  // terminal has answered the status request behind that frame.
  bool titleDue = false;
  bool titleWaits = false;

  // The questions asked of the terminal at start.
  TerminalQuestions questions;
};

}  // namespace terminal
