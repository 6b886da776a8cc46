// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/keys.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace terminal {

using platform::KeyEvent;
using platform::ReadUtf8;
using platform::UnicodeToCp437;
using platform::Utf8Read;
// The PC key codes and scan codes; the Esc byte that starts a terminal's
// sequences is the Esc key's code.
namespace keys = platform::keys;

namespace {

// Longest escape sequence taken as one key; anything longer is garbage.
constexpr std::size_t kMaxSequence = 32;
// The longest device control string taken as one.
constexpr std::size_t kMaxControlString = 128;

// kPasteStart: the marker that opens a bracketed paste; kAnswerAfterEsc:
// the terminal's answer (its length) right behind an Esc that it leaves
// pending.
enum class StepKind { kIncomplete, kInput, kSkip, kPasteStart, kAnswerAfterEsc };

constexpr std::string_view kPasteEnd = "\x1b[201~";

struct Step {
  StepKind kind = StepKind::kSkip;
  std::size_t length = 0;
  TerminalInput input{};
};

Step Incomplete() { return {StepKind::kIncomplete, 0, {}}; }
Step Skip(std::size_t length) { return {StepKind::kSkip, length, {}}; }
Step Key(std::size_t length, KeyEvent key) {
  Step step{StepKind::kInput, length, {}};
  step.input.key = key;
  return step;
}
Step Plain(std::size_t length, uint8_t code) { return Key(length, {false, code}); }
Step Extended(std::size_t length, uint8_t scan) { return Key(length, {true, scan}); }

uint8_t Byte(std::string_view s, std::size_t i) { return static_cast<uint8_t>(s[i]); }

// Final letters of cursor keys, as CSI or SS3 sequences send them
// (lower case a-d are the shifted arrows of rxvt).
struct LetterKey {
  char final;
  uint8_t scan;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', keys::kUp},    {'B', keys::kDown}, {'C', keys::kRight}, {'D', keys::kLeft},
    {'H', keys::kHome},  {'F', keys::kEnd},  {'a', keys::kUp},    {'b', keys::kDown},
    {'c', keys::kRight}, {'d', keys::kLeft},
};

// CSI n ~ (and rxvt's shifted CSI n $): 1 and 7 Home, 4 and 8 End.
constexpr uint8_t kTildeKeys[] = {0,           keys::kHome, keys::kIns,  keys::kDel, keys::kEnd,
                                  keys::kPgUp, keys::kPgDn, keys::kHome, keys::kEnd};

// Application-keypad keys (SS3 j..y) and their characters.
constexpr std::string_view kKeypadFinals = "jklmnopqrstuvwxyX";
constexpr std::string_view kKeypadChars = "*+,-./0123456789=";

// An Alt key as the meta bit sends it: only Alt-X and Alt-C mean anything.
bool MetaKey(uint8_t byte, KeyEvent& key) {
  char c = static_cast<char>(byte & 0x7F);
  if (c == 'x' || c == 'X') {
    key = {true, keys::kAltX};
    return true;
  }
  if (c == 'c' || c == 'C') {
    key = {true, keys::kAltC};
    return true;
  }
  return false;
}

Step MetaByte(uint8_t byte) {
  KeyEvent key;
  if (MetaKey(byte, key)) return Key(1, key);
  return Skip(1);
}

// Parameters of a CSI sequence: "1;2" gives 1 and 2; empty fields are 1.
// False for private parameters (?, <, =, >) that no key uses. `count` is
// the number of fields.
bool ParseParameters(std::string_view text, int& first, int& modifier, int& count) {
  first = 1;
  modifier = 1;
  int& index = count;
  index = 0;
  int value = -1;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ';') {
      if (value >= 0) {
        if (index == 0) first = value;
        if (index == 1) modifier = value;
      }
      ++index;
      value = -1;
    } else if (text[i] >= '0' && text[i] <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (text[i] - '0');
      if (value > 9999) value = 9999;
    } else {
      return false;
    }
  }
  return true;
}

