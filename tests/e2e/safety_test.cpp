// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile bytes in everything the program shows: configuration strings,
// protocol names and command lines, language texts and descriptions, file
// names in the language list. Each byte must reach the terminal as its
// CP437 glyph, and the raw output must hold no control byte other than
// those of the backend's own escape sequences; a text that spells an escape
// sequence (window title, clear screen, cursor move) must do nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "support/pty/leaving.h"
#include "support/pty/pty_program.h"

namespace {

using pty::Options;
using pty::PtyProgram;
namespace k = pty::keys;
using namespace std::string_literals;

// Code page 437, sixteen glyphs to a row. 0 shows as a blank and 255 as a
// no-break space.
// clang-format off
const char* const kCp437Rows[16] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼",
    "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",
    " !\"#$%&'()*+,-./",
    "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO",
    "PQRSTUVWXYZ[\\]^_",
    "`abcdefghijklmno",
    "pqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅ",
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",
    "áíóúñÑªº¿⌐¬½¼¡«»",
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧",
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",
    "αßΓπΣσµτΦΘΩδ∞φε∩",
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",
};
// clang-format on

// The glyph of each byte, as UTF-8.
const std::vector<std::string>& Glyphs() {
  static const std::vector<std::string> glyphs = [] {
    std::vector<std::string> out;
    for (const char* row : kCp437Rows) {
      std::string_view s(row);
      for (std::size_t i = 0; i < s.size();) {
        std::size_t n = 1;
        const auto lead = static_cast<unsigned char>(s[i]);
        if (lead >= 0xF0) n = 4;
        else if (lead >= 0xE0) n = 3;
        else if (lead >= 0xC0) n = 2;
        out.emplace_back(s.substr(i, n));
        i += n;
      }
    }
    return out;
  }();
  return glyphs;
}

std::string Glyph(uint8_t b) { return Glyphs()[b]; }

// What a row shows from a column on, as glyphs.
std::string Shown(const PtyProgram& p, int column, int row, std::size_t len) {
  std::string out;
  for (std::size_t i = 0; i < len; ++i) out += p.Cell(column + static_cast<int>(i), row).glyph;
  return out;
}

std::string AsGlyphs(std::string_view bytes) {
  std::string out;
  for (char c : bytes) out += Glyph(static_cast<uint8_t>(c));
  return out;
}

// --- The raw output ---------------------------------------------------------

// The output split into what the backend may send: escape sequences (CSI
// and the short two- or three-byte ones), CR, LF, BS, BEL and printed
// characters in UTF-8. Anything else is a problem, and so is every string
// sequence (OSC, DCS, SOS, PM, APC) but the request for the terminal's
// cursor style and the window title (OSC 2), which holds no control byte.
struct OutputScan {
  std::vector<std::string> problems;
  int bells = 0;
  std::set<std::string> sequenceKinds;  // "CSI ? h", "ESC ( B" ...
  std::set<char32_t> printed;
};

