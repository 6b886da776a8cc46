// SPDX-License-Identifier: GPL-3.0-or-later
// The window title. Only where the terminal keeps a stack of titles
// (xterm and the terminals that call themselves so): the terminal's own
// title is pushed at start and popped at the end, so it comes back on
// every way out; xterm's alternate screen does both itself. The title is
// set with the description's tsl and fsl where it has them, else with
// OSC 2, once the first screen stands: it is no part of the screen, and on
// a slow link the screen comes first.
#pragma once

#include <string>
#include <string_view>

namespace terminal {

// The bytes that keep the terminal's own title, set the program's and give
// the terminal's back; all empty where no title is set.
struct TitleModes {
  std::string push;
  std::string set;
  std::string off;
};

// The text as it may go into a title: control characters (C0, DEL and C1)
// and what is no valid UTF-8 (in a one-byte character set, every byte
// beyond ASCII) become '?', and at most kMaxTitle bytes of it are kept, so
// that nothing in it can end the title or steer the terminal.
constexpr std::size_t kMaxTitle = 200;
std::string SafeTitleText(std::string_view text, bool utf8);

// The title modes for a terminal of type `type`: none for an empty text,
// the built-in ANSI-BBS description or a PC-ANSI terminal. Needs setupterm
// unless builtIn.
TitleModes ChooseTitle(std::string_view type, bool builtIn, bool pcAnsi, std::string_view text,
                       bool utf8);

}  // namespace terminal
