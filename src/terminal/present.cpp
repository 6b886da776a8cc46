// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/present.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cwchar>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "terminal/clock.h"
#include "terminal/cursor_style.h"
#include "terminal/description.h"
#include "terminal/state.h"
#include "terminal/takeover.h"
#include "terminal/tty.h"

namespace terminal {

using platform::DisplayScroll;

namespace {

// Bytes written to the terminal that it has not taken yet, where the
// terminal device tells (a serial line, a pseudo-terminal whose reader
// is behind); 0 where it does not.
long QueuedOutput() {
  int queued = 0;
  return ioctl(STDOUT_FILENO, TIOCOUTQ, &queued) == 0 && queued > 0 ? queued : 0;
}

// Sends a frame in one write: the bell when it rang since the last frame,
// the cells, and the status request when the frame is paced.
void SendFrame(TerminalState& term, std::string out) {
  if (term.bellDue) {
    out.insert(0, term.strings.ringBell);
    term.bellDue = false;
  }
  term.frameDue = false;
  const bool status =
      term.pacer.FrameSent(term.pending.size() + out.size(), NowMs(), QueuedOutput());
  // The window title once the first screen stands (the runs that wait for
  // the repeat's answers are in): behind the frame, or once the terminal
  // has answered that it took the frame.
  const bool screenStands = term.titleDue && !term.questions.runsHeld;
  if (status) {
    out += kStatusRequest;
    term.titleWaits = screenStands;
  } else if (screenStands) {
    out += term.titleModes.set;
    term.titleDue = false;
  }
  WriteRaw(term, out);
}

// Makes the terminal's cursor what the program asked for. Hiding happens
// before the screen update, showing after it, so the cursor never flashes
// at a stale place.
std::string HideCursorBeforeUpdate(TerminalState& term, CursorLook want) {
  if (want != CursorLook::kHidden || term.sentCursor == SentCursor::kHidden) return {};
  term.sentCursor = SentCursor::kHidden;
  return term.strings.cursorInvisible;
}

std::string ShowCursorAfterUpdate(TerminalState& term, CursorLook want) {
  if (want == CursorLook::kHidden) return {};
  SentCursor sent = want == CursorLook::kBlock ? SentCursor::kBlock : SentCursor::kUnderline;
  if (term.sentCursor == sent) return {};
  std::string out;
  // Showing the cursor resets its shape on some terminals: shape after.
  if (term.sentCursor == SentCursor::kHidden || term.sentCursor == SentCursor::kUnknown) {
    out = term.strings.cursorNormal;
  }
  term.sentCursor = sent;
  if (!term.cursorShapes) return out;
  out = CursorStyleQuestion(term) + out + CursorLookSequence(want, term.linuxConsole);
  if (!term.shapeChanged) {
    term.shapeChanged = true;
    UpdateRescue(term);
  }
  return out;
}

// The notice of a terminal too small for the program, centred on the
// cleared screen, the cursor hidden.
void DrawNotice(TerminalState& term) {
  const WriterTerminal& t = term.strings;
  std::string out = t.resetAttributes + t.clearScreen;
  std::vector<std::string> lines = SmallTerminalNotice(term.columns, term.lines);
  int top = (term.lines - static_cast<int>(lines.size())) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int left = (term.columns - static_cast<int>(lines[i].size())) / 2;
    out += CursorAddressAnywhere(top + static_cast<int>(i), left < 0 ? 0 : left, term.builtIn) +
           lines[i];
  }
  out += HideCursorBeforeUpdate(term, CursorLook::kHidden);
  term.writer = WriterState{};
  term.shownValid = false;
  term.scrolls.Clear();
  SendFrame(term, std::move(out));
}

// Before a full repaint: the screen is cleared in the default colours,
// which the writer then knows; the bytes go first in the frame.
std::string ClearForRepaint(TerminalState& term) {
  std::string clear = term.strings.resetAttributes + term.strings.clearScreen;
  term.shown = WriterScreen{};
  term.writer = WriterState{};
  term.writer.penKnown = true;
  term.writer.cursorKnown = !term.strings.clearScreen.empty();
  if (term.strings.clearScreen.empty()) {
    // Nothing known of the screen: every cell is written.
    for (WriterCell& cell : term.shown) cell.glyph = kUnknownGlyph;
  }
  term.shownValid = true;
  return clear;
}

}  // namespace

