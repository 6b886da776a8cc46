// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pty/leaving.h"

#include <string>

namespace pty {
namespace {

bool Failed(PtyProgram& p, const std::string& what) {
  // Copies the screen as it stood when the wait gave up; the false result lets callers return the
  // failure directly.
  p.SetError(what + " on\n" + p.ScreenText());
  return false;
}

}  // namespace

bool EscUntilGone(PtyProgram& p, std::string_view text) {
  p.Send(keys::kEsc);
  if (!p.WaitUntil([&] { return !p.HasText(text); })) {
    return Failed(p, "Esc: \"" + std::string(text) + "\" still shown");
  }
  return true;
}

bool EscToMainMenu(PtyProgram& p) {
  p.Send(keys::kEsc);
  if (!p.WaitForText(kMainMenuText)) return Failed(p, "Esc: no main menu");
  return true;
}

bool QuitAtSavePrompt(PtyProgram& p, std::string_view answer) {
  p.Send(keys::kEsc);
  if (!p.WaitForText(kSavePrompt)) return Failed(p, "Esc: no \"SAVE CHANGES (Y/n)\"");
  p.Send(answer);
  if (!p.WaitExit())
    return Failed(p, "the program did not end after \"" + std::string(answer) + "\"");
  return true;
}

bool EndBySignal(PtyProgram& p, int sig) {
  p.Kill(sig);
  if (!p.WaitExit()) return Failed(p, "the program did not end on signal " + std::to_string(sig));
  return true;
}

}  // namespace pty