// A mouse report from its button byte (as SGR gives it, X10's less 32):
// the low bits the button, 32 a move, 64 the wheel; the modifier bits (4,
// 8, 16) change nothing.
Step Mouse(std::size_t length, int button, bool release, int column, int row) {
  using Action = platform::MouseEvent::Action;
  Action action = Action::kMove;
  const int low = button & 3;
  if ((button & 64) != 0) {
    // Wheel up and down; sideways notches are read over.
    if ((button & 32) == 0 && low < 2) action = low == 0 ? Action::kWheelUp : Action::kWheelDown;
  } else if ((button & 32) == 0) {
    if (release || low == 3) {
      action = Action::kRelease;
    } else {
      constexpr Action kButtons[] = {Action::kLeft, Action::kMiddle, Action::kRight};
      action = kButtons[low];
    }
  }
  Step step{StepKind::kInput, length, {}};
  step.input.kind = TerminalInput::Kind::kMouse;
  step.input.mouse = {action, column, row};
  return step;
}

// s starts with ESC [ <: an SGR mouse report, three numbers and M (press
// or move) or m (release).
Step DecodeSgrMouse(std::string_view s) {
  std::size_t i = 3;
  while (i < s.size() && Byte(s, i) >= 0x30 && Byte(s, i) <= 0x3F) ++i;
  if (i >= s.size()) return i >= kMaxSequence ? Skip(i) : Incomplete();
  const uint8_t final = Byte(s, i);
  // Broken off: drop what came, decode the stray byte anew.
  if (final < 0x40 || final > 0x7E) return Skip(i);
  int values[3] = {0, 0, 0};
  int field = 0;
  for (std::size_t k = 3; k < i; ++k) {
    const char c = s[k];
    if (c >= '0' && c <= '9') {
      values[field] = std::min(values[field] * 10 + (c - '0'), 9999);
    } else if (c == ';' && field < 2) {
      ++field;
    } else {
      return Skip(i + 1);
    }
  }
  if (field != 2 || (final != 'M' && final != 'm')) return Skip(i + 1);
  return Mouse(i + 1, values[0], final == 'm', values[1], values[2]);
}

// s starts with ESC [ M: an X10 mouse report, three bytes of 32 and more;
// a control byte among them breaks it off and is decoded anew.
Step DecodeX10Mouse(std::string_view s) {
  for (std::size_t i = 3; i < 6 && i < s.size(); ++i) {
    if (Byte(s, i) < 0x20 || Byte(s, i) == 0x7F) return Skip(i);
  }
  if (s.size() < 6) return Incomplete();
  return Mouse(6, Byte(s, 3) - 32, false, Byte(s, 4) - 32, Byte(s, 5) - 32);
}