std::string Hex(unsigned char b) {
  const char* digits = "0123456789ABCDEF";
  return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

constexpr std::string_view kCursorStyleRequest = "\x1bP$q q\x1b\\";

OutputScan ScanOutput(std::string_view out) {
  OutputScan scan;
  // Each kind of problem once, with the offset where it first shows.
  std::set<std::string> kinds;
  auto problem = [&](std::size_t at, const std::string& what) {
    if (kinds.insert(what).second) scan.problems.push_back(what + " at byte " + std::to_string(at));
  };
  std::size_t i = 0;
  while (i < out.size()) {
    const auto b = static_cast<unsigned char>(out[i]);
    const std::size_t start = i;
    if (b == 0x1B) {
      if (i + 1 >= out.size()) {
        problem(start, "ESC at the end");
        break;
      }
      const auto c = static_cast<unsigned char>(out[i + 1]);
      if (c == '[') {
        std::size_t j = i + 2;
        std::string kind = "CSI ";
        while (j < out.size() && out[j] >= 0x30 && out[j] <= 0x3F) {
          if (out[j] < '0' || out[j] > '9') {
            if (out[j] != ';') kind += out[j];
          }
          ++j;
        }
        while (j < out.size() && out[j] >= 0x20 && out[j] <= 0x2F) kind += out[j++];
        if (j >= out.size() || out[j] < 0x40 || out[j] > 0x7E) {
          problem(start, "malformed CSI");
          i = j;
          continue;
        }
        kind += out[j];
        scan.sequenceKinds.insert(kind);
        i = j + 1;
      } else if (out.substr(i).starts_with(kCursorStyleRequest)) {
        scan.sequenceKinds.insert("DCS $ q SP q");
        i += kCursorStyleRequest.size();
      } else if (out.substr(i).starts_with("\x1b]2;")) {
        std::size_t j = i + 4;
        while (j < out.size() && static_cast<unsigned char>(out[j]) >= 0x20 && out[j] != 0x7F) ++j;
        if (j >= out.size() || out[j] != '\x07') problem(start, "control byte in the title");
        scan.sequenceKinds.insert("OSC 2");
        i = j + 1;
      } else if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_') {
        problem(start, std::string("string sequence ESC ") + static_cast<char>(c));
        i += 2;
      } else if (c >= 0x20 && c <= 0x2F) {
        std::size_t j = i + 1;
        while (j < out.size() && out[j] >= 0x20 && out[j] <= 0x2F) ++j;
        if (j >= out.size() || out[j] < 0x30 || out[j] > 0x7E) {
          problem(start, "malformed escape sequence");
          i = j;
          continue;
        }
        scan.sequenceKinds.insert("ESC " + std::string(out.substr(i + 1, j - i)));
        i = j + 1;
      } else if (c >= 0x30 && c <= 0x7E) {
        scan.sequenceKinds.insert(std::string("ESC ") + static_cast<char>(c));
        i += 2;
      } else {
        problem(start, "ESC followed by " + Hex(c));
        i += 2;
      }
      continue;
    }
    if (b == 0x07) {
      ++scan.bells;
      ++i;
      continue;
    }
    if (b == '\r' || b == '\n' || b == '\b') {
      ++i;
      continue;
    }
    if (b < 0x20 || b == 0x7F) {
      problem(start, "control byte " + Hex(b));
      ++i;
      continue;
    }
    if (b < 0x80) {
      scan.printed.insert(b);
      ++i;
      continue;
    }
    // UTF-8: the shortest form of a code point, no surrogates, no C1.
    std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (n == 0 || i + n > out.size()) {
      problem(start, "raw byte " + Hex(b) + " outside UTF-8");
      ++i;
      continue;
    }
    char32_t cp = n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    bool ok = true;
    for (std::size_t k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(out[i + k]);
      if ((t & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (t & 0x3F);
    }
    if (!ok || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      problem(start, "raw byte " + Hex(b) + " outside UTF-8");
      ++i;
      continue;
    }
    if (cp >= 0x80 && cp <= 0x9F) problem(start, "C1 control in UTF-8");
    scan.printed.insert(cp);
    i += n;
  }
  return scan;
}

// Every printed character is a CP437 glyph; no string sequence, no stray
// control byte; a bell only as many times as the terminal rang.
void ExpectCleanOutput(const PtyProgram& p) {
  const OutputScan scan = ScanOutput(p.Output());
  std::string problems;
  for (const std::string& s : scan.problems) problems += s + "\n";
  EXPECT_TRUE(scan.problems.empty()) << problems;
  EXPECT_EQ(scan.bells, p.Bells());
  std::set<char32_t> glyphs;
  for (const std::string& g : Glyphs()) {
    // Decoded the simple way: every glyph is one code point.
    char32_t cp = 0;
    const auto lead = static_cast<unsigned char>(g[0]);
    std::size_t n = g.size();
    cp = n == 1 ? lead : n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(g[k]) & 0x3F);
    glyphs.insert(cp);
  }
  for (char32_t cp : scan.printed) {
    EXPECT_TRUE(glyphs.count(cp) != 0) << "printed U+" << std::hex << static_cast<uint32_t>(cp);
  }
  // The only title is the program's own: no text of a file's sets one.
  EXPECT_EQ(p.Title(), "RERARIZE - " + std::filesystem::canonical(p.Dir()).string());
}

// Checks the whole output when the test ends, also when it ends early.
class OutputChecked {
 public:
  explicit OutputChecked(const PtyProgram& p) : p_(p) {}
  ~OutputChecked() { ExpectCleanOutput(p_); }
  OutputChecked(const OutputChecked&) = delete;
  OutputChecked& operator=(const OutputChecked&) = delete;

 private:
  const PtyProgram& p_;
};

// --- Fixtures -----------------------------------------------------------------

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A short string of exactly max bytes at offset.
void PutText(std::vector<uint8_t>& record, std::size_t offset, std::string_view text) {
  record[offset] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(offset) + 1);
}

