// SPDX-License-Identifier: GPL-3.0-or-later
// The key wait: reads what the terminal sends (keys, and the answers to
// the program's questions), takes the signal flags, and sends the frame
// that is due once no key is waiting that would change it again.
#pragma once

#include "platform/pc.h"

namespace terminal {

struct TerminalState;

// Blocks until the next key, mouse report or paste; the screen goes out
// before the wait.
platform::InputEvent WaitForInput(TerminalState& term);

// Sends the frame that is due unless something holds it: a key waiting
// (read, begun, or readable), which would change the screen again, or a
// terminal that has not yet taken the last frame.
void ShowIfDue(TerminalState& term);

// Waits a little for answers still on their way, so that they do not
// reach the shell once the terminal is given back; keys are kept.
void AwaitAnswers(TerminalState& term);

}  // namespace terminal
