#include "platform/terminal_writer.h"

#include <curses.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// Stands for a control string that the terminal lacks: longer than any
// cursor address, so it never wins.
const std::string& Unavailable() {
  static const std::string none(200, '?');
  return none;
}

bool IsUnavailable(const std::string& s) { return s.size() >= 200; }

const std::string& Entry(const std::vector<std::string>& table, int index) {
  if (index < 0 || index >= static_cast<int>(table.size()) || table[index].empty()) return Unavailable();
  return table[index];
}

const WriterCell& At(const WriterScreen& s, int row, int column) { return s[row * kColumns + column]; }
WriterCell& At(WriterScreen& s, int row, int column) { return s[row * kColumns + column]; }

bool IsBlank(const WriterCell& c) { return c.glyph == U' ' && !c.pen.underline; }

// Cells are compared whole, blanks too: a blank's colours do not show, but
// the terminal keeps them, and a full repaint must give the very cells
// that updates gave.
bool SameLook(const WriterCell& a, const WriterCell& b) { return a == b; }

bool SameRow(const WriterScreen& a, int ra, const WriterScreen& b, int rb) {
  for (int c = 0; c < kColumns; ++c) {
    if (!SameLook(At(a, ra, c), At(b, rb, c))) return false;
  }
  return true;
}

// Whether erasing (EL, ECH, lines a scroll frees) in `pen` leaves blanks
// in `pen`: with back-colour erase the terminal fills in the pen, without
// it only the default pen is sure.
bool ErasesIn(const WriterPen& pen, const WriterTerminal& t) {
  if (pen.underline || pen.reverse) return false;
  return t.backColourErase || pen == WriterPen{};
}

// The parameters of a plain "ESC [ params m" sequence.
bool SgrParams(const std::string& seq, std::string& params) {
  if (seq.size() < 3 || seq[0] != '\x1b' || seq[1] != '[' || seq.back() != 'm') return false;
  params = seq.substr(2, seq.size() - 3);
  for (char c : params) {
    if ((c < '0' || c > '9') && c != ';') return false;
  }
  return true;
}

std::string JoinSgr(const std::vector<std::string>& params) {
  std::string out = "\x1b[";
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i > 0) out += ';';
    out += params[i];
  }
  return out + "m";
}

std::string ColourString(const std::vector<std::string>& table, int colour) {
  if (colour < 0 || colour >= static_cast<int>(table.size())) return {};
  return table[colour];
}

// The SGR sequence from `from` (null: unknown) to `to`.
std::string SgrBetween(const WriterPen* from, const WriterPen& to, const WriterTerminal& t) {
  // Terminals whose attribute strings are all plain SGR take them joined
  // into one sequence, from a reset (empty first parameter) or, on colour
  // terminals, as changes of the single attributes.
  struct Part {
    bool on;
    const std::string& seq;
  };
  const Part flags[] = {{to.bold, t.bold}, {to.dim, t.dim}, {to.blink, t.blink},
                        {to.reverse, t.reverse}, {to.underline, t.underline}};
  bool plain = true;
  std::vector<std::string> reset = {""};
  std::string p;
  for (const Part& f : flags) {
    if (!f.on) continue;
    if (SgrParams(f.seq, p)) {
      reset.push_back(p);
    } else {
      plain = false;
    }
  }
  std::string fg = ColourString(t.foreground, to.foreground);
  std::string bg = ColourString(t.background, to.background);
  std::string fgParam, bgParam;
  if (to.foreground >= 0) {
    if (SgrParams(fg, fgParam)) {
      reset.push_back(fgParam);
    } else {
      plain = false;
    }
  }
  if (to.background >= 0) {
    if (SgrParams(bg, bgParam)) {
      reset.push_back(bgParam);
    } else {
      plain = false;
    }
  }
  if (plain) {
    std::string best = reset.size() == 1 ? std::string("\x1b[m") : JoinSgr(reset);
    bool offCodes = !t.foreground.empty();
    if (from != nullptr && offCodes) {
      std::vector<std::string> step;
      if (from->foreground != to.foreground) step.push_back(to.foreground < 0 ? "39" : fgParam);
      if (from->background != to.background) step.push_back(to.background < 0 ? "49" : bgParam);
      bool boldOff = (from->bold && !to.bold) || (from->dim && !to.dim);
      if (boldOff) step.push_back("22");
      if (to.bold && (boldOff || !from->bold) && SgrParams(t.bold, p)) step.push_back(p);
      if (to.dim && (boldOff || !from->dim) && SgrParams(t.dim, p)) step.push_back(p);
      // (An attribute that `to` has is a plain SGR here: the reset form
      // above took it.)
      auto param = [](const std::string& seq) {
        std::string out;
        SgrParams(seq, out);
        return out;
      };
      if (from->blink != to.blink) step.push_back(to.blink ? param(t.blink) : "25");
      if (from->reverse != to.reverse) step.push_back(to.reverse ? param(t.reverse) : "27");
      if (from->underline != to.underline) step.push_back(to.underline ? param(t.underline) : "24");
      if (!step.empty()) {
        std::string changes = JoinSgr(step);
        if (changes.size() < best.size()) best = changes;
      }
    }
    return best;
  }
  std::string out = t.resetAttributes;
  for (const Part& f : flags) {
    if (f.on) out += f.seq;
  }
  return out + fg + bg;
}

