// Terminal input bytes turned into PC key codes. Pure: the terminal backend
// feeds what it reads and asks how long to wait for the rest of a key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"

namespace platform {

// Bytes of a key that has begun but is not complete yet (an Esc that may
// start a sequence, a partial escape sequence, a partial UTF-8 character).
struct KeyDecoder {
  std::string pending;
};

// How long a lone Esc waits for a following byte before it counts as the
// Esc key, and how long the rest of a begun sequence may take to arrive.
constexpr int kLoneEscMs = 25;
constexpr int kSequenceMs = 100;

// Adds bytes read from the terminal; every key that they complete is
// appended to keys. Sequences that name no key are swallowed whole.
void FeedKeyBytes(KeyDecoder& decoder, std::string_view bytes, std::vector<KeyEvent>& keys);

// Milliseconds to wait for more bytes before FlushKeyBytes; 0 when nothing
// is pending (wait for as long as it takes).
int KeyWaitMs(const KeyDecoder& decoder);

// No further byte came in time: a lone Esc becomes the Esc key, a lone
// meta byte its Alt key, and what is left of an unfinished sequence is
// dropped.
void FlushKeyBytes(KeyDecoder& decoder, std::vector<KeyEvent>& keys);

}  // namespace platform
