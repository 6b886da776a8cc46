// SPDX-License-Identifier: GPL-3.0-or-later
// Key decoding: terminal bytes to PC key codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/keys.h"

namespace {

using terminal::FeedKeyBytes;
using terminal::FlushKeyBytes;
using terminal::KeyDecoder;
using terminal::TerminalInput;

// Keys as text: "c13" for an ordinary code, "x72" for an extended key;
// the terminal's answers as "R12,40" (cursor report), "n0" (status) and
// "q2" (cursor style);
// mouse reports as "left@3,5" (column, row), pastes as "paste[text]".
std::string Show(const std::vector<TerminalInput>& input) {
  std::string out;
  for (const TerminalInput& i : input) {
    if (!out.empty()) out += ' ';
    switch (i.kind) {
      case TerminalInput::Kind::kKey:
        out += (i.key.extended ? "x" : "c") + std::to_string(i.key.code);
        break;
      case TerminalInput::Kind::kCursorReport:
        out += "R" + std::to_string(i.row) + "," + std::to_string(i.column);
        break;
      case TerminalInput::Kind::kStatusReport: out += "n" + std::to_string(i.status); break;
      case TerminalInput::Kind::kCursorStyle: out += "q" + std::to_string(i.status); break;
      case TerminalInput::Kind::kMouse: {
        static const char* const kActions[] = {"left",      "middle",  "right", "wheelup",
                                               "wheeldown", "release", "move"};
        out += kActions[static_cast<int>(i.mouse.action)];
        out += "@" + std::to_string(i.mouse.column) + "," + std::to_string(i.mouse.row);
        break;
      }
      case TerminalInput::Kind::kPaste: out += "paste[" + i.paste + "]"; break;
    }
  }
  return out;
}

// Feeds bytes; with flush the wait for more bytes is taken as over.
std::string Decode(const std::string& bytes, bool flush = false) {
  KeyDecoder d;
  std::vector<TerminalInput> keys;
  FeedKeyBytes(d, bytes, keys);
  if (flush) FlushKeyBytes(d, keys);
  return Show(keys);
}

struct Case {
  const char* what;
  std::string bytes;
  const char* keys;
};

TEST(TerminalKeys, SequencesOfXtermTmuxAndTheConsole) {
  const Case cases[] = {
      {"up", "\x1b[A", "x72"},
      {"down", "\x1b[B", "x80"},
      {"right", "\x1b[C", "x77"},
      {"left", "\x1b[D", "x75"},
      {"up, application mode", "\x1bOA", "x72"},
      {"left, application mode", "\x1bOD", "x75"},
      {"home, xterm", "\x1b[H", "x71"},
      {"end, xterm", "\x1b[F", "x79"},
      {"home, application mode", "\x1bOH", "x71"},
      {"end, application mode", "\x1bOF", "x79"},
      {"home, console and tmux", "\x1b[1~", "x71"},
      {"end, console and tmux", "\x1b[4~", "x79"},
      {"home, rxvt", "\x1b[7~", "x71"},
      {"end, rxvt", "\x1b[8~", "x79"},
      {"ins", "\x1b[2~", "x82"},
      {"del", "\x1b[3~", "x83"},
      {"pgup", "\x1b[5~", "x73"},
      {"pgdn", "\x1b[6~", "x81"},
      {"shift-up", "\x1b[1;2A", "x72"},
      {"shift-del", "\x1b[3;2~", "x83"},
      {"shift-up, rxvt", "\x1b[a", "x72"},
      {"shift-del, rxvt", "\x1b[3$", "x83"},
      {"keypad enter", "\x1bOM", "c13"},
      {"keypad 7, application mode", "\x1bOw", "c55"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

TEST(TerminalKeys, SequencesWithoutMeaningAreSwallowedWhole) {
  const Case cases[] = {
      {"F1, xterm", "\x1bOP", ""},
      {"F5", "\x1b[15~", ""},
      {"F12", "\x1b[24~", ""},
      {"F1, console", "\x1b[[A", ""},
      {"ctrl-up", "\x1b[1;5A", ""},
      {"alt-del", "\x1b[3;3~", ""},
      {"ctrl-left, rxvt", "\x1bOd", ""},
      {"terminal answer", "\x1b[?1;2c", ""},
      {"focus in", "\x1b[I", ""},
      {"alt-up, rxvt", "\x1b\x1b[A", ""},
      {"modifyOtherKeys", "\x1b[27;5;13~", ""},
      {"between letters", "a\x1b[17~b", "c97 c98"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

// The answers to our cursor and status requests come in among the keys,
// even split across reads.
TEST(TerminalKeys, TerminalAnswersAreEventsOfTheirOwn) {
  const Case cases[] = {
      {"cursor report", "\x1b[12;40R", "R12,40"},
      {"cursor report among keys", "a\x1b[1;3Rb", "c97 R1,3 c98"},
      {"status ready", "\x1b[0n", "n0"},
      {"status among arrows", "\x1b[A\x1b[0n\x1b[B", "x72 n0 x80"},
      {"private report: not ours", "\x1b[?1;2R", ""},
      {"one number: no cursor report", "\x1b[5R", ""},
      {"cursor style right behind a lone Esc", "\x1b\x1bP1$r2 q\x1b\\", "q2"},
      {"Esc before another control string", "\x1b\x1bP1$r0m\x1b\\x", "c27 c120"},
      {"cursor style, steady block", "\x1bP1$r2 q\x1b\\", "q2"},
      {"cursor style, older xterm's flag", "\x1bP0$r4 q\x1b\\", "q4"},
      {"cursor style among keys", "a\x1bP1$r0 q\x1b\\b", "c97 q0 c98"},
      {"style request refused", "\x1bP0$r\x1b\\x", "c120"},
      {"another setting's answer", "\x1bP1$r0m\x1b\\x", "c120"},
      {"a string nobody asked for", "\x1bP>|some terminal 1.0\x1b\\x", "c120"},
      {"a style of no number", "\x1bP1$r q\x1b\\x", "c120"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;

  KeyDecoder d;
  std::vector<TerminalInput> got;
  FeedKeyBytes(d, "x\x1b[24;", got);
  FeedKeyBytes(d, "80R", got);
  EXPECT_EQ(Show(got), "c120 R24,80");
  // An answer that comes between an Esc and its letter leaves the Esc
  // waiting for its letter: Esc, the answer and x are Alt-X; with
  // nothing after the answer the Esc is the Esc key once the wait is over.
  const Case afterEsc[] = {
      {"status", "\x1b\x1b[0nx", "n0 x45"},
      {"cursor report", "\x1b\x1b[3;1Rx", "R3,1 x45"},
      {"cursor style", "\x1b\x1bP1$r2 q\x1b\\x", "q2 x45"},
      {"two answers", "\x1b\x1b[0n\x1b[0nx", "n0 n0 x45"},
  };
  for (const Case& c : afterEsc) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
    const std::string withoutLetter = c.bytes.substr(0, c.bytes.size() - 1);
    EXPECT_EQ(Decode(withoutLetter, true),
              std::string(c.keys).substr(0, std::string(c.keys).size() - 3) + "c27")
        << c.what;
  }
  got.clear();
  FeedKeyBytes(d, "\x1b", got);
  FeedKeyBytes(d, "\x1b[0", got);
  FeedKeyBytes(d, "n", got);
  EXPECT_EQ(Show(got), "n0");
  EXPECT_EQ(terminal::KeyWaitMs(d), terminal::kLoneEscMs);
  FlushKeyBytes(d, got);
  EXPECT_EQ(Show(got), "n0 c27");
  // The style's answer split across reads, even within its end.
  got.clear();
  for (std::string_view part : {"\x1bP", "1$r", "6 q\x1b", "\\z"}) FeedKeyBytes(d, part, got);
  EXPECT_EQ(Show(got), "q6 c122");
}

TEST(TerminalKeys, ControlKeysInRawMode) {
  const Case cases[] = {
      {"backspace as DEL", "\x7f", "c8"},
      {"backspace as BS", "\x08", "c8"},
      {"enter", "\r", "c13"},
      {"ctrl-q", "\x11", "c17"},
      {"ctrl-s", "\x13", "c19"},
      {"ctrl-c steps back as Esc", "\x03", "c27"},
      {"ctrl-z", "\x1a", "c26"},
      {"tab", "\t", "c9"},
      // A 0 code would announce an extended key and eat the next one.
      {"ctrl-space", std::string("\0a", 2), "c97"},
      {"letters and an arrow", "ab\x1b[Acd", "c97 c98 x72 c99 c100"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

TEST(TerminalKeys, AltXAndAltC) {
  const Case cases[] = {
      // clang-format off
      {"alt-x, escape prefix", "\x1bx", "x45"},
      {"alt-shift-x", "\x1bX", "x45"},
      {"alt-c", "\x1b" "c", "x46"},
      {"alt-shift-c", "\x1b" "C", "x46"},
      {"alt-x, meta bit", "\xf8", "x45"},
      {"alt-shift-x, meta bit, then a", "\xd8" "a", "x45 c97"},
      // Other Alt keys mean nothing; they must not turn into Esc and a
      // letter (Esc then N would leave without saving).
      {"alt-n", "\x1bn", ""},
      {"alt-1", "\x1b" "1", ""},
      {"alt-enter", "\x1b\r", ""},
      {"alt-backspace", "\x1b\x7f", ""},
      {"alt-a-umlaut", "\x1b\xc3\xa4", ""},
      // clang-format on
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

TEST(TerminalKeys, MetaByteOfAltCIsSettledWhenNothingFollows) {
  // 0xE3 and 0xC3 could begin a UTF-8 character: decided by the wait.
  EXPECT_EQ(Decode("\xe3"), "");
  EXPECT_EQ(Decode("\xe3", true), "x46");
  EXPECT_EQ(Decode("\xc3", true), "x46");
}

TEST(TerminalKeys, TypedCharactersBecomeCp437) {
  const Case cases[] = {
      {"a-umlaut", "\xc3\xa4", "c132"},
      {"o-umlaut", "\xc3\xb6", "c148"},
      {"u-umlaut", "\xc3\xbc", "c129"},
      {"A-umlaut", "\xc3\x84", "c142"},
      {"sharp s", "\xc3\x9f", "c225"},
      {"e-acute", "\xc3\xa9", "c130"},
      {"n-tilde", "\xc3\xb1", "c164"},
      {"house", "\xe2\x8c\x82", "c127"},
      {"euro, not in CP437", "\xe2\x82\xac", ""},
      {"o-slash, typed, not the meta Alt-X", "\xc3\xb8", ""},
      {"a-tilde, typed, not the meta Alt-C", "\xc3\xa3", ""},
      {"emoji", "\xf0\x9f\x98\x80", ""},
      // CP437 pictures of control codes never become those codes.
      {"left arrow glyph (27)", "\xe2\x86\x90", ""},
      {"note glyph (13)", "\xe2\x99\xaa", ""},
      {"smiley glyph (1)", "\xe2\x98\xba", ""},
      {"overlong slash", "\xc0\xaf", ""},
      {"overlong three bytes", "\xe0\x80\xaf", ""},
      {"overlong four bytes", "\xf0\x80\x80\xaf", ""},
      {"surrogate", "\xed\xa0\x80", ""},
      {"above U+10FFFF", "\xf4\x90\x80\x80", ""},
      // clang-format off
      {"stray continuation byte", "\x80" "a", "c97"},
      // clang-format on
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes, true), c.keys) << c.what;
}

TEST(TerminalKeys, LoneEscWaitsShortlyThenIsEsc) {
  KeyDecoder d;
  std::vector<TerminalInput> keys;
  FeedKeyBytes(d, "\x1b", keys);
  EXPECT_EQ(Show(keys), "");
  EXPECT_EQ(terminal::KeyWaitMs(d), terminal::kLoneEscMs);
  FlushKeyBytes(d, keys);
  EXPECT_EQ(Show(keys), "c27");
  EXPECT_EQ(terminal::KeyWaitMs(d), 0);

  EXPECT_EQ(Decode("\x1b\x1b", true), "c27 c27");
  EXPECT_EQ(Decode("\x1b\x1b\x1b", true), "c27 c27 c27");
}

// ESCDELAY as curses programs read it: milliseconds; what is not a
// number leaves the default.
TEST(TerminalKeys, LoneEscWaitsForEscDelay) {
  const struct {
    const char* value;
    int ms;
  } cases[] = {
      {nullptr, 25},  {"", 25},     {"300", 300},
      {"1000", 1000}, {"0", 1},     {"-5", 25},
      {"20ms", 25},   {" 300", 25}, {"99999999999999999999", 60000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(terminal::LoneEscMs(c.value), c.ms) << (c.value ? c.value : "unset");

  KeyDecoder d;
  d.loneEscMs = 300;
  std::vector<TerminalInput> keys;
  FeedKeyBytes(d, "\x1b", keys);
  EXPECT_EQ(terminal::KeyWaitMs(d), 300);
  FeedKeyBytes(d, "x", keys);
  EXPECT_EQ(Show(keys), "x45");
  FeedKeyBytes(d, "\x1b[", keys);
  EXPECT_EQ(terminal::KeyWaitMs(d), terminal::kSequenceMs);
}

TEST(TerminalKeys, SequenceSplitAcrossReads) {
  KeyDecoder d;
  std::vector<TerminalInput> keys;
  FeedKeyBytes(d, "\x1b[", keys);
  EXPECT_EQ(terminal::KeyWaitMs(d), terminal::kSequenceMs);
  FeedKeyBytes(d, "3", keys);
  EXPECT_EQ(Show(keys), "");
  FeedKeyBytes(d, "~x", keys);
  EXPECT_EQ(Show(keys), "x83 c120");

  keys.clear();
  FeedKeyBytes(d, "\xc3", keys);
  FeedKeyBytes(d, "\xbc", keys);
  EXPECT_EQ(Show(keys), "c129");
}

TEST(TerminalKeys, UnfinishedSequenceIsDroppedNotTyped) {
  KeyDecoder d;
  std::vector<TerminalInput> keys;
  FeedKeyBytes(d, "\x1b[1;", keys);
  FlushKeyBytes(d, keys);
  EXPECT_EQ(Show(keys), "");
  // What comes after is decoded afresh.
  FeedKeyBytes(d, "A", keys);
  EXPECT_EQ(Show(keys), "c65");

  EXPECT_EQ(Decode("\x1bO", true), "");
  // A control byte breaks a sequence off; it still counts as itself.
  EXPECT_EQ(Decode("\x1b[1\r"), "c13");
  // An Esc inside a sequence starts a new key.
  EXPECT_EQ(Decode("\x1b[\x1b[B"), "x80");
  EXPECT_EQ(Decode("\x1b[[\x1b[B"), "x80");
  EXPECT_EQ(Decode("\x1b\x1b[[\x1b", true), "c27");
  EXPECT_EQ(Decode("\x1b[[\r"), "c13");
  // So is a control string: its bytes are never typed, a line break
  // inside ends it, and one cut short is dropped.
  EXPECT_EQ(Decode("\x1bP1$r2 q\r"), "c13");
  EXPECT_EQ(Decode("\x1bP1$r\x1b[B"), "x80");
  EXPECT_EQ(Decode("\x1bP1$r2 q", true), "");
  // An Esc that only might have begun its end is the Esc key.
  EXPECT_EQ(Decode("\x1bP'\x1b", true), "c27");
  EXPECT_EQ(Decode("\x1bP" + std::string(200, 'a') + "\x1b\\", true), "");
}

// Typed bytes beyond ASCII in the other character sets: code page 437
// (each byte its own code), ISO-8859-1 (mapped to CP437, the rest
// dropped), and UTF-8 where only ASCII is the locale's (no meta bit).
TEST(TerminalKeys, TypedBytesInTheTerminalsCharacterSet) {
  KeyDecoder cp437;
  cp437.charset = terminal::TypedCharset::kOneByte;
  for (int i = 0; i < 128; ++i) cp437.codes[i] = static_cast<uint8_t>(0x80 + i);
  KeyDecoder latin1;
  latin1.charset = terminal::TypedCharset::kOneByte;
  latin1.codes[0xE4 - 0x80] = 0x84;  // ä
  latin1.codes[0xDF - 0x80] = 0xE1;  // ß
  KeyDecoder ascii;
  ascii.charset = terminal::TypedCharset::kUtf8Only;
  struct {
    const char* what;
    KeyDecoder& decoder;
    std::string bytes;
    const char* keys;
  } const cases[] = {
      {"cp437 letters", cp437, "\x84\x94\xe1", "c132 c148 c225"},
      {"cp437 high half", cp437, "\x80\xff", "c128 c255"},
      {"cp437 UTF-8 bytes stay bytes", cp437, "\xc3\xa4", "c195 c164"},
      {"cp437 0xF8 is no Alt-X", cp437, "\xf8", "c248"},
      {"cp437 Alt-X", cp437, "\x1bx", "x45"},
      {"cp437 Esc and a letter beyond ASCII", cp437, "\x1b\x84z", "c122"},
      {"latin-1 letters", latin1, "\xe4\xdf", "c132 c225"},
      {"latin-1 without a CP437 code", latin1, "\xf8z", "c122"},
      {"ascii: UTF-8 still typed", ascii, "\xc3\xb6", "c148"},
      {"ascii: no meta bit", ascii, "\xf8\xe3z", "c122"},
  };
  for (const auto& c : cases) {
    KeyDecoder d = c.decoder;
    std::vector<TerminalInput> keys;
    FeedKeyBytes(d, c.bytes, keys);
    FlushKeyBytes(d, keys);
    EXPECT_EQ(Show(keys), c.keys) << c.what;
  }
  // A lone lead byte: the meta bit only in a UTF-8 locale.
  EXPECT_EQ(Decode("\xe3", true), "x46");
  KeyDecoder d = ascii;
  std::vector<TerminalInput> keys;
  FeedKeyBytes(d, "\xe3", keys);
  FlushKeyBytes(d, keys);
  EXPECT_EQ(Show(keys), "");
}

// SGR reports (mode 1006) and the X10 form that a terminal without 1006
// sends: buttons, the wheel, releases and moves, never keys.
TEST(TerminalKeys, MouseReports) {
  const Case cases[] = {
      {"left press", "\x1b[<0;12;5M", "left@12,5"},
      {"left release", "\x1b[<0;12;5m", "release@12,5"},
      {"middle press", "\x1b[<1;1;1M", "middle@1,1"},
      {"right press", "\x1b[<2;80;25M", "right@80,25"},
      {"wheel up", "\x1b[<64;40;10M", "wheelup@40,10"},
      {"wheel down", "\x1b[<65;40;10M", "wheeldown@40,10"},
      {"wheel sideways", "\x1b[<66;40;10M", "move@40,10"},
      {"drag", "\x1b[<32;3;4M", "move@3,4"},
      {"move without a button", "\x1b[<35;3;4M", "move@3,4"},
      {"ctrl and a left press", "\x1b[<16;7;8M", "left@7,8"},
      {"beyond 223 columns", "\x1b[<0;300;2M", "left@300,2"},
      {"among keys", "a\x1b[<0;2;3Mb\x1b[<0;2;3m", "c97 left@2,3 c98 release@2,3"},
      {"right behind a lone Esc", "\x1b\x1b[<0;2;3M", "c27 left@2,3"},
      {"X10 left press", "\x1b[M\x20\x2c\x25", "left@12,5"},
      {"X10 release", "\x1b[M\x23\x2c\x25", "release@12,5"},
      {"X10 wheel down", "\x1b[M\x61\x21\x21", "wheeldown@1,1"},
      {"X10 report of letters is no key", "\x1b[MPAB", "move@33,34"},
      {"broken off by a key", "\x1b[<0;2\x1b[A", "x72"},
      {"X10 broken off by a key", "\x1b[M[\x1b[A", "x72"},
      {"X10 broken off by Enter", "\x1b[M\r", "c13"},
      {"a fourth number", "\x1b[<0;2;3;4M", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

// A report read in parts waits for the rest; one whose rest never comes is
// dropped, and is no lone Esc.
TEST(TerminalKeys, HalfReadMouseReportIsNoKey) {
  for (const std::string part : {"\x1b[<", "\x1b[<0;12", "\x1b[<0;12;5", "\x1b[M", "\x1b[M \x2c"}) {
    KeyDecoder d;
    std::vector<TerminalInput> got;
    FeedKeyBytes(d, part, got);
    EXPECT_EQ(Show(got), "") << part.substr(1);
    EXPECT_EQ(terminal::KeyWaitMs(d), terminal::kSequenceMs) << part.substr(1);
    FlushKeyBytes(d, got);
    EXPECT_EQ(Show(got), "") << part.substr(1);
  }
  // The rest of a report whose Esc came alone and was taken for the Esc
  // key (a slow link split them) is dropped, once the mouse was asked for.
  struct Split {
    bool mouse;
    std::vector<std::string> parts;  // fed one by one, the time running out after the first
    const char* keys;
  } const splits[] = {
      {true, {"\x1b", "[<0;12;5M"}, "c27"},
      {true, {"\x1b", "[<0;1", "2;5m", "a"}, "c27 c97"},
      {true, {"\x1b", "[M !!x"}, "c27 c120"},
      {true, {"\x1b", "[A"}, "c27 c91 c65"},
      {true, {"\x1b", "\x1b[<0;1;1M"}, "c27 left@1,1"},
      {false, {"\x1b", "[<0;1;1M"}, "c27 c91 c60 c48 c59 c49 c59 c49 c77"},
  };
  for (const Split& c : splits) {
    KeyDecoder d;
    d.mouseReports = c.mouse;
    std::vector<TerminalInput> got;
    FeedKeyBytes(d, c.parts[0], got);
    FlushKeyBytes(d, got);
    for (std::size_t i = 1; i < c.parts.size(); ++i) FeedKeyBytes(d, c.parts[i], got);
    FlushKeyBytes(d, got);
    EXPECT_EQ(Show(got), c.keys) << c.parts[1];
  }

  KeyDecoder d;
  std::vector<TerminalInput> got;
  FeedKeyBytes(d, "\x1b[<0;1", got);
  FeedKeyBytes(d, "2;5", got);
  FeedKeyBytes(d, "M\x1b[M", got);
  FeedKeyBytes(d, " !!x", got);
  EXPECT_EQ(Show(got), "left@12,5 left@1,1 c120");
}

TEST(TerminalKeys, BracketedPasteIsOneEvent) {
  const Case cases[] = {
      {"text", "\x1b[200~John Doe\x1b[201~", "paste[John Doe]"},
      {"line breaks and control codes dropped", "\x1b[200~a\r\nb\tc\x1b\x03\x7f\x1b[201~",
       "paste[abc]"},
      {"keys' sequences inside are text", "\x1b[200~\x1b[Ay\x1b[201~", "paste[[Ay]"},
      {"UTF-8 letters as CP437", "\x1b[200~\xc3\xa4\xe2\x82\xac\xe2\x99\xaa!\x1b[201~",
       "paste[\x84!]"},
      {"keys around it", "a\x1b[200~b\x1b[201~c", "c97 paste[b] c99"},
      {"empty", "\x1b[200~\x1b[201~", "paste[]"},
      {"right behind a lone Esc", "\x1b\x1b[200~x\x1b[201~", "c27 paste[x]"},
      {"an end marker alone is nothing", "\x1b[201~", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;

  // In parts, the end marker split too; no key comes of it meanwhile.
  KeyDecoder d;
  std::vector<TerminalInput> got;
  FeedKeyBytes(d, "\x1b[20", got);
  FeedKeyBytes(d, "0~ab\r", got);
  EXPECT_EQ(terminal::KeyWaitMs(d), terminal::kPasteMs);
  FeedKeyBytes(d, "y\x1b[2", got);
  EXPECT_EQ(Show(got), "");
  FeedKeyBytes(d, "01~", got);
  EXPECT_EQ(Show(got), "paste[aby]");
  EXPECT_EQ(terminal::KeyWaitMs(d), 0);

  // An end marker that never comes: what came is the paste, later bytes
  // are keys again.
  got.clear();
  FeedKeyBytes(d, "\x1b[200~abc\x1b[20", got);
  FlushKeyBytes(d, got);
  FeedKeyBytes(d, "q", got);
  EXPECT_EQ(Show(got), "paste[abc[20] c113");

  // A huge paste is kept to its first kMaxPaste bytes.
  got.clear();
  FeedKeyBytes(d, "\x1b[200~" + std::string(terminal::kMaxPaste + 10, 'z') + "\x1b[201~", got);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].paste, std::string(terminal::kMaxPaste, 'z'));
}

TEST(TerminalKeys, PastedBytesInTheTerminalsCharacterSet) {
  KeyDecoder latin1;
  latin1.charset = terminal::TypedCharset::kOneByte;
  latin1.codes[0xE4 - 0x80] = 0x84;  // ä
  std::vector<TerminalInput> got;
  FeedKeyBytes(latin1, "\x1b[200~\xe4\xf8\x85x\x1b[201~", got);
  EXPECT_EQ(Show(got), "paste[\x84x]");
}

// Keys as the terminal's description names them come first: st's Insert
// and Delete outside keypad transmit; the built-in table still works.
TEST(TerminalKeys, KeysTheTerminalDescriptionNames) {
  KeyDecoder st;
  st.named = {{"\x1b[4h", {true, 82}},   {"\x1b[P", {true, 83}}, {"\x1b[2~", {true, 82}},
              {"\x1b[1;5H", {true, 71}}, {"\x7f", {true, 83}},   {"x", {true, 45}}};
  const Case cases[] = {
      {"insert", "\x1b[4h", "x82"},
      {"delete", "\x1b[P", "x83"},
      {"a named key among others", "a\x1b[P\x1b[A", "c97 x83 x72"},
      {"a longer named key than the built-in one", "\x1b[1;5H", "x71"},
      {"not beginning with Esc: not taken", "\x7fx", "c8 c120"},
      {"a mouse report still", "\x1b[<0;1;2M", "left@1,2"},
  };
  for (const Case& c : cases) {
    KeyDecoder d = st;
    std::vector<TerminalInput> got;
    FeedKeyBytes(d, c.bytes, got);
    EXPECT_EQ(Show(got), c.keys) << c.what;
  }
  KeyDecoder d = st;
  std::vector<TerminalInput> got;
  FeedKeyBytes(d, "\x1b[4", got);
  EXPECT_EQ(Show(got), "");
  FeedKeyBytes(d, "h", got);
  EXPECT_EQ(Show(got), "x82");
}

}  // namespace