std::string Horizontal(int from, int to, const WriterTerminal& t) {
  if (from == to) return {};
  std::string best = Entry(t.columnAddress, to);
  auto consider = [&best](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  if (to > from) {
    consider(Entry(t.right, to - from));
  } else {
    consider(Entry(t.left, from - to));
    if (from - to <= 4) consider(std::string(static_cast<std::size_t>(from - to), '\b'));
    consider(to == 0 ? std::string("\r") : "\r" + Entry(t.right, to));
  }
  return best;
}

std::string Vertical(int from, int to, const WriterTerminal& t) {
  if (from == to) return {};
  std::string best = Entry(t.rowAddress, to);
  if (to > from) {
    const std::string& d = Entry(t.down, to - from);
    if (d.size() < best.size()) best = d;
  } else {
    const std::string& u = Entry(t.up, from - to);
    if (u.size() < best.size()) best = u;
  }
  return best;
}

// The cheapest motion to (row, column); the state follows.
std::string MoveTo(WriterState& s, int row, int column, const WriterTerminal& t) {
  if (s.cursorKnown && !s.pendingWrap && s.row == row && s.column == column) return {};
  std::string best = Entry(t.cursorAddress, row * kColumns + column);
  auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  if (s.cursorKnown) {
    std::string toColumn = column == 0 ? std::string() : Entry(t.right, column);
    if (s.row == row) {
      if (!s.pendingWrap) consider(Horizontal(s.column, column, t));
      consider("\r" + toColumn);
      consider(Entry(t.columnAddress, column));
    } else {
      if (!s.pendingWrap) consider(Vertical(s.row, row, t) + Horizontal(s.column, column, t));
      consider(Vertical(s.row, row, t) + Entry(t.columnAddress, column));
      int below = row - s.row;
      if (below > 0 && below <= 3 && !t.lineFeed.empty()) {
        std::string feeds;
        for (int i = 0; i < below; ++i) feeds += t.lineFeed;
        if (t.lineFeedReturns) {
          consider(feeds + toColumn);
        } else {
          consider("\r" + feeds + toColumn);
          if (!s.pendingWrap) consider(feeds + Horizontal(s.column, column, t));
        }
      }
    }
  }
  s.cursorKnown = true;
  s.pendingWrap = false;
  s.row = row;
  s.column = column;
  return best;
}

// Writes one glyph at the cursor in the state's pen; the cursor moves on.
void Advance(WriterState& s, int count, const WriterTerminal& t) {
  s.column += count;
  if (s.column < kColumns) return;
  if (t.columns > kColumns) return;  // a wider terminal: the cursor simply stands beyond
  s.column = kColumns - 1;
  if (!t.autoMargins) return;
  if (t.newlineGlitch) {
    s.pendingWrap = true;
  } else {
    // The cursor went on to the next row at once.
    s.row += 1;
    s.column = 0;
  }
}

// On a terminal that wraps at once after the last column, the bottom
// right cell is never written: that would scroll the whole screen.
bool Writable(int row, int column, const WriterTerminal& t) {
  return !(t.autoMargins && !t.newlineGlitch && t.columns == kColumns && t.lines == kRows &&
           row == kRows - 1 && column == kColumns - 1);
}

std::size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Writes the cells of `want` on row r from column c up to (not including)
// end that differ from `shown`, starting at a known cursor on c.
void WriteSpan(std::string& out, const WriterScreen& want, const std::vector<bool>& changed, int r, int c,
               int end, WriterState& s, const WriterTerminal& t) {
  while (c < end) {
    if (!changed[c]) {
      int next = c;
      while (next < end && !changed[next]) ++next;
      if (next >= end) return;
      // Write the right cells in between when that is no dearer than a
      // jump over them.
      WriterState through = s;
      std::size_t throughBytes = 0;
      bool ok = true;
      for (int g = c; g < next && ok; ++g) {
        const WriterCell& cell = At(want, r, g);
        ok = Writable(r, g, t);
        throughBytes += SetPen(through, cell.pen, t).size() + Utf8Length(cell.glyph);
        Advance(through, 1, t);
      }
      WriterState jump = s;
      std::size_t jumpBytes = MoveTo(jump, r, next, t).size();
      const WriterCell& target = At(want, r, next);
      throughBytes += SetPen(through, target.pen, t).size();
      jumpBytes += SetPen(jump, target.pen, t).size();
      if (!ok || throughBytes > jumpBytes) {
        out += MoveTo(s, r, next, t);
        c = next;
        continue;
      }
      for (int g = c; g < next; ++g) {
        const WriterCell& cell = At(want, r, g);
        out += SetPen(s, cell.pen, t);
        out += Utf8Of(cell.glyph);
        Advance(s, 1, t);
      }
      c = next;
      continue;
    }
    const WriterCell& cell = At(want, r, c);
    if (!Writable(r, c, t)) return;
    // A run of cells that look alike, within the changed part.
    int run = 1;
    while (c + run < end && SameLook(At(want, r, c + run), cell) && Writable(r, c + run, t)) ++run;
    // A repeat that leaves the cursor on the last column without writing
    // it makes some emulators (libvterm) wrap the next glyph: stop one
    // short there.
    if (c + run == kColumns - 1 && run > 1) --run;
    const WriterPen& pen = cell.pen;
    // Plain, or one glyph and a repeat, or (blanks) erase and step on.
    WriterState plainState = s;
    std::string plain = SetPen(plainState, pen, t);
    std::size_t plainBytes = plain.size() + Utf8Length(cell.glyph) * static_cast<std::size_t>(run);
    std::string best;
    std::size_t bestBytes = plainBytes;
    int how = 0;
    const std::string& repeat = Entry(t.repeatTail, run);
    if (run >= 2 && !IsUnavailable(repeat)) {
      std::size_t bytes = plain.size() + Utf8Length(cell.glyph) + repeat.size();
      if (bytes < bestBytes) {
        bestBytes = bytes;
        how = 1;
      }
    }
    const std::string& erase = Entry(t.eraseChars, run);
    if (run >= 2 && IsBlank(cell) && !IsUnavailable(erase) && ErasesIn(pen, t)) {
      WriterState e = s;
      std::size_t bytes = SetPen(e, pen, t).size() + erase.size();
      if (c + run < end) bytes += Entry(t.right, run).size();
      if (bytes < bestBytes) {
        bestBytes = bytes;
        how = 2;
      }
    }
    if (how == 2) {
      out += SetPen(s, pen, t);
      out += erase;
      c += run;
      if (c < end) out += MoveTo(s, r, c, t);
      continue;
    }
    out += SetPen(s, pen, t);
    if (how == 1) {
      out += Utf8Of(cell.glyph);
      out += repeat;
    } else {
      std::string glyph = Utf8Of(cell.glyph);
      for (int i = 0; i < run; ++i) out += glyph;
    }
    Advance(s, run, t);
    c += run;
  }
}

// Writes row r of `want` where `shown` differs; `shown` takes it.
void WriteRow(std::string& out, WriterScreen& shown, const WriterScreen& want, int r, WriterState& s,
              const WriterTerminal& t) {
  std::vector<bool> changed(kColumns, false);
  int first = -1;
  int last = -1;
  for (int c = 0; c < kColumns; ++c) {
    changed[c] = !SameLook(At(shown, r, c), At(want, r, c));
    if (changed[c]) {
      if (first < 0) first = c;
      last = c;
    }
  }
  if (first < 0) return;

  // Plan A: the changed cells.
  WriterState a = s;
  std::string planA = MoveTo(a, r, first, t);
  WriteSpan(planA, want, changed, r, first, last + 1, a, t);

  // Plan B: the changed cells before a blank end of the row, then erase
  // to the end of the line.
  const WriterCell& end = At(want, r, kColumns - 1);
  int tail = kColumns;
  while (tail > 0 && IsBlank(end) && At(want, r, tail - 1) == end) --tail;
  // (On a wider terminal the erase also clears beyond the program's 80
  // columns, which only ever hold blanks.)
  bool useB = false;
  WriterState b = s;
  if (tail <= last && !t.eraseLine.empty() && ErasesIn(end.pen, t)) {
    std::string planB;
    int firstBefore = -1;
    for (int c = 0; c < tail && firstBefore < 0; ++c) {
      if (changed[c]) firstBefore = c;
    }
    if (firstBefore >= 0) {
      planB = MoveTo(b, r, firstBefore, t);
      WriteSpan(planB, want, changed, r, firstBefore, tail, b, t);
    }
    planB += MoveTo(b, r, tail, t);
    planB += SetPen(b, end.pen, t);
    planB += t.eraseLine;
    if (planB.size() < planA.size()) {
      useB = true;
      planA = std::move(planB);
    }
  }
  out += planA;
  s = useB ? b : a;
  for (int c = 0; c < kColumns; ++c) At(shown, r, c) = At(want, r, c);
}

void WriteRows(std::string& out, WriterScreen& shown, const WriterScreen& want, WriterState& s,
               const WriterTerminal& t) {
  for (int r = 0; r < kRows; ++r) WriteRow(out, shown, want, r, s, t);
}

struct Region {
  int top;
  int bottom;
  int lines;  // > 0 up, < 0 down
};

// Rows of `want` that `shown` holds some rows further down (or up), in
// runs that would save at least two rows of writing.
std::vector<Region> ScrollCandidates(const WriterScreen& shown, const WriterScreen& want) {
  bool same[kRows];
  for (int r = 0; r < kRows; ++r) same[r] = SameRow(want, r, shown, r);
  struct Scored {
    Region region;
    int benefit;
  };
  std::vector<Scored> found;
  for (int sign : {1, -1}) {
    for (int k = 1; k < kRows; ++k) {
      int start = -1;
      int benefit = 0;
      auto close = [&](int end) {
        if (start < 0 || benefit < 2) return;
        if (sign > 0) {
          for (int bottom = end + k; bottom <= std::min(kRows - 1, end + k + 1); ++bottom) {
            found.push_back({{start, bottom, k}, benefit});
          }
        } else {
          for (int top = start - k; top >= std::max(0, start - k - 1); --top) {
            found.push_back({{top, end, -k}, benefit});
          }
        }
      };
      for (int r = 0; r < kRows; ++r) {
        int from = r + sign * k;
        bool match = from >= 0 && from < kRows && SameRow(want, r, shown, from);
        if (match) {
          if (start < 0) {
            start = r;
            benefit = 0;
          }
          if (!same[r]) ++benefit;
        } else {
          close(r - 1);
          start = -1;
        }
      }
      close(kRows - 1);
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const Scored& x, const Scored& y) { return x.benefit > y.benefit; });
  std::vector<Region> out;
  for (const Scored& s : found) {
    if (out.size() >= 6) break;
    out.push_back(s.region);
  }
  return out;
}

// Moves rows of `shown` as the terminal does for the region; the freed
// rows are blanks in what erasing gives with the current pen.
void MoveRows(WriterScreen& shown, const Region& g, const WriterState& s, const WriterTerminal& t) {
  WriterScreen before = shown;
  WriterCell freed;
  if (s.penKnown && ErasesIn(s.pen, t)) {
    freed.pen = s.pen;
  } else {
    freed.glyph = U'\xFFFF';  // unknown: matches nothing, so it is written
  }
  int k = g.lines > 0 ? g.lines : -g.lines;
  for (int r = g.top; r <= g.bottom; ++r) {
    int from = g.lines > 0 ? r + k : r - k;
    for (int c = 0; c < kColumns; ++c) {
      At(shown, r, c) = from >= g.top && from <= g.bottom ? At(before, from, c) : freed;
    }
  }
}

// The ways to move the rows of a region: deleting and inserting lines, or
// a scroll region (with SU/SD or index/reverse index).
std::vector<std::string> ScrollOps(const Region& g, WriterState& s, const WriterTerminal& t,
                                   std::vector<WriterState>& after) {
  std::vector<std::string> ops;
  int k = g.lines > 0 ? g.lines : -g.lines;
  int lastLine = t.lines - 1;
  const std::string& il = Entry(t.insertLines, k);
  const std::string& dl = Entry(t.deleteLines, k);
  if (!IsUnavailable(il) && !IsUnavailable(dl)) {
    WriterState m = s;
    std::string op;
    if (g.lines > 0) {
      op = MoveTo(m, g.top, 0, t) + dl;
      if (g.bottom < lastLine) op += MoveTo(m, g.bottom - k + 1, 0, t) + il;
    } else {
      if (g.bottom < lastLine) op = MoveTo(m, g.bottom - k + 1, 0, t) + dl;
      op += MoveTo(m, g.top, 0, t) + il;
    }
    ops.push_back(op);
    after.push_back(m);
  }
  const std::string& region = Entry(t.scrollRegion, g.top * kRows + g.bottom);
  bool whole = g.top == 0 && g.bottom == lastLine;
  if ((whole || (!IsUnavailable(region) && !t.resetRegion.empty()))) {
    const std::string& su = Entry(g.lines > 0 ? t.scrollUp : t.scrollDown, k);
    WriterState m = s;
    std::string op;
    if (!IsUnavailable(su)) {
      op = whole ? su : region + su + t.resetRegion;
      if (!whole) m.cursorKnown = false;
      ops.push_back(op);
      after.push_back(m);
    } else if (!whole) {
      // Index at the bottom margin, reverse index at the top one.
      std::string step = g.lines > 0 ? t.lineFeed : std::string("\x1bM");
      m.cursorKnown = false;
      op = region + MoveTo(m, g.lines > 0 ? g.bottom : g.top, 0, t);
      for (int i = 0; i < k; ++i) op += step;
      op += t.resetRegion;
      m.cursorKnown = false;
      ops.push_back(op);
      after.push_back(m);
    }
  }
  return ops;
}

}  // namespace

