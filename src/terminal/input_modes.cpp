// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/input_modes.h"

#include <cstring>

#include "platform/keys.h"
#include "terminal/description.h"

namespace terminal {

namespace {

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// Terminal types whose terminals report the mouse and mark pastes.
bool InModernFamily(std::string_view type) {
  for (std::string_view family :
       {"xterm", "tmux", "screen", "vte", "gnome", "konsole", "kitty", "alacritty", "rxvt"}) {
    if (StartsWith(type, family)) return true;
  }
  return false;
}

}  // namespace

InputModes ChooseInputModes(std::string_view type, bool builtIn, bool pcAnsi, bool rawCp437,
                            bool mouseWanted) {
  InputModes m;
  if (builtIn || pcAnsi || rawCp437) return m;
  const bool family = InModernFamily(type);
  const char* kmous = Capability("kmous");
  const bool describedMouse =
      Capability("XM") != nullptr || (kmous != nullptr && std::strcmp(kmous, "\x1b[<") == 0);
  m.mouse = mouseWanted && (family || describedMouse);
  m.paste = family || Capability("BE") != nullptr;
  // xterm sends Alt with the eighth bit set unless asked for Esc first; the
  // others that call themselves xterm take or ignore the request.
  m.metaEscape = StartsWith(type, "xterm");
  if (m.mouse) {
    m.on += "\x1b[?1000h\x1b[?1006h";
    m.off += "\x1b[?1006l\x1b[?1000l";
  }
  if (m.paste) {
    m.on += "\x1b[?2004h";
    m.off += "\x1b[?2004l";
  }
  if (m.metaEscape) {
    m.on += "\x1b[?1036h";
    m.off += "\x1b[?1036l";
  }
  return m;
}

bool MouseAllowedBy(const char* environment) {
  return environment == nullptr || std::strcmp(environment, "0") != 0;
}

std::vector<NamedKey> DescribedKeys() {
  namespace keys = platform::keys;
  struct Name {
    const char* capability;
    uint8_t scan;
  };
  static constexpr Name kNames[] = {
      {"kich1", keys::kIns},   {"kdch1", keys::kDel},  {"khome", keys::kHome},
      {"kend", keys::kEnd},    {"kpp", keys::kPgUp},   {"knp", keys::kPgDn},
      {"kcuu1", keys::kUp},    {"kcud1", keys::kDown}, {"kcub1", keys::kLeft},
      {"kcuf1", keys::kRight},
  };
  std::vector<NamedKey> named;
  for (const Name& n : kNames) {
    const char* value = Capability(n.capability);
    if (value != nullptr && value[0] == '\x1b' && value[1] != '\0')
      named.push_back({value, {true, n.scan}});
  }
  return named;
}

}  // namespace terminal