// s starts with ESC [ ; the whole sequence is one key or nothing.
Step DecodeCsi(std::string_view s) {
  std::size_t i = 2;
  if (i < s.size() && s[i] == '<') return DecodeSgrMouse(s);
  if (i < s.size() && s[i] == 'M') return DecodeX10Mouse(s);
  // Linux console function keys: ESC [ [ A .. ESC [ [ E.
  if (i < s.size() && s[i] == '[') {
    if (i + 1 >= s.size()) return Incomplete();
    // As below, a byte that cannot end it breaks the sequence off.
    const uint8_t final = Byte(s, i + 1);
    return Skip(final < 0x40 || final > 0x7E ? i + 1 : i + 2);
  }
  std::size_t paramStart = i;
  while (i < s.size() && Byte(s, i) >= 0x30 && Byte(s, i) <= 0x3F) ++i;
  std::size_t paramEnd = i;
  // rxvt ends shifted editing keys with '$', which is otherwise an
  // intermediate byte; take it as the end here.
  bool dollar = false;
  if (i < s.size() && s[i] == '$') {
    dollar = true;
  } else {
    while (i < s.size() && Byte(s, i) >= 0x20 && Byte(s, i) <= 0x2F) ++i;
  }
  if (i >= s.size()) return i >= kMaxSequence ? Skip(i) : Incomplete();
  uint8_t final = Byte(s, i);
  if (!dollar && (final < 0x40 || final > 0x7E)) {
    // Broken sequence: drop what came so far, decode the stray byte anew.
    return Skip(i);
  }
  std::size_t length = i + 1;
  bool intermediates = !dollar && i != paramEnd;
  int first = 1;
  int modifier = 1;
  int fields = 0;
  if (intermediates ||
      !ParseParameters(s.substr(paramStart, paramEnd - paramStart), first, modifier, fields)) {
    return Skip(length);
  }
  // The terminal's answers to our requests.
  if (!dollar && final == 'R' && fields == 2) {
    Step step{StepKind::kInput, length, {}};
    step.input.kind = TerminalInput::Kind::kCursorReport;
    step.input.row = first;
    step.input.column = modifier;
    return step;
  }
  if (!dollar && final == 'n' && fields == 1 && paramEnd > paramStart) {
    Step step{StepKind::kInput, length, {}};
    step.input.kind = TerminalInput::Kind::kStatusReport;
    step.input.status = first;
    return step;
  }
  if (final == '~' && fields == 1 && first == 200) return {StepKind::kPasteStart, length, {}};
  // Plain keys and shifted ones (modifier 2) act alike; Ctrl and Alt forms
  // have no meaning here.
  if (modifier != 1 && modifier != 2) return Skip(length);
  if (final == '~' || dollar) {
    if (first >= 1 && first < static_cast<int>(sizeof kTildeKeys)) {
      return Extended(length, kTildeKeys[first]);
    }
    return Skip(length);
  }
  for (const LetterKey& k : kLetterKeys) {
    if (k.final == static_cast<char>(final)) return Extended(length, k.scan);
  }
  return Skip(length);
}

// s starts with ESC P: a device control string, up to its end ESC \ and
// at most kMaxControlString bytes long. The one the program asks for is
// the cursor style (DECRQSS of DECSCUSR), answered as 1 $ r style SP q
// (older xterms say 0 for a valid request); any other is swallowed whole.
// A byte that cannot be in it breaks it off, as in DecodeCsi.
Step DecodeControlString(std::string_view s) {
  std::size_t i = 2;
  while (i < s.size() && Byte(s, i) >= 0x20 && Byte(s, i) <= 0x7E) ++i;
  if (i >= s.size()) return i >= kMaxControlString ? Skip(i) : Incomplete();
  if (Byte(s, i) != keys::kEsc) return Skip(i);
  if (i + 1 >= s.size()) return Incomplete();
  if (s[i + 1] != '\\') return Skip(i);
  const std::size_t length = i + 2;
  const std::string_view body = s.substr(2, i - 2);
  constexpr std::string_view kEnd = " q";
  if (body.size() < 3 + 1 + kEnd.size() || (body[0] != '0' && body[0] != '1') ||
      body.substr(1, 2) != "$r" || !body.ends_with(kEnd))
    return Skip(length);
  const std::string_view digits = body.substr(3, body.size() - 3 - kEnd.size());
  int style = 0;
  for (char c : digits) {
    if (c < '0' || c > '9' || style > 9) return Skip(length);
    style = style * 10 + (c - '0');
  }
  Step step{StepKind::kInput, length, {}};
  step.input.kind = TerminalInput::Kind::kCursorStyle;
  step.input.status = style;
  return step;
}