std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

std::string SetPen(WriterState& state, const WriterPen& to, const WriterTerminal& terminal) {
  if (state.penKnown && state.pen == to) return {};
  std::string out = SgrBetween(state.penKnown ? &state.pen : nullptr, to, terminal);
  state.pen = to;
  state.penKnown = true;
  return out;
}

std::string WriteUpdate(WriterScreen& shown, const WriterScreen& want, WriterState& state,
                        const WriterTerminal& terminal, bool cursorVisible, int cursorRow,
                        int cursorColumn) {
  const WriterTerminal& t = terminal;
  auto finish = [&](std::string& out, WriterState& s) {
    if (cursorVisible) out += MoveTo(s, cursorRow, cursorColumn, t);
  };
  WriterScreen bestShown = shown;
  WriterState bestState = state;
  std::string best;
  WriteRows(best, bestShown, want, bestState, t);
  finish(best, bestState);

  for (const Region& g : ScrollCandidates(shown, want)) {
    // With the pen as it is, or first the pen that erases to the blanks of
    // the row that the move frees.
    std::vector<WriterState> starts = {state};
    int freedRow = g.lines > 0 ? g.bottom : g.top;
    const WriterCell& freedEnd = At(want, freedRow, kColumns - 1);
    std::vector<std::string> prefixes = {""};
    if (IsBlank(freedEnd) && ErasesIn(freedEnd.pen, t)) {
      WriterState p = state;
      std::string sgr = SetPen(p, freedEnd.pen, t);
      if (!sgr.empty()) {
        starts.push_back(p);
        prefixes.push_back(sgr);
      }
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
      std::vector<WriterState> afterOps;
      std::vector<std::string> ops = ScrollOps(g, starts[i], t, afterOps);
      for (std::size_t j = 0; j < ops.size(); ++j) {
        std::string out = prefixes[i] + ops[j];
        if (out.size() >= best.size()) continue;
        WriterScreen moved = shown;
        MoveRows(moved, g, starts[i], t);
        WriterState s = afterOps[j];
        WriteRows(out, moved, want, s, t);
        finish(out, s);
        if (out.size() < best.size()) {
          best = std::move(out);
          bestShown = moved;
          bestState = s;
        }
      }
    }
  }
  shown = want;
  state = bestState;
  return best;
}