// Texts that would steer a terminal if they reached it raw.
const std::string kRetitle = "\x1b]0;HACKED\x07";
const std::string kClear = "\x1b[2J";
const std::string kMove = "\x1b[10;10H";

// Bytes from..to, as text.
std::string Bytes(int from, int to) {
  std::string s;
  for (int b = from; b <= to; ++b) s.push_back(static_cast<char>(b));
  return s;
}

// A new configuration as the program itself makes it.
std::vector<uint8_t> NewConfig() {
  config::FillNewRecord();
  return std::vector<uint8_t>(config::ConfigRecord.begin(), config::ConfigRecord.end());
}

// A text field on a screen: where it lies in the record, and where it shows.
struct ShownField {
  const char* what;
  std::size_t offset;
  std::string text;
  int column;
  int row;
};

void ExpectFieldsShown(const PtyProgram& p, const std::vector<ShownField>& fields) {
  for (const ShownField& f : fields) {
    EXPECT_EQ(Shown(p, f.column, f.row, f.text.size()), AsGlyphs(f.text)) << f.what;
  }
}

// Starts rerarize on dir and waits for the main menu.
void StartAtMenu(PtyProgram& p, const std::filesystem::path& dir) {
  Options o;
  o.dir = dir;
  ASSERT_TRUE(p.Start(o)) << p.Error();
  ASSERT_TRUE(p.WaitForText("[1] General Config")) << p.ScreenText();
}

class TempDirectory {
 public:
  TempDirectory() {
    char pattern[] = "/tmp/rerarize-safety-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~TempDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// --- Configuration strings ------------------------------------------------------

// The general page shows all 256 byte values across its text fields, the
// sysop's name holding the escape sequences; the sub-pages show two more.
TEST(TerminalSafety, ConfigurationStringsShowAsGlyphs) {
  TempDirectory dir;
  std::vector<uint8_t> cfg = NewConfig();
  const std::string name = kRetitle + kClear + kMove + Bytes(0, 16);
  ASSERT_EQ(name.size(), 40u);
  const std::vector<ShownField> general = {
      {"sysOpName", 846, name, 19, 4},
      {"systemPath", 88, Bytes(17, 76), 19, 5},
      {"hudsonPath", 149, Bytes(77, 136), 19, 6},
      {"attachPath", 896, Bytes(137, 196), 19, 7},
      {"editorCommand", 210, Bytes(197, 255) + "\x1b", 19, 8},
      {"logFileName", 342, Bytes(0, 31) + kClear + kMove + kRetitle + Bytes(127, 131), 19, 9},
      {"quoteString", 957, "\x1b[2J\x9b", 19, 16},
  };
  const std::vector<ShownField> internet = {{"emailToLine", 963, Bytes(0, 35), 38, 7}};
  const std::vector<ShownField> netmails = {{"nodelistPath", 434, Bytes(128, 187), 19, 6}};
  for (const auto* page : {&general, &internet, &netmails})
    for (const ShownField& f : *page) PutText(cfg, f.offset, f.text);
  WriteFile(dir.path() / "TOLVER.CFG", cfg);

  PtyProgram p;
  OutputChecked checked(p);
  StartAtMenu(p, dir.path());
  p.Send("1");
  ASSERT_TRUE(p.WaitForText("GENERAL CONFIG")) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
  ExpectFieldsShown(p, general);
  // The rest of the page is where it belongs: nothing cleared or moved.
  EXPECT_EQ(Shown(p, 3, 4, 16), "SysOp`s Name  : ") << p.ScreenText();
  EXPECT_EQ(Shown(p, 3, 18, 16), "To SysOp Area : ");
  EXPECT_EQ(p.Cell(1, 1).glyph, "▒");
  EXPECT_EQ(Shown(p, 3, 10, 16), "BBS-Program   : ");
  // The line editor draws the name through the console: the same glyphs.
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitUntil([&] { return p.CursorVisible(); })) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
  EXPECT_EQ(Shown(p, 19, 4, name.size()), AsGlyphs(name));
  p.Send(k::kEsc);
  ASSERT_TRUE(p.WaitUntil([&] { return !p.CursorVisible(); })) << p.ScreenText();

  // INTERNET (item 9) and NETMAILS (item 10).
  for (int i = 0; i < 8; ++i) p.Send(k::kDown);
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitForText("Msg TO: Line")) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
  ExpectFieldsShown(p, internet);
  ASSERT_TRUE(pty::EscUntilGone(p, "Msg TO: Line")) << p.Error();
  p.Send(k::kDown);
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitForText("NodeList-Path")) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
  ExpectFieldsShown(p, netmails);
  ASSERT_TRUE(pty::EscUntilGone(p, "NodeList-Path")) << p.Error();
  ASSERT_TRUE(pty::EscToMainMenu(p)) << p.Error();
  ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
  EXPECT_EQ(p.ExitCode(), 0);
}

