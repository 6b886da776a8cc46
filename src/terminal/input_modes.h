// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal is asked to send besides plain keys: mouse reports
// (button reports of mode 1000 in the SGR form of mode 1006), marked pastes
// (mode 2004) and Esc-prefixed Meta (mode 1036), and the keys its
// description names for the decoder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "terminal/keys.h"

namespace terminal {

// The modes chosen, and the bytes that turn them on and give them back.
struct InputModes {
  bool mouse = false;
  bool paste = false;
  bool metaEscape = false;
  std::string on;
  std::string off;
};

// What the terminal of type `type` is asked for. The mouse and pastes go
// to the families that have them (xterm and the emulators that call
// themselves so, tmux, screen, the VTE terminals, kitty, alacritty, rxvt)
// and to any whose description says so (XM, an SGR kmous; BE for pastes);
// never to a PC-ANSI terminal, the built-in ANSI-BBS description or raw
// code page 437. The mouse only where `mouseWanted`; Meta as Esc on the
// xterm family. Needs setupterm unless builtIn.
InputModes ChooseInputModes(std::string_view type, bool builtIn, bool pcAnsi, bool rawCp437,
                            bool mouseWanted);

// False when RERARIZE_MOUSE (nullptr when unset) is 0.
bool MouseAllowedBy(const char* environment);

// The keys the description names (kich1, kdch1, khome, kend, kpp, knp and
// the arrows), for the decoder to read before its built-in table. Needs
// setupterm.
std::vector<NamedKey> DescribedKeys();

}  // namespace terminal
