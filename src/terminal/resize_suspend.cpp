// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/resize_suspend.h"

#include "terminal/description.h"
#include "terminal/key_wait.h"
#include "terminal/probe.h"
#include "terminal/signals.h"
#include "terminal/state.h"
#include "terminal/takeover.h"
#include "terminal/tty.h"

namespace terminal {

namespace {

void Resume(TerminalState& term) {
  term.suspended = false;
  term.pacer.Forget();
  EnterScreen(term);
  ApplySize(term);
}

// SIGTSTP: give the terminal back, stop as the default action would, and
// set the terminal up again when continued. Ctrl-Z stops the whole process
// group, as the terminal's own suspend key would.
void Suspend(TerminalState& term, bool wholeGroup) {
  AwaitAnswers(term);
  LeaveScreen(term);
  term.suspended = true;
  StopAsTheDefaultWould(wholeGroup);
  Resume(term);
}

}  // namespace

void LoadStrings(TerminalState& term, int lines, int columns) {
  WriterTerminal& t = term.strings;
  if (term.builtIn) {
    LoadAnsiBbsTerminal(t, lines, columns);
  } else {
    LoadWriterTerminal(t, lines, columns);
  }
  t.utf8 = term.charset == Charset::kUtf8;
  t.glyphBytes = term.glyphBytes;
  // The PC's ANSI driver knows no SGR that switches one attribute off.
  if (term.pcAnsi) t.sgrOff = false;
  // In UTF-8 the shade may go through the alternate set (ApplyRepeatSeen).
  term.questions.shadeAlternate = ShadeInAlternateSet(term);
  bool alternate = term.questions.shadeAlternate.alternate;
  for (const auto& [glyph, b] : t.glyphBytes) alternate = alternate || b.alternate;
  if (!alternate) {
    t.enterAlternate.clear();
    t.leaveAlternate.clear();
    t.enableAlternate.clear();
  }
}

void ApplySize(TerminalState& term) {
  if (!TerminalSize(term.lines, term.columns)) {
    int lines = term.builtIn ? 0 : NumberCapability("lines");
    int columns = term.builtIn ? 0 : NumberCapability("cols");
    term.lines = lines > 0 ? lines : kRows;
    term.columns = columns > 0 ? columns : kColumns;
  }
  term.tooSmall = term.lines < kRows || term.columns < kColumns;
  LoadStrings(term, term.lines, term.columns);
  term.questions.repeatTails = term.strings.repeatTail;
  ApplyRepeatSeen(term);
  UpdateRescue(term);
  term.strings.lineFeedReturns = LineFeedReturns();
  term.shownValid = false;
  term.sentCursor = SentCursor::kUnknown;
  term.frameDue = true;
}

void EndOnSignal(TerminalState& term, int sig) {
  term.endingOnSignal = true;
  StopTerminal(term);
  DieOfSignal(sig);
}

void ServiceSignals(TerminalState& term) {
  if (EndSignal() != 0) EndOnSignal(term, EndSignal());
  bool stop = TakeStopRequest();
  if (stop || term.suspendTyped) {
    bool typed = term.suspendTyped;
    term.suspendTyped = false;
    Suspend(term, typed);
  }
  if (TakeContinued()) {
    // Continued after a stop that was not ours (SIGSTOP): the shell may
    // have changed the terminal's modes meanwhile.
    term.pacer.Forget();
    term.modes.SetProgram();
    ApplySize(term);
  }
  // A signal at the same size (a multiplexer's attach) changes nothing on
  // the screen: nothing is sent.
  if (TakeResized()) {
    int lines = 0;
    int columns = 0;
    if (!TerminalSize(lines, columns) || lines != term.lines || columns != term.columns)
      ApplySize(term);
  }
}

}  // namespace terminal