ColourDepth DetectDepth(const TerminalState& term) {
  // NO_COLOR set and not empty asks every program for no colours.
  const char* noColour = std::getenv("NO_COLOR");
  if (noColour != nullptr && *noColour != '\0') return ColourDepth::kMono;
  if (term.strings.colours >= 16) return ColourDepth::kSixteen;
  if (term.strings.colours >= 8) return term.pcAnsi ? ColourDepth::kPcAnsi : ColourDepth::kEight;
  return ColourDepth::kMono;
}

void BuildPens(TerminalState& term) {
  for (int attr = 0; attr < 256; ++attr) {
    TerminalLook look = LookOfAttribute(static_cast<uint8_t>(attr), term.depth);
    WriterPen& pen = term.pens[attr];
    pen = WriterPen{};
    pen.bold = look.bold;
    pen.dim = look.dim;
    pen.blink = look.blink;
    pen.reverse = look.reverse;
    pen.underline = look.underline;
    if (term.depth != ColourDepth::kMono) {
      pen.foreground = look.foreground;
      pen.background = look.background;
    }
    term.blankLook[attr] = look.blank;
  }
}

// In UTF-8 a glyph that the locale would not draw in exactly one cell
// becomes '?', so that no row shifts (a one-byte character set has a byte
// for each).
void BuildGlyphs(TerminalState& term) {
  for (int code = 0; code < 256; ++code) {
    char32_t glyph = platform::Cp437ToUnicode(static_cast<uint8_t>(code));
    if (term.charset == Charset::kUtf8 && wcwidth(static_cast<wchar_t>(glyph)) != 1) glyph = U'?';
    term.glyphs[code] = glyph;
  }
}

void SendTitleIfDue(TerminalState& term) {
  if (!term.titleDue || !term.titleWaits) return;
  term.titleDue = false;
  term.titleWaits = false;
  WriteRaw(term, term.titleModes.set);
}

bool WriteRaw(TerminalState& term, const std::string& bytes) {
  std::string all = std::move(term.pending);
  term.pending.clear();
  all += bytes;
  if (WriteAll(all.data(), all.size(), -1)) return true;
  term.shownValid = false;
  term.sentCursor = SentCursor::kUnknown;
  return false;
}

// The writer sends what differs from what the terminal shows, all in one
// write.
void Draw(TerminalState& term) {
  if (!term.started || term.suspended) return;
  EndRepeatWait(term);
  if (term.tooSmall) {
    DrawNotice(term);
    return;
  }
  std::string out;
  if (!term.shownValid) {
    out = ClearForRepaint(term);
    term.scrolls.Clear();
  }
  WriterScreen want;
  for (std::size_t i = 0; i < want.size(); ++i) {
    uint8_t character = term.cells[i * 2];
    uint8_t attr = term.cells[i * 2 + 1];
    want[i].glyph = term.blankLook[attr] ? U' ' : term.glyphs[character];
    want[i].pen = term.pens[attr];
  }
  HoldRuns(term, want);
  // A hidden cursor waits where the program put it (on the bar, so that
  // screen readers and braille displays follow the selection); one that
  // cannot be hidden waits at the start of the bottom row.
  int row = term.cursorRow - 1;
  int column = term.cursorColumn - 1;
  if (term.cursor == CursorLook::kHidden && term.strings.cursorInvisible.empty()) {
    row = kRows - 1;
    column = 0;
  }
  // Only scrolls of the full width move whole terminal rows.
  std::vector<RowMove> moves;
  for (const DisplayScroll& s : term.scrolls.Scrolls()) {
    if (s.left == 1 && s.right == kColumns)
      moves.push_back(RowMove{s.top - 1, s.bottom - 1, s.lines});
  }
  term.scrolls.Clear();
  out += HideCursorBeforeUpdate(term, term.cursor);
  out += WriteUpdate(term.shown, want, term.writer, term.strings, true, row, column, moves);
  out += ShowCursorAfterUpdate(term, term.cursor);
  SendFrame(term, std::move(out));
}

}  // namespace terminal
