// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal writer on screens made from the input, its output played on
// libvterm.
//
// Input: byte 0 sets the terminal: bits 0-2 its type and size (xterm,
// tmux and screen with 256 colours, an eight-colour xterm, the Linux
// console, a monochrome vt100, a larger xterm and an eight-colour screen),
// bit 3 whether its repeat works after a multibyte glyph, bit 4 whether the
// tty turns a line feed into CR LF, bits 5-6 what the writer knows when it
// starts (0: the cursor and the pen, 1: the pen, 2: the cursor, 3: nothing,
// not even the screen), bit 7 the character set: UTF-8, or ISO-8859-1 with
// the terminal's alternate characters for the box and shade glyphs. The rest are drawing steps on
// an 80 x 25 screen of code page 437 characters and PC attributes, shown as the terminal backend
// shows them: a box, a text, rows of a region moved up or down (told to the writer as a move, now
// and then a wrong one), a bar of a new attribute, one cell, a scatter of up to 256 cells, a whole
// screen of one cell, and "show" with a cursor. The first screen shown is painted on the terminal
// cell by cell with plain sequences; every later one, and the last at the end of the input, comes
// from the writer.
//
// Checked: after each update every cell of the terminal is the wanted
// glyph with the wanted colours and attributes, a visible cursor stands
// where it was asked to, and the writer's idea of the cursor is where the
// terminal has it.
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/cp437.h"
#include "support/writer_vterm.h"
#include "terminal/charset.h"
#include "terminal/look.h"
// Last: terminfo's names are macros.
#include "support/writer_terminal.h"

