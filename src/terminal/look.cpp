// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/look.h"

namespace terminal {

using platform::CursorShape;

namespace {

// PC colour order is blue, green, cyan, red ...; ANSI order is red, green,
// yellow, blue ...: the two differ in bits 0 and 2.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Breaks text into lines of at most width characters at blanks.
void WrapWords(const std::string& text, int width, std::vector<std::string>& lines) {
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end;
    if (static_cast<int>(word.size()) > width) word.resize(width);
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
}

}  // namespace

int AnsiColour(int pcColour) {
  pcColour &= 15;
  return kAnsiOfPc[pcColour & 7] + (pcColour & 8);
}

TerminalLook LookOfAttribute(uint8_t attr, ColourDepth depth) {
  TerminalLook look;
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  look.blink = (attr & 0x80) != 0;
  switch (depth) {
    case ColourDepth::kSixteen:
      look.foreground = AnsiColour(fg);
      look.background = AnsiColour(bg);
      break;
    case ColourDepth::kEight:
    case ColourDepth::kPcAnsi:
      look.foreground = AnsiColour(fg & 7);
      look.background = AnsiColour(bg);
      look.bold = (fg & 8) != 0;
      // Same colour on same colour hides the character: a blank looks the
      // same and is cheaper to send.
      look.blank = (fg & 7) == bg && !look.bold;
      // Dark grey on black would be bold black, which many 8-colour
      // terminals show as black: faint light grey looks like the PC's. An
      // ANSI-BBS terminal shows bold black as the PC's dark grey.
      if (depth == ColourDepth::kEight && fg == 8 && bg == 0) {
        look.foreground = 7;
        look.bold = false;
        look.dim = true;
      }
      break;
    case ColourDepth::kMono:
      // As a monochrome display adapter shows it: black on black is not
      // shown, a light grey background is reverse video, blue is the
      // underline, the intensity bit is bright.
      if ((attr & 0x77) == 0) {
        look.blank = true;
        look.blink = false;
        break;
      }
      look.bold = (fg & 8) != 0;
      if (bg == 7) {
        look.reverse = true;
        look.blank = (fg & 7) == 7 && !look.bold;
      } else if ((fg & 7) == 1) {
        look.underline = true;
      }
      break;
  }
  return look;
}

CursorLook LookOfCursor(CursorShape shape) {
  if (shape.Hidden()) return CursorLook::kHidden;
  int start = shape.start & 0x1F;
  int end = shape.end & 0x1F;
  if (start <= end && end - start < 2) return CursorLook::kUnderline;
  return CursorLook::kBlock;
}

std::string CursorLookSequence(CursorLook look, bool linuxConsole) {
  // The PC cursor blinks: DECSCUSR 3 is a blinking underline, 1 a blinking
  // block. The console knows 2 (underline) and 6 (full block).
  bool block = look == CursorLook::kBlock;
  if (linuxConsole) return block ? "\x1b[?6c" : "\x1b[?2c";
  return block ? "\x1b[1 q" : "\x1b[3 q";
}

std::string CursorResetSequence(bool linuxConsole, int terminalStyle, std::string_view described) {
  if (linuxConsole) return "\x1b[?0c";
  if (terminalStyle >= 0) return "\x1b[" + std::to_string(terminalStyle) + " q";
  if (!described.empty()) return std::string(described);
  return "\x1b[0 q";
}

std::vector<std::string> SmallTerminalNotice(int columns, int rows) {
  std::vector<std::string> lines;
  if (columns < 1 || rows < 1) return lines;
  WrapWords("RERARIZE needs a terminal of at least 80 x 25 (now " + std::to_string(columns) +
                " x " + std::to_string(rows) + ").",
            columns, lines);
  WrapWords("Please make the window larger.", columns, lines);
  if (static_cast<int>(lines.size()) > rows) lines.resize(rows);
  return lines;
}

}  // namespace terminal