// Protocol names of all ten slots cover every byte; hot-keys are control
// bytes; the page of slot 1 shows two hostile command lines.
TEST(TerminalSafety, ProtocolNamesAndCommandLinesShowAsGlyphs) {
  TempDirectory dir;
  std::vector<uint8_t> cfg = NewConfig();
  const std::string firstName = kRetitle + kClear + kMove + "\x9b\x9d\x90\x84\x00\x7f\x1b"s;
  ASSERT_EQ(firstName.size(), 30u);
  const std::string rest = Bytes(0, 255) + kRetitle + "\x1b[H";
  ASSERT_EQ(rest.size(), 270u);
  const uint8_t hotKeys[10] = {0x1B, 0x07, 0x9B, 0x00, 0x7F, 0x0D, 0x0A, 0x08, 0xFF, 0x1A};
  std::vector<std::string> names;
  for (int slot = 1; slot <= 10; ++slot) {
    const std::size_t at = 700 + 300 * static_cast<std::size_t>(slot);  // slot n at 700 + 300 n
    names.push_back(slot == 1 ? firstName : rest.substr(30 * (slot - 2), 30));
    PutText(cfg, at, names.back());
    cfg[at + 31] = hotKeys[slot - 1];
    cfg[at + 33] = 1;  // available
  }
  const std::string download =
      kClear + Bytes(0, 31) + kMove + "\x7f" + kRetitle + "\x9b\x85\x8f\x0a";
  const std::string upload = Bytes(128, 187);
  ASSERT_EQ(download.size(), 60u);
  PutText(cfg, 1000 + 34, download);
  PutText(cfg, 1000 + 95, upload);
  WriteFile(dir.path() / "TOLVER.CFG", cfg);

  PtyProgram p;
  OutputChecked checked(p);
  StartAtMenu(p, dir.path());
  p.Send("3");
  ASSERT_TRUE(p.WaitForText("EXTERNAL PROTOCOLS")) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
  for (int slot = 1; slot <= 10; ++slot) {
    const int row = slot + 6;
    EXPECT_EQ(Shown(p, 22, row, 5), "√ [" + Glyph(hotKeys[slot - 1]) + "]") << slot;
    EXPECT_EQ(Shown(p, 29, row, 30), AsGlyphs(names[slot - 1])) << slot;
    EXPECT_EQ(p.Cell(60, row).glyph, "│") << slot;
  }
  EXPECT_EQ(p.Cell(20, 5).glyph, "╒");
  EXPECT_EQ(p.Cell(60, 5).glyph, "╕");
  EXPECT_EQ(p.Cell(60, 18).glyph, "╛");
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitForText("EDIT PROTOCOL")) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
  EXPECT_EQ(Shown(p, 17, 9, 30), AsGlyphs(firstName));
  EXPECT_EQ(Shown(p, 17, 10, 1), Glyph(0x1B));
  EXPECT_EQ(Shown(p, 17, 14, 60), AsGlyphs(download));
  EXPECT_EQ(Shown(p, 17, 15, 60), AsGlyphs(upload));
  EXPECT_EQ(Shown(p, 3, 14, 14), "DL Cmd Line : ");
  ASSERT_TRUE(pty::EscUntilGone(p, "EDIT PROTOCOL")) << p.Error();
  ASSERT_TRUE(pty::EscToMainMenu(p)) << p.Error();
  ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
  EXPECT_EQ(p.ExitCode(), 0);
}

// --- Language files -------------------------------------------------------------

// The UTF-8 spelling of CP437 bytes, as a host file name holds them.
std::string HostName(std::string_view cp437) {
  std::string out;
  for (char c : cp437) out += Glyph(static_cast<uint8_t>(c));
  return out;
}

// A language record with signature and description as given.
std::vector<uint8_t> LanguageFile(std::string_view signature, std::string_view description) {
  std::vector<uint8_t> record(6000, 0);
  PutText(record, 0, signature);
  PutText(record, 5984, description);  // language description at 5984
  return record;
}