namespace {

using fuzz::Fail;
using terminal::ColourDepth;
using namespace writerfix;

struct TerminalType {
  const char* name;
  int lines, columns;
};
constexpr TerminalType kTypes[8] = {
    {"xterm-256color", kRows, kColumns},  {"tmux-256color", kRows, kColumns},
    {"screen-256color", kRows, kColumns}, {"xterm", kRows, kColumns},
    {"linux", kRows, kColumns},           {"vt100", kRows, kColumns},
    {"xterm-256color", 30, 100},          {"screen", kRows, kColumns},
};

struct Loaded {
  WriterTerminal strings;
  WriterTerminal oneByte;  // the same in ISO-8859-1 with the alternate characters
  ColourDepth depth = ColourDepth::kMono;
};

// The terminal tables, each read once from terminfo.
Loaded& Terminal(int index) {
  static std::vector<Loaded> loaded = [] {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::vector<Loaded> all;
    for (const TerminalType& t : kTypes) {
      Loaded l;
      if (!LoadTerminal(t.name, l.strings, t.lines, t.columns))
        Fail(std::string("no terminfo entry ") + t.name);
      l.oneByte = l.strings;
      l.oneByte.utf8 = false;
      const char* acsc = tigetstr("acsc");
      bool alternate = acsc != nullptr && acsc != reinterpret_cast<char*>(-1) &&
                       !l.strings.enterAlternate.empty();
      l.oneByte.glyphBytes =
          terminal::GlyphBytesOf(terminal::Charset::kLocale, "ISO-8859-1", alternate ? acsc : "");
      // As the backend judges it from the colours.
      l.depth = l.strings.colours >= 16  ? ColourDepth::kSixteen
                : l.strings.colours >= 8 ? ColourDepth::kEight
                                         : ColourDepth::kMono;
      all.push_back(l);
      del_curterm(cur_term);
    }
    return all;
  }();
  return loaded[index];
}

// Glyphs and pens of the PC's characters and attributes, as the backend
// makes them: a glyph that is not one cell wide shows as '?'.
WriterCell CellOf(uint8_t character, uint8_t attr, ColourDepth depth) {
  const terminal::TerminalLook look = terminal::LookOfAttribute(attr, depth);
  WriterCell cell;
  cell.pen.bold = look.bold;
  cell.pen.dim = look.dim;
  cell.pen.blink = look.blink;
  cell.pen.reverse = look.reverse;
  cell.pen.underline = look.underline;
  if (depth != ColourDepth::kMono) {
    cell.pen.foreground = look.foreground;
    cell.pen.background = look.background;
  }
  char32_t glyph = platform::Cp437ToUnicode(character);
  if (wcwidth(static_cast<wchar_t>(glyph)) != 1) glyph = U'?';
  cell.glyph = look.blank ? U' ' : glyph;
  return cell;
}

// The input read as drawing steps; 0 once it is used up.
class Steps {
 public:
  Steps(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  int Next(int below) { return Next() % below; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct Screen {
  // The PC display: character and attribute of each cell.
  std::vector<uint8_t> characters = std::vector<uint8_t>(kRows * kColumns, ' ');
  std::vector<uint8_t> attrs = std::vector<uint8_t>(kRows * kColumns, 7);
  void Put(int row, int column, uint8_t character, uint8_t attr) {
    characters[row * kColumns + column] = character;
    attrs[row * kColumns + column] = attr;
  }
};

// One drawing step; false for "show", with the cursor it asks for.
bool Draw(Steps& in, Screen& s, bool& visible, int& cursorRow, int& cursorColumn,
          std::vector<RowMove>& moves) {
  switch (in.Next() % 8) {
    case 0: {  // show
      const uint8_t b = in.Next();
      visible = (b & 1) != 0;
      cursorRow = (b >> 1) % kRows;
      cursorColumn = in.Next(kColumns);
      return false;
    }
    case 1: {  // a box of one character and attribute
      const int top = in.Next(kRows), left = in.Next(kColumns);
      const int bottom = std::min(kRows - 1, top + in.Next(kRows));
      const int right = std::min(kColumns - 1, left + in.Next(kColumns));
      const uint8_t character = in.Next(), attr = in.Next();
      for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) s.Put(r, c, character, attr);
      return true;
    }
    case 2: {  // a text
      const int row = in.Next(kRows), column = in.Next(kColumns);
      const uint8_t attr = in.Next();
      const int n = in.Next(kColumns);
      for (int i = 0; i < n && column + i < kColumns; ++i) s.Put(row, column + i, in.Next(), attr);
      return true;
    }
    case 3: {  // rows of a region move up or down by k, the freed ones blank
      const int top = in.Next(kRows);
      const int bottom = top + in.Next(kRows - top);
      const uint8_t b = in.Next();
      const int k = 1 + (b >> 1) % 4;
      const bool up = (b & 1) != 0;
      const uint8_t blank = in.Next();
      const Screen before = s;
      for (int r = top; r <= bottom; ++r) {
        const int from = up ? r + k : r - k;
        for (int c = 0; c < kColumns; ++c) {
          if (from >= top && from <= bottom) {
            s.Put(r, c, before.characters[from * kColumns + c], before.attrs[from * kColumns + c]);
          } else {
            s.Put(r, c, ' ', blank);
          }
        }
      }
      const int lines = (b & 0x40) != 0 ? (up ? -k : k) : (up ? k : -k);
      moves.push_back(RowMove{top, bottom, lines});
      return true;
    }
    case 4: {  // a bar: the attribute of a stretch changes
      const int row = in.Next(kRows), column = in.Next(kColumns);
      const int n = in.Next(kColumns);
      const uint8_t attr = in.Next();
      for (int i = 0; i < n && column + i < kColumns; ++i)
        s.attrs[row * kColumns + column + i] = attr;
      return true;
    }
    case 5: {  // one cell
      const int row = in.Next(kRows), column = in.Next(kColumns);
      const uint8_t character = in.Next(), attr = in.Next();
      s.Put(row, column, character, attr);
      return true;
    }
    case 6: {  // a scatter: cells at random, from a seed
      uint32_t x = in.Next() * 2654435761u + in.Next();
      const int n = 1 + in.Next();
      const uint8_t attrMask = in.Next();
      for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        const uint32_t v = x >> 8;
        s.Put(static_cast<int>(v % kRows), static_cast<int>(v / kRows % kColumns),
              static_cast<uint8_t>(v >> 12), static_cast<uint8_t>((v >> 4) & attrMask));
      }
      return true;
    }
    default: {  // the whole screen of one cell
      const uint8_t character = in.Next(), attr = in.Next();
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) s.Put(r, c, character, attr);
      return true;
    }
  }
}

void Wanted(const Screen& s, ColourDepth depth, WriterScreen& want) {
  // The cells of every character and attribute, made once per depth.
  static std::vector<WriterCell> cells[4];
  std::vector<WriterCell>& table = cells[static_cast<int>(depth)];
  if (table.empty()) {
    for (int character = 0; character < 256; ++character)
      for (int attr = 0; attr < 256; ++attr)
        table.push_back(CellOf(static_cast<uint8_t>(character), static_cast<uint8_t>(attr), depth));
  }
  for (std::size_t i = 0; i < want.size(); ++i) want[i] = table[s.characters[i] * 256 + s.attrs[i]];
}

std::string Sgr(const WriterPen& p) {
  std::string out = "\x1b[0";
  if (p.bold) out += ";1";
  if (p.dim) out += ";2";
  if (p.underline) out += ";4";
  if (p.blink) out += ";5";
  if (p.reverse) out += ";7";
  if (p.foreground >= 0)
    out += ";" + std::to_string(p.foreground < 8 ? 30 + p.foreground : 82 + p.foreground);
  if (p.background >= 0)
    out += ";" + std::to_string(p.background < 8 ? 40 + p.background : 92 + p.background);
  return out + "m";
}

std::string Cup(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// The screen painted cell by cell, the cursor left at (row, column) with
// the pen of the last cell.
std::string Paint(const WriterScreen& s, int row, int column) {
  std::string out = "\x1b[0m";
  out.reserve(8 * s.size());
  WriterPen pen;
  for (int r = 0; r < kRows; ++r) {
    out += Cup(r, 0);
    for (int c = 0; c < kColumns; ++c) {
      const WriterCell& cell = s[r * kColumns + c];
      if (!(cell.pen == pen)) out += Sgr(cell.pen);
      pen = cell.pen;
      platform::AppendUtf8(out, cell.glyph);
    }
  }
  return out + Sgr(pen) + Cup(row, column);
}

// The bytes for a message, the first 2000 of them.
std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char ch : bytes.substr(0, 2000)) {
    if (ch == 0x1b) {
      out += "\\e";
    } else if (ch < 0x20 || ch == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", ch);
      out += hex;
    } else {
      out.push_back(static_cast<char>(ch));
    }
  }
  return out;
}

