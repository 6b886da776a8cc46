// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/probe.h"

#include "terminal/clock.h"
#include "terminal/description.h"
#include "terminal/present.h"
#include "terminal/state.h"
#include "terminal/takeover.h"

namespace terminal {

namespace {

// How long runs are held for the repeat's answers: a terminal that answers
// within it gets them repeated, one that does not gets them written out.
constexpr long long kRepeatAnswerUs = 1000000;

// Runs of at least this many glyphs are held (a repeat of fewer saves
// nothing).
constexpr int kHeldRun = 3;

bool Shade(char32_t glyph) { return glyph >= U'\u2591' && glyph <= U'\u2593'; }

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
  // A shade that cannot be repeated costs three bytes a glyph in UTF-8,
  // one as the alternate set's checkerboard.
  if (term.strings.utf8) {
    bool unrepeated = q.repeat == RepeatSeen::kNone || q.repeat == RepeatSeen::kAsciiOnly ||
                      (q.repeat == RepeatSeen::kAsked && q.holdOver);
    if (unrepeated && q.shadeAlternate.alternate) {
      term.strings.glyphBytes[U'\u2592'] = q.shadeAlternate;
    } else {
      term.strings.glyphBytes.erase(U'\u2592');
    }
  }
}

GlyphByte ShadeInAlternateSet(const TerminalState& term) {
  GlyphByte none;
  if (term.builtIn || term.charset != Charset::kUtf8 || NumberCapability("U8") > 0) return none;
  const char* acsc = Capability("acsc");
  if (acsc == nullptr || Capability("smacs") == nullptr || Capability("rmacs") == nullptr)
    return none;
  for (std::size_t i = 0; acsc[i] != '\0' && acsc[i + 1] != '\0'; i += 2) {
    unsigned char byte = static_cast<unsigned char>(acsc[i + 1]);
    if (acsc[i] == 'a' && byte > 0x20 && byte < 0x7F)
      return GlyphByte{static_cast<char>(byte), true};
  }
  return none;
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
  if (q.runsHeld) {
    q.runsHeld = false;
    term.frameDue = true;
  }
}

// The question: a shade glyph and an "x", each followed by one repeat and
// a report of where the cursor went. The first screen does not wait for
// the answers; what they would make shorter follows when they come. The
// answers also show whether the terminal answers at all.
void AskTerminal(TerminalState& term) {
  TerminalQuestions& q = term.questions;
  if (q.repeat != RepeatSeen::kUnasked && term.pacer.Answers()) return;
  const std::string& once = q.repeatTails.size() > 2 ? q.repeatTails[2] : "";
  bool probe =
      q.repeat == RepeatSeen::kUnasked && !once.empty() && !term.strings.clearScreen.empty();
  if (probe) {
    // The shade as this character set sends it.
    std::string question = term.strings.clearScreen;
    WriterState shade;
    AppendGlyph(question, shade, U'\u2592', term.strings);
    // A shade that goes out as ASCII says nothing of the other glyphs.
    q.probeTellsGlyphs =
        term.strings.utf8 || shade.alternate ||
        static_cast<unsigned char>(question[term.strings.clearScreen.size()]) >= 0x80;
    question += once;
    if (shade.alternate) question += term.strings.leaveAlternate;
    term.pending += question + kCursorRequest + "x" + once + kCursorRequest;
    // The question's glyphs are rubbed out again: the screen is blank with
    // the cursor home and the default pen, and the first frame needs no
    // clear of its own.
    if (!term.strings.eraseLine.empty()) {
      term.pending += "\r" + term.strings.eraseLine;
      term.shown = WriterScreen{};
      term.writer = WriterState{};
      term.writer.penKnown = true;
      term.writer.cursorKnown = true;
      term.shownValid = true;
    }
    q.repeat = RepeatSeen::kAsked;
    q.holdOver = false;
    q.runsHeld = false;
    q.reportColumns.clear();
    q.askedAtUs = NowUs();
  } else {
    if (q.repeat == RepeatSeen::kUnasked) q.repeat = RepeatSeen::kNone;
    if (term.pacer.Silent()) return;
    term.pending += kStatusRequest;
  }
  // The question's last report, like a status answer, comes once the
  // terminal has taken everything before it.
  term.pacer.Asked(NowMs(), true);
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
    if (q.reportColumns.size() == 2) {
      term.pacer.StatusAnswered(NowMs());
      SettleRepeat(term);
    }
  }
}

void TakeStatusReport(TerminalState& term) {
  if (term.questions.repeat == RepeatSeen::kAsked) SettleRepeat(term);
}

int HeldRunsWaitMs(const TerminalQuestions& questions) {
  if (questions.repeat != RepeatSeen::kAsked || !questions.runsHeld || questions.holdOver) return 0;
  long long left = kRepeatAnswerUs - (NowUs() - questions.askedAtUs);
  return left > 0 ? static_cast<int>((left + 999) / 1000) : 0;
}

void EndRepeatWait(TerminalState& term) {
  TerminalQuestions& q = term.questions;
  if (q.repeat != RepeatSeen::kAsked || q.holdOver || NowUs() - q.askedAtUs < kRepeatAnswerUs)
    return;
  q.holdOver = true;
  ApplyRepeatSeen(term);
  if (q.runsHeld) {
    q.runsHeld = false;
    term.frameDue = true;
  }
}

void HoldRuns(TerminalState& term, WriterScreen& want) {
  if (term.questions.repeat != RepeatSeen::kAsked || term.questions.holdOver) return;
  for (int r = 0; r < kRows; ++r) {
    WriterCell* row = &want[static_cast<std::size_t>(r * kColumns)];
    bool hold[kColumns] = {};
    for (int c = 0; c < kColumns;) {
      int end = c + 1;
      while (end < kColumns && row[end] == row[c]) ++end;
      if (row[c].glyph >= 0x80 && (Shade(row[c].glyph) || end - c >= kHeldRun)) {
        for (int k = c; k < end; ++k) hold[k] = true;
        // Its ends in the same pen go with it (the corners of a box line).
        if (c > 0 && row[c - 1].glyph >= 0x80 && row[c - 1].pen == row[c].pen) hold[c - 1] = true;
        if (end < kColumns && row[end].glyph >= 0x80 && row[end].pen == row[c].pen)
          hold[end] = true;
      }
      c = end;
    }
    for (int k = 0; k < kColumns; ++k) {
      if (!hold[k]) continue;
      row[k] = term.shown[static_cast<std::size_t>(r * kColumns + k)];
      term.questions.runsHeld = true;
    }
  }
}

void ForgetUnanswered(TerminalQuestions& questions) {
  if (questions.repeat == RepeatSeen::kAsked) questions.repeat = RepeatSeen::kUnasked;
}

}  // namespace terminal