// --- The table from terminfo ---------------------------------------------------

namespace {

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

const char* Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

std::string Plain(const char* name) { return WithoutPadding(Capability(name)); }

std::string Expand(const char* name, long a, long b = 0) {
  const char* value = Capability(name);
  if (value == nullptr) return {};
  return WithoutPadding(tparm(const_cast<char*>(value), a, b, 0L, 0L, 0L, 0L, 0L, 0L, 0L));
}

bool Flag(const char* name) { return tigetflag(name) > 0; }

// ECMA-48 sequences take a missing parameter as 1: "ESC [ 1 G" is
// "ESC [ G", "ESC [ 5 ; 1 H" is "ESC [ 5 H".
std::string Shortest(std::string seq) {
  if (seq.size() == 4 && seq[0] == '\x1b' && seq[1] == '[' && seq[2] == '1' && std::isalpha(static_cast<unsigned char>(seq[3]))) {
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

}  // namespace

void LoadWriterTerminal(WriterTerminal& t, int lines, int columns) {
  t = WriterTerminal{};
  t.lines = lines;
  t.columns = columns;
  t.backColourErase = Flag("bce");
  t.autoMargins = Flag("am");
  t.newlineGlitch = Flag("xenl");
  t.cursorAddress.assign(kRows * kColumns, {});
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) t.cursorAddress[r * kColumns + c] = Shortest(Expand("cup", r, c));
  }
  t.columnAddress.assign(kColumns, {});
  t.right.assign(kColumns + 1, {});
  t.left.assign(kColumns + 1, {});
  t.eraseChars.assign(kColumns + 1, {});
  t.repeatTail.assign(kColumns + 1, {});
  for (int n = 0; n < kColumns; ++n) t.columnAddress[n] = Shortest(Expand("hpa", n));
  std::string cuf1 = Plain("cuf1");
  std::string cub1 = Plain("cub1");
  for (int n = 1; n <= kColumns; ++n) {
    t.right[n] = Shortest(Expand("cuf", n));
    t.left[n] = Shortest(Expand("cub", n));
    t.eraseChars[n] = Shortest(Expand("ech", n));
    // rep is "char, then the rest": keep the rest when it does not
    // depend on the character.
    std::string rep = Expand("rep", 'x', n);
    if (n >= 2 && rep.size() > 1 && rep[0] == 'x' && rep.find('x', 1) == std::string::npos &&
        rep == "x" + Expand("rep", 'y', n).substr(1)) {
      t.repeatTail[n] = Shortest(rep.substr(1));
    }
  }
  // A single step may be one byte (cuf1 is often ESC [ C, cub1 often BS).
  if (!cuf1.empty() && (t.right[1].empty() || cuf1.size() < t.right[1].size())) t.right[1] = cuf1;
  if (!cub1.empty() && (t.left[1].empty() || cub1.size() < t.left[1].size())) t.left[1] = cub1;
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
  for (int n = 0; n < kRows; ++n) t.rowAddress[n] = Shortest(Expand("vpa", n));
  for (int n = 1; n <= kRows; ++n) {
    // cud1 is a line feed on many terminals: used as lineFeed, not here.
    t.down[n] = Shortest(Expand("cud", n));
    t.up[n] = Shortest(Expand("cuu", n));
    t.scrollUp[n] = Shortest(Expand("indn", n));
    t.scrollDown[n] = Shortest(Expand("rin", n));
    t.insertLines[n] = Shortest(Expand("il", n));
    t.deleteLines[n] = Shortest(Expand("dl", n));
  }
  if (!cuu1.empty() && (t.up[1].empty() || cuu1.size() < t.up[1].size())) t.up[1] = cuu1;
  if (!il1.empty() && (t.insertLines[1].empty() || il1.size() < t.insertLines[1].size())) t.insertLines[1] = il1;
  if (!dl1.empty() && (t.deleteLines[1].empty() || dl1.size() < t.deleteLines[1].size())) t.deleteLines[1] = dl1;
  t.eraseLine = Plain("el");
  t.clearScreen = Plain("clear");
  if (Capability("csr") != nullptr) {
    t.scrollRegion.assign(kRows * kRows, {});
    for (int top = 0; top < kRows; ++top) {
      for (int bottom = top + 1; bottom < kRows; ++bottom) t.scrollRegion[top * kRows + bottom] = Expand("csr", top, bottom);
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
    int colours = std::min(16, tigetnum("colors") > 0 ? tigetnum("colors") : 0);
    t.foreground.assign(colours, {});
    t.background.assign(colours, {});
    for (int c = 0; c < colours; ++c) {
      t.foreground[c] = Expand("setaf", c);
      t.background[c] = Expand("setab", c);
    }
  }
}

}  // namespace platform