// What libvterm shows for a byte in the DEC line-drawing set.
char32_t LineDrawing(char byte) {
  static char32_t shown[128] = {};
  auto b = static_cast<unsigned char>(byte) & 0x7F;
  if (shown[b] == 0) {
    VTerm* vt = vterm_new(1, 4);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    const char bytes[] = {'\x1b', '(', '0', static_cast<char>(b)};
    vterm_input_write(vt, bytes, sizeof bytes);
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{0, 0}, &cell);
    shown[b] = cell.chars[0] == 0 ? U' ' : cell.chars[0];
    vterm_free(vt);
  }
  return shown[b];
}

// The screen as the terminal shows it in a one-byte character set: each
// glyph as its byte in ISO-8859-1 or in the line-drawing set. In UTF-8 the
// screen itself; else made in out.
const WriterScreen& Displayed(const WriterScreen& s, const WriterTerminal& t, WriterScreen& out) {
  if (t.utf8) return s;
  out = s;
  for (WriterCell& cell : out) {
    if (cell.glyph == terminal::kUnknownGlyph) continue;
    auto found = t.glyphBytes.find(cell.glyph);
    terminal::GlyphByte b = found != t.glyphBytes.end() ? found->second : terminal::GlyphByte{};
    cell.glyph = b.alternate ? LineDrawing(b.byte)
                             : static_cast<char32_t>(static_cast<unsigned char>(b.byte));
  }
  return out;
}

// Memory for libvterm, one terminal at a time: made once and handed out
// again for every input, so that a terminal is not a round of large
// allocations (libvterm itself is not instrumented). What does not fit
// comes from malloc.
class Arena {
 public:
  static Arena& Get() {
    static Arena* arena = new Arena;
    return *arena;
  }
  void Reset() { used_ = 0; }
  static void* Malloc(std::size_t size, void* self) {
    Arena& a = *static_cast<Arena*>(self);
    const std::size_t at = (a.used_ + 15) / 16 * 16;
    if (at + size > a.bytes_.size()) return std::calloc(1, size);
    a.used_ = at + size;
    std::memset(a.bytes_.data() + at, 0, size);
    return a.bytes_.data() + at;
  }
  static void Free(void* p, void* self) {
    Arena& a = *static_cast<Arena*>(self);
    const auto* c = static_cast<const unsigned char*>(p);
    if (c >= a.bytes_.data() && c < a.bytes_.data() + a.bytes_.size()) return;
    std::free(p);
  }

 private:
  std::vector<unsigned char> bytes_ = std::vector<unsigned char>(4 << 20);
  std::size_t used_ = 0;
};