// s starts with ESC O.
Step DecodeSs3(std::string_view s) {
  std::size_t i = 2;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i >= s.size()) return Incomplete();
  uint8_t final = Byte(s, i);
  if (final < 0x40 || final > 0x7E) return Skip(i);
  std::size_t length = i + 1;
  bool modified = i > 2;
  if (final == 'M') return Plain(length, 13);
  if (!modified) {
    std::size_t k = kKeypadFinals.find(static_cast<char>(final));
    if (k != std::string_view::npos) return Plain(length, static_cast<uint8_t>(kKeypadChars[k]));
  }
  for (const LetterKey& k : kLetterKeys) {
    if (k.final == static_cast<char>(final) && final < 'a') return Extended(length, k.scan);
  }
  return Skip(length);
}

// The UTF-8 character at s[at] (a byte of 0x80 or above): kKey with its
// length and the code point in cp, kSkip(1) for a byte that starts no valid
// character.
Step DecodeUtf8(std::string_view s, std::size_t at, char32_t& cp) {
  std::size_t length = 0;
  switch (ReadUtf8(s.substr(at), cp, length)) {
    case Utf8Read::kCharacter: return {StepKind::kInput, length, {}};
    case Utf8Read::kIncomplete: return Incomplete();
    case Utf8Read::kInvalid: break;
  }
  return Skip(1);
}

// A typed character beyond ASCII: its CP437 code, or nothing when code
// page 437 has none. CP437 also has pictures for the control codes (a
// typed arrow "←" would be 27, "♪" 13): those never become keys.
Step TypedCharacter(std::size_t length, char32_t cp) {
  int code = UnicodeToCp437(cp);
  if (code < 0x20 || code > 0xFF) return Skip(length);
  return Plain(length, static_cast<uint8_t>(code));
}

// A key of the terminal's description that s starts with (the longest),
// Incomplete when s may still become one, Skip(0) for none.
Step DecodeNamed(const KeyDecoder& decoder, std::string_view s) {
  Step found = Skip(0);
  bool more = false;
  for (const NamedKey& k : decoder.named) {
    if (k.bytes.size() < 2 || k.bytes[0] != '\x1b') continue;
    if (s.starts_with(k.bytes)) {
      if (k.bytes.size() > found.length) found = Key(k.bytes.size(), k.key);
    } else if (k.bytes.starts_with(s)) {
      more = true;
    }
  }
  if (found.kind == StepKind::kInput) return found;
  return more ? Incomplete() : found;
}

bool Answer(TerminalInput::Kind kind) {
  return kind == TerminalInput::Kind::kCursorReport || kind == TerminalInput::Kind::kStatusReport ||
         kind == TerminalInput::Kind::kCursorStyle;
}

