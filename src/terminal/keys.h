// SPDX-License-Identifier: GPL-3.0-or-later
// Terminal input bytes turned into PC key codes and the terminal's answers
// to our requests. Pure: the terminal backend feeds what it reads and asks
// how long to wait for the rest of a key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"

namespace terminal {

// How typed bytes of 0x80 and above are read.
enum class TypedCharset {
  kUtf8,      // UTF-8; a byte that starts no character is an Alt key (meta bit)
  kUtf8Only,  // UTF-8; a byte that starts no character is dropped
  kOneByte,   // one byte a letter, its code page 437 code in `codes`
};

// How long a lone Esc waits for a following byte before it counts as the
// Esc key, and how long the rest of a begun sequence may take to arrive.
constexpr int kLoneEscMs = 25;
constexpr int kSequenceMs = 100;
// How long a paste may pause before it counts as over (its end marker
// lost), and the most of it that is kept.
constexpr int kPasteMs = 500;
constexpr std::size_t kMaxPaste = 4096;

// A key as the terminal's description names it (kich1, khome, ...): the
// bytes it sends and the PC key they stand for.
struct NamedKey {
  std::string bytes;
  platform::KeyEvent key{};
};

// Bytes of a key that has begun but is not complete yet (an Esc that may
// start a sequence, a partial escape sequence, a partial UTF-8 character),
// and the character set of the typed letters.
struct KeyDecoder {
  std::string pending;
  TypedCharset charset = TypedCharset::kUtf8;
  std::array<uint8_t, 128> codes{};  // kOneByte: of bytes 0x80-0xFF; 0: none
  int loneEscMs = kLoneEscMs;        // from LoneEscMs
  // Keys of the terminal's description, tried before the built-in table;
  // only sequences that begin with Esc are taken.
  std::vector<NamedKey> named;
  // The terminal was asked for mouse reports: the rest of one that comes
  // after its Esc was already taken for the Esc key (a slow link split
  // them) is dropped, not typed. escTimedOut: the last key was such an Esc.
  bool mouseReports = false;
  bool escTimedOut = false;
  // Within a bracketed paste: the bytes so far (at most kMaxPaste).
  bool inPaste = false;
  std::string paste;
};

// One thing the terminal sent: a key, or an answer to a request.
struct TerminalInput {
  enum class Kind {
    kKey,
    kCursorReport,  // ESC [ row ; column R, the answer to ESC [ 6 n
    kStatusReport,  // ESC [ status n, the answer to ESC [ 5 n
    kCursorStyle,   // the cursor style (DECSCUSR) that DECRQSS asked for, in status
    kMouse,         // a mouse report, SGR (ESC [ < b ; x ; y M/m) or X10 (ESC [ M b x y)
    kPaste,         // a bracketed paste (ESC [ 200 ~ ... ESC [ 201 ~)
  };
  Kind kind = Kind::kKey;
  platform::KeyEvent key{};
  int row = 0;  // of a cursor report, 1-based
  int column = 0;
  int status = 0;  // of a status report (0: ready); the style of kCursorStyle (DECSCUSR)
  platform::MouseEvent mouse{};  // the terminal's column and row, 1-based
  std::string paste;             // CP437 codes of the pasted text, control codes left out
};

// The lone-Esc wait from the environment's ESCDELAY (milliseconds, as
// curses programs read it; nullptr when unset): kLoneEscMs when unset or
// not a number, at least 1 and at most a minute otherwise.
int LoneEscMs(const char* escDelay);

// Adds bytes read from the terminal; every key, answer, mouse report or
// paste that they complete is appended to `input`. Sequences that name
// nothing known are swallowed whole; Ctrl-C is the Esc key.
void FeedKeyBytes(KeyDecoder& decoder, std::string_view bytes, std::vector<TerminalInput>& input);

// Milliseconds to wait for more bytes before FlushKeyBytes; 0 when nothing
// is pending (wait for as long as it takes).
int KeyWaitMs(const KeyDecoder& decoder);

// No further byte came in time: a lone Esc becomes the Esc key, a lone
// meta byte its Alt key, what is left of an unfinished sequence (a mouse
// report's too) is dropped, and a paste ends with what came of it.
void FlushKeyBytes(KeyDecoder& decoder, std::vector<TerminalInput>& input);

}  // namespace terminal