class Vt {
 public:
  Vt(int lines, int columns, bool lineFeedReturns, bool oneByte = false)
      : lineFeedReturns_(lineFeedReturns), oneByte_(oneByte) {
    Arena::Get().Reset();
    static VTermAllocatorFunctions allocator{Arena::Malloc, Arena::Free};
    vt_ = vterm_new_with_allocator(lines, columns, &allocator, &Arena::Get());
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Vt() { vterm_free(vt_); }
  Vt(const Vt&) = delete;
  Vt& operator=(const Vt&) = delete;

  // Bytes of the writer; the one-byte characters beyond ASCII are handed
  // to libvterm, which reads UTF-8, as the ISO-8859-1 characters they are.
  void Write(const std::string& bytes, bool writer = true) {
    const bool oneByte = writer && oneByte_;
    if (!lineFeedReturns_ && !oneByte) {
      vterm_input_write(vt_, bytes.data(), bytes.size());
      return;
    }
    std::string sent;
    sent.reserve(bytes.size() * 2);
    for (char ch : bytes) {
      if (ch == '\n' && lineFeedReturns_) sent += '\r';
      if (oneByte && static_cast<unsigned char>(ch) >= 0x80) {
        platform::AppendUtf8(sent, static_cast<unsigned char>(ch));
        continue;
      }
      sent += ch;
    }
    vterm_input_write(vt_, sent.data(), sent.size());
  }

  void Expect(const WriterScreen& want, const std::string& bytes, const std::string& what) const {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
        const WriterCell& w = want[r * kColumns + c];
        const uint32_t glyph = cell.chars[0] == 0 ? U' ' : cell.chars[0];
        if (glyph == static_cast<uint32_t>(w.glyph) &&
            ColourOf(cell.fg, true) == w.pen.foreground &&
            ColourOf(cell.bg, false) == w.pen.background && (cell.attrs.bold != 0) == w.pen.bold &&
            (cell.attrs.reverse != 0) == w.pen.reverse &&
            (cell.attrs.underline != 0) == w.pen.underline &&
            (cell.attrs.blink != 0) == w.pen.blink) {
          continue;
        }
        std::string wrong;
        if (glyph != static_cast<uint32_t>(w.glyph)) wrong = "glyph " + std::to_string(glyph);
        if (ColourOf(cell.fg, true) != w.pen.foreground) wrong += " foreground";
        if (ColourOf(cell.bg, false) != w.pen.background) wrong += " background";
        if ((cell.attrs.bold != 0) != w.pen.bold) wrong += " bold";
        if ((cell.attrs.reverse != 0) != w.pen.reverse) wrong += " reverse";
        if ((cell.attrs.underline != 0) != w.pen.underline) wrong += " underline";
        if ((cell.attrs.blink != 0) != w.pen.blink) wrong += " blink";
        if (!wrong.empty()) {
          Fail(what + ": cell " + std::to_string(r) + "," + std::to_string(c) + " wrong (" + wrong +
               "), want glyph " + std::to_string(static_cast<uint32_t>(w.glyph)) + "; bytes " +
               Printable(bytes));
        }
      }
    }
  }

  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

 private:
  bool lineFeedReturns_;
  bool oneByte_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int type = data[0] & 7;
  Loaded& loaded = Terminal(type);
  const bool oneByte = (data[0] & 128) != 0;
  WriterTerminal& strings = oneByte ? loaded.oneByte : loaded.strings;
  strings.repeatWide = (data[0] & 8) != 0;
  strings.lineFeedReturns = (data[0] & 16) != 0;
  const int known = (data[0] >> 5) & 3;
  Vt vt(kTypes[type].lines, kTypes[type].columns, strings.lineFeedReturns, oneByte);
  vt.Write(strings.enableAlternate);
  Steps in(data + 1, size - 1);

  Screen screen;
  bool visible = false;
  int row = 0, column = 0;
  std::vector<RowMove> moves;
  while (!in.done() && Draw(in, screen, visible, row, column, moves)) {
  }
  moves.clear();
  // The screens, kept from input to input rather than on the stack.
  static WriterScreen shown, want, displayed;
  // The first screen, painted.
  Wanted(screen, loaded.depth, shown);
  const WriterScreen& painted = Displayed(shown, strings, displayed);
  vt.Write(Paint(painted, row, column), false);
  vt.Expect(painted, "", "the painted screen");
  WriterState state;
  state.cursorKnown = known == 0 || known == 2;
  state.row = row;
  state.column = column;
  state.penKnown = known == 0 || known == 1;
  state.pen = shown.back().pen;
  if (known == 3) {
    for (WriterCell& cell : shown) cell.glyph = terminal::kUnknownGlyph;
  }

  for (int update = 1; !in.done() || update == 1; ++update) {
    while (!in.done() && Draw(in, screen, visible, row, column, moves)) {
    }
    Wanted(screen, loaded.depth, want);
    const std::string bytes =
        terminal::WriteUpdate(shown, want, state, strings, visible, row, column, moves);
    moves.clear();
    vt.Write(bytes);
    const std::string what = std::string(kTypes[type].name) + (oneByte ? " in ISO-8859-1" : "") +
                             ", update " + std::to_string(update);
    vt.Expect(Displayed(want, strings, displayed), bytes, what);
    if (shown != want) Fail(what + ": the writer's screen is not the one wanted");
    const VTermPos pos = vt.Cursor();
    if (visible && (pos.row != row || pos.col != column)) {
      Fail(what + ": the cursor is at " + std::to_string(pos.row) + "," + std::to_string(pos.col) +
           ", not at " + std::to_string(row) + "," + std::to_string(column) + "; bytes " +
           Printable(bytes));
    }
    if (state.cursorKnown && !state.pendingWrap &&
        (pos.row != state.row || pos.col != state.column)) {
      Fail(what + ": the writer takes the cursor for " + std::to_string(state.row) + "," +
           std::to_string(state.column) + ", it is at " + std::to_string(pos.row) + "," +
           std::to_string(pos.col) + "; bytes " + Printable(bytes));
    }
  }
  return 0;
}