Step DecodeOne(const KeyDecoder& decoder, std::string_view s) {
  uint8_t b = Byte(s, 0);
  if (b == keys::kEsc) {
    if (s.size() < 2) return Incomplete();
    Step named = DecodeNamed(decoder, s);
    if (named.kind != StepKind::kSkip) return named;
    uint8_t c = Byte(s, 1);
    if (c == '[') return DecodeCsi(s);
    if (c == 'O') return DecodeSs3(s);
    if (c == 'P') return DecodeControlString(s);
    if (c == keys::kEsc) {
      // ESC ESC [ ... is an Alt-modified key on some terminals; two Esc
      // presses otherwise.
      if (s.size() < 3) return Incomplete();
      if (s[2] == '[' || s[2] == 'O' || s[2] == 'P') {
        Step inner = s[2] == '['   ? DecodeCsi(s.substr(1))
                     : s[2] == 'O' ? DecodeSs3(s.substr(1))
                                   : DecodeControlString(s.substr(1));
        if (inner.kind == StepKind::kIncomplete) return inner;
        // The terminal's answer to a request, which may come between an
        // Esc and its letter, leaves the Esc waiting for its letter.
        if (inner.kind == StepKind::kInput && Answer(inner.input.kind)) {
          inner.kind = StepKind::kAnswerAfterEsc;
          return inner;
        }
        // A mouse report or a paste right behind a lone Esc: both count.
        // So does an Esc before any other control string.
        if ((inner.kind == StepKind::kInput && inner.input.kind != TerminalInput::Kind::kKey) ||
            inner.kind == StepKind::kPasteStart || s[2] == 'P')
          return Plain(1, 27);
        return Skip(inner.length + 1);
      }
      return Plain(1, 27);
    }
    if (c < 0x80) {
      KeyEvent key;
      if (MetaKey(c, key)) return Key(2, key);
      // Other Alt keys mean nothing to the program.
      return Skip(2);
    }
    if (decoder.charset == TypedCharset::kOneByte) return Skip(2);
    char32_t cp = 0;
    Step inner = DecodeUtf8(s, 1, cp);
    if (inner.kind == StepKind::kIncomplete) return inner;
    return Skip(inner.length + 1);
  }
  if (b == 0x7F || b == 0x08) return Plain(1, 8);
  // Ctrl-C, which the raw keyboard does not turn into a signal, steps back.
  if (b == 0x03) return Plain(1, keys::kEsc);
  // NUL (Ctrl-Space) is not a key: a 0 code would announce an extended key.
  if (b == 0x00) return Skip(1);
  if (b < 0x80) return Plain(1, b);
  if (decoder.charset == TypedCharset::kOneByte) {
    uint8_t code = decoder.codes[b - 0x80];
    return code != 0 ? Plain(1, code) : Skip(1);
  }
  char32_t cp = 0;
  Step step = DecodeUtf8(s, 0, cp);
  if (step.kind == StepKind::kIncomplete) return step;
  if (step.kind == StepKind::kSkip)
    return decoder.charset == TypedCharset::kUtf8 ? MetaByte(b) : Skip(1);
  return TypedCharacter(step.length, cp);
}

// The CP437 codes of a pasted text: its letters as typed ones are read,
// control codes (line breaks among them) and what code page 437 lacks
// left out.
std::string PastedCodes(const KeyDecoder& decoder, std::string_view bytes) {
  std::string codes;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const uint8_t b = Byte(bytes, at);
    if (b < 0x80 || decoder.charset == TypedCharset::kOneByte) {
      const uint8_t code = b < 0x80 ? b : decoder.codes[b - 0x80];
      if (code >= 0x20 && code != 0x7F) codes.push_back(static_cast<char>(code));
      ++at;
      continue;
    }
    char32_t cp = 0;
    std::size_t length = 0;
    if (ReadUtf8(bytes.substr(at), cp, length) != Utf8Read::kCharacter) {
      ++at;
      continue;
    }
    const int code = UnicodeToCp437(cp);
    if (code >= 0x20 && code <= 0xFF && code != 0x7F) codes.push_back(static_cast<char>(code));
    at += length;
  }
  return codes;
}

void KeepPasted(KeyDecoder& decoder, std::string_view bytes) {
  const std::size_t room = kMaxPaste - std::min(kMaxPaste, decoder.paste.size());
  decoder.paste.append(bytes.substr(0, room));
}

void EndPaste(KeyDecoder& decoder, std::vector<TerminalInput>& input) {
  TerminalInput pasted;
  pasted.kind = TerminalInput::Kind::kPaste;
  pasted.paste = PastedCodes(decoder, decoder.paste);
  input.push_back(std::move(pasted));
  decoder.paste.clear();
  decoder.inPaste = false;
}

// Takes pasted bytes from rest up to the end marker: the length used; a
// tail that may begin the marker stays pending unless flush.
std::size_t TakePaste(KeyDecoder& decoder, std::string_view rest, std::vector<TerminalInput>& input,
                      bool flush) {
  const std::size_t end = rest.find(kPasteEnd);
  if (end != std::string_view::npos) {
    KeepPasted(decoder, rest.substr(0, end));
    EndPaste(decoder, input);
    return end + kPasteEnd.size();
  }
  std::size_t keep = 0;
  if (!flush) {
    for (std::size_t n = std::min(rest.size(), kPasteEnd.size() - 1); n > 0; --n) {
      if (kPasteEnd.starts_with(rest.substr(rest.size() - n))) {
        keep = n;
        break;
      }
    }
  }
  KeepPasted(decoder, rest.substr(0, rest.size() - keep));
  if (flush) EndPaste(decoder, input);
  return rest.size() - keep;
}