// Bytes a listed DOS file name can hold: printable, not blank, none that
// DOS reserves.
std::vector<uint8_t> NameBytes(bool high) {
  std::vector<uint8_t> out;
  const std::string_view reserved = "\"*+,./:;<=>?[\\]|";
  for (int b = high ? 128 : 33; b <= (high ? 255 : 126); ++b) {
    if (reserved.find(static_cast<char>(b)) == std::string_view::npos)
      out.push_back(static_cast<uint8_t>(b));
  }
  return out;
}

// Host names that no DOS name spells (control bytes, a byte that is no
// UTF-8, a C1 control, an arrow that stands for the Esc byte, a blank, a
// name too long): never listed, never shown.
const char* const kUnlistable[] = {
    "TOLVER\x1b.LNG",         "TOLVER\x07X.LNG", "TOLVER\x9b.LNG", "TOLVER\xc2\x9b.LNG",
    "TOLVER\xe2\x86\x90.LNG", "TOLVER\x7f.LNG",  "TOLVER .LNG",    "TOLVER\x01\x02.LNG",
    "TOLVER\xff.LNG",         "TOLVER\n.LNG",    "TOLVER123.LNG",
};

// Seven directories of twenty files whose names hold every byte a listed
// name can hold, with descriptions and signatures of every byte; the first
// directory also holds the names that cannot be listed.
TEST(TerminalSafety, LanguageListShowsNamesDescriptionsAndSignaturesAsGlyphs) {
  const std::vector<uint8_t> low = NameBytes(false);
  const std::vector<uint8_t> high = NameBytes(true);
  ASSERT_EQ(low.size(), 78u);
  ASSERT_EQ(high.size(), 128u);
  constexpr int kPerDir = 20;
  int pair = 0;
  int textByte = 0;
  for (int d = 0; pair < 128; ++d) {
    SCOPED_TRACE("directory " + std::to_string(d));
    TempDirectory dir;
    struct Listed {
      std::string description, signature;
    };
    std::map<std::string, Listed> want;  // by the name as shown
    for (int f = 0; f < kPerDir; ++f, ++pair) {
      const std::string name = std::string("TOLVER") + static_cast<char>(low[pair % low.size()]) +
                               static_cast<char>(high[pair % high.size()]) + ".LNG";
      std::string description;
      std::string signature;
      if (d == 0 && f < 2) {
        description = f == 0 ? kRetitle + "\x1b[2J" : kMove + "\x9b\x9d\x1b\x07\x00\x0a\x0d"s;
        signature = "\x1b]2;X";
      } else {
        for (int i = 0; i < 15; ++i) description.push_back(static_cast<char>(textByte++ % 256));
        for (int i = 0; i < 5; ++i)
          signature.push_back(static_cast<char>((textByte * 7 + i) % 256));
      }
      WriteFile(dir.path() / HostName(name), LanguageFile(signature, description));
      want[AsGlyphs(name)] = {description, signature};
    }
    if (d == 0) {
      for (const char* bad : kUnlistable) WriteFile(dir.path() / bad, LanguageFile("TOLV8", "bad"));
    }
    std::vector<uint8_t> cfg = NewConfig();
    WriteFile(dir.path() / "TOLVER.CFG", cfg);

    PtyProgram p;
    OutputChecked checked(p);
    StartAtMenu(p, dir.path());
    p.Send("2");
    ASSERT_TRUE(p.WaitForText("New LNG-File")) << p.ScreenText();
    ASSERT_TRUE(p.WaitStable());
    std::set<std::string> seen;
    for (int row = 3; row <= 22; ++row) {
      const std::string name = Shown(p, 8, row, 12);
      auto it = want.find(name);
      ASSERT_NE(it, want.end()) << "row " << row << " lists " << name << "\n" << p.ScreenText();
      seen.insert(name);
      EXPECT_EQ(Shown(p, 25, row, 15), AsGlyphs(it->second.description)) << name;
      EXPECT_EQ(Shown(p, 41, row, 5), AsGlyphs(it->second.signature)) << name;
      EXPECT_EQ(p.Cell(50, row).glyph, "│") << name;
    }
    EXPECT_EQ(seen.size(), want.size());
    EXPECT_EQ(Shown(p, 52, 21, 15), "LNG-Code: TOLV8");
    ASSERT_TRUE(pty::EscUntilGone(p, "New LNG-File")) << p.Error();
    ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
    EXPECT_EQ(p.ExitCode(), 0);
  }
  EXPECT_GE(textByte, 256);
}

