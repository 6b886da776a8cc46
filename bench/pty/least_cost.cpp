// SPDX-License-Identifier: GPL-3.0-or-later
#include "pty/least_cost.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace bench {
namespace {

constexpr long kInf = 1L << 40;
constexpr long kMaxMove = 8;  // ESC [ rr ; cc H
constexpr int kNoBlank = INT_MIN;
// The default background, told apart from the default foreground.
constexpr int kDefaultBgToken = -2;

int Digits(int n) {
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

// CSI n <final> with the count left out when it is 1.
int CountedCost(int n) { return n == 1 ? 3 : 3 + Digits(n); }

// CSI n G / CSI n d: 1-based absolute column or row, left out for the first.
int AbsoluteCost(int index0) { return index0 == 0 ? 3 : 3 + Digits(index0 + 1); }

int CupCost(int row, int column) {
  if (column == 0) return row == 0 ? 3 : 3 + Digits(row + 1);
  if (row == 0) return 4 + Digits(column + 1);
  return 4 + Digits(row + 1) + Digits(column + 1);
}

int VisualFg(const Pen& p) {
  int bg = p.bg == -1 ? kDefaultBgToken : p.bg;
  return p.reverse ? bg : p.fg;
}

int VisualBg(const Pen& p) {
  int bg = p.bg == -1 ? kDefaultBgToken : p.bg;
  return p.reverse ? p.fg : bg;
}

bool IsBlank(const Cell& c) { return c.glyph == " " && !c.pen.underline && !c.pen.strike; }

int BlankBg(const Cell& c) { return IsBlank(c) ? VisualBg(c.pen) : kNoBlank; }

// A pen that may write a blank of background bg.
bool DrawsBlank(const Pen& p, int bg) { return !p.underline && !p.strike && VisualBg(p) == bg; }

// A pen whose erase (EL, ECH, scrolled-in lines) leaves blanks of bg.
bool ErasesTo(const Pen& p, int bg) {
  return !p.reverse && (p.bg == -1 ? kDefaultBgToken : p.bg) == bg;
}

std::string ColourParam(int c, bool foreground) {
  if (c < 0) return foreground ? "39" : "49";
  if (c < 8) return (foreground ? "3" : "4") + std::to_string(c);
  if (c < 16) return (foreground ? "9" : "10") + std::to_string(c - 8);
  if (c < 256) return (foreground ? "38;5;" : "48;5;") + std::to_string(c);
  int rgb = c - 1000;
  return (foreground ? "38;2;" : "48;2;") + std::to_string((rgb >> 16) & 255) + ";" +
         std::to_string((rgb >> 8) & 255) + ";" + std::to_string(rgb & 255);
}

struct Flag {
  bool Pen::*member;
  const char* on;
  const char* off;
};
constexpr Flag kFlags[] = {
    {&Pen::bold, "1", "22"},   {&Pen::underline, "4", "24"}, {&Pen::italic, "3", "23"},
    {&Pen::blink, "5", "25"},  {&Pen::reverse, "7", "27"},   {&Pen::conceal, "8", "28"},
    {&Pen::strike, "9", "29"},
};

// ESC [ params m, the params joined by ';'.
int SgrLength(const std::vector<std::string>& params) {
  int length = 3;
  for (const std::string& p : params) length += static_cast<int>(p.size());
  return length + static_cast<int>(params.size()) - 1;
}

int Horizontal(int c0, int c1) {
  int last = kScreenColumns - 1;
  if (c0 >= kScreenColumns) {
    // Pending wrap: the cursor sits on the last column with the flag set.
    int best = std::min(AbsoluteCost(c1), 1 + (c1 > 0 ? CountedCost(c1) : 0));
    if (c1 < last) best = std::min(best, CountedCost(last - c1));
    return best;
  }
  if (c0 == c1) return 0;
  int best = AbsoluteCost(c1);
  if (c1 > c0) return std::min(best, CountedCost(c1 - c0));
  best = std::min(best, CountedCost(c0 - c1));
  best = std::min(best, c0 - c1);                             // backspaces
  best = std::min(best, 1 + (c1 > 0 ? CountedCost(c1) : 0));  // CR, then forward
  return best;
}

int Vertical(int r0, int r1) {
  if (r0 == r1) return 0;
  int best = AbsoluteCost(r1);
  if (r1 > r0) return std::min({best, r1 - r0, CountedCost(r1 - r0)});  // LF each, CUD
  return std::min({best, 2 * (r0 - r1), CountedCost(r0 - r1)});         // RI each, CUU
}

// Pens met in one computation, by number, with their SGR costs remembered.
class PenTable {
 public:
  int Intern(const Pen& p) {
    for (std::size_t i = 0; i < pens_.size(); ++i) {
      if (pens_[i] == p) return static_cast<int>(i);
    }
    pens_.push_back(p);
    return static_cast<int>(pens_.size()) - 1;
  }
  const Pen& Get(int id) const { return pens_[id]; }
  int Size() const { return static_cast<int>(pens_.size()); }
  int Sgr(int from, int to) {
    if (from == to) return 0;
    long key = static_cast<long>(from) * 4096 + to;
    for (const auto& [k, v] : sgr_) {
      if (k == key) return v;
    }
    int cost = SgrCost(pens_[from], pens_[to]);
    sgr_.push_back({key, cost});
    return cost;
  }

 private:
  std::vector<Pen> pens_;
  std::vector<std::pair<long, int>> sgr_;
};

struct State {
  int column;
  int pen;
  long cost;
};

// The cheapest way to write the required cells of row r, from every state
// that the rows above left; returns the states that the row leaves.
std::vector<State> WriteRow(const Screen& current, const Screen& after, int r,
                            const std::vector<State>& in, int inRow, PenTable& pens) {
  const int n = kScreenColumns;
  bool required[kScreenColumns];
  int blankBg[kScreenColumns];
  int glyphBytes[kScreenColumns];
  int firstReq = -1;
  int lastReq = -1;
  for (int c = 0; c < n; ++c) {
    const Cell& want = after.At(r, c);
    required[c] = !SameLook(current.At(r, c), want);
    if (required[c]) {
      if (firstReq < 0) firstReq = c;
      lastReq = c;
    }
    blankBg[c] = BlankBg(want);
    glyphBytes[c] = std::max<int>(1, static_cast<int>(want.glyph.size()));
  }
  if (firstReq < 0) return in;

  // Candidate pens: those the states hold, those of the row's cells, and
  // for each blank background of the row a variant of each that draws it.
  std::vector<int> base;
  for (const State& s : in) base.push_back(s.pen);
  for (int c = 0; c < n; ++c) base.push_back(pens.Intern(after.At(r, c).pen));
  std::sort(base.begin(), base.end());
  base.erase(std::unique(base.begin(), base.end()), base.end());
  std::vector<int> blankBgs(blankBg, blankBg + n);
  std::sort(blankBgs.begin(), blankBgs.end());
  blankBgs.erase(std::unique(blankBgs.begin(), blankBgs.end()), blankBgs.end());
  std::vector<int> candidates = base;
  for (int bg : blankBgs) {
    if (bg == kNoBlank || bg == -1) continue;
    for (int id : base) {
      Pen v = pens.Get(id);
      v.reverse = v.underline = v.strike = false;
      v.bg = bg == kDefaultBgToken ? -1 : bg;
      candidates.push_back(pens.Intern(v));
    }
  }
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

  const int P = pens.Size();
  auto idx = [P](int column, int pen) { return static_cast<std::size_t>(column) * P + pen; };
  std::vector<long> at(static_cast<std::size_t>(n + 1) * P, kInf);
  std::vector<long> ends(static_cast<std::size_t>(n + 1) * P, kInf);

  std::vector<std::vector<int>> writable(n);
  for (int c = 0; c < n; ++c) {
    if (blankBg[c] == kNoBlank) {
      writable[c].push_back(pens.Intern(after.At(r, c).pen));
    } else {
      for (int id : candidates) {
        if (DrawsBlank(pens.Get(id), blankBg[c])) writable[c].push_back(id);
      }
    }
  }
  // The pens whose erase leaves each blank background of the row.
  std::vector<std::pair<int, std::vector<int>>> erasers;
  for (int bg : blankBgs) {
    if (bg == kNoBlank) continue;
    std::vector<int> ids;
    for (int id : candidates) {
      if (ErasesTo(pens.Get(id), bg)) ids.push_back(id);
    }
    erasers.push_back({bg, ids});
  }
  auto erasersOf = [&](int bg) -> const std::vector<int>& {
    for (const auto& [b, ids] : erasers) {
      if (b == bg) return ids;
    }
    static const std::vector<int> none;
    return none;
  };
  // suffixBlank[c]: the background when cells c..79 are all blanks of one;
  // blankRun[c]: how many cells from c are blanks of c's background;
  // nextReq[c]: the first required cell at or after c.
  std::vector<int> suffixBlank(n + 1, kNoBlank);
  std::vector<int> blankRun(n + 1, 0);
  // likeRun[c]: how many cells from c look like cell c.
  std::vector<int> likeRun(n + 1, 0);
  likeRun[n - 1] = 1;
  for (int c = n - 2; c >= 0; --c) {
    likeRun[c] = SameLook(after.At(r, c), after.At(r, c + 1)) ? likeRun[c + 1] + 1 : 1;
  }
  std::vector<int> nextReq(n + 1, n);
  suffixBlank[n - 1] = blankBg[n - 1];
  blankRun[n - 1] = blankBg[n - 1] != kNoBlank ? 1 : 0;
  nextReq[n - 1] = required[n - 1] ? n - 1 : n;
  for (int c = n - 2; c >= 0; --c) {
    suffixBlank[c] =
        blankBg[c] != kNoBlank && blankBg[c] == suffixBlank[c + 1] ? blankBg[c] : kNoBlank;
    blankRun[c] =
        blankBg[c] == kNoBlank ? 0 : (blankBg[c + 1] == blankBg[c] ? blankRun[c + 1] + 1 : 1);
    nextReq[c] = required[c] ? c : nextReq[c + 1];
  }

  for (const State& s : in) {
    for (int j = 0; j <= firstReq; ++j) {
      long v = s.cost + MoveCost(inRow, s.column, r, j);
      long& slot = at[idx(j, s.pen)];
      slot = std::min(slot, v);
    }
  }

  for (int c = 0; c <= n; ++c) {
    for (int p : candidates) {
      long v = at[idx(c, p)];
      if (v >= kInf) continue;
      if (c > lastReq) {
        long& e = ends[idx(c, p)];
        e = std::min(e, v);
        continue;
      }
      // Write the cell (needed when it is required, possible when not).
      for (int q : writable[c]) {
        long w = v + pens.Sgr(p, q) + glyphBytes[c];
        long& slot = at[idx(c + 1, q)];
        slot = std::min(slot, w);
      }
      // Write the cell, then repeat it (REP) over the like cells after it.
      if (likeRun[c] >= 2) {
        int more = likeRun[c] - 1;
        for (int q : writable[c]) {
          long w = v + pens.Sgr(p, q) + glyphBytes[c] + CountedCost(more);
          long& slot = at[idx(c + 1 + more, q)];
          slot = std::min(slot, w);
        }
      }
      // Step over cells that are right already, to the next required one.
      if (!required[c]) {
        int d = nextReq[c];
        long& slot = at[idx(d, p)];
        slot = std::min(slot, v + std::min(CountedCost(d - c), AbsoluteCost(d)));
      }
      // Erase to the end of the line.
      if (suffixBlank[c] != kNoBlank) {
        for (int q : erasersOf(suffixBlank[c])) {
          long& e = ends[idx(c, q)];
          e = std::min(e, v + pens.Sgr(p, q) + 3);
        }
      }
      // Erase the run of blanks from here in place, then step past it
      // (erasing blanks that are right already does no harm).
      if (blankBg[c] != kNoBlank && suffixBlank[c] == kNoBlank) {
        int len = blankRun[c];
        for (int q : erasersOf(blankBg[c])) {
          long w = v + pens.Sgr(p, q) + CountedCost(len);
          int d = nextReq[c + len];
          if (d >= n) {
            long& e = ends[idx(c, q)];
            e = std::min(e, w);
          } else {
            long& slot = at[idx(d, q)];
            slot = std::min(slot, w + std::min(CountedCost(d - c), AbsoluteCost(d)));
          }
        }
      }
    }
  }
  // A state is dropped when another can reach anything it can for no
  // more: a CUP (at most 8 bytes) and an SGR to its pen.
  std::vector<long> bestOfPen(P, kInf);
  for (int c = 0; c <= n; ++c) {
    for (int p : candidates) bestOfPen[p] = std::min(bestOfPen[p], ends[idx(c, p)]);
  }
  std::vector<State> out;
  for (int c = 0; c <= n; ++c) {
    for (int p : candidates) {
      long e = ends[idx(c, p)];
      if (e >= kInf) continue;
      bool dominated = false;
      for (int q : candidates) {
        if (bestOfPen[q] < kInf && bestOfPen[q] + kMaxMove + pens.Sgr(q, p) <= e) {
          dominated = true;
          break;
        }
      }
      if (!dominated) out.push_back({c, p, e});
    }
  }
  return out;
}

// The least bytes to write every cell of `after` that `current` lacks and
// to leave the cursor where `after` shows it, starting from one state.
long WriteScreen(const Screen& current, const Screen& after, int row, int column, const Pen& pen,
                 long startCost) {
  PenTable pens;
  std::vector<State> states = {{column, pens.Intern(pen), startCost}};
  int stateRow = row;
  for (int r = 0; r < kScreenRows; ++r) {
    bool work = false;
    for (int c = 0; c < kScreenColumns && !work; ++c)
      work = !SameLook(current.At(r, c), after.At(r, c));
    if (!work) continue;
    states = WriteRow(current, after, r, states, stateRow, pens);
    stateRow = r;
  }
  long best = kInf;
  for (const State& s : states) {
    long v = s.cost;
    if (after.cursorVisible || after.cursorPlaced) {
      v += MoveCost(stateRow, s.column, after.cursorRow, after.cursorColumn);
    }
    best = std::min(best, v);
  }
  return best;
}

bool SameRow(const Screen& a, int ra, const Screen& b, int rb) {
  for (int c = 0; c < kScreenColumns; ++c) {
    if (!SameLook(a.At(ra, c), b.At(rb, c))) return false;
  }
  return true;
}

// `before` with rows top..bottom moved up (k > 0) or down (k < 0) by |k|,
// the freed rows blank in the background that `pen` erases to.
Screen Scrolled(const Screen& before, int top, int bottom, int k, const Pen& pen) {
  Screen s = before;
  Cell blank;
  blank.pen = Pen{};
  blank.pen.bg = pen.reverse ? -1 : pen.bg;
  int lines = k > 0 ? k : -k;
  for (int r = top; r <= bottom; ++r) {
    int from = k > 0 ? r + lines : r - lines;
    for (int c = 0; c < kScreenColumns; ++c) {
      s.At(r, c) = from >= top && from <= bottom ? before.At(from, c) : blank;
    }
  }
  return s;
}

struct ScrollOp {
  long cost;
  int row;
  int column;
};

// The ways to move rows top..bottom by k (up when positive): a scroll
// region with SU/SD, or deleting and inserting lines.
std::vector<ScrollOp> ScrollOps(int top, int bottom, int k, int row, int column) {
  int lines = k > 0 ? k : -k;
  std::vector<ScrollOp> ops;
  if (top == 0 && bottom == kScreenRows - 1) {
    ops.push_back({CountedCost(lines), row, column});
  } else {
    long region = 4 + Digits(top + 1) + Digits(bottom + 1);
    ops.push_back({region + CountedCost(lines) + 3, 0, 0});
  }
  int last = kScreenRows - 1;
  if (k > 0) {
    long cost = MoveCost(row, column, top, 0) + CountedCost(lines);
    if (bottom < last) {
      cost += MoveCost(top, 0, bottom - lines + 1, 0) + CountedCost(lines);
      ops.push_back({cost, bottom - lines + 1, 0});
    } else {
      ops.push_back({cost, top, 0});
    }
  } else {
    long cost;
    if (bottom < last) {
      cost = MoveCost(row, column, bottom - lines + 1, 0) + CountedCost(lines) +
             MoveCost(bottom - lines + 1, 0, top, 0) + CountedCost(lines);
    } else {
      cost = MoveCost(row, column, top, 0) + CountedCost(lines);
    }
    ops.push_back({cost, top, 0});
  }
  return ops;
}

struct Region {
  int top;
  int bottom;
  int k;
};

// Regions where rows could move whole: runs of rows of `after` that
// `before` holds k rows further down (or up), with at least two rows that
// differ without the move.
std::vector<Region> ScrollCandidates(const Screen& before, const Screen& after) {
  std::vector<Region> out;
  bool unchanged[kScreenRows];
  for (int r = 0; r < kScreenRows; ++r) unchanged[r] = SameRow(after, r, before, r);
  for (int sign : {1, -1}) {
    for (int lines = 1; lines < kScreenRows; ++lines) {
      int runStart = -1;
      int benefit = 0;
      auto close = [&](int runEnd) {
        if (runStart < 0 || benefit < 2) return;
        if (sign > 0) {
          for (int b = runEnd + lines; b <= std::min(kScreenRows - 1, runEnd + lines + 2); ++b) {
            out.push_back({runStart, b, lines});
          }
        } else {
          for (int t = std::max(0, runStart - lines - 2); t <= runStart - lines; ++t) {
            out.push_back({t, runEnd, -lines});
          }
        }
      };
      for (int r = 0; r < kScreenRows; ++r) {
        int from = r + sign * lines;
        bool match = from >= 0 && from < kScreenRows && SameRow(after, r, before, from);
        if (match) {
          if (runStart < 0) {
            runStart = r;
            benefit = 0;
          }
          if (!unchanged[r]) ++benefit;
        } else {
          close(r - 1);
          runStart = -1;
        }
      }
      close(kScreenRows - 1);
    }
  }
  return out;
}

// The pens a scroll may be made with: the current and the default pen, and
// any pen that erases to a background the screen after shows blank (the
// pens of its cells that do, and the current, the default and each cell's
// pen with that background), the cheapest to reach first.
std::vector<Pen> ScrollPens(const Screen& before, const Screen& after) {
  std::vector<int> backgrounds;
  std::vector<Pen> cellPens;
  for (const Cell& c : after.cells) {
    int bg = BlankBg(c);
    if (bg != kNoBlank &&
        std::find(backgrounds.begin(), backgrounds.end(), bg) == backgrounds.end()) {
      backgrounds.push_back(bg);
    }
    if (std::find(cellPens.begin(), cellPens.end(), c.pen) == cellPens.end())
      cellPens.push_back(c.pen);
  }
  std::vector<Pen> pens = {before.pen, Pen{}};
  auto add = [&pens](const Pen& p) {
    if (std::find(pens.begin(), pens.end(), p) == pens.end()) pens.push_back(p);
  };
  std::vector<Pen> sources = {before.pen, Pen{}};
  sources.insert(sources.end(), cellPens.begin(), cellPens.end());
  for (int bg : backgrounds) {
    for (Pen p : sources) {
      if (ErasesTo(p, bg)) {
        add(p);
        continue;
      }
      p.reverse = false;
      p.bg = bg == kDefaultBgToken ? -1 : bg;
      add(p);
    }
  }
  std::stable_sort(pens.begin() + 2, pens.end(), [&before](const Pen& a, const Pen& b) {
    return SgrCost(before.pen, a) < SgrCost(before.pen, b);
  });
  return pens;
}

}  // namespace

bool SameLook(const Cell& a, const Cell& b) {
  bool blankA = IsBlank(a);
  bool blankB = IsBlank(b);
  if (blankA && blankB) return VisualBg(a.pen) == VisualBg(b.pen);
  if (blankA != blankB || a.glyph != b.glyph) return false;
  const Pen& p = a.pen;
  const Pen& q = b.pen;
  return VisualFg(p) == VisualFg(q) && VisualBg(p) == VisualBg(q) && p.bold == q.bold &&
         p.underline == q.underline && p.italic == q.italic && p.blink == q.blink &&
         p.conceal == q.conceal && p.strike == q.strike;
}

bool SameScreen(const Screen& a, const Screen& b) {
  for (std::size_t i = 0; i < a.cells.size(); ++i) {
    if (!SameLook(a.cells[i], b.cells[i])) return false;
  }
  if (a.cursorVisible != b.cursorVisible) return false;
  if ((a.cursorPlaced || b.cursorPlaced) &&
      (a.cursorRow != b.cursorRow || a.cursorColumn != b.cursorColumn)) {
    return false;
  }
  if (a.cursorVisible && (a.cursorRow != b.cursorRow || a.cursorColumn != b.cursorColumn ||
                          a.cursorShape != b.cursorShape)) {
    return false;
  }
  return true;
}

int SgrCost(const Pen& from, const Pen& to) {
  if (from == to) return 0;
  std::vector<std::string> step;
  if (from.fg != to.fg) step.push_back(ColourParam(to.fg, true));
  if (from.bg != to.bg) step.push_back(ColourParam(to.bg, false));
  for (const Flag& f : kFlags) {
    if (from.*f.member != to.*f.member) step.push_back(to.*f.member ? f.on : f.off);
  }
  // From a reset: ESC [ m alone, or an empty first parameter then the rest.
  std::vector<std::string> reset = {""};
  if (to.fg != -1) reset.push_back(ColourParam(to.fg, true));
  if (to.bg != -1) reset.push_back(ColourParam(to.bg, false));
  for (const Flag& f : kFlags) {
    if (to.*f.member) reset.push_back(f.on);
  }
  return std::min(SgrLength(step), SgrLength(reset));
}

int MoveCost(int row0, int column0, int row1, int column1) {
  if (row0 == row1 && column0 == column1) return 0;
  int best = CupCost(row1, column1);
  if (row0 == row1) return std::min(best, Horizontal(column0, column1));
  int column = std::min(column0, kScreenColumns - 1);  // vertical moves clear a pending wrap
  return std::min(best, Vertical(row0, row1) + Horizontal(column, column1));
}

LeastCost ComputeLeastCost(const Screen& before, const Screen& after) {
  LeastCost result;
  for (std::size_t i = 0; i < after.cells.size(); ++i) {
    if (!SameLook(before.cells[i], after.cells[i])) ++result.changedCells;
  }
  long extras = 0;
  if (before.cursorVisible != after.cursorVisible) extras += 6;  // ESC [ ? 2 5 h / l
  if (after.cursorVisible && before.cursorShape != after.cursorShape) extras += 5;  // ESC [ n SP q
  if (result.changedCells == 0) {
    long move =
        after.cursorVisible || after.cursorPlaced
            ? MoveCost(before.cursorRow, before.cursorColumn, after.cursorRow, after.cursorColumn)
            : 0;
    result.bytes = move + extras;
    return result;
  }
  long best = WriteScreen(before, after, before.cursorRow, before.cursorColumn, before.pen, 0);
  std::vector<Region> regions = ScrollCandidates(before, after);
  std::vector<Pen> scrollPens = regions.empty() ? std::vector<Pen>{} : ScrollPens(before, after);
  for (const Region& region : regions) {
    for (const Pen& pen : scrollPens) {
      long prefix = SgrCost(before.pen, pen);
      Screen moved = Scrolled(before, region.top, region.bottom, region.k, pen);
      std::vector<Region> seconds = ScrollCandidates(moved, after);
      for (const ScrollOp& op :
           ScrollOps(region.top, region.bottom, region.k, before.cursorRow, before.cursorColumn)) {
        long start = prefix + op.cost;
        if (start >= best) continue;
        long total = WriteScreen(moved, after, op.row, op.column, pen, start);
        if (total < best) {
          best = total;
          result.scrolled = true;
        }
        // A second move of other rows, with the same pen.
        for (const Region& second : seconds) {
          Screen twice = Scrolled(moved, second.top, second.bottom, second.k, pen);
          for (const ScrollOp& op2 :
               ScrollOps(second.top, second.bottom, second.k, op.row, op.column)) {
            long start2 = start + op2.cost;
            if (start2 >= best) continue;
            long total2 = WriteScreen(twice, after, op2.row, op2.column, pen, start2);
            if (total2 < best) {
              best = total2;
              result.scrolled = true;
            }
          }
        }
      }
    }
  }
  result.bytes = best + extras;
  return result;
}

}  // namespace bench