// Decodes pending keys; with flush, an incomplete key is settled as well.
void Decode(KeyDecoder& decoder, std::vector<TerminalInput>& input, bool flush) {
  std::string& p = decoder.pending;
  std::size_t at = 0;
  while (at < p.size() || (flush && decoder.inPaste)) {
    std::string_view rest(p.data() + at, p.size() - at);
    if (decoder.inPaste) {
      const std::size_t used = TakePaste(decoder, rest, input, flush);
      at += used;
      if (decoder.inPaste) break;
      continue;
    }
    if (decoder.escTimedOut) {
      if (decoder.mouseReports && rest[0] == '[') {
        const std::string report = "\x1b" + std::string(rest.substr(0, kMaxSequence));
        const Step tail = DecodeCsi(report);
        if (tail.kind == StepKind::kIncomplete && !flush) break;
        if (tail.kind == StepKind::kInput && tail.input.kind == TerminalInput::Kind::kMouse) {
          decoder.escTimedOut = false;
          at += tail.length - 1;
          continue;
        }
      }
      decoder.escTimedOut = false;
    }
    Step step = DecodeOne(decoder, rest);
    if (step.kind == StepKind::kIncomplete) {
      if (!flush) break;
      if (Byte(rest, 0) == keys::kEsc) {
        // A lone Esc (or the first of two) is the Esc key; the rest of an
        // unfinished sequence is dropped.
        if (rest.size() == 1 || Byte(rest, 1) == keys::kEsc) {
          decoder.escTimedOut = rest.size() == 1;
          step = Plain(1, 27);
        } else if (Byte(rest, rest.size() - 1) == keys::kEsc) {
          // An Esc that could only have begun the end of a control string
          // is a key of its own.
          step = Skip(rest.size() - 1);
        } else {
          step = Skip(rest.size());
        }
      } else if (decoder.charset == TypedCharset::kUtf8) {
        step = MetaByte(Byte(rest, 0));
      } else {
        step = Skip(1);
      }
    }
    if (step.kind == StepKind::kAnswerAfterEsc) {
      input.push_back(step.input);
      p.erase(at + 1, step.length);
      continue;
    }
    if (step.kind == StepKind::kInput) input.push_back(step.input);
    if (step.kind == StepKind::kPasteStart) {
      decoder.inPaste = true;
      decoder.paste.clear();
    }
    at += step.length;
  }
  p.erase(0, at);
}

}  // namespace

void FeedKeyBytes(KeyDecoder& decoder, std::string_view bytes, std::vector<TerminalInput>& input) {
  decoder.pending.append(bytes);
  Decode(decoder, input, false);
}

int LoneEscMs(const char* escDelay) {
  if (escDelay == nullptr || *escDelay == '\0') return kLoneEscMs;
  long value = 0;
  for (const char* c = escDelay; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return kLoneEscMs;
    value = std::min(value * 10 + (*c - '0'), 60000L);
  }
  return std::max(1, static_cast<int>(value));
}

int KeyWaitMs(const KeyDecoder& decoder) {
  if (decoder.inPaste) return kPasteMs;
  if (decoder.pending.empty()) return 0;
  if (decoder.pending.find_first_not_of('\x1b') == std::string::npos) return decoder.loneEscMs;
  return kSequenceMs;
}

void FlushKeyBytes(KeyDecoder& decoder, std::vector<TerminalInput>& input) {
  Decode(decoder, input, true);
}

}  // namespace terminal
