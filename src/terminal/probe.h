// SPDX-License-Identifier: GPL-3.0-or-later
// What the program asks the terminal at start: where its cursor is (where
// there is no alternate screen to give it back at the end), and what the
// terminal's repeat (REP) really does, which the writer uses only as far
// as it was seen to work. The answers come with the keys (key_wait.cpp).
#pragma once

#include <string>
#include <vector>

#include "terminal/writer.h"

namespace terminal {

struct TerminalState;

// kAsked: the question is out, and frames go without a repeat until the
// answers come.
enum class RepeatSeen { kUnasked, kAsked, kWide, kAsciiOnly, kNone };

struct TerminalQuestions {
  // The terminal's cursor row when the program started (1-based; 0 while
  // not known), where the cursor goes when the screen is cleared at the
  // end; the first cursor report answers it while startRowAsked.
  int startRow = 0;
  bool startRowAsked = false;
  // What the terminal's repeat was seen to do; asked once. The columns of
  // the cursor reports that answer the question, and the repeat strings
  // of the terminal's description.
  RepeatSeen repeat = RepeatSeen::kUnasked;
  std::vector<int> reportColumns;
  std::vector<std::string> repeatTails;
  bool probeTellsGlyphs = false;  // the question's shade went out as more than ASCII
  long long askedAtUs = 0;        // when the repeat question went out (NowUs)
  // A frame left out runs that the repeat would shorten, until the
  // answers come or the wait for them ends (holdOver: no more are held).
  bool runsHeld = false;
  bool holdOver = false;
  // The shade in one byte of the alternate character set, in UTF-8 too
  // (alternate false: the terminal has no such glyph, or ignores the
  // alternate set in UTF-8).
  GlyphByte shadeAlternate;
  bool RepeatAsked() const { return repeat == RepeatSeen::kAsked; }
};

// Without an alternate screen, asks where the cursor is, before anything
// moves it (the bytes go with the next write).
void AskStartRow(TerminalState& term);

// Asks the terminal once, at start, on the cleared screen, what its repeat
// really does; a terminal without a repeat is asked for its status instead.
// Writes the question at once.
void AskTerminal(TerminalState& term);

// The writer's repeat strings as far as the terminal was seen to do them;
// without a repeat for it, the shade in one byte where shadeAlternate has it.
void ApplyRepeatSeen(TerminalState& term);

// The shade as the checkerboard of the terminal's alternate character set
// in UTF-8 (from its description: acsc, smacs, and no U8 flag).
GlyphByte ShadeInAlternateSet(const TerminalState& term);

// The answers: a cursor report, a status report.
void TakeCursorReport(TerminalState& term, int row, int column);
void TakeStatusReport(TerminalState& term);

// Takes the repeat as not working when its answers did not come.
void SettleRepeat(TerminalState& term);

// Milliseconds that held runs may still wait for the repeat's answers;
// 0 when none are held or the wait is over.
int HeldRunsWaitMs(const TerminalQuestions& questions);

// Once the wait for the repeat's answers is over, the held runs go out
// without it; answers that come later still bring it into use.
void EndRepeatWait(TerminalState& term);

// Until the repeat's answers are in, runs of one glyph that the repeat
// would make shorter (and shade, which the desktop is made of) are left
// out of `want`: what the terminal shows there stays. The rest of the
// screen, the menu and its texts, goes out at once.
void HoldRuns(TerminalState& term, WriterScreen& want);

// The terminal is given back: a question without its answers is asked
// again at the next start.
void ForgetUnanswered(TerminalQuestions& questions);

}  // namespace terminal
