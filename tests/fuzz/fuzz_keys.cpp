// SPDX-License-Identifier: GPL-3.0-or-later
// The key decoder on arbitrary terminal input.
//
// Input: byte 0 seeds how the rest is cut into reads and where the time for
// the rest of a key runs out between them, and its lowest bit says whether
// the terminal was asked for mouse reports; the rest is what the terminal
// sends.
//
// Checked:
// - every key delivered is one that the program's keys can give: an
//   ordinary code of 1 to 255 (0 would announce an extended key) or an
//   extended key among Alt-X, Alt-C, Home, Up, PgUp, Left, Right, End,
//   Down, PgDn, Ins and Del; the terminal's answers (cursor, status and
//   cursor style reports), mouse reports and pastes come as events of their own, never
//   as keys, and a paste holds no control code;
// - the decoder waits only while bytes are pending or a paste is open, and
//   when the time runs out nothing is left pending and no paste open;
// - a lone Esc still arrives after any input: Esc sent behind the input in
//   the same read (unless a paste is open, which takes it as text) gives
//   Esc as the last key once the time runs out, and Esc sent after the
//   time ran out waits kLoneEscMs and then gives the Esc key alone.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"
#include "terminal/keys.h"

namespace {

using fuzz::Fail;
using platform::KeyEvent;
using terminal::KeyDecoder;
using terminal::TerminalInput;

constexpr uint8_t kEsc = 27;
constexpr uint8_t kExtendedKeys[] = {45, 46, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83};

std::string Shown(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127 && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// Whether an event is the key Esc.
bool IsEsc(const TerminalInput& e) {
  return e.kind == TerminalInput::Kind::kKey && !e.key.extended && e.key.code == kEsc;
}

void CheckKeys(const std::vector<TerminalInput>& keys, std::size_t from, std::string_view input) {
  for (std::size_t i = from; i < keys.size(); ++i) {
    if (keys[i].kind == TerminalInput::Kind::kPaste) {
      for (unsigned char c : keys[i].paste) {
        if (c < 0x20 || c == 0x7F)
          Fail("control code " + std::to_string(c) + " in a paste from \"" + Shown(input) + "\"");
      }
    }
    if (keys[i].kind != TerminalInput::Kind::kKey) continue;
    const KeyEvent& k = keys[i].key;
    bool known = !k.extended && k.code != 0;
    for (uint8_t scan : kExtendedKeys) known = known || (k.extended && k.code == scan);
    if (!known) {
      Fail(std::string(k.extended ? "extended key " : "ordinary code ") + std::to_string(k.code) +
           " from \"" + Shown(input) + "\"");
    }
  }
}

// The time for the rest of a key runs out.
void TimeOut(KeyDecoder& d, std::vector<TerminalInput>& keys, std::string_view input) {
  const std::size_t from = keys.size();
  terminal::FlushKeyBytes(d, keys);
  CheckKeys(keys, from, input);
  if (!d.pending.empty() || d.inPaste)
    Fail("bytes still pending after the time ran out: \"" + Shown(input) + "\"");
  if (terminal::KeyWaitMs(d) != 0)
    Fail("a wait with nothing pending after \"" + Shown(input) + "\"");
}

void Feed(KeyDecoder& d, std::string_view bytes, std::vector<TerminalInput>& keys,
          std::string_view input) {
  const std::size_t from = keys.size();
  terminal::FeedKeyBytes(d, bytes, keys);
  CheckKeys(keys, from, input);
  if ((terminal::KeyWaitMs(d) == 0) != (d.pending.empty() && !d.inPaste)) {
    Fail("the wait (" + std::to_string(terminal::KeyWaitMs(d)) + " ms) does not match the " +
         std::to_string(d.pending.size()) + " bytes pending after \"" + Shown(input) + "\"");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  uint32_t seed = data[0] * 2654435761u + 1;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  KeyDecoder d;
  d.mouseReports = (data[0] & 1) != 0;
  std::vector<TerminalInput> keys;
  std::size_t at = 0;
  while (at < input.size()) {
    const std::size_t n = std::min<std::size_t>(1 + next() % 8, input.size() - at);
    Feed(d, input.substr(at, n), keys, input);
    at += n;
    if (next() % 4 == 0 && terminal::KeyWaitMs(d) != 0) TimeOut(d, keys, input);
  }

  // Esc in the same read as the end of the input.
  KeyDecoder same = d;
  std::vector<TerminalInput> sameKeys;
  const bool pasting = same.inPaste;
  Feed(same, "\x1b", sameKeys, input);
  TimeOut(same, sameKeys, input);
  if (!pasting && (sameKeys.empty() || !IsEsc(sameKeys.back()))) {
    Fail("Esc right behind \"" + Shown(input) + "\" did not arrive");
  }

  // Esc after the time ran out.
  if (terminal::KeyWaitMs(d) != 0) TimeOut(d, keys, input);
  keys.clear();
  Feed(d, "\x1b", keys, input);
  if (!keys.empty() || terminal::KeyWaitMs(d) != terminal::kLoneEscMs) {
    Fail("a lone Esc after \"" + Shown(input) + "\" did not wait for more");
  }
  TimeOut(d, keys, input);
  if (keys.size() != 1 || !IsEsc(keys[0])) {
    Fail("a lone Esc after \"" + Shown(input) + "\" did not arrive alone");
  }
  return 0;
}
