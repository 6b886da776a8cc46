// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/description.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

// Last: terminfo's names are macros.
#include <term.h>
#undef lines
#undef columns

namespace terminal {

const char* Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

int NumberCapability(const char* name) { return tigetnum(name); }

std::string WithoutPadding(const char* value) {
  std::string out;
  if (value == nullptr) return out;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

std::string CursorAddressAnywhere(int row, int column, bool builtIn) {
  if (builtIn) return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  const char* cup = Capability("cup");
  if (cup == nullptr) return {};
  return WithoutPadding(tparm(cup, row, column, 0L, 0L, 0L, 0L, 0L, 0L, 0L));
}

namespace {

std::string Plain(const char* name) { return WithoutPadding(Capability(name)); }

std::string Expand(const char* name, long a, long b = 0) {
  const char* value = Capability(name);
  if (value == nullptr) return {};
  return WithoutPadding(tparm(const_cast<char*>(value), a, b, 0L, 0L, 0L, 0L, 0L, 0L, 0L));
}

bool Flag(const char* name) { return tigetflag(name) > 0; }

// A capability of one or two numbers that expands as the plain ECMA-48
// "ESC [ n ; m <final>" (n, m the parameters plus 0 or 1) is formatted
// here rather than asked of terminfo thousands of times at start.
class Expander {
 public:
  Expander(const char* name, int params) : name_(name), params_(params) {
    if (Capability(name) == nullptr) return;
    for (int offset : {0, 1}) {
      bool all = true;
      for (auto [a, b] : {std::pair{0, 0}, {1, 2}, {9, 11}, {24, 79}}) {
        std::string got = Expand(name, a, b);
        if (got.empty() || got != Format(a, b, offset, got.back())) {
          all = false;
          break;
        }
      }
      if (all) {
        plain_ = true;
        offset_ = offset;
        final_ = Expand(name, 0, 0).back();
        return;
      }
    }
  }
  std::string operator()(int a, int b = 0) const {
    return plain_ ? Format(a, b, offset_, final_) : Expand(name_, a, b);
  }

 private:
  std::string Format(int a, int b, int offset, char final) const {
    std::string out = "\x1b[" + std::to_string(a + offset);
    if (params_ == 2) out += ";" + std::to_string(b + offset);
    out.push_back(final);
    return out;
  }
  const char* name_;
  int params_;
  bool plain_ = false;
  int offset_ = 0;
  char final_ = 0;
};

// ECMA-48 sequences take a missing parameter as 1: "ESC [ 1 G" is
// "ESC [ G", "ESC [ 5 ; 1 H" is "ESC [ 5 H".
std::string Shortest(std::string seq) {
  if (seq.size() == 4 && seq[0] == '\x1b' && seq[1] == '[' && seq[2] == '1' &&
      std::isalpha(static_cast<unsigned char>(seq[3]))) {
    return std::string("\x1b[") + seq[3];
  }
  if (seq.size() >= 6 && seq[0] == '\x1b' && seq[1] == '[' && seq.back() == 'H' &&
      seq.compare(seq.size() - 3, 3, ";1H") == 0) {
    std::string row = seq.substr(2, seq.size() - 5);
    if (!row.empty() && row.find_first_not_of("0123456789") == std::string::npos) {
      return row == "1" ? std::string("\x1b[H") : "\x1b[" + row + "H";
    }
  }
  return seq;
}

// A step of one (cuf1, il1 ...) in place of the parametrised form when it
// is shorter, or when there is no parametrised form.
void TakeShorter(std::string& step, const std::string& one) {
  if (!one.empty() && (step.empty() || one.size() < step.size())) step = one;
}

}  // namespace

void LoadWriterTerminal(WriterTerminal& t, int lines, int columns) {
  t = WriterTerminal{};
  t.lines = lines;
  t.columns = columns;
  t.backColourErase = Flag("bce");
  t.autoMargins = Flag("am");
  t.newlineGlitch = Flag("xenl");
  t.cursorAddress.assign(kRows * kColumns, {});
  Expander cup("cup", 2);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) t.cursorAddress[r * kColumns + c] = Shortest(cup(r, c));
  }
  t.columnAddress.assign(kColumns, {});
  t.right.assign(kColumns + 1, {});
  t.left.assign(kColumns + 1, {});
  t.eraseChars.assign(kColumns + 1, {});
  t.repeatTail.assign(kColumns + 1, {});
  Expander hpa("hpa", 1);
  Expander cuf("cuf", 1);
  Expander cub("cub", 1);
  Expander ech("ech", 1);
  for (int n = 0; n < kColumns; ++n) t.columnAddress[n] = Shortest(hpa(n));
  std::string cuf1 = Plain("cuf1");
  std::string cub1 = Plain("cub1");
  for (int n = 1; n <= kColumns; ++n) {
    t.right[n] = Shortest(cuf(n));
    t.left[n] = Shortest(cub(n));
    t.eraseChars[n] = Shortest(ech(n));
  }
  // rep is "char, then the rest": keep the rest when it does not depend on
  // the character (xterm's "ESC [ n-1 b" is formatted, others asked).
  bool plainRep = Expand("rep", 'x', 5) == "x\x1b[4b" && Expand("rep", 'y', 80) == "y\x1b[79b";
  for (int n = 2; n <= kColumns && Capability("rep") != nullptr; ++n) {
    if (plainRep) {
      t.repeatTail[n] = Shortest("\x1b[" + std::to_string(n - 1) + "b");
      continue;
    }
    std::string rep = Expand("rep", 'x', n);
    if (rep.size() > 1 && rep[0] == 'x' && rep.find('x', 1) == std::string::npos &&
        rep == "x" + Expand("rep", 'y', n).substr(1)) {
      t.repeatTail[n] = Shortest(rep.substr(1));
    }
  }
  // A single step may be one byte (cuf1 is often ESC [ C, cub1 often BS).
  TakeShorter(t.right[1], cuf1);
  TakeShorter(t.left[1], cub1);
  t.rowAddress.assign(kRows, {});
  t.down.assign(kRows + 1, {});
  t.up.assign(kRows + 1, {});
  t.scrollUp.assign(kRows + 1, {});
  t.scrollDown.assign(kRows + 1, {});
  t.insertLines.assign(kRows + 1, {});
  t.deleteLines.assign(kRows + 1, {});
  std::string cuu1 = Plain("cuu1");
  std::string il1 = Plain("il1");
  std::string dl1 = Plain("dl1");
  Expander vpa("vpa", 1), cud("cud", 1), cuu("cuu", 1), indn("indn", 1), rin("rin", 1), il("il", 1),
      dl("dl", 1);
  for (int n = 0; n < kRows; ++n) t.rowAddress[n] = Shortest(vpa(n));
  for (int n = 1; n <= kRows; ++n) {
    // cud1 is a line feed on many terminals: line feeds are tried as such.
    t.down[n] = Shortest(cud(n));
    t.up[n] = Shortest(cuu(n));
    t.scrollUp[n] = Shortest(indn(n));
    t.scrollDown[n] = Shortest(rin(n));
    t.insertLines[n] = Shortest(il(n));
    t.deleteLines[n] = Shortest(dl(n));
  }
  TakeShorter(t.up[1], cuu1);
  TakeShorter(t.insertLines[1], il1);
  TakeShorter(t.deleteLines[1], dl1);
  t.eraseLine = Plain("el");
  t.clearScreen = Plain("clear");
  if (Capability("csr") != nullptr) {
    t.scrollRegion.assign(kRows * kRows, {});
    Expander csr("csr", 2);
    for (int top = 0; top < kRows; ++top) {
      for (int bottom = top + 1; bottom < kRows; ++bottom)
        t.scrollRegion[top * kRows + bottom] = csr(top, bottom);
    }
    t.resetRegion = Expand("csr", 0, lines - 1);
  }
  t.resetAttributes = Plain("sgr0");
  t.bold = Plain("bold");
  t.dim = Plain("dim");
  t.blink = Plain("blink");
  t.reverse = Plain("rev");
  t.underline = Plain("smul");
  if (Capability("setaf") != nullptr && Capability("setab") != nullptr) {
    t.colours = std::max(0, NumberCapability("colors"));
    int colours = std::min(16, t.colours);
    t.foreground.assign(colours, {});
    t.background.assign(colours, {});
    for (int c = 0; c < colours; ++c) {
      t.foreground[c] = Expand("setaf", c);
      t.background[c] = Expand("setab", c);
    }
  }
  t.cursorInvisible = Plain("civis");
  t.cursorNormal = Plain("cnorm");
  t.ringBell = Capability("bel") != nullptr ? Plain("bel") : Plain("flash");
  t.enterAlternate = Plain("smacs");
  t.leaveAlternate = Plain("rmacs");
  t.enableAlternate = Plain("enacs");
  t.enterScreen = Plain("smcup");
  t.leaveScreen = Plain("rmcup");
  t.keypadOn = Plain("smkx");
  t.keypadOff = Plain("rmkx");
  t.insertOff = Plain("rmir");
  t.wrapOn = Plain("smam");
}

