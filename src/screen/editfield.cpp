// SPDX-License-Identifier: GPL-3.0-or-later
// The one-line input editor and the character sets that the editors pass it.
#include <algorithm>

#include "platform/keys.h"
#include "platform/pc.h"
#include "screen/screen.h"

namespace screen {

namespace keys = platform::keys;

namespace {

constexpr uint8_t kFill = 178;

void WriteRepeated(uint8_t ch, int count) {
  for (int i = 0; i < count; ++i) platform::WriteChar(ch);
}

// Rewrites the text from the field's first cell; trailing cells are the
// caller's business.
void WriteFrom(int x, int y, const base::ShortString& s) {
  platform::GotoXY(x, y);
  platform::WriteText(s);
}

}  // namespace

void LineCursor() { platform::SetCursorShape(platform::CursorShape{12, 13}); }

void BlockCursor() { platform::SetCursorShape(platform::CursorShape{8, 13}); }

uint8_t EditField(uint8_t x, uint8_t y, uint8_t maxLen, const CharSet& allowed, bool upCase,
                  base::ShortString init, base::ShortString& s) {
  // A text longer than the field is cut to it, so it can neither overflow
  // the row nor be given back longer on Esc.
  if (init.size() > maxLen) init.resize(maxLen);
  const base::ShortString initial = init;

  LineCursor();
  platform::TextColor(15);
  bool insert = false;

  s = initial;
  std::size_t pos = s.size();
  WriteFrom(x, y, s);
  WriteRepeated(kFill, maxLen - static_cast<int>(s.size()));
  platform::GotoXY(x + static_cast<int>(pos), y);

  auto cursorToPos = [&] { platform::GotoXY(x + static_cast<int>(pos), y); };

  // A typed character that the field takes, at the cursor.
  auto type = [&](uint8_t c) {
    if (!insert) {
      if (pos < maxLen) {
        if (pos < s.size()) {
          s[pos] = static_cast<char>(c);
        } else {
          s.push_back(static_cast<char>(c));
        }
        ++pos;
        platform::WriteChar(c);
      }
    } else if (s.size() < maxLen) {
      s.insert(s.begin() + static_cast<long>(pos), static_cast<char>(c));
      ++pos;
      WriteFrom(x, y, s);
      cursorToPos();
    }
  };

  uint8_t code;
  do {
    const platform::InputEvent input = platform::ReadInput();
    code = 0;
    if (input.kind == platform::InputEvent::Kind::kPaste) {
      // Typed as its characters, as far as the field takes them; never a
      // key (a line break in it ends nothing).
      for (char ch : input.paste) {
        uint8_t c = static_cast<uint8_t>(ch);
        if (upCase) c = base::AsciiUpCase(c);
        if (allowed.test(c)) type(c);
      }
      continue;
    }
    if (input.kind == platform::InputEvent::Kind::kMouse) {
      const platform::MouseEvent& m = input.mouse;
      if (m.action == platform::MouseEvent::Action::kRight) {
        code = keys::kEsc;
      } else if (m.action == platform::MouseEvent::Action::kLeft && m.row == y && m.column >= x &&
                 m.column < x + maxLen) {
        // Inside the text the cursor goes to the cell; behind it, to its end.
        pos = std::min<std::size_t>(static_cast<std::size_t>(m.column - x), s.size());
        cursorToPos();
      }
      continue;
    }
    code = input.key.extended ? keys::kExtended : input.key.code;
    if (upCase) code = base::AsciiUpCase(code);
    const bool extended = input.key.extended;
    const uint8_t scan = extended ? input.key.code : 0;

    if (!extended && allowed.test(code)) {
      type(code);
    } else if (!extended && code == keys::kBackspace) {
      if (pos > 0) {
        bool atEnd = pos == s.size();
        s.erase(pos - 1, 1);
        --pos;
        if (atEnd) {
          cursorToPos();
          platform::WriteChar(kFill);
        } else {
          WriteFrom(x, y, s);
          platform::WriteChar(kFill);
        }
        cursorToPos();
      }
    } else if (extended) {
      switch (scan) {
        case keys::kIns:
          insert = !insert;
          if (insert) {
            BlockCursor();
          } else {
            LineCursor();
          }
          break;
        case keys::kDel:
          if (pos < s.size()) {
            s.erase(pos, 1);
            WriteFrom(x, y, s);
            platform::WriteChar(kFill);
            cursorToPos();
          }
          break;
        case keys::kLeft:
          if (pos > 0) {
            --pos;
            cursorToPos();
          }
          break;
        case keys::kRight:
          if (pos < s.size()) {
            ++pos;
            cursorToPos();
          }
          break;
        case keys::kHome:
          if (pos > 0) {
            pos = 0;
            cursorToPos();
          }
          break;
        case keys::kEnd:
          if (pos != s.size()) {
            pos = s.size();
            cursorToPos();
          }
          break;
        default: break;
      }
    }
  } while (code != keys::kEnter && code != keys::kEsc);

  if (code == keys::kEsc) s = initial;
  WriteFrom(x, y, s);
  WriteRepeated(' ', maxLen - static_cast<int>(s.size()));
  platform::TextColor(7);
  HideCursor();
  return code;
}

}  // namespace screen
