// SPDX-License-Identifier: GPL-3.0-or-later
// Presenting the PC display on the terminal: the pens and glyphs of the
// cells, the cursor's visibility and look, the notice of a terminal too
// small, and the frames that the writer makes of what changed, each in
// one write with the bell and the status request that paces them.
#pragma once

#include <string>

#include "terminal/look.h"

namespace terminal {

struct TerminalState;

// What the terminal can show, from its description; no colours where
// NO_COLOR is set and not empty.
ColourDepth DetectDepth(const TerminalState& term);
// How each PC attribute and each code page 437 glyph is drawn.
void BuildPens(TerminalState& term);
void BuildGlyphs(TerminalState& term);

// Brings the terminal up to date with the presented display, or shows the
// notice of a terminal too small.
void Draw(TerminalState& term);

// Writes what is pending and then bytes to the terminal, in one write.
// When the terminal refused them, what it shows is unknown: the next
// present repaints everything.
bool WriteRaw(TerminalState& term, const std::string& bytes);

// The window title, where it waits for the terminal to have taken the
// first screen (a status answer came).
void SendTitleIfDue(TerminalState& term);

}  // namespace terminal
