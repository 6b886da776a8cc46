// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/probe.h"

#include "terminal/clock.h"
#include "terminal/present.h"
#include "terminal/state.h"
#include "terminal/takeover.h"

namespace terminal {

namespace {

// A terminal nearby answers the repeat question within a millisecond of
// the start: the first frame waits that long for the answers, which make
// it kilobytes shorter, and no longer.
constexpr long long kFirstScreenWaitUs = 1000;

// The cursor position request; its answer is ESC [ row ; column R.
constexpr char kCursorRequest[] = "\x1b[6n";

}  // namespace

void AskStartRow(TerminalState& term) {
  term.questions.startRow = 0;
  term.questions.startRowAsked = !term.altScreen;
  if (term.questions.startRowAsked) term.pending += kCursorRequest;
}

// The writer uses the repeat only as far as the terminal was seen to do
// it, and not before the answers came.
void ApplyRepeatSeen(TerminalState& term) {
  const TerminalQuestions& q = term.questions;
  term.strings.repeatTail = q.repeatTails;
  term.strings.repeatWide = q.repeat == RepeatSeen::kWide;
  if (q.repeat != RepeatSeen::kWide && q.repeat != RepeatSeen::kAsciiOnly) {
    for (std::string& tail : term.strings.repeatTail) tail.clear();
  }
}

// The answers to the question of AskTerminal: the shade glyph was repeated
// when the first report says column 3, the "x" when the second says two
// columns more. A report that did not come counts as no repeat.
void SettleRepeat(TerminalState& term) {
  TerminalQuestions& q = term.questions;
  const std::vector<int>& c = q.reportColumns;
  bool wide = c.size() >= 1 && c[0] == 3 && q.probeTellsGlyphs;
  bool ascii = c.size() >= 2 && c[1] == c[0] + 2;
  q.repeat = ascii ? (wide ? RepeatSeen::kWide : RepeatSeen::kAsciiOnly) : RepeatSeen::kNone;
  q.reportColumns.clear();
  ApplyRepeatSeen(term);
}

// The question: a shade glyph and an "x", each followed by one repeat and
// a report of where the cursor went. The first screen does not wait for
// the answers long; it goes out without repeats when they are not in yet.
// The answers also show whether the terminal answers at all.
void AskTerminal(TerminalState& term) {
  TerminalQuestions& q = term.questions;
  if (q.repeat != RepeatSeen::kUnasked && term.pacer.Answers()) return;
  const std::string& once = q.repeatTails.size() > 2 ? q.repeatTails[2] : "";
  bool probe = q.repeat == RepeatSeen::kUnasked && !once.empty() && !term.strings.clearScreen.empty();
  if (probe) {
    // The shade as this character set sends it.
    std::string question = term.strings.clearScreen;
    WriterState shade;
    AppendGlyph(question, shade, U'\u2592', term.strings);
    // A shade that goes out as ASCII says nothing of the other glyphs.
    q.probeTellsGlyphs = term.strings.utf8 || shade.alternate ||
                         static_cast<unsigned char>(question[term.strings.clearScreen.size()]) >= 0x80;
    question += once;
    if (shade.alternate) question += term.strings.leaveAlternate;
    term.pending += question + kCursorRequest + "x" + once + kCursorRequest;
    q.repeat = RepeatSeen::kAsked;
    q.reportColumns.clear();
    q.askedAtUs = NowUs();
  } else {
    if (q.repeat == RepeatSeen::kUnasked) q.repeat = RepeatSeen::kNone;
    if (term.pacer.Silent()) return;
    term.pending += kStatusRequest;
  }
  term.pacer.Asked(NowMs(), !probe);
  WriteRaw(term, {});
}

// The first report answers the question asked before anything moved the
// cursor; the status answer comes after the repeat's reports, so reports
// still missing then do not come.
void TakeCursorReport(TerminalState& term, int row, int column) {
  TerminalQuestions& q = term.questions;
  if (q.startRowAsked) {
    q.startRowAsked = false;
    q.startRow = row;
    UpdateRescue(term);
  } else if (q.repeat == RepeatSeen::kAsked) {
    q.reportColumns.push_back(column);
    if (q.reportColumns.size() == 2) SettleRepeat(term);
  }
}

void TakeStatusReport(TerminalState& term) {
  if (term.questions.repeat == RepeatSeen::kAsked) SettleRepeat(term);
}

long long FirstScreenWaitUs(const TerminalQuestions& questions) {
  if (questions.repeat != RepeatSeen::kAsked) return 0;
  long long left = kFirstScreenWaitUs - (NowUs() - questions.askedAtUs);
  return left > 0 ? left : 0;
}

void ForgetUnanswered(TerminalQuestions& questions) {
  if (questions.repeat == RepeatSeen::kAsked) questions.repeat = RepeatSeen::kUnasked;
}

}  // namespace terminal
