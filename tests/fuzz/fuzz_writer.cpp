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
// with plain sequences (erased in the colours of its last cell, then every cell that the erase
// does not show as wanted, one by one); every later one, and the last at the end of the input,
// comes from the writer.
//
// Checked: after each update every cell of the terminal is the wanted
// glyph with the wanted colours and attributes, a visible cursor stands
// where it was asked to, and the writer's idea of the cursor is where the
// terminal has it. The cells are read from libvterm where they can differ
// (where it reported damage, or the wanted look changed), and all of them
// on the painted screen and after the last update.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <type_traits>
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

// A cell as the check compares it, of libvterm's screen or of the wanted
// one: the glyph, the colour numbers (ColourOf) and the attributes that
// libvterm keeps (bit 0 bold, 1 reverse, 2 underline, 3 blink).
struct Look {
  uint32_t glyph = 0;
  int foreground = 0, background = 0;
  uint32_t attrs = 0;
  bool operator==(const Look& o) const {
    return ((glyph ^ o.glyph) | static_cast<uint32_t>(foreground ^ o.foreground) |
            static_cast<uint32_t>(background ^ o.background) | (attrs ^ o.attrs)) == 0;
  }
};

Look LookOf(const WriterCell& w) {
  return Look{static_cast<uint32_t>(w.glyph), w.pen.foreground, w.pen.background,
              (w.pen.bold ? 1u : 0u) | (w.pen.reverse ? 2u : 0u) | (w.pen.underline ? 4u : 0u) |
                  (w.pen.blink ? 8u : 0u)};
}

Look LookOf(const VTermScreenCell& cell) {
  return Look{cell.chars[0] == 0 ? static_cast<uint32_t>(U' ') : cell.chars[0],
              ColourOf(cell.fg, true), ColourOf(cell.bg, false),
              (cell.attrs.bold != 0 ? 1u : 0u) | (cell.attrs.reverse != 0 ? 2u : 0u) |
                  (cell.attrs.underline != 0 ? 4u : 0u) | (cell.attrs.blink != 0 ? 8u : 0u)};
}

// Whether a libvterm cell has the look wanted (LookOf(cell) == want),
// field by field.
bool Shows(const VTermScreenCell& cell, const Look& want) {
  const uint32_t glyph = cell.chars[0] == 0 ? static_cast<uint32_t>(U' ') : cell.chars[0];
  const uint32_t attrs = (cell.attrs.bold != 0 ? 1u : 0u) | (cell.attrs.reverse != 0 ? 2u : 0u) |
                         (cell.attrs.underline != 0 ? 4u : 0u) | (cell.attrs.blink != 0 ? 8u : 0u);
  return ((glyph ^ want.glyph) | static_cast<uint32_t>(ColourOf(cell.fg, true) ^ want.foreground) |
          static_cast<uint32_t>(ColourOf(cell.bg, false) ^ want.background) |
          (attrs ^ want.attrs)) == 0;
}

// Pens and looks copied in two pieces of 8 bytes from the addresses of
// their members, which the compiler makes plain loads and stores (a copy
// of a whole struct is a call to the sanitizer's memcpy, and arithmetic on
// a pointer is checked by UBSan).
void Copy(WriterPen& to, const WriterPen& from) {
  static_assert(sizeof(WriterPen) == 16 && offsetof(WriterPen, background) == 4 &&
                offsetof(WriterPen, bold) == 8);
  std::memcpy(&to.foreground, &from.foreground, 8);
  std::memcpy(&to.bold, &from.bold, 8);
}

void Copy(Look& to, const Look& from) {
  static_assert(sizeof(Look) == 16 && offsetof(Look, foreground) == 4 &&
                offsetof(Look, background) == 8 && offsetof(Look, attrs) == 12);
  std::memcpy(&to.glyph, &from.glyph, 8);
  std::memcpy(&to.background, &from.background, 8);
}

// The cells of the PC's characters and attributes on one terminal, the
// wanted one of character c and attribute a being {blank[a] ? ' ' :
// glyphs[c], pens[a]}; looks[a] the look of pen a, shown[c] the glyph as
// the terminal shows glyphs[c] (shownBlank that of ' ').
struct Tables {
  std::array<char32_t, 256> glyphs{}, shown{};
  char32_t shownBlank = U' ';
  std::array<WriterPen, 256> pens{};
  std::array<bool, 256> blank{};
  std::array<Look, 256> looks{};
  bool made = false;