// Where each text of the first page (entries 1 to 19) and entries 41 to 43
// lie in a language record, and their maximum lengths (1: a hot-key byte).
struct EntryField {
  int entry;
  std::size_t offset;
  std::size_t max;
};
constexpr EntryField kEntryFields[] = {
    {1, 6, 12},    {2, 19, 1},    {3, 20, 12},   {4, 33, 1},    {5, 34, 12},   {6, 47, 1},
    {7, 48, 12},   {8, 61, 1},    {9, 62, 12},   {10, 75, 1},   {11, 76, 12},  {12, 89, 1},
    {13, 90, 12},  {14, 103, 12}, {15, 116, 12}, {16, 129, 79}, {17, 209, 12}, {18, 222, 1},
    {19, 223, 12}, {41, 389, 60}, {42, 450, 60}, {43, 511, 60},
};

// The entry editor over a file with an odd name: every byte in the texts
// of two pages, escape sequences among them, the name and a hostile
// description on the status row, and the line editor on a hostile text.
TEST(TerminalSafety, EntryEditorShowsTextsAsGlyphs) {
  TempDirectory dir;
  const std::string description = kRetitle + "\x9b\x00\x1a\xff"s;
  std::vector<uint8_t> lng = LanguageFile("TOLV8", description);
  const std::string pool = kClear + Bytes(0, 255) + kRetitle + kMove + Bytes(0, 127);
  std::size_t used = 0;
  std::map<int, std::string> texts;
  for (const EntryField& e : kEntryFields) {
    const std::string text = pool.substr(used, e.max);
    used += e.max;
    if (e.max == 1) {
      lng[e.offset] = static_cast<uint8_t>(text[0]);
    } else {
      PutText(lng, e.offset, text);
    }
    texts[e.entry] = text;
  }
  ASSERT_LE(used, pool.size());
  ASSERT_GE(used, 4 + 256 + kRetitle.size() + kMove.size());
  const std::string name = "TOLVER\xce\x84.LNG";  // ╬ä
  WriteFile(dir.path() / HostName(name), lng);
  WriteFile(dir.path() / "TOLVER.CFG", NewConfig());

  PtyProgram p;
  OutputChecked checked(p);
  StartAtMenu(p, dir.path());
  p.Send("2");
  ASSERT_TRUE(p.WaitForText("New LNG-File")) << p.ScreenText();
  ASSERT_TRUE(p.WaitForText(AsGlyphs(name))) << p.ScreenText();
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitForText("Editing LNG-File:")) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
  EXPECT_EQ(Shown(p, 19, 25, 12), AsGlyphs(name));
  EXPECT_EQ(Shown(p, 64, 25, 15), AsGlyphs(description));
  EXPECT_EQ(Shown(p, 54, 25, 9), "Language:");
  EXPECT_EQ(Shown(p, 1, 24, 3), "───");
  for (int entry = 1; entry <= 19; ++entry) {
    EXPECT_EQ(Shown(p, 1, entry + 4, texts[entry].size()), AsGlyphs(texts[entry])) << entry;
  }
  // The line editor on entry 1 shows the same glyphs; Esc keeps the text.
  p.Send(k::kEnter);
  ASSERT_TRUE(p.WaitUntil([&] { return p.CursorVisible(); })) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
  EXPECT_EQ(Shown(p, 1, 5, 12), AsGlyphs(texts[1]));
  p.Send(k::kEsc);
  ASSERT_TRUE(p.WaitUntil([&] { return !p.CursorVisible(); })) << p.ScreenText();
  // Three pages on: entries 39 to 57, with 41 to 43 on rows 7 to 9.
  for (int i = 0; i < 3; ++i) p.Send(k::kPgDn);
  ASSERT_TRUE(p.WaitForText("#57")) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
  for (int entry = 41; entry <= 43; ++entry) {
    EXPECT_EQ(Shown(p, 1, entry - 34, 60), AsGlyphs(texts[entry])) << entry;
  }
  p.Send(k::kEsc);
  ASSERT_TRUE(p.WaitForText("SAVE CHANGES (Y/n)")) << p.ScreenText();
  p.Send("n");
  ASSERT_TRUE(p.WaitForText("New LNG-File")) << p.ScreenText();
  ASSERT_TRUE(pty::EscToMainMenu(p)) << p.Error();
  ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
  EXPECT_EQ(p.ExitCode(), 0);
  EXPECT_TRUE(p.ReadFile(HostName(name)) == lng) << "the file was not to be written";
}

}  // namespace
