// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/title.h"

#include <cstring>
#include <string_view>

#include "platform/cp437.h"
#include "terminal/description.h"

namespace terminal {

namespace {

// A string of the description that takes no parameter, or nullptr.
const char* PlainCapability(const char* name) {
  const char* value = Capability(name);
  return value != nullptr && std::strchr(value, '%') == nullptr ? value : nullptr;
}

// Whether the string of the description pushes or pops the window title:
// CSI 22 (or 23) ; 0 t, or ; 0 ; 0 t, which take the title and the icon
// name together.
bool TitleStackIn(const char* capability, std::string_view start) {
  if (capability == nullptr) return false;
  std::string_view s = capability;
  for (std::size_t at = s.find(start); at != std::string_view::npos; at = s.find(start, at + 1)) {
    std::string_view rest = s.substr(at + start.size());
    if (rest.starts_with("0t") || rest.starts_with("0;0t")) return true;
  }
  return false;
}

}  // namespace

std::string SafeTitleText(std::string_view text, bool utf8) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto b = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    std::string_view piece = "?";
    if (b >= 0x20 && b < 0x7F) {
      piece = text.substr(at, 1);
    } else if (b >= 0x80 && utf8) {
      char32_t cp = 0;
      if (platform::ReadUtf8(text.substr(at), cp, length) == platform::Utf8Read::kCharacter &&
          cp >= 0xA0) {
        piece = text.substr(at, length);
      }
    }
    if (out.size() + piece.size() > kMaxTitle) break;
    out += piece;
    at += length;
  }
  return out;
}

TitleModes ChooseTitle(std::string_view type, bool builtIn, bool pcAnsi, std::string_view text,
                       bool utf8) {
  TitleModes m;
  if (text.empty() || builtIn || pcAnsi || type.substr(0, 5) != "xterm") return m;
  const char* to = PlainCapability("tsl");
  const char* from = PlainCapability("fsl");
  const bool described = to != nullptr && from != nullptr;
  // Push the window title and the icon name; pop both at the end. xterm's
  // own alternate screen does both already (CSI 22 ; 0 ; 0 t and CSI 23 ;
  // 0 ; 0 t), and a second push would only cost bytes.
  const bool screenKeeps = TitleStackIn(Capability("smcup"), "\x1b[22;") &&
                           TitleStackIn(Capability("rmcup"), "\x1b[23;");
  if (!screenKeeps) {
    m.push = "\x1b[22;0t";
    m.off = "\x1b[23;0t";
  }
  m.set = std::string(described ? to : "\x1b]2;") + SafeTitleText(text, utf8) +
          (described ? from : "\x07");
  return m;
}

}  // namespace terminal
