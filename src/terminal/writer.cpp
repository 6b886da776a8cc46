// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/cp437.h"

namespace terminal {

using platform::AppendUtf8;

namespace {

// The cost of a control string the terminal lacks: more than any way that
// exists, and still safe to add up.
constexpr std::size_t kImpossible = 1 << 20;

// The entry of a table, or null where the terminal lacks it.
const std::string* Entry(const std::vector<std::string>& table, int index) {
  if (index < 0 || index >= static_cast<int>(table.size()) || table[index].empty()) return nullptr;
  return &table[index];
}

std::size_t Cost(const std::string* s) { return s != nullptr ? s->size() : kImpossible; }

bool IsBlank(const WriterCell& c) { return c.glyph == U' ' && !c.pen.underline; }

// Cells are compared whole, blanks too: a blank's colours do not show, but
// the terminal keeps them, and a full repaint must give the very cells
// that updates gave.
bool SameLook(const WriterCell& a, const WriterCell& b) { return a == b; }

bool SameBytes(const WriterCell* a, const WriterCell* b) {
  return std::memcmp(a, b, kColumns * sizeof(WriterCell)) == 0;
}

// Whether two rows hold the same cells; `bytes`: whether they are equal
// byte for byte.
bool SameRow(const WriterCell* a, const WriterCell* b, bool bytes) {
  // Equal bytes are equal cells (rows copied whole are equal byte for
  // byte, padding and all); else cell by cell.
  if (bytes) return true;
  for (int c = 0; c < kColumns; ++c) {
    if (!SameLook(a[c], b[c])) return false;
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

// Whether erasing to the terminal's right edge (EL, the rows a move frees)
// leaves what lies right of the program's 80 columns in the default
// background, as the cleared screen has it, so that the area beyond is one
// background. With back-colour erase only a known pen of the default
// background does.
bool KeepsBeyond(bool penKnown, const WriterPen& pen, const WriterTerminal& t) {
  if (t.columns <= kColumns || !t.backColourErase) return true;
  return penKnown && pen.background < 0 && !pen.reverse;
}

// The parameters of a plain "ESC [ params m" sequence.
bool SgrParams(std::string_view seq, std::string_view& params) {
  if (seq.size() < 3 || seq[0] != '\x1b' || seq[1] != '[' || seq.back() != 'm') return false;
  params = seq.substr(2, seq.size() - 3);
  for (char c : params) {
    if ((c < '0' || c > '9') && c != ';') return false;
  }
  return true;
}

// Up to the eight parameters that one pen change takes.
class SgrList {
 public:
  void Add(std::string_view p) {
    if (count_ < params_.size()) params_[count_++] = p;
  }
  std::size_t Count() const { return count_; }
  // The size of the sequence AppendTo() gives.
  std::size_t Length() const {
    std::size_t n = 3 + (count_ > 0 ? count_ - 1 : 0);
    for (std::size_t i = 0; i < count_; ++i) n += params_[i].size();
    return n;
  }
  // Appends the sequence to out.
  void AppendTo(std::string& out) const {
    out += "\x1b[";
    for (std::size_t i = 0; i < count_; ++i) {
      if (i > 0) out += ';';
      out += params_[i];
    }
    out += 'm';
  }

 private:
  std::array<std::string_view, 8> params_{};
  std::size_t count_ = 0;
};

std::string_view ColourString(const std::vector<std::string>& table, int colour) {
  if (colour < 0 || colour >= static_cast<int>(table.size())) return {};
  return table[colour];
}

// Appends the SGR sequence from `from` (null: unknown) to `to`.
void AppendSgr(std::string& out, const WriterPen* from, const WriterPen& to,
               const WriterTerminal& t) {
  // Terminals whose attribute strings are all plain SGR take them joined
  // into one sequence, from a reset (empty first parameter) or, on colour
  // terminals, as changes of the single attributes.
  struct Part {
    bool on;
    const std::string& seq;
  };
  const Part flags[] = {{to.bold, t.bold},
                        {to.dim, t.dim},
                        {to.blink, t.blink},
                        {to.reverse, t.reverse},
                        {to.underline, t.underline}};
  bool plain = true;
  SgrList reset;
  reset.Add("");
  std::string_view p;
  for (const Part& f : flags) {
    if (!f.on) continue;
    if (SgrParams(f.seq, p)) {
      reset.Add(p);
    } else {
      plain = false;
    }
  }
  std::string_view fg = ColourString(t.foreground, to.foreground);
  std::string_view bg = ColourString(t.background, to.background);
  std::string_view fgParam, bgParam;
  if (to.foreground >= 0) {
    if (SgrParams(fg, fgParam)) {
      reset.Add(fgParam);
    } else {
      plain = false;
    }
  }
  if (to.background >= 0) {
    if (SgrParams(bg, bgParam)) {
      reset.Add(bgParam);
    } else {
      plain = false;
    }
  }
  if (!plain) {
    out += t.resetAttributes;
    for (const Part& f : flags) {
      if (f.on) out += f.seq;
    }
    out += fg;
    out += bg;
    return;
  }
  // (Joined, the reset alone is "\x1b[m".)
  if (from == nullptr || t.foreground.empty()) {
    reset.AppendTo(out);
    return;
  }
  // (An attribute that `to` has is a plain SGR here: the reset form above
  // took it.)
  auto param = [](const std::string& seq) {
    std::string_view params;
    SgrParams(seq, params);
    return params;
  };
  SgrList step;
  if (from->foreground != to.foreground) step.Add(to.foreground < 0 ? "39" : fgParam);
  if (from->background != to.background) step.Add(to.background < 0 ? "49" : bgParam);
  bool boldOff = (from->bold && !to.bold) || (from->dim && !to.dim);
  if (boldOff) step.Add("22");
  if (to.bold && (boldOff || !from->bold) && SgrParams(t.bold, p)) step.Add(p);
  if (to.dim && (boldOff || !from->dim) && SgrParams(t.dim, p)) step.Add(p);
  if (from->blink != to.blink) step.Add(to.blink ? param(t.blink) : "25");
  if (from->reverse != to.reverse) step.Add(to.reverse ? param(t.reverse) : "27");
  if (from->underline != to.underline) step.Add(to.underline ? param(t.underline) : "24");
  // A terminal that knows no SGR to switch one attribute off gets the reset.
  bool off = boldOff || (from->foreground != to.foreground && to.foreground < 0) ||
             (from->background != to.background && to.background < 0) ||
             (from->blink && !to.blink) || (from->reverse && !to.reverse) ||
             (from->underline && !to.underline);
  if (step.Count() > 0 && (t.sgrOff || !off) && step.Length() < reset.Length()) {
    step.AppendTo(out);
  } else {
    reset.AppendTo(out);
  }
}

// A cursor motion as up to three pieces of the terminal's strings (or of
// the literals below), chosen by length before any byte is copied. A piece
// the terminal lacks makes the motion impossible.
struct Motion {
  static constexpr int kMaxParts = 3;
  std::array<std::string_view, kMaxParts> parts{};
  int count = 0;
  std::size_t length = 0;
  Motion() = default;
  explicit Motion(std::string_view piece) { Add(piece); }
  explicit Motion(const std::string* piece) { Add(piece); }
  bool Possible() const { return length < kImpossible; }
  Motion& Add(std::string_view piece) {
    if (piece.empty() || !Possible()) return *this;
    if (count == kMaxParts) {
      length = kImpossible;
      return *this;
    }
    parts[count++] = piece;
    length += piece.size();
    return *this;
  }
  Motion& Add(const std::string* piece) {
    if (piece == nullptr) {
      length = kImpossible;
      return *this;
    }
    return Add(std::string_view(*piece));
  }
  Motion Then(const Motion& next) const {
    Motion m = *this;
    if (!next.Possible()) m.length = kImpossible;
    for (int i = 0; i < next.count; ++i) m.Add(next.parts[i]);
    return m;
  }
  void AppendTo(std::string& out) const {
    for (int i = 0; i < count; ++i) out.append(parts[i]);
  }
};

constexpr std::string_view kReturns = "\r";
constexpr std::string_view kLineFeeds = "\n\n\n";
constexpr std::string_view kBackspaces = "\b\b\b\b";

// The ways along a row and along a column that the motions below are
// made of, chosen by their lengths before any motion is made.
enum class Way {
  kStay,
  kColumnAddress,  // along a row
  kRight,
  kLeft,
  kBackspace,
  kReturnRight,  // CR, then right to the column
  kRowAddress,   // along a column
  kDown,
  kUp,
};
// The shortest of ways tried one after another (the first of the
// shortest); a length of kImpossible or more is impossible.
template <typename W>
struct Cheapest {
  W way{};
  std::size_t length = 0;
  void Keep(W w, std::size_t n) {
    if (n < length) *this = Cheapest{w, n};
  }
};
using Choice = Cheapest<Way>;

Choice Horizontal(int from, int to, const WriterTerminal& t) {
  if (from == to) return {};
  Choice best{Way::kColumnAddress, Cost(Entry(t.columnAddress, to))};
  if (to > from) {
    best.Keep(Way::kRight, Cost(Entry(t.right, to - from)));
  } else {
    best.Keep(Way::kLeft, Cost(Entry(t.left, from - to)));
    if (from - to <= 4) best.Keep(Way::kBackspace, static_cast<std::size_t>(from - to));
    best.Keep(Way::kReturnRight, kReturns.size() + (to > 0 ? Cost(Entry(t.right, to)) : 0));
  }
  return best;
}

Choice Vertical(int from, int to, const WriterTerminal& t) {
  if (from == to) return {};
  Choice best{Way::kRowAddress, Cost(Entry(t.rowAddress, to))};
  if (to > from) {
    best.Keep(Way::kDown, Cost(Entry(t.down, to - from)));
  } else {
    best.Keep(Way::kUp, Cost(Entry(t.up, from - to)));
  }
  return best;
}

// The motion of a way chosen by Horizontal or Vertical from `from` to `to`.
Motion MotionOf(Way way, int from, int to, const WriterTerminal& t) {
  switch (way) {
    case Way::kStay: return {};
    case Way::kColumnAddress: return Motion(Entry(t.columnAddress, to));
    case Way::kRight: return Motion(Entry(t.right, to - from));
    case Way::kLeft: return Motion(Entry(t.left, from - to));
    case Way::kBackspace: return Motion(kBackspaces.substr(0, static_cast<std::size_t>(from - to)));
    case Way::kReturnRight: {
      Motion home(kReturns);
      if (to > 0) home.Add(Entry(t.right, to));
      return home;
    }
    case Way::kRowAddress: return Motion(Entry(t.rowAddress, to));
    case Way::kDown: return Motion(Entry(t.down, to - from));
    case Way::kUp: return Motion(Entry(t.up, from - to));
  }
  return {};
}

// The cheapest motion to (row, column); the state follows. The ways are
// compared by their lengths (the first of the shortest wins); only the
// one chosen is made.
Motion MotionTo(WriterState& s, int row, int column, const WriterTerminal& t) {
  if (s.cursorKnown && !s.pendingWrap && s.row == row && s.column == column) return {};
  const std::string* address = Entry(t.cursorAddress, row * kColumns + column);
  enum class Candidate {
    kAddress,
    kAlong,        // along the row
    kReturnRight,  // CR, then right to the column
    kColumn,       // the column address
    kDownAlong,    // along the column, then along the row
    kDownColumn,   // along the column, then the column address
    kFeedsRight,   // line feeds that return, then right to the column
    kReturnFeeds,  // CR and line feeds, then right to the column
    kFeedsAlong,   // line feeds, then along the row
  };
  Cheapest<Candidate> best{Candidate::kAddress, Cost(address)};
  const std::string* toColumn = nullptr;
  const std::string* absolute = nullptr;
  Choice along, vertical;
  std::size_t below = 0;
  if (s.cursorKnown) {
    toColumn = column == 0 ? nullptr : Entry(t.right, column);
    absolute = Entry(t.columnAddress, column);
    // (What right to the column adds behind a CR or line feeds.)
    const std::size_t right = column == 0 ? 0 : Cost(toColumn);
    if (!s.pendingWrap) along = Horizontal(s.column, column, t);
    if (s.row == row) {
      if (!s.pendingWrap) best.Keep(Candidate::kAlong, along.length);
      best.Keep(Candidate::kReturnRight, kReturns.size() + right);
      best.Keep(Candidate::kColumn, Cost(absolute));
    } else {
      vertical = Vertical(s.row, row, t);
      if (!s.pendingWrap) best.Keep(Candidate::kDownAlong, vertical.length + along.length);
      best.Keep(Candidate::kDownColumn, vertical.length + Cost(absolute));
      if (row > s.row && row - s.row <= 3) {
        below = static_cast<std::size_t>(row - s.row);
        if (t.lineFeedReturns) {
          best.Keep(Candidate::kFeedsRight, below + right);
        } else {
          best.Keep(Candidate::kReturnFeeds, kReturns.size() + below + right);
          if (!s.pendingWrap) best.Keep(Candidate::kFeedsAlong, below + along.length);
        }
      }
    }
  }
  auto returnAndRight = [&](Motion m) { return column == 0 ? m : m.Add(toColumn); };
  const std::string_view feeds = kLineFeeds.substr(0, below);
  Motion motion;
  switch (best.way) {
    case Candidate::kAddress: motion = Motion(address); break;
    case Candidate::kAlong: motion = MotionOf(along.way, s.column, column, t); break;
    case Candidate::kReturnRight: motion = returnAndRight(Motion(kReturns)); break;
    case Candidate::kColumn: motion = Motion(absolute); break;
    case Candidate::kDownAlong:
      motion = MotionOf(vertical.way, s.row, row, t).Then(MotionOf(along.way, s.column, column, t));
      break;
    case Candidate::kDownColumn:
      motion = MotionOf(vertical.way, s.row, row, t).Add(absolute);
      break;
    case Candidate::kFeedsRight: motion = returnAndRight(Motion(feeds)); break;
    case Candidate::kReturnFeeds: motion = returnAndRight(Motion(kReturns).Add(feeds)); break;
    case Candidate::kFeedsAlong:
      motion = Motion(feeds).Then(MotionOf(along.way, s.column, column, t));
      break;
  }
  s.cursorKnown = true;
  s.pendingWrap = false;
  s.row = row;
  s.column = column;
  return motion;
}

// Writes one glyph at the cursor in the state's pen; the cursor moves on.
void Advance(WriterState& s, int count, const WriterTerminal& t) {
  s.column += count;
  if (s.column < kColumns) return;
  if (t.columns > kColumns) return;  // a wider terminal: the cursor simply stands beyond
  s.column = kColumns - 1;
  if (!t.autoMargins) return;
  if (t.wrapUnknown) {
    s.cursorKnown = false;
    return;
  }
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
  return !(t.autoMargins && (!t.newlineGlitch || t.wrapUnknown) && t.columns == kColumns &&
           t.lines == kRows && row == kRows - 1 && column == kColumns - 1);
}

std::size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// How a glyph goes out in one byte: every glyph of a one-byte character
// set (a missing one as '?'), and in UTF-8 those that the table sends
// through the alternate character set; null for a glyph sent in UTF-8.
const GlyphByte* OneByteOf(char32_t c, const WriterTerminal& t) {
  static const GlyphByte missing{};
  auto found = t.glyphBytes.find(c);
  if (t.utf8)
    return found != t.glyphBytes.end() && found->second.alternate ? &found->second : nullptr;
  return found != t.glyphBytes.end() ? &found->second : &missing;
}

// The bytes of a glyph written in state `s`, a switch of the character set
// included; b is how it goes out (OneByteOf).
std::size_t GlyphCost(const WriterState& s, char32_t c, const GlyphByte* b,
                      const WriterTerminal& t) {
  if (b == nullptr) return Utf8Length(c) + (s.alternate ? t.leaveAlternate.size() : 0);
  if (b->alternate == s.alternate) return 1;
  return 1 + (b->alternate ? t.enterAlternate.size() : t.leaveAlternate.size());
}

// A glyph that goes out as one plain ASCII character (which every repeat
// was seen to handle).
bool AsciiGlyph(char32_t c, const GlyphByte* b) {
  if (b == nullptr) return c >= 0x20 && c < 0x7F;
  return !b->alternate && b->byte >= 0x20 && b->byte < 0x7F;
}

// Appends one glyph that goes out as b (OneByteOf) says.
void AppendGlyphAs(std::string& out, WriterState& state, char32_t glyph, const GlyphByte* b,
                   const WriterTerminal& t) {
  if (b == nullptr) {
    if (state.alternate) {
      out += t.leaveAlternate;
      state.alternate = false;
    }
    AppendUtf8(out, glyph);
    return;
  }
  if (b->alternate != state.alternate) {
    out += b->alternate ? t.enterAlternate : t.leaveAlternate;
    state.alternate = b->alternate;
  }
  out.push_back(b->byte);
}

// What the planning of one update works out again and again, kept for the
// update: the SGR bytes of each pen change (both plans of a row, every
// cell of a span and every tried move ask for the same few) and how each
// glyph goes out. Within one update the terminal's strings do not change.
class Plan {
 public:
  // One plan at a time in a thread: the cache's memory is the thread's,
  // kept from update to update so that it is neither cleared nor
  // allocated again; what an earlier update put there is never used.
  explicit Plan(const WriterTerminal& terminal) : t(terminal), store_(TheStore()) {
    ++store_.update;
  }
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;

  const WriterTerminal& t;

  // SetPen's bytes and its change of `s`; the bytes stay valid until the
  // next call.
  const std::string& Pen(WriterState& s, const WriterPen& to) {
    static const std::string none;
    if (s.penKnown && s.pen == to) return none;
    const PenChange& change = Change(s.penKnown, s.pen, to);
    s.pen = to;
    s.penKnown = true;
    if (s.alternate && change.leavesAlternate) s.alternate = false;
    return change.bytes;
  }

  // MotionTo and its change of `s`, from the cache; the motion stays
  // valid until the next call.
  const Motion& MoveTo(WriterState& s, int row, int column) {
    // (Where the cursor is not known, the motion is the same from anywhere.)
    const bool known = s.cursorKnown;
    const bool wrap = known && s.pendingWrap;
    const int fromRow = known ? s.row : 0, fromColumn = known ? s.column : 0;
    uint32_t h = static_cast<uint32_t>(fromRow) * 131u + static_cast<uint32_t>(fromColumn);
    h = (h * 257u + static_cast<uint32_t>(row)) * 131u + static_cast<uint32_t>(column);
    h += (known ? 0x5bd1e995u : 0u) + (wrap ? 0x27d4eb2fu : 0u);
    MotionEntry& e = store_.motions[(h * 0x9E3779B1u) >> 23];
    const MotionKey key{store_.update, known, wrap, fromRow, fromColumn, row, column};
    if (!(e.key == key)) {
      e.key = key;
      e.motion = MotionTo(s, row, column, t);
    }
    s.cursorKnown = true;
    s.pendingWrap = false;
    s.row = row;
    s.column = column;
    return e.motion;
  }

  // A string for a plan that may be dropped, empty; kept from row to row
  // so that its memory is allocated once.
  std::string& Scratch() {
    store_.scratch.clear();
    return store_.scratch;
  }

  // Memory that the writing of an update uses, kept from update to update
  // so that it is allocated once: the bytes of the first writing, of a
  // tried move and of the shortest move so far, and the terminal's rows as
  // a move leaves them.
  struct Buffers {
    std::string first, tried, bestTried;
    WriterScreen moved;
    std::string lines, region;  // the two ways of moving rows (MoveOp)
  };
  Buffers& TheBuffers() { return store_.buffers; }

  // OneByteOf, from the cache.
  const GlyphByte* OneByte(char32_t c) {
    GlyphEntry& e = store_.glyphs[(static_cast<uint32_t>(c) * 0x9E3779B1u) >> 24];
    if (e.update != store_.update || e.glyph != c) {
      e.update = store_.update;
      e.glyph = c;
      e.byte = OneByteOf(c, t);
    }
    return e.byte;
  }

 private:
  struct PenChange {
    uint64_t update = 0;  // the update that made it
    bool fromKnown = false;
    bool leavesAlternate = false;
    WriterPen from, to;
    std::string bytes;
  };
  struct GlyphEntry {
    uint64_t update = 0;
    char32_t glyph = 0;
    const GlyphByte* byte = nullptr;
  };
  struct MotionKey {
    uint64_t update = 0;
    bool known = false, wrap = false;
    int fromRow = 0, fromColumn = 0, row = 0, column = 0;
    bool operator==(const MotionKey&) const = default;
  };
  struct MotionEntry {
    MotionKey key;
    Motion motion;
  };
  struct Store {
    uint64_t update = 0;
    std::array<PenChange, 1024> pens;
    std::array<GlyphEntry, 256> glyphs;
    std::array<MotionEntry, 512> motions;
    std::string scratch;
    Buffers buffers;
  };
  static Store& TheStore() {
    thread_local std::unique_ptr<Store> store = std::make_unique<Store>();
    return *store;
  }

  static uint32_t Mix(const WriterPen& p) {
    const uint32_t flags = (p.bold ? 1u : 0u) | (p.dim ? 2u : 0u) | (p.blink ? 4u : 0u) |
                           (p.reverse ? 8u : 0u) | (p.underline ? 16u : 0u);
    return static_cast<uint32_t>(p.foreground) * 0x9E3779B1u ^
           static_cast<uint32_t>(p.background) * 0x85EBCA77u ^ flags * 0xC2B2AE3Du;
  }

  // The change from `from` (unknown unless fromKnown) to `to`.
  const PenChange& Change(bool fromKnown, const WriterPen& from, const WriterPen& to) {
    uint32_t h = Mix(to) * 3u;
    if (fromKnown) h ^= Mix(from) * 0x27D4EB2Fu + 1u;
    PenChange& e = store_.pens[(h * 0x9E3779B1u) >> 22];
    if (e.update == store_.update && e.fromKnown == fromKnown && (!fromKnown || e.from == from) &&
        e.to == to)
      return e;
    e.update = store_.update;
    e.fromKnown = fromKnown;
    e.from = from;
    e.to = to;
    // (In place: the entry keeps its memory from update to update.)
    e.bytes.clear();
    AppendSgr(e.bytes, fromKnown ? &from : nullptr, to, t);
    // A reset that leaves the alternate character set too (xterm's sgr0).
    e.leavesAlternate = e.bytes.find(t.leaveAlternate) != std::string::npos;
    return e;
  }

  Store& store_;
};

// How a run of cells that look alike goes out: each glyph written, one
// glyph and the terminal's repeat, or (blanks) erased and stepped over.
enum class SpanPlan { kPlain, kRepeat, kErase };

// Where a writing of a span stood at the start of a step: the column, the
// size of the bytes so far and the state.
struct SpanPoint {
  int column = 0;
  std::size_t size = 0;
  WriterState state;
};

// Writes the cells of `want` on row r from column c up to (not including)
// end that differ from `shown`, starting at a known cursor on c. With
// `before`, the last step that starts left of column `stop` is recorded
// there: every step before it looks no further than the column where it
// ends, left of `stop`, so that the same span written with end = stop
// takes the same steps up to that one.
void WriteSpan(std::string& out, const WriterCell* want, const bool* changed, int r, int c, int end,
               WriterState& s, Plan& p, SpanPoint* before = nullptr, int stop = 0) {
  const WriterTerminal& t = p.t;
  while (c < end) {
    if (before != nullptr && c < stop) {
      before->column = c;
      before->size = out.size();
      before->state = s;
    }
    if (!changed[c]) {
      int next = c;
      while (next < end && !changed[next]) ++next;
      if (next >= end) return;
      // Write the right cells in between when that is no dearer than a
      // jump over them. (The jump's cost first: the cells are counted only
      // until they cost more.)
      const WriterCell& target = want[next];
      WriterState jump = s;
      std::size_t jumpBytes = p.MoveTo(jump, r, next).length;
      jumpBytes += p.Pen(jump, target.pen).size();
      WriterState through = s;
      std::size_t throughBytes = 0;
      bool ok = true;
      for (int g = c; g < next && ok && throughBytes <= jumpBytes; ++g) {
        const WriterCell& cell = want[g];
        ok = Writable(r, g, t);
        throughBytes += p.Pen(through, cell.pen).size();
        const GlyphByte* b = p.OneByte(cell.glyph);
        throughBytes += GlyphCost(through, cell.glyph, b, t);
        through.alternate = b != nullptr && b->alternate;
        Advance(through, 1, t);
      }
      if (ok && throughBytes <= jumpBytes) throughBytes += p.Pen(through, target.pen).size();
      if (!ok || throughBytes > jumpBytes) {
        p.MoveTo(s, r, next).AppendTo(out);
        c = next;
        continue;
      }
      for (int g = c; g < next; ++g) {
        const WriterCell& cell = want[g];
        out += p.Pen(s, cell.pen);
        AppendGlyphAs(out, s, cell.glyph, p.OneByte(cell.glyph), t);
        Advance(s, 1, t);
      }
      c = next;
      continue;
    }
    const WriterCell& cell = want[c];
    if (!Writable(r, c, t)) return;
    // A run of cells that look alike, within the changed part and the
    // writable cells (all but, perhaps, the row's last).
    const int runEnd = end == kColumns && !Writable(r, kColumns - 1, t) ? kColumns - 1 : end;
    int run = 1;
    while (c + run < runEnd && SameLook(want[c + run], cell)) ++run;
    // A repeat that leaves the cursor on the last column without writing
    // it makes some emulators (libvterm) wrap the next glyph: stop one
    // short there.
    if (c + run == kColumns - 1 && run > 1) --run;
    const WriterPen& pen = cell.pen;
    // Plain, or one glyph and a repeat, or (blanks) erase and step on.
    WriterState plainState = s;
    const std::size_t penBytes = p.Pen(plainState, pen).size();
    const GlyphByte* b = p.OneByte(cell.glyph);
    std::size_t glyphBytes = GlyphCost(plainState, cell.glyph, b, t);
    // Only the first glyph of a run may switch the character set.
    const std::size_t eachMore = b != nullptr ? 1 : Utf8Length(cell.glyph);
    std::size_t plainBytes = penBytes + glyphBytes + eachMore * static_cast<std::size_t>(run - 1);
    std::size_t bestBytes = plainBytes;
    SpanPlan plan = SpanPlan::kPlain;
    // A multibyte glyph is repeated only where the terminal was seen to do
    // it: tmux, for one, repeats an ASCII character but leaves blanks for a
    // multibyte one, which garbles the screen wherever TERM claims an xterm.
    const std::string* repeat = Entry(t.repeatTail, run);
    const bool repeatable = AsciiGlyph(cell.glyph, b) || t.repeatWide;
    if (run >= 2 && repeatable && repeat != nullptr) {
      std::size_t bytes = penBytes + glyphBytes + repeat->size();
      if (bytes < bestBytes) {
        bestBytes = bytes;
        plan = SpanPlan::kRepeat;
      }
    }
    const std::string* erase = Entry(t.eraseChars, run);
    if (run >= 2 && IsBlank(cell) && erase != nullptr && ErasesIn(pen, t)) {
      // The same pen change as the plain way's, from the same state.
      std::size_t bytes = penBytes + erase->size();
      if (c + run < end)
        bytes += std::min(Cost(Entry(t.right, run)), Cost(Entry(t.columnAddress, c + run)));
      if (bytes < bestBytes) {
        bestBytes = bytes;
        plan = SpanPlan::kErase;
      }
    }
    if (plan == SpanPlan::kErase) {
      out += p.Pen(s, pen);
      out += *erase;
      c += run;
      if (c < end) p.MoveTo(s, r, c).AppendTo(out);
      continue;
    }
    out += p.Pen(s, pen);
    if (plan == SpanPlan::kRepeat) {
      AppendGlyphAs(out, s, cell.glyph, b, t);
      out += *repeat;
    } else {
      // The first glyph switches the character set as it needs, the
      // others are its bytes again.
      AppendGlyphAs(out, s, cell.glyph, b, t);
      if (run > 1) {
        // (Copied in doubling pieces from the first.)
        const std::size_t n = b != nullptr ? 1 : Utf8Length(cell.glyph);
        const std::size_t first = out.size() - n, all = n * static_cast<std::size_t>(run);
        out.resize(first + all);
        char* bytes = out.data() + first;
        for (std::size_t done = n; done < all;) {
          const std::size_t piece = std::min(done, all - done);
          std::memcpy(bytes + done, bytes, piece);
          done += piece;
        }
      }
    }
    Advance(s, run, t);
    c += run;
  }
}

// Writes row r of `want` where the terminal's row `have` differs.
void WriteRow(std::string& out, const WriterCell* have, const WriterCell* want, int r,
              WriterState& s, Plan& p) {
  const WriterTerminal& t = p.t;
  bool changed[kColumns];
  int first = -1;
  int last = -1;
  for (int c = 0; c < kColumns; ++c) {
    changed[c] = !SameLook(have[c], want[c]);
    if (changed[c]) {
      if (first < 0) first = c;
      last = c;
    }
  }
  if (first < 0) return;

  // Plan B (below) is tried where the row ends in blanks that erasing
  // gives.
  const WriterCell& end = want[kColumns - 1];
  int tail = kColumns;
  while (tail > 0 && IsBlank(end) && want[tail - 1] == end) --tail;
  const bool tryB =
      tail <= last && !t.eraseLine.empty() && ErasesIn(end.pen, t) && KeepsBeyond(true, end.pen, t);

  // Plan A: the changed cells, written to out at once.
  const std::size_t mark = out.size();
  WriterState a = s;
  p.MoveTo(a, r, first).AppendTo(out);
  SpanPoint point;
  point.column = -1;
  WriteSpan(out, want, changed, r, first, last + 1, a, p, tryB ? &point : nullptr, tail);
  if (!tryB) {
    s = a;
    return;
  }

  // Plan B: the changed cells before a blank end of the row, then erase
  // to the end of the line. (On a wider terminal the erase also clears
  // beyond the program's 80 columns, which only ever hold blanks in the
  // default background.) Its span begins where plan A's does (on the first
  // changed cell) and takes plan A's steps up to the last one that starts
  // left of the tail: from there on it is written anew.
  std::string& planB = p.Scratch();
  WriterState b = s;
  if (point.column >= 0) {
    planB.assign(out, mark, point.size - mark);
    b = point.state;
    WriteSpan(planB, want, changed, r, point.column, tail, b, p);
  }
  p.MoveTo(b, r, tail).AppendTo(planB);
  planB += p.Pen(b, end.pen);
  planB += t.eraseLine;
  if (planB.size() < out.size() - mark) {
    out.resize(mark);
    out += planB;
    s = b;
  } else {
    s = a;
  }
}

// The first writing of an update's rows: its bytes, and before each row
// (and after the last) their size and the state. A row is written from
// its cells, the wanted ones and the state alone, so a later writing that
// meets a row of the same cells in the same state takes the first one's
// bytes for it and the state after it.
// It also notes the rows that were equal byte for byte.
struct FirstRows {
  std::string& bytes;
  std::array<std::size_t, kRows + 1> size{};
  std::array<WriterState, kRows + 1> state{};
  std::array<bool, kRows> sameBytes{};
};

// Writes the rows of `want` that differ from the terminal's rows `have`;
// gives up (false) once the bytes reach limit, when another way is known
// to be cheaper. With `record` the bytes are the first writing (out is
// record->bytes) and recorded; with `first`, a row that `same` says holds
// the cells it held there is taken from it when the state is the same.
bool WriteRows(std::string& out, const WriterScreen& have, const WriterScreen& want, WriterState& s,
               Plan& p, std::size_t limit = static_cast<std::size_t>(-1),
               FirstRows* record = nullptr, const FirstRows* first = nullptr,
               const bool* same = nullptr) {
  for (int r = 0; r < kRows; ++r) {
    if (record != nullptr) {
      record->size[r] = out.size();
      record->state[r] = s;
    }
    const WriterCell* row = &have[r * kColumns];
    const WriterCell* wanted = &want[r * kColumns];
    const bool bytes = SameBytes(row, wanted);
    if (record != nullptr) record->sameBytes[r] = bytes;
    if (SameRow(row, wanted, bytes)) continue;
    if (first != nullptr && same[r] && s == first->state[r]) {
      out.append(first->bytes, first->size[r], first->size[r + 1] - first->size[r]);
      s = first->state[r + 1];
    } else {
      WriteRow(out, row, wanted, r, s, p);
    }
    if (out.size() >= limit) return false;
  }
  if (record != nullptr) {
    record->size[kRows] = out.size();
    record->state[kRows] = s;
  }
  return true;
}

// Appends to out the shortest way to move the rows of a move on the
// terminal: deleting and inserting lines, or a scroll region (with SU/SD
// or index/reverse index); false (and nothing appended) when the terminal
// has none. `s` follows the terminal.
bool MoveOp(std::string& out, const RowMove& g, WriterState& s, Plan& p) {
  const WriterTerminal& t = p.t;
  Plan::Buffers& buffers = p.TheBuffers();
  int k = g.lines > 0 ? g.lines : -g.lines;
  int lastLine = t.lines - 1;
  // By lines: deleted and inserted.
  std::string& lines = buffers.lines;
  lines.clear();
  bool byLines = false;
  WriterState linesState;
  const std::string* il = Entry(t.insertLines, k);
  const std::string* dl = Entry(t.deleteLines, k);
  if (il != nullptr && dl != nullptr) {
    WriterState m = s;
    if (g.lines > 0) {
      p.MoveTo(m, g.top, 0).AppendTo(lines);
      lines += *dl;
      if (g.bottom < lastLine) {
        p.MoveTo(m, g.bottom - k + 1, 0).AppendTo(lines);
        lines += *il;
      }
    } else {
      if (g.bottom < lastLine) {
        p.MoveTo(m, g.bottom - k + 1, 0).AppendTo(lines);
        lines += *dl;
      }
      p.MoveTo(m, g.top, 0).AppendTo(lines);
      lines += *il;
    }
    byLines = true;
    linesState = m;
  }
  // By a scroll region.
  std::string& scrolled = buffers.region;
  scrolled.clear();
  bool byRegion = false;
  WriterState regionState;
  const std::string* region = Entry(t.scrollRegion, g.top * kRows + g.bottom);
  bool whole = g.top == 0 && g.bottom == lastLine;
  if (whole || (region != nullptr && !t.resetRegion.empty())) {
    const std::string* su = Entry(g.lines > 0 ? t.scrollUp : t.scrollDown, k);
    WriterState m = s;
    if (su != nullptr) {
      if (!whole) m.cursorKnown = false;
      if (whole) {
        scrolled += *su;
      } else {
        scrolled += *region;
        scrolled += *su;
        scrolled += t.resetRegion;
      }
      byRegion = true;
      regionState = m;
    } else if (!whole) {
      // Index at the bottom margin, reverse index at the top one.
      std::string_view step = g.lines > 0 ? kLineFeeds.substr(0, 1) : std::string_view("\x1bM");
      m.cursorKnown = false;
      scrolled += *region;
      p.MoveTo(m, g.lines > 0 ? g.bottom : g.top, 0).AppendTo(scrolled);
      for (int i = 0; i < k; ++i) scrolled += step;
      scrolled += t.resetRegion;
      m.cursorKnown = false;
      byRegion = true;
      regionState = m;
    }
  }
  // The first of the shortest.
  if (byLines && (!byRegion || lines.size() <= scrolled.size())) {
    out += lines;
    s = linesState;
    return true;
  }
  if (byRegion) {
    out += scrolled;
    s = regionState;
    return true;
  }
  return false;
}

// The terminal's rows after the move: the freed rows are blanks in what
// erasing gives with the current pen.
void MoveRows(WriterScreen& rows, const RowMove& g, const WriterState& s, const WriterTerminal& t) {
  WriterCell blank;
  if (s.penKnown && ErasesIn(s.pen, t)) {
    blank.pen = s.pen;
  } else {
    blank.glyph = kUnknownGlyph;
  }
  int k = g.lines > 0 ? g.lines : -g.lines;
  // Row by row in place, away from the rows still to be read.
  auto move = [&](int r) {
    WriterCell* to = &rows[r * kColumns];
    int from = g.lines > 0 ? r + k : r - k;
    if (from >= g.top && from <= g.bottom) {
      std::copy_n(&rows[from * kColumns], kColumns, to);
    } else {
      std::fill_n(to, kColumns, blank);
    }
  };
  if (g.lines > 0) {
    for (int r = g.top; r <= g.bottom; ++r) move(r);
  } else {
    for (int r = g.bottom; r >= g.top; --r) move(r);
  }
}

// The move of whole terminal rows that a hint stands for, if any: rows
// that stay within the screen and a shift that leaves some of them.
bool Usable(const RowMove& g) {
  int k = g.lines > 0 ? g.lines : -g.lines;
  return g.top >= 0 && g.bottom < kRows && g.top < g.bottom && k > 0 && k <= g.bottom - g.top;
}

}  // namespace

std::string Utf8Of(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

std::string SetPen(WriterState& state, const WriterPen& to, const WriterTerminal& terminal) {
  if (state.penKnown && state.pen == to) return {};
  std::string out;
  AppendSgr(out, state.penKnown ? &state.pen : nullptr, to, terminal);
  state.pen = to;
  state.penKnown = true;
  // A reset that leaves the alternate character set too (xterm's sgr0).
  if (state.alternate && out.find(terminal.leaveAlternate) != std::string::npos)
    state.alternate = false;
  return out;
}

void AppendGlyph(std::string& out, WriterState& state, char32_t glyph,
                 const WriterTerminal& terminal) {
  AppendGlyphAs(out, state, glyph, OneByteOf(glyph, terminal), terminal);
}

std::string WriteUpdate(WriterScreen& shown, const WriterScreen& want, WriterState& state,
                        const WriterTerminal& terminal, bool cursorVisible, int cursorRow,
                        int cursorColumn, std::span<const RowMove> moves) {
  const WriterTerminal& t = terminal;
  Plan plan(terminal);
  auto finish = [&](std::string& out, WriterState& s) {
    if (s.alternate) {
      out += t.leaveAlternate;
      s.alternate = false;
    }
    if (cursorVisible) plan.MoveTo(s, cursorRow, cursorColumn).AppendTo(out);
  };
  Plan::Buffers& buffers = plan.TheBuffers();
  WriterState bestState = state;
  FirstRows first{buffers.first};
  first.bytes.clear();
  WriteRows(first.bytes, shown, want, bestState, plan, static_cast<std::size_t>(-1), &first);
  finish(first.bytes, bestState);
  // The shortest bytes: the first writing's, until a move gives fewer.
  std::string& best = buffers.bestTried;
  bool bestIsFirst = true;
  auto bestSize = [&] { return bestIsFirst ? first.bytes.size() : best.size(); };

  // The rows the program moved, moved on the terminal too, when that and
  // writing what then still differs is shorter.
  auto tryMoves = [&](std::span<const RowMove> tried) {
    WriterScreen& moved = buffers.moved;
    moved = shown;
    WriterState s = state;
    std::string& out = buffers.tried;
    out.clear();
    bool any = false;
    // The rows that no move touched: the first writing's cells.
    std::array<bool, kRows> same;
    same.fill(true);
    for (const RowMove& g : tried) {
      if (!Usable(g)) continue;
      // The pen of the freed rows' blanks first, so that the move leaves
      // them right.
      WriterState before = s;
      const std::size_t mark = out.size();
      const WriterCell& freedEnd = want[(g.lines > 0 ? g.bottom : g.top) * kColumns + kColumns - 1];
      if (IsBlank(freedEnd) && ErasesIn(freedEnd.pen, t) && KeepsBeyond(true, freedEnd.pen, t)) {
        out += plan.Pen(s, freedEnd.pen);
      }
      // The freed rows are erased to the terminal's edge.
      if (!KeepsBeyond(s.penKnown, s.pen, t)) out += plan.Pen(s, WriterPen{});
      if (!MoveOp(out, g, s, plan)) {
        out.resize(mark);
        s = before;
        continue;
      }
      MoveRows(moved, g, s, t);
      for (int r = g.top; r <= g.bottom; ++r) same[r] = false;
      any = true;
    }
    if (!any || out.size() >= bestSize() ||
        !WriteRows(out, moved, want, s, plan, bestSize(), nullptr, &first, same.data()))
      return;
    finish(out, s);
    if (out.size() < bestSize()) {
      std::swap(best, out);
      bestIsFirst = false;
      bestState = s;
    }
  };
  tryMoves(moves);
  // The rows beside the freed ones are often drawn anew as well (a cursor
  // bar that leaves them): a single move is also tried without the last
  // one or two of its rows on the freed side.
  if (moves.size() == 1) {
    for (int fewer = 1; fewer <= 2; ++fewer) {
      RowMove g = moves[0];
      (g.lines > 0 ? g.bottom : g.top) += g.lines > 0 ? -fewer : fewer;
      tryMoves(std::span<const RowMove>(&g, 1));
    }
  }
  // (As shown = want: the rows equal byte for byte are left.)
  for (int r = 0; r < kRows; ++r) {
    if (!first.sameBytes[r])
      std::memcpy(&shown[r * kColumns], &want[r * kColumns], kColumns * sizeof(WriterCell));
  }
  state = bestState;
  return bestIsFirst ? first.bytes : best;
}

}  // namespace terminal