  // The wanted cell and its look of PC cell v (character * 256 + attr).
  void Make(uint16_t v, WriterCell& cell, Look& look) const {
    const uint8_t character = static_cast<uint8_t>(v >> 8), attr = static_cast<uint8_t>(v);
    Copy(cell.pen, pens[attr]);
    Copy(look, looks[attr]);
    if (blank[attr]) {
      cell.glyph = U' ';
      look.glyph = shownBlank;
    } else {
      cell.glyph = glyphs[character];
      look.glyph = shown[character];
    }
  }
};

struct Loaded {
  WriterTerminal strings;
  WriterTerminal oneByte;  // the same in ISO-8859-1 with the alternate characters
  ColourDepth depth = ColourDepth::kMono;
  Tables tables[2];  // in UTF-8, in ISO-8859-1; made on first use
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
// The pen of an attribute; blank: the attribute hides the character.
WriterPen PenOf(uint8_t attr, ColourDepth depth, bool& blank) {
  const terminal::TerminalLook look = terminal::LookOfAttribute(attr, depth);
  WriterPen pen;
  pen.bold = look.bold;
  pen.dim = look.dim;
  pen.blink = look.blink;
  pen.reverse = look.reverse;
  pen.underline = look.underline;
  if (depth != ColourDepth::kMono) {
    pen.foreground = look.foreground;
    pen.background = look.background;
  }
  blank = look.blank;
  return pen;
}

char32_t GlyphOf(uint8_t character) {
  char32_t glyph = platform::Cp437ToUnicode(character);
  if (wcwidth(static_cast<wchar_t>(glyph)) != 1) glyph = U'?';
  return glyph;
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
  // The PC display: character * 256 + attribute of each cell, the index
  // of the cell's tables.
  std::array<uint16_t, kRows * kColumns> cells;
  // The rows written since the wanted screen was made of it.
  std::array<bool, kRows> written;
  Screen() {
    cells.fill(' ' * 256 + 7);
    written.fill(true);
  }
  void Put(int row, int column, uint8_t character, uint8_t attr) {
    cells[row * kColumns + column] = static_cast<uint16_t>(character * 256 + attr);
    written[row] = true;
  }
  // Columns [left, right] of rows top to bottom of one cell.
  void Fill(int top, int bottom, int left, int right, uint8_t character, uint8_t attr) {
    const auto v = static_cast<uint16_t>(character * 256 + attr);
    for (int r = top; r <= bottom; ++r) {
      std::fill(&cells[r * kColumns + left], &cells[r * kColumns + right] + 1, v);
      written[r] = true;
    }
  }
  void SetAttr(int row, int column, uint8_t attr) {
    uint16_t& cell = cells[row * kColumns + column];
    cell = static_cast<uint16_t>((cell & 0xFF00) | attr);
    written[row] = true;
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
      s.Fill(top, bottom, left, right, character, attr);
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
            s.cells[r * kColumns + c] = before.cells[from * kColumns + c];
            s.written[r] = true;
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
      for (int i = 0; i < n && column + i < kColumns; ++i) s.SetAttr(row, column + i, attr);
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
      s.Fill(0, kRows - 1, 0, kColumns - 1, character, attr);
      return true;
    }
  }
}

using Looks = std::array<Look, kRows * kColumns>;

// The cells of the program's screen that may differ from the wanted look
// since the last check, a stretch of columns [from, to) in each row: those
// libvterm reported as damaged (written, erased, moved or scrolled) and
// those made anew of another PC cell. Every other cell was equal at the
// last check and is equal still.
struct Dirty {
  std::array<int, kRows> from, to;
  Dirty() { Clear(); }
  // (By value: std::min and std::max take their arguments by reference,
  // which puts them in the sanitizer's stack frames.)
  void Mark(int r, int start, int end) {
    if (start < from[r]) from[r] = start;
    if (end > to[r]) to[r] = end;
  }
  void Clear() {
    from.fill(kColumns);
    to.fill(0);
  }
};

// The wanted screen of the PC display `s` and the looks of its cells as
// the terminal shows them, made again in the rows written since of the
// cells that changed; `made` holds the PC cells they were made of. A
// cell made anew is marked in `dirty`.
void Wanted(Screen& s, const Tables& tables, std::array<uint16_t, kRows * kColumns>& made,
            WriterScreen& want, Looks& looks, Dirty& dirty) {
  for (int r = 0; r < kRows; ++r) {
    if (!s.written[r]) continue;
    s.written[r] = false;
    int first = kColumns, last = -1;
    for (int c = 0; c < kColumns; ++c) {
      const int i = r * kColumns + c;
      if (s.cells[i] == made[i]) continue;
      made[i] = s.cells[i];
      tables.Make(s.cells[i], want[i], looks[i]);
      if (first == kColumns) first = c;
      last = c;
    }
    if (last >= 0) dirty.Mark(r, first, last + 1);
  }
}

