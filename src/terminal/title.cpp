// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/title.h"

#include <cstring>

#include "platform/cp437.h"
#include "terminal/description.h"

namespace terminal {

namespace {

// A string of the description that takes no parameter, or nullptr.
const char* PlainCapability(const char* name) {
  const char* value = Capability(name);
  return value != nullptr && std::strchr(value, '%') == nullptr ? value : nullptr;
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
  // Push the window title and the icon name; pop both at the end.
  m.on = "\x1b[22;0t" + std::string(described ? to : "\x1b]2;") + SafeTitleText(text, utf8) +
         (described ? from : "\x07");
  m.off = "\x1b[23;0t";
  return m;
}

}  // namespace terminal
