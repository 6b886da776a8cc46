// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's character set, through the driver of terminal_test.cpp
// (the glyph rows 17-20 hold every CP437 code, row 25 the last key): UTF-8,
// ASCII with the alternate characters (LANG=C), ISO-8859-1, and code page
// 437 as raw bytes for the PC-ANSI terminals, glyphs, colours and keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "driver_session.h"
#include "support/pty/pty_program.h"

namespace {

using namespace driver;

bool HasHighByte(const std::string& bytes) {
  for (unsigned char b : bytes) {
    if (b >= 0x80) return true;
  }
  return false;
}

// A three-byte UTF-8 character, the form of every box, shade and arrow
// glyph (two-byte ones, such as C4 B1, are also plain code page 437: ─▒).
bool HasUtf8Sequence(const std::string& bytes) {
  for (std::size_t i = 0; i + 2 < bytes.size(); ++i) {
    auto a = static_cast<unsigned char>(bytes[i]);
    auto b = static_cast<unsigned char>(bytes[i + 1]);
    auto c = static_cast<unsigned char>(bytes[i + 2]);
    if (a >= 0xE0 && a <= 0xEF && b >= 0x80 && b <= 0xBF && c >= 0x80 && c <= 0xBF) return true;
  }
  return false;
}

// No control byte but those of the control sequences and motions.
void ExpectNoStrayControls(const std::string& bytes) {
  for (unsigned char b : bytes) {
    bool allowed = b >= 0x20 || b == '\x1b' || b == '\r' || b == '\n' || b == '\b' || b == '\x0e' ||
                   b == '\x0f';
    EXPECT_TRUE(allowed) << "control byte " << int(b) << " in the output";
  }
}

// Types bytes and waits for the driver's key count to reach n with the
// last key as `last`.
::testing::AssertionResult Typed(PtyProgram& p, const std::string& bytes, int n,
                                 const std::string& last) {
  p.Send(bytes);
  std::string status = "keys=" + std::to_string(n) + " last=" + last + " ";
  if (p.WaitForText(status)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no " << status << "\n" << p.ScreenText();
}

// A folder removed with everything in it when the test program ends.
struct TemporaryFolder {
  std::filesystem::path path;
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

// An ISO-8859-1 locale made with localedef in a folder of its own, for
// LOCPATH. Empty (with why in *why) when it cannot be made.
std::string Latin1Locale(std::string* locpath, std::string* why) {
  static TemporaryFolder made;
  static std::string reason;
  static bool tried = false;
  if (!tried) {
    tried = true;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rerarize-latin1-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    made.path = dir;
    // -c: warnings of the locale sources do not stop it.
    std::string command = "localedef -c -i de_DE -f ISO-8859-1 '" +
                          (dir / "de_DE.ISO-8859-1").string() + "' >/dev/null 2>&1";
    int ignored = std::system(command.c_str());
    (void)ignored;
    if (!std::filesystem::exists(dir / "de_DE.ISO-8859-1" / "LC_CTYPE")) {
      reason =
          "no ISO-8859-1 locale: localedef -i de_DE -f ISO-8859-1 failed (install the locales "
          "package)";
    }
  }
  *locpath = made.path.string();
  *why = reason;
  return reason.empty() ? "de_DE.ISO-8859-1" : "";
}

// LANG=C: ASCII, the box and shade glyphs through the terminal's
// alternate character set, stand-ins for the rest; typed UTF-8 still
// arrives, and a byte that is no UTF-8 is no Alt key.
TEST(CharsetE2E, AsciiLocaleDrawsLinesWithTheAlternateCharacters) {
  PtyProgram p;
  START_DRIVER(p, DriverOptions("xterm-256color", "C"));
  ASSERT_TRUE(p.WaitStable());  // the shade follows the terminal's answers
  struct {
    int code;
    const char* glyph;
  } const glyphs[] = {
      {177, "\u2592"}, {176, ":"},      {196, "\u2500"}, {205, "\u2500"}, {213, "\u250C"},
      {188, "\u2518"}, {186, "\u2502"}, {197, "\u253C"}, {219, "#"},      {65, "A"},
      {132, "?"},      {1, "o"},        {26, ">"},       {16, ">"},       {220, "#"},
      {255, " "},      {0, " "},
  };
  for (const auto& g : glyphs) EXPECT_EQ(GlyphOf(p, g.code), g.glyph) << g.code;
  EXPECT_EQ(AttrCell(p, 0x1E).fg, 11);
  EXPECT_FALSE(HasHighByte(p.Output()));
  ExpectNoStrayControls(p.Output());
  // The update ends in the normal character set: the key log is plain.
  ASSERT_TRUE(Typed(p, "q", 1, "c113"));
  EXPECT_TRUE(p.HasText("1: c113"));
  ASSERT_TRUE(Typed(p, "\xc3\xb6", 2, "c148"));
  p.Send("\xf8");  // a meta-bit x: not Alt-X here
  ASSERT_TRUE(Typed(p, "z", 3, "c122"));
}

TEST(CharsetE2E, Latin1LocaleSendsAndReadsLatin1) {
  std::string locpath, why;
  std::string lang = Latin1Locale(&locpath, &why);
  if (lang.empty()) GTEST_SKIP() << why;
  PtyProgram p;
  Options o = DriverOptions("xterm-256color", lang);
  o.env.push_back({"LOCPATH", locpath});
  o.decode = Options::Decode::kLatin1;
  START_DRIVER(p, o);
  ASSERT_TRUE(p.WaitStable());  // the shade follows the terminal's answers
  struct {
    int code;
    const char* glyph;
  } const glyphs[] = {
      {132, "\u00E4"}, {148, "\u00F6"}, {225, "\u00DF"}, {248, "\u00B0"}, {20, "\u00B6"},
      {177, "\u2592"}, {201, "\u250C"}, {196, "\u2500"}, {224, "?"},      {65, "A"},
  };
  for (const auto& g : glyphs) EXPECT_EQ(GlyphOf(p, g.code), g.glyph) << g.code;
  EXPECT_EQ(AttrCell(p, 0x4F).bg, 1);
  // Latin-1 bytes, not UTF-8, and no C1 controls.
  EXPECT_NE(p.Output().find('\xe4'), std::string::npos);
  EXPECT_EQ(p.Output().find("\xc3\xa4"), std::string::npos);
  for (unsigned char b : p.Output()) EXPECT_FALSE(b >= 0x80 && b < 0xA0) << int(b);
  ExpectNoStrayControls(p.Output());
  // Typed Latin-1: ä is CP437 132, ß 225; ø (0xF8) has no CP437 code and
  // is dropped, not taken as Alt-X.
  ASSERT_TRUE(Typed(p, "\xe4", 1, "c132"));
  ASSERT_TRUE(Typed(p, "\xdf", 2, "c225"));
  p.Send("\xf8");
  ASSERT_TRUE(Typed(p, "z", 3, "c122"));
}

// The PC-ANSI terminals get raw code page 437; syncterm and ansi-bbs,
// which terminfo lacks here, the built-in ANSI-BBS description.
TEST(CharsetE2E, BbsTerminalsGetCodePage437) {
  for (const char* type : {"syncterm", "ansi-bbs", "pcansi"}) {
    SCOPED_TRACE(type);
    PtyProgram p;
    Options o = DriverOptions(type, "C.UTF-8");
    o.decode = Options::Decode::kCp437;
    START_DRIVER(p, o);
    EXPECT_TRUE(p.HasText("colour=yes"));
    struct {
      int code;
      const char* glyph;
    } const glyphs[] = {
        {132, "\u00E4"}, {177, "\u2592"}, {205, "\u2550"}, {213, "\u2552"}, {219, "\u2588"},
        {225, "\u00DF"}, {128, "\u00C7"}, {155, "\u00A2"}, {65, "A"},       {1, "o"},
    };
    for (const auto& g : glyphs) EXPECT_EQ(GlyphOf(p, g.code), g.glyph) << g.code;
    const std::string& out = p.Output();
    EXPECT_NE(out.find('\xb1'), std::string::npos);
    EXPECT_NE(out.find('\x84'), std::string::npos);
    EXPECT_FALSE(HasUtf8Sequence(out));
    ExpectNoStrayControls(out);
    EXPECT_FALSE(p.AltScreen());
    // Bright foregrounds bold, the blink bit blink, bold black dark grey.
    pty::CellInfo yellow = AttrCell(p, 0x0E);
    EXPECT_EQ(yellow.fg, 3);
    EXPECT_TRUE(yellow.bold);
    pty::CellInfo grey = AttrCell(p, 0x08);
    EXPECT_EQ(grey.fg, 0);
    EXPECT_TRUE(grey.bold);
    pty::CellInfo blinking = AttrCell(p, 0x9C);
    EXPECT_EQ(blinking.fg, 1);
    EXPECT_EQ(blinking.bg, 4);
    EXPECT_TRUE(blinking.bold);
    EXPECT_TRUE(blinking.blink);
    // pcansi cannot hide the cursor: it waits at the start of row 25.
    if (std::string(type) == "pcansi") {
      EXPECT_EQ(p.CursorRow(), 25);
      EXPECT_EQ(p.CursorColumn(), 1);
    } else {
      EXPECT_FALSE(p.CursorVisible());
    }
    // Typed code page 437: 0x84 is ä, 0xF8 the degree sign, no Alt key.
    ASSERT_TRUE(Typed(p, "\x84", 1, "c132"));
    ASSERT_TRUE(Typed(p, "\xf8", 2, "c248"));
    ASSERT_TRUE(Typed(p, "\x1bx", 3, "x45"));
    p.Send("\x15");  // a visible cursor at column 40, and no cursor shape
    ASSERT_TRUE(p.WaitUntil([&] { return p.CursorVisible() && p.CursorColumn() == 40; }));
    p.Send("\x04");
    ASSERT_TRUE(p.WaitExit());
    EXPECT_EQ(p.ExitCode(), 0);
    EXPECT_EQ(p.Output().find(" q"), std::string::npos);
    EXPECT_FALSE(HasUtf8Sequence(p.Output()));
  }
}

TEST(CharsetE2E, TheSettingOverridesTheTerminalAndTheLocale) {
  {
    SCOPED_TRACE("cp437 on an xterm");
    PtyProgram p;
    Options o = DriverOptions("xterm-256color", "C.UTF-8");
    o.env.push_back({"RERARIZE_CHARSET", "cp437"});
    o.decode = Options::Decode::kCp437;
    START_DRIVER(p, o);
    ASSERT_TRUE(p.WaitStable());  // the shade follows the terminal's answers
    EXPECT_EQ(GlyphOf(p, 177), "\u2592");
    EXPECT_NE(p.Output().find('\xb1'), std::string::npos);
    EXPECT_FALSE(HasUtf8Sequence(p.Output()));
    // The xterm's colours stay its own 16.
    EXPECT_EQ(AttrCell(p, 0x1E).fg, 11);
  }
  {
    SCOPED_TRACE("utf-8 with LANG=C");
    PtyProgram p;
    Options o = DriverOptions("xterm-256color", "C");
    o.env.push_back({"RERARIZE_CHARSET", "UTF-8"});
    START_DRIVER(p, o);
    EXPECT_EQ(GlyphOf(p, 213), "\u2552");
    EXPECT_EQ(GlyphOf(p, 132), "\u00E4");
    ASSERT_TRUE(Typed(p, "\xc3\xb6", 1, "c148"));
    // A byte that is no UTF-8 is the meta bit: Alt-X.
    ASSERT_TRUE(Typed(p, "\xf8", 2, "x45"));
  }
  {
    SCOPED_TRACE("utf-8 on a BBS terminal");
    PtyProgram p;
    Options o = DriverOptions("syncterm", "C");
    o.env.push_back({"RERARIZE_CHARSET", "utf8"});
    START_DRIVER(p, o);
    EXPECT_EQ(GlyphOf(p, 177), "\u2592");
    EXPECT_TRUE(HasUtf8Sequence(p.Output()));
  }
}

TEST(CharsetE2E, AnUnknownSettingIsRefused) {
  if (access(DriverPath().c_str(), X_OK) != 0) GTEST_SKIP() << "build terminal_driver first";
  PtyProgram p;
  Options o = DriverOptions("xterm-256color", "C.UTF-8");
  o.env.push_back({"RERARIZE_CHARSET", "latin9"});
  ASSERT_TRUE(p.Start(o)) << p.Error();
  ASSERT_TRUE(p.WaitExit());
  EXPECT_EQ(p.ExitCode(), 1);
  EXPECT_TRUE(p.HasText("RERARIZE_CHARSET must be utf-8 or cp437")) << p.ScreenText();
  EXPECT_FALSE(p.AltScreen());
}

// xterm-mono cannot hide the cursor: it waits at column 1 of row 25, and
// no cursor shape is sent to a description without one.
TEST(CharsetE2E, ACursorThatCannotBeHiddenIsParked) {
  PtyProgram p;
  START_DRIVER(p, DriverOptions("xterm-mono", "C.UTF-8"));
  EXPECT_EQ(p.CursorRow(), 25);
  EXPECT_EQ(p.CursorColumn(), 1);
  ASSERT_TRUE(Typed(p, "z", 1, "c122"));
  ASSERT_TRUE(p.WaitStable());
  EXPECT_EQ(p.CursorRow(), 25);
  EXPECT_EQ(p.CursorColumn(), 1);
  p.Send("\x15");  // an underline cursor, placed at column 40
  ASSERT_TRUE(p.WaitUntil([&] { return p.CursorColumn() == 40; })) << p.CursorColumn();
  p.Send("\x02");
  ASSERT_TRUE(p.WaitForText("keys=3"));
  p.Send("\x0e");  // hidden again: parked
  ASSERT_TRUE(p.WaitUntil([&] { return p.CursorColumn() == 1 && p.CursorRow() == 25; }));
  p.Send("\x04");
  ASSERT_TRUE(p.WaitExit());
  EXPECT_EQ(p.Output().find("\x1b[3 q"), std::string::npos);
  EXPECT_EQ(p.Output().find("\x1b[1 q"), std::string::npos);
  EXPECT_EQ(p.Output().find("\x1b[0 q"), std::string::npos);
}

// A locale that names UTF-8 but is not installed (as ssh passes one on):
// still UTF-8.
TEST(CharsetE2E, AnUninstalledUtf8LocaleIsStillUtf8) {
  PtyProgram p;
  START_DRIVER(p, DriverOptions("xterm-256color", "xx_YY.UTF-8"));
  EXPECT_EQ(GlyphOf(p, 213), "\u2552");
  EXPECT_EQ(GlyphOf(p, 132), "\u00E4");
}

const char kNoConfig[] = "No TOLVER.CFG found ! PRESS <SPACE> TO CREATE A NEW ONE !";

// The program's main menu in a session of the given options.
::testing::AssertionResult MainMenu(PtyProgram& p, Options o) {
  if (!p.Start(o)) return ::testing::AssertionFailure() << p.Error();
  if (!p.WaitForText(kNoConfig)) return ::testing::AssertionFailure() << p.ScreenText();
  p.Send(" ");
  if (!p.WaitForText("[1] General Config") || !p.WaitStable()) {
    return ::testing::AssertionFailure() << p.ScreenText();
  }
  return ::testing::AssertionSuccess();
}

// The real program: on a BBS terminal its screens in code page 437 are the
// very screens of a UTF-8 session, glyph for glyph; in the C locale the
// frames and the shade come through the alternate characters.
TEST(CharsetE2E, TheProgramOnABbsTerminalAndInTheCLocale) {
  PtyProgram utf8;
  ASSERT_TRUE(MainMenu(utf8, Options()));
  PtyProgram bbs;
  Options o;
  o.term = "syncterm";
  o.decode = Options::Decode::kCp437;
  ASSERT_TRUE(MainMenu(bbs, o));
  EXPECT_EQ(bbs.ScreenText(), utf8.ScreenText());
  EXPECT_EQ(bbs.Cell(1, 1).glyph, "\u2592");
  EXPECT_EQ(bbs.Cell(1, 1).fg, 3);
  EXPECT_EQ(bbs.Cell(20, 5).glyph, "\u2552");
  EXPECT_NE(bbs.Output().find('\xb1'), std::string::npos);
  EXPECT_FALSE(HasUtf8Sequence(bbs.Output()));
  ExpectNoStrayControls(bbs.Output());
  bbs.Send("\x1b");
  ASSERT_TRUE(bbs.WaitForText("SAVE CHANGES (Y/n)")) << bbs.ScreenText();
  bbs.Send("n");
  ASSERT_TRUE(bbs.WaitExit());
  EXPECT_EQ(bbs.ExitCode(), 0);
  EXPECT_FALSE(HasUtf8Sequence(bbs.Output()));

  PtyProgram ascii;
  o = Options();
  o.env.push_back({"LANG", "C"});
  ASSERT_TRUE(MainMenu(ascii, o));
  // The desktop in the checkerboard, the menu's shadow on it in dots, both
  // in the desktop's colours.
  for (auto [column, row] : {std::pair{1, 1}, {61, 6}, {22, 13}}) {
    EXPECT_EQ(ascii.Cell(column, row).glyph, "\u2592") << column << "," << row;
    EXPECT_EQ(ascii.Cell(column, row).fg, 3) << column << "," << row;
  }
  for (auto [column, row] : {std::pair{23, 13}, {61, 13}, {61, 7}}) {
    EXPECT_EQ(ascii.Cell(column, row).glyph, ":") << column << "," << row;
    EXPECT_EQ(ascii.Cell(column, row).fg, 3) << column << "," << row;
  }
  EXPECT_EQ(ascii.Cell(20, 5).glyph, "\u250C");
  EXPECT_EQ(ascii.Cell(21, 5).glyph, "\u2500");
  EXPECT_EQ(ascii.Cell(60, 12).glyph, "\u2518");
  EXPECT_EQ(ascii.Cell(40, 24).glyph, "\u2500");
  std::string item;
  for (int column = 22; column < 40; ++column) item += ascii.Cell(column, 6).glyph;
  EXPECT_EQ(item, "[1] General Config");
  EXPECT_FALSE(HasHighByte(ascii.Output()));
}

}  // namespace