// Bytes written through a pointer into a buffer made large enough.
struct Sink {
  char* at;
  void Put(char c) { *at++ = c; }
  void Put(std::string_view bytes) {
    std::memcpy(at, bytes.data(), bytes.size());
    at += bytes.size();
  }
  void Number(int n) {
    char digits[12];
    int from = sizeof digits;
    do {
      digits[--from] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n > 0);
    Put(std::string_view(digits + from, sizeof digits - static_cast<std::size_t>(from)));
  }
  void Utf8(char32_t c) {
    if (c < 0x80) {
      Put(static_cast<char>(c));
    } else if (c < 0x800) {
      Put(static_cast<char>(0xC0 | (c >> 6)));
      Put(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      Put(static_cast<char>(0xE0 | (c >> 12)));
      Put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      Put(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      Put(static_cast<char>(0xF0 | (c >> 18)));
      Put(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      Put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      Put(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  void Sgr(const WriterPen& p) {
    Put("\x1b[0");
    if (p.bold) Put(";1");
    if (p.dim) Put(";2");
    if (p.underline) Put(";4");
    if (p.blink) Put(";5");
    if (p.reverse) Put(";7");
    if (p.foreground >= 0) {
      Put(';');
      Number(p.foreground < 8 ? 30 + p.foreground : 82 + p.foreground);
    }
    if (p.background >= 0) {
      Put(';');
      Number(p.background < 8 ? 40 + p.background : 92 + p.background);
    }
    Put('m');
  }
  void Cup(int row, int column) {
    Put("\x1b[");
    Number(row + 1);
    Put(';');
    Number(column + 1);
    Put('H');
  }
};

// The screen as the terminal shows it (the pens of `cells`, the glyphs of
// `looks`) painted into out, the cursor left at (row, column) with the pen
// of the last cell. The screen is erased first in the colours of the last
// cell (erased cells show a blank in the colours of the pen, without its
// attributes); the cells that do not look so are written one by one.
void Paint(std::string& out, const WriterScreen& cells, const Looks& looks, int row, int column) {
  // At most an SGR of some 30 bytes and a glyph of 4 a cell, a CUP a cell.
  out.resize(128 + cells.size() * 48);
  Sink sink{out.data()};
  WriterPen pen;
  pen.foreground = cells.back().pen.foreground;
  pen.background = cells.back().pen.background;
  const Look erased = LookOf(WriterCell{U' ', pen});
  // (A look is four fields of four bytes: equal bytes are equal looks.)
  static_assert(sizeof(Look) == 16 && std::has_unique_object_representations_v<Look>);
  uint64_t erasedBytes[2];
  std::memcpy(erasedBytes, &erased, sizeof erasedBytes);
  sink.Sgr(pen);
  sink.Put("\x1b[2J");
  for (int r = 0; r < kRows; ++r) {
    int at = -1;  // the cursor's column on row r, -1 elsewhere
    for (int c = 0; c < kColumns; ++c) {
      const int i = r * kColumns + c;
      uint64_t bytes[2];
      std::memcpy(bytes, &looks[i], sizeof bytes);
      if (((bytes[0] ^ erasedBytes[0]) | (bytes[1] ^ erasedBytes[1])) == 0) continue;
      if (at != c) sink.Cup(r, c);
      if (!(cells[i].pen == pen)) {
        sink.Sgr(cells[i].pen);
        Copy(pen, cells[i].pen);
      }
      sink.Utf8(looks[i].glyph);
      at = c + 1 < kColumns ? c + 1 : -1;
    }
  }
  sink.Sgr(cells.back().pen);
  sink.Cup(row, column);
  out.resize(static_cast<std::size_t>(sink.at - out.data()));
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

// A cell as the terminal shows it in a one-byte character set: the glyph
// as its byte in ISO-8859-1 or in the line-drawing set. In UTF-8 the cell
// itself.
WriterCell Displayed(WriterCell cell, const WriterTerminal& t) {
  if (t.utf8 || cell.glyph == terminal::kUnknownGlyph) return cell;
  auto found = t.glyphBytes.find(cell.glyph);
  terminal::GlyphByte b = found != t.glyphBytes.end() ? found->second : terminal::GlyphByte{};
  cell.glyph =
      b.alternate ? LineDrawing(b.byte) : static_cast<char32_t>(static_cast<unsigned char>(b.byte));
  return cell;
}

// The tables of a terminal in UTF-8 (oneByte false) or ISO-8859-1.
const Tables& TablesOf(Loaded& loaded, bool oneByte) {
  Tables& tables = loaded.tables[oneByte ? 1 : 0];
  if (tables.made) return tables;
  const WriterTerminal& t = oneByte ? loaded.oneByte : loaded.strings;
  auto shown = [&](char32_t glyph) { return Displayed(WriterCell{glyph, WriterPen{}}, t).glyph; };
  for (int i = 0; i < 256; ++i) {
    tables.glyphs[i] = GlyphOf(static_cast<uint8_t>(i));
    tables.shown[i] = shown(tables.glyphs[i]);
    tables.pens[i] = PenOf(static_cast<uint8_t>(i), loaded.depth, tables.blank[i]);
    tables.looks[i] = LookOf(WriterCell{U' ', tables.pens[i]});
  }
  tables.shownBlank = shown(U' ');
  tables.made = true;
  return tables;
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
  Vt(int lines, int columns, bool lineFeedReturns, Dirty& dirty, bool oneByte = false)
      : lineFeedReturns_(lineFeedReturns), oneByte_(oneByte), dirty_(dirty) {
    Arena::Get().Reset();
    static VTermAllocatorFunctions allocator{Arena::Malloc, Arena::Free};
    vt_ = vterm_new_with_allocator(lines, columns, &allocator, &Arena::Get());
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }

  // From now on the damage libvterm reports is marked in the dirty cells:
  // merged within a row (a stretch from the first damaged column to the
  // last) and reported when another row is damaged or the damage is
  // flushed; with no moverect callback libvterm reports a moved or
  // scrolled area as damaged too.
  void TrackDamage() {
    static const VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks c{};
      c.damage = Damaged;
      return c;
    }();
    vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_ROW);
    vterm_screen_set_callbacks(screen_, &callbacks, &dirty_);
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
    // Kept from write to write, so that its memory is allocated once.
    static std::string sent;
    sent.clear();
    // The runs of bytes that go as they are, appended whole.
    auto asIs = [&](char ch) {
      return !(ch == '\n' && lineFeedReturns_) &&
             !(oneByte && static_cast<unsigned char>(ch) >= 0x80);
    };
    for (std::size_t i = 0; i < bytes.size();) {
      std::size_t run = i;
      while (run < bytes.size() && asIs(bytes[run])) ++run;
      sent.append(bytes, i, run - i);
      if (run == bytes.size()) break;
      const char ch = bytes[run];
      if (ch == '\n' && lineFeedReturns_) sent += '\r';
      if (oneByte && static_cast<unsigned char>(ch) >= 0x80) {
        platform::AppendUtf8(sent, static_cast<unsigned char>(ch));
      } else {
        sent += ch;
      }
      i = run + 1;
    }
    vterm_input_write(vt_, sent.data(), sent.size());
  }

  // Every cell of the terminal has the look wanted: all of them, or
  // (all false) those marked dirty, the others being equal since the last
  // check; `what` names the moment for a message. The marks are cleared.
  // (Damage before TrackDamage() is not marked: check all then.)
  template <class What>
  void Expect(const Looks& looks, const std::string& bytes, const What& what, bool all) const {
    vterm_screen_flush_damage(screen_);
    // (libvterm fills every field read here for every cell.)
    VTermScreenCell cell{};
    for (int r = 0; r < kRows; ++r) {
      const int from = all ? 0 : dirty_.from[r], to = all ? kColumns : dirty_.to[r];
      for (int c = from; c < to; ++c) {
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
        const Look& want = looks[r * kColumns + c];
        if (Shows(cell, want)) continue;
        const Look got = LookOf(cell);
        std::string wrong;
        if (got.glyph != want.glyph) wrong = "glyph " + std::to_string(got.glyph);
        if (got.foreground != want.foreground) wrong += " foreground";
        if (got.background != want.background) wrong += " background";
        if ((got.attrs ^ want.attrs) & 1) wrong += " bold";
        if ((got.attrs ^ want.attrs) & 2) wrong += " reverse";
        if ((got.attrs ^ want.attrs) & 4) wrong += " underline";
        if ((got.attrs ^ want.attrs) & 8) wrong += " blink";
        Fail(what() + ": cell " + std::to_string(r) + "," + std::to_string(c) + " wrong (" + wrong +
             "), want glyph " + std::to_string(want.glyph) + "; bytes " + Printable(bytes));
      }
    }
    dirty_.Clear();
  }

  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

 private:
  // The damage libvterm reports, clipped to the program's screen.
  static int Damaged(VTermRect rect, void* user) {
    Dirty& dirty = *static_cast<Dirty*>(user);
    const int rowEnd = std::min(rect.end_row, kRows);
    const int start = std::max(rect.start_col, 0), end = std::min(rect.end_col, kColumns);
    for (int r = std::max(rect.start_row, 0); r < rowEnd; ++r) dirty.Mark(r, start, end);
    return 1;
  }

  bool lineFeedReturns_;
  bool oneByte_;
  Dirty& dirty_;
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
  static Dirty dirty;
  Vt vt(kTypes[type].lines, kTypes[type].columns, strings.lineFeedReturns, dirty, oneByte);
  vt.Write(strings.enableAlternate);
  Steps in(data + 1, size - 1);

  const Tables& tables = TablesOf(loaded, oneByte);
  // What the input draws, kept from input to input rather than on the
  // stack: the PC display, the one that `want` was made of, the wanted and
  // shown screens, the moves and the painted bytes.
  static Screen screen;
  static WriterScreen shown, want;
  static Looks looks;
  static std::vector<RowMove> moves;
  static std::string painted;
  static std::array<uint16_t, kRows * kColumns> made;
  screen = Screen();
  moves.clear();
  bool visible = false;
  int row = 0, column = 0;
  while (!in.done() && Draw(in, screen, visible, row, column, moves)) {
  }
  moves.clear();
  // The first screen, painted. `want` and `looks` still hold the cells of
  // the last input's PC cells `made` (the writer never changes them): made
  // anew where the PC cells differ, all of them for other tables.
  static const Tables* madeWith = nullptr;
  const bool sameTables = madeWith == &tables;
  madeWith = &tables;
  for (std::size_t at = 0; at < made.size(); at += 4) {
    // (Four cells at a time: the screen is mostly the last input's.)
    uint64_t now, then;
    std::memcpy(&now, &screen.cells[at], sizeof now);
    std::memcpy(&then, &made[at], sizeof then);
    if (sameTables && now == then) continue;
    for (std::size_t i = at; i < at + 4; ++i) {
      made[i] = screen.cells[i];
      tables.Make(made[i], want[i], looks[i]);
    }
  }
  static_assert(kRows * kColumns % 4 == 0);
  shown = want;
  screen.written.fill(false);
  Paint(painted, shown, looks, row, column);
  vt.Write(painted, false);
  vt.Expect(
      looks, "", [] { return std::string("the painted screen"); }, true);
  vt.TrackDamage();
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
    Wanted(screen, tables, made, want, looks, dirty);
    const std::string bytes =
        terminal::WriteUpdate(shown, want, state, strings, visible, row, column, moves);
    moves.clear();
    vt.Write(bytes);
    auto what = [&] {
      return std::string(kTypes[type].name) + (oneByte ? " in ISO-8859-1" : "") + ", update " +
             std::to_string(update);
    };
    // Every cell again once the input is used up.
    vt.Expect(looks, bytes, what, in.done());
    // (Equal bytes are equal cells; else compared cell by cell.)
    if (std::memcmp(shown.data(), want.data(), sizeof shown) != 0 && shown != want)
      Fail(what() + ": the writer's screen is not the one wanted");
    const VTermPos pos = vt.Cursor();
    if (visible && (pos.row != row || pos.col != column)) {
      Fail(what() + ": the cursor is at " + std::to_string(pos.row) + "," +
           std::to_string(pos.col) + ", not at " + std::to_string(row) + "," +
           std::to_string(column) + "; bytes " + Printable(bytes));
    }
    if (state.cursorKnown && !state.pendingWrap &&
        (pos.row != state.row || pos.col != state.column)) {
      Fail(what() + ": the writer takes the cursor for " + std::to_string(state.row) + "," +
           std::to_string(state.column) + ", it is at " + std::to_string(pos.row) + "," +
           std::to_string(pos.col) + "; bytes " + Printable(bytes));
    }
  }
  return 0;
}