void LoadAnsiBbsTerminal(WriterTerminal& t, int lines, int columns) {
  t = WriterTerminal{};
  t.lines = lines;
  t.columns = columns;
  // Erasing fills in the current colours, as the PC's driver does; whether
  // writing the last column wraps at once differs from one to the next.
  t.backColourErase = true;
  t.autoMargins = true;
  t.newlineGlitch = false;
  t.wrapUnknown = true;
  auto csi = [](int n, char final) { return Shortest("\x1b[" + std::to_string(n) + final); };
  t.cursorAddress.assign(kRows * kColumns, {});
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      t.cursorAddress[r * kColumns + c] =
          Shortest("\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H");
    }
  }
  t.right.assign(kColumns + 1, {});
  t.left.assign(kColumns + 1, {});
  for (int n = 1; n <= kColumns; ++n) {
    t.right[n] = csi(n, 'C');
    t.left[n] = csi(n, 'D');
  }
  t.left[1] = "\b";
  t.down.assign(kRows + 1, {});
  t.up.assign(kRows + 1, {});
  for (int n = 1; n <= kRows; ++n) {
    t.down[n] = csi(n, 'B');
    t.up[n] = csi(n, 'A');
  }
  t.eraseLine = "\x1b[K";
  // Some clear and home with ED 2, some only clear.
  t.clearScreen = "\x1b[2J\x1b[H";
  t.resetAttributes = "\x1b[0m";
  t.bold = "\x1b[1m";
  t.blink = "\x1b[5m";
  t.reverse = "\x1b[7m";
  t.sgrOff = false;
  t.colours = 8;
  for (int c = 0; c < 8; ++c) {
    t.foreground.push_back("\x1b[3" + std::to_string(c) + "m");
    t.background.push_back("\x1b[4" + std::to_string(c) + "m");
  }
  t.cursorInvisible = "\x1b[?25l";
  t.cursorNormal = "\x1b[?25h";
  t.ringBell = "\x07";
}

}  // namespace terminal
