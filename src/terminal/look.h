// SPDX-License-Identifier: GPL-3.0-or-later
// How PC attributes, cursor shapes and the size notice look on a terminal.
// Pure: the terminal backend turns these into pens and control sequences.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"

namespace terminal {

// What the terminal can show.
enum class ColourDepth {
  kMono,     // no colours: normal, reverse, bright, underline
  kEight,    // 8 colours: bright foregrounds as bold
  kSixteen,  // 16 colours or more: every PC colour exactly
  kPcAnsi,   // 8 colours as the PC's ANSI driver shows them: bold is bright
             // (bold black dark grey), blink the blink bit
};

// One PC attribute on the terminal. Colours are terminal colour numbers
// (ANSI order, 8-15 bright); -1 when the depth has no colours.
struct TerminalLook {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool dim = false;
  // The cell shows as a blank (its character is not drawn).
  bool blank = false;
};

// The terminal colour number of PC colour 0-15 (red and blue trade places).
int AnsiColour(int pcColour);

TerminalLook LookOfAttribute(uint8_t attr, ColourDepth depth);

enum class CursorLook { kHidden, kUnderline, kBlock };

// Two scan lines or fewer are an underline, taller shapes a block.
CursorLook LookOfCursor(platform::CursorShape shape);

// The control sequence that gives a visible cursor its look: DECSCUSR on
// terminal emulators, the console's own CSI ? n c on the Linux console.
std::string CursorLookSequence(CursorLook look, bool linuxConsole);
// The sequence that gives the terminal its own cursor shape back: the
// style it said it had (DECSCUSR 0-6; -1 when it did not say), else the
// reset its description gives (empty: none), else DECSCUSR 0.
std::string CursorResetSequence(bool linuxConsole, int terminalStyle = -1,
                                std::string_view described = {});

// The notice shown on a terminal smaller than 80 x 25, as lines no wider
// than columns (words wrapped; a word longer than the width is cut).
std::vector<std::string> SmallTerminalNotice(int columns, int rows);

}  // namespace terminal
