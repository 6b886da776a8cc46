// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/cursor_style.h"

#include "terminal/description.h"
#include "terminal/look.h"
#include "terminal/state.h"
#include "terminal/takeover.h"

namespace terminal {

namespace {

constexpr char kCursorStyleRequest[] = "\x1bP$q q\x1b\\";

// The styles DECSCUSR knows.
constexpr int kLastStyle = 6;

}  // namespace

void AskCursorStyle(TerminalState& term) {
  term.terminalCursorStyle = -1;
  term.describedCursorReset.clear();
  term.cursorStyleToAsk = false;
  term.cursorStyleAwaited = false;
  if (term.builtIn || term.linuxConsole || !term.cursorShapes) return;
  if (const char* reset = Capability("Se"); reset != nullptr) term.describedCursorReset = reset;
  term.cursorStyleToAsk = Capability("Ss") != nullptr;
}

std::string CursorStyleQuestion(TerminalState& term) {
  if (!term.cursorStyleToAsk) return {};
  term.cursorStyleToAsk = false;
  term.cursorStyleAwaited = true;
  return kCursorStyleRequest;
}

void TakeCursorStyle(TerminalState& term, int style) {
  term.cursorStyleAwaited = false;
  if (style < 0 || style > kLastStyle || term.linuxConsole || !term.cursorShapes) return;
  term.terminalCursorStyle = style;
  UpdateRescue(term);
}

std::string CursorStyleGivenBack(const TerminalState& term) {
  return CursorResetSequence(term.linuxConsole, term.terminalCursorStyle,
                             term.describedCursorReset);
}

}  // namespace terminal
