// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/takeover.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "terminal/cursor_style.h"
#include "terminal/description.h"
#include "terminal/input_modes.h"
#include "terminal/key_wait.h"
#include "terminal/present.h"
#include "terminal/probe.h"
#include "terminal/resize_suspend.h"
#include "terminal/signals.h"
#include "terminal/state.h"

// Last: terminfo's names are macros.
#include <term.h>
#undef lines
#undef columns

namespace terminal {

namespace {

// What gives the terminal back: the default pen, the visible cursor, the
// mouse and paste modes off, the keypad in its normal mode, the shell's
// screen (or a cleared one), the terminal's own window title, once
// changed the cursor shape, and the cursor at column 1 of the row it
// started on (the shell's screen brings the row back with it; a cleared
// one has the cursor at the top).
std::string LeaveBytes(const TerminalState& term) {
  const WriterTerminal& t = term.strings;
  std::string bytes = t.leaveAlternate + t.resetAttributes + t.cursorNormal + term.inputModes.off +
                      t.keypadOff + (term.altScreen ? t.leaveScreen : t.clearScreen) +
                      term.titleModes.off;
  if (term.shapeChanged) bytes += CursorStyleGivenBack(term);
  const int startRow = term.questions.startRow;
  if (term.altScreen || startRow <= 1) {
    bytes += '\r';
  } else {
    bytes += CursorAddressAnywhere(std::min(startRow, term.lines) - 1, 0, term.builtIn);
  }
  return bytes;
}

// The terminal that the exit handler gives back: exit() may come from
// anywhere, and a handler registered with atexit takes no argument.
TerminalState* heldAtExit = nullptr;

void StopAtExit() {
  if (heldAtExit != nullptr) StopTerminal(*heldAtExit);
}

// Cursor shapes go where the description says the terminal takes them
// (the extended capability Ss), to the Linux console, and through the
// multiplexers and rxvt, whose descriptions lack Ss but whose terminals
// take them; a description without cnorm cannot even show the cursor.
bool CursorShapesKnown(const TerminalState& term, std::string_view type) {
  if (term.builtIn) return false;
  if (term.linuxConsole) return true;
  if (Capability("Ss") != nullptr) return true;
  if (term.strings.cursorNormal.empty()) return false;
  for (std::string_view family : {"screen", "tmux", "rxvt"}) {
    if (type.substr(0, family.size()) == family) return true;
  }
  return false;
}

}  // namespace

void EnterScreen(TerminalState& term) {
  term.modes.SetProgram();
  const WriterTerminal& t = term.strings;
  // Keypad transmit where the description has it, so that the keys come as
  // it names them.
  term.pending += t.enterScreen + t.enableAlternate + t.resetRegion + t.resetAttributes +
                  t.insertOff + t.wrapOn + (t.keypadOn.empty() ? t.keypadOff : t.keypadOn) +
                  term.inputModes.on + term.titleModes.push;
  term.titleDue = !term.titleModes.set.empty();
  term.titleWaits = false;
  HoldTerminal(true);
}

void LeaveScreen(TerminalState& term) {
  WriteRaw(term, LeaveBytes(term));
  term.modes.SetShell();
  term.sentCursor = SentCursor::kUnknown;
  term.shownValid = false;
  HoldTerminal(false);
}

// After CAN (it ends a control sequence that was cut short) and the whole
// screen as scroll region.
void UpdateRescue(const TerminalState& term) {
  PrepareRescue("\x18" + term.strings.resetRegion + LeaveBytes(term));
}

bool StartTerminal(TerminalState& term, std::string* error) {
  auto fail = [error](const std::string& reason) {
    if (error != nullptr) *error = reason;
    return false;
  };
  if (term.started) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    return fail("standard input and output must be a terminal (RERARIZE is a full-screen program)");
  }
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    return fail("TERM is not set, so the terminal type is unknown (try TERM=xterm-256color)");
  }
  term.wakeRead = OpenWakePipe();
  if (term.wakeRead < 0) return fail(std::string("cannot create a pipe: ") + std::strerror(errno));
  auto closePipe = [&term] {
    CloseWakePipe(term.wakeRead);
    term.wakeRead = -1;
  };
  int problem = 0;
  std::string_view name = type;
  term.pcAnsi = IsPcAnsiTerminal(name);
  term.builtIn = false;
  if (setupterm(nullptr, STDOUT_FILENO, &problem) != 0) {
    // The BBS terminals that terminfo often lacks speak ANSI-BBS.
    if (name != "syncterm" && name != "ansi-bbs") {
      closePipe();
      return fail(std::string("the terminal type \"") + type +
                  "\" is not known here (try TERM=xterm-256color)");
    }
    term.builtIn = true;
  }
  CharsetInUse use;
  if (!CharsetFromEnvironment(type, term.builtIn, use)) {
    if (!term.builtIn) del_curterm(cur_term);
    closePipe();
    return fail(
        "RERARIZE_CHARSET must be utf-8 or cp437 (or unset, to follow the terminal and the "
        "locale)");
  }
  term.charset = use.charset;
  term.glyphBytes = use.glyphBytes;
  term.decoder = KeyDecoder{};
  term.decoder.charset = use.typed;
  term.decoder.codes = use.typedCodes;
  LoadStrings(term, kRows, kColumns);
  term.inputModes = ChooseInputModes(name, term.builtIn, term.pcAnsi,
                                     term.charset == Charset::kCp437, term.mouseWanted);
  term.titleModes =
      ChooseTitle(name, term.builtIn, term.pcAnsi, term.title, term.charset == Charset::kUtf8);
  if (!term.builtIn) term.decoder.named = DescribedKeys();
  term.decoder.mouseReports = term.inputModes.mouse;
  if (term.strings.cursorAddress.front().empty()) {
    if (!term.builtIn) del_curterm(cur_term);
    closePipe();
    return fail(std::string("the terminal type \"") + type + "\" cannot place the cursor");
  }
  term.modes.Read();
  PrepareRescueModes(term.modes.known ? &term.modes.shell : nullptr);
  InstallSignalHandlers();
  term.altScreen = !term.strings.enterScreen.empty();
  term.linuxConsole = std::strncmp(type, "linux", 5) == 0;
  term.cursorShapes = CursorShapesKnown(term, name);
  term.shapeChanged = false;
  UpdateRescue(term);
  ArmRescue();
  term.pending.clear();
  AskStartRow(term);
  EnterScreen(term);
  AskCursorStyle(term);
  term.depth = DetectDepth(term);
  BuildPens(term);
  BuildGlyphs(term);
  for (std::size_t i = 0; i < platform::kDisplayBytes; i += 2) {
    term.cells[i] = ' ';
    term.cells[i + 1] = 7;
  }
  term.cursor = CursorLook::kHidden;
  term.sentCursor = SentCursor::kUnknown;
  term.decoder.pending.clear();
  term.decoder.loneEscMs = LoneEscMs(std::getenv("ESCDELAY"));
  term.keys.clear();
  term.scrolls.Clear();
  term.suspended = false;
  term.suspendTyped = false;
  ClearSignalFlags();
  term.frameDue = false;
  term.bellDue = false;
  term.started = true;
  heldAtExit = &term;
  static bool registered = false;  // an exit handler is registered once a process
  if (!registered) {
    std::atexit(StopAtExit);
    registered = true;
  }
  ApplySize(term);
  AskTerminal(term);
  return true;
}

void StopTerminal(TerminalState& term) {
  if (!term.started) return;
  if (!term.suspended) {
    if (!term.endingOnSignal) AwaitAnswers(term);
    LeaveScreen(term);
  }
  ForgetUnanswered(term.questions);
  term.pacer.Forget();
  HoldTerminal(false);
  DisarmRescue();
  // Keys typed but not read must not land on the shell prompt.
  DiscardTypeAhead();
  if (!term.builtIn) del_curterm(cur_term);
  term.started = false;
  term.suspended = false;
  RemoveSignalHandlers();
  CloseWakePipe(term.wakeRead);
  term.wakeRead = -1;
  if (heldAtExit == &term) heldAtExit = nullptr;
}

}  // namespace terminal
