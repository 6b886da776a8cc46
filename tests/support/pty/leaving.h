// SPDX-License-Identifier: GPL-3.0-or-later
// The ways of leaving RERARIZE that sessions in a pseudo-terminal repeat.
// Each waits for every step it takes and returns false when one did not
// come, with the step and the screen in p.Error():
//
//   ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
//   EXPECT_EQ(p.ExitCode(), 0);
#pragma once

#include <string_view>

#include "support/pty/pty_program.h"

namespace pty {

// What the main menu and the prompt show.
inline constexpr std::string_view kMainMenuText = "[1] General Config";
inline constexpr std::string_view kSavePrompt = "SAVE CHANGES (Y/n)";

// Esc, until `text` (a title of what Esc closes) is gone from the screen.
bool EscUntilGone(PtyProgram& p, std::string_view text);
// Esc in an editor of the main menu, until the main menu shows.
bool EscToMainMenu(PtyProgram& p);
// Esc at the main menu, `answer` at "SAVE CHANGES (Y/n)" ("y", "n", Enter,
// Esc), and the program's end.
bool QuitAtSavePrompt(PtyProgram& p, std::string_view answer);
// The signal sent, and the program's end.
bool EndBySignal(PtyProgram& p, int sig);

}  // namespace pty
