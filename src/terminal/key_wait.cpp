// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/key_wait.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/clock.h"
#include "terminal/cursor_style.h"
#include "terminal/keys.h"
#include "terminal/present.h"
#include "terminal/probe.h"
#include "terminal/resize_suspend.h"
#include "terminal/signals.h"
#include "terminal/state.h"

namespace terminal {

using platform::InputEvent;

namespace {

// Keys go to the program, except Ctrl-Z, which suspends it as a
// terminal's suspend character would (the program's modes turn that off,
// with Ctrl-C and the others, which stay keys); so do pastes, and mouse
// reports over the program's 80 x 25 cells once the mouse was asked for. The answers go to the
// pacing and to the questions asked at start.
void TakeInput(TerminalState& term, std::vector<TerminalInput>& input) {
  constexpr uint8_t kCtrlZ = 26;
  for (TerminalInput& i : input) {
    switch (i.kind) {
      case TerminalInput::Kind::kKey:
        if (!i.key.extended && i.key.code == kCtrlZ) {
          if (SuspendKeyTaken()) term.suspendTyped = true;
        } else {
          term.keys.push_back({InputEvent::Kind::kKey, i.key, {}, {}});
        }
        break;
      case TerminalInput::Kind::kMouse:
        if (term.inputModes.mouse && i.mouse.column >= 1 && i.mouse.column <= kColumns &&
            i.mouse.row >= 1 && i.mouse.row <= kRows) {
          term.keys.push_back({InputEvent::Kind::kMouse, {}, i.mouse, {}});
        }
        break;
      case TerminalInput::Kind::kPaste:
        term.keys.push_back({InputEvent::Kind::kPaste, {}, {}, std::move(i.paste)});
        break;
      case TerminalInput::Kind::kCursorReport:
        term.pacer.Answered();
        TakeCursorReport(term, i.row, i.column);
        break;
      case TerminalInput::Kind::kCursorStyle: TakeCursorStyle(term, i.status); break;
      case TerminalInput::Kind::kStatusReport:
        term.pacer.StatusAnswered(NowMs());
        TakeStatusReport(term);
        SendTitleIfDue(term);
        break;
    }
  }
}

// Reads what the terminal sent; false on end of input or a dead terminal.
bool ReadTerminal(TerminalState& term) {
  char buffer[256];
  ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;
  std::vector<TerminalInput> decoded;
  FeedKeyBytes(term.decoder, std::string_view(buffer, static_cast<std::size_t>(n)), decoded);
  TakeInput(term, decoded);
  term.lastByteUs = NowUs();
  return true;
}

// Reads what the terminal has sent already, without waiting.
void ReadWaiting(TerminalState& term) {
  for (int reads = 0; reads < 64; ++reads) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0 || (fd.revents & POLLIN) == 0 || !ReadTerminal(term)) return;
  }
}

}  // namespace

void AwaitAnswers(TerminalState& term) {
  long long until = NowMs() + kFirstAnswerMs;
  // The cursor style asked for may still be on its way. A terminal answers
  // in order, so a status request behind the question is answered after
  // it: once that answer is in, the style has come or will not.
  ReadWaiting(term);
  term.pacer.Update(NowMs());
  if (term.cursorStyleAwaited && term.pacer.Answers()) {
    WriteRaw(term, kStatusRequest);
    term.pacer.Asked(NowMs(), true);
  }
  term.cursorStyleAwaited = false;
  for (;;) {
    term.pacer.Update(NowMs());
    // A terminal that has never answered is not waited for.
    bool waiting =
        term.pacer.Outstanding() || (term.questions.RepeatAsked() && term.pacer.Answers());
    long long left = until - NowMs();
    if (!waiting || left <= 0) return;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&fd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !ReadTerminal(term)) return;
  }
}

void ShowIfDue(TerminalState& term) {
  if (!term.started || term.suspended) return;
  EndRepeatWait(term);
  if (!term.frameDue) return;
  ReadWaiting(term);
  if ((!term.keys.empty() && !term.tooSmall) || !term.decoder.pending.empty() ||
      term.decoder.inPaste || term.suspendTyped)
    return;
  if (!term.pacer.MayShow(NowMs())) return;
  Draw(term);
}

InputEvent WaitForInput(TerminalState& term) {
  for (;;) {
    ServiceSignals(term);
    if (term.tooSmall) {
      // Keys typed while the program cannot be seen would act blind.
      term.keys.clear();
    } else if (!term.keys.empty()) {
      InputEvent input = std::move(term.keys.front());
      term.keys.erase(term.keys.begin());
      return input;
    }
    // Nothing to read: the screen goes out before the wait.
    ShowIfDue(term);
    if ((!term.keys.empty() && !term.tooSmall) || term.suspendTyped) continue;
    int timeout = -1;
    int wait = KeyWaitMs(term.decoder);
    if (wait > 0) {
      timeout = wait - MillisecondsSince(term.lastByteUs);
      if (timeout <= 0) {
        // The rest of a sequence that came while the program was busy
        // (drawing on a slow terminal) still belongs to it.
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0) {
          if (!ReadTerminal(term)) EndOnSignal(term, SIGHUP);
          continue;
        }
        std::vector<TerminalInput> decoded;
        FlushKeyBytes(term.decoder, decoded);
        TakeInput(term, decoded);
        continue;
      }
    }
    if (term.frameDue && term.decoder.pending.empty()) {
      // The frame waits for the terminal's answer, or for so long.
      int held = term.pacer.HeldMs(NowMs());
      if (timeout < 0 || held < timeout) timeout = held;
    }
    // Runs held for the repeat's answers go out when the wait for them ends.
    if (int left = HeldRunsWaitMs(term.questions); left > 0 && (timeout < 0 || left < timeout))
      timeout = left;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {term.wakeRead, POLLIN, 0}};
    int ready = poll(fds, 2, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      EndOnSignal(term, SIGHUP);
    }
    if (ready == 0) continue;
    if (fds[1].revents != 0) DrainWakePipe(term.wakeRead);
    if (fds[0].revents != 0 && !ReadTerminal(term)) {
      // The terminal went away: end as on a hang-up.
      EndOnSignal(term, SIGHUP);
    }
  }
}

}  // namespace terminal
