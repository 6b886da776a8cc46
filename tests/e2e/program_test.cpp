// SPDX-License-Identifier: GPL-3.0-or-later
// The built rerarize on a real terminal: start without a configuration,
// create it, the desktop and main menu as drawn on the terminal, the save
// prompt and its answers, exit code and the terminal given back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "support/pty/leaving.h"
#include "support/pty/pty_program.h"
#include "support/pty/terminfo.h"

namespace {

using pty::Options;
using pty::PtyProgram;
namespace k = pty::keys;

const char kNoConfig[] = "No TOLVER.CFG found ! PRESS <SPACE> TO CREATE A NEW ONE !";

// len cells from (column, row), as UTF-8.
std::string TextAt(const PtyProgram& p, int column, int row, int len) {
  std::string out;
  for (int c = column; c < column + len; ++c) out += p.Cell(c, row).glyph;
  return out;
}

void StartAndCreate(PtyProgram& p, const Options& options = Options()) {
  ASSERT_TRUE(p.Start(options)) << p.Error();
  ASSERT_TRUE(p.WaitForText(kNoConfig)) << p.ScreenText();
  p.Send(" ");
  ASSERT_TRUE(p.WaitForText("[1] General Config")) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
}

void WriteBytes(const PtyProgram& p, const std::string& name,
                const std::vector<unsigned char>& bytes) {
  std::ofstream out(p.Dir() / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The terminal is as the shell left it: main screen, visible cursor, and
// nothing of the program's screens on it.
void ExpectTerminalRestored(const PtyProgram& p) {
  EXPECT_FALSE(p.AltScreen());
  EXPECT_TRUE(p.CursorVisible());
  EXPECT_FALSE(p.HasText("▒")) << p.ScreenText();
}

TEST(ProgramE2E, StartWithoutConfigurationAndCreateIt) {
  PtyProgram p;
  ASSERT_TRUE(p.Start()) << p.Error();
  ASSERT_TRUE(p.WaitForText(kNoConfig)) << p.ScreenText();
  EXPECT_EQ(p.RowText(25).substr(0, sizeof kNoConfig - 1), kNoConfig);
  EXPECT_TRUE(p.AltScreen());
  EXPECT_FALSE(p.CursorVisible());
  EXPECT_FALSE(p.FileExists("TOLVER.CFG"));

  p.Send(" ");
  ASSERT_TRUE(p.WaitForText("[1] General Config")) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
  std::vector<unsigned char> file = p.ReadFile("TOLVER.CFG");
  ASSERT_EQ(file.size(), 4000u);
  const unsigned char signature[6] = {0x05, 'T', 'O', 'L', 'V', '4'};
  EXPECT_TRUE(std::equal(signature, signature + 6, file.begin()));

  // Desktop: shade in brown on black over rows 1-23; the rule on row 24.
  for (auto [column, row] : {std::pair{1, 1}, {80, 1}, {10, 14}, {80, 23}, {61, 6}}) {
    pty::CellInfo shade = p.Cell(column, row);
    EXPECT_EQ(shade.glyph, "▒") << column << "," << row;
    EXPECT_EQ(shade.fg, 3) << column << "," << row;
    EXPECT_EQ(shade.bg, 0) << column << "," << row;
  }
  std::string rule;
  for (int i = 0; i < 80; ++i) rule += "─";
  EXPECT_EQ(TextAt(p, 1, 24, 80), rule);
  EXPECT_EQ(p.Cell(40, 24).fg, 7);
  // The banner.
  EXPECT_EQ(TextAt(p, 13, 15, 16), " RERARIZE V4.40 ");
  // The menu window: frame, items in light grey on black, shadow.
  EXPECT_EQ(TextAt(p, 20, 5, 3), "╒══");
  EXPECT_EQ(p.Cell(60, 5).glyph, "╕");
  EXPECT_EQ(p.Cell(20, 12).glyph, "╘");
  EXPECT_EQ(p.Cell(60, 12).glyph, "╛");
  EXPECT_EQ(p.Cell(20, 8).glyph, "│");
  EXPECT_EQ(TextAt(p, 22, 6, 18), "[1] General Config");
  EXPECT_EQ(TextAt(p, 22, 7, 18), "[2] Language Files");
  EXPECT_EQ(TextAt(p, 22, 8, 18), "[3] Ext. Protocols");
  EXPECT_EQ(TextAt(p, 22, 9, 10), "[4] Colors");
  EXPECT_EQ(TextAt(p, 22, 11, 8), "ESC Exit");
  EXPECT_EQ(p.Cell(22, 6).fg, 7);
  EXPECT_EQ(p.Cell(22, 6).bg, 0);
  for (auto [column, row] : {std::pair{23, 13}, {61, 13}, {61, 7}}) {
    pty::CellInfo shadow = p.Cell(column, row);
    EXPECT_EQ(shadow.glyph, "░") << column << "," << row;
    EXPECT_EQ(shadow.fg, 3) << column << "," << row;
  }
  EXPECT_EQ(p.Cell(22, 13).glyph, "▒");
  EXPECT_FALSE(p.CursorVisible());
}

TEST(ProgramE2E, EscShowsSavePromptAndEscReturnsToTheMenu) {
  PtyProgram p;
  StartAndCreate(p);
  const std::string menu = p.ScreenText();
  p.Send(k::kEsc);
  ASSERT_TRUE(p.WaitForText("SAVE CHANGES (Y/n)")) << p.ScreenText();
  EXPECT_EQ(TextAt(p, 32, 10, 18), "SAVE CHANGES (Y/n)");
  EXPECT_EQ(p.Cell(25, 8).glyph, "╒");
  EXPECT_EQ(p.Cell(55, 12).glyph, "╛");
  // The menu window gave way to the desktop pattern.
  EXPECT_EQ(p.Cell(20, 5).glyph, "▒");
  EXPECT_FALSE(p.HasText("[1] General Config"));
  ASSERT_TRUE(pty::EscUntilGone(p, "SAVE CHANGES")) << p.Error();
  ASSERT_TRUE(p.WaitStable());
  EXPECT_EQ(p.ScreenText(), menu);
  EXPECT_FALSE(p.Exited());
}

// The file on disk is replaced behind the program's back: an answer that
// saves writes the configuration over it, one that does not leaves it.
TEST(ProgramE2E, SavePromptAnswers) {
  struct {
    const char* answer;
    bool saves;
  } const cases[] = {{"N", false}, {"n", false}, {"Y", true}, {"y", true}, {"\r", true}};
  for (const auto& c : cases) {
    PtyProgram p;
    StartAndCreate(p);
    const std::vector<unsigned char> created = p.ReadFile("TOLVER.CFG");
    std::vector<unsigned char> other = created;
    other[3999] ^= 0x5A;
    other[100] ^= 0x5A;
    WriteBytes(p, "TOLVER.CFG", other);
    p.Send(k::kEsc);
    ASSERT_TRUE(p.WaitForText("SAVE CHANGES (Y/n)")) << p.ScreenText();
    p.Send(c.answer);
    if (c.saves) {
      // The file was changed behind the program's back: it asks first.
      ASSERT_TRUE(p.WaitForText("TOLVER.CFG was changed since it was read ! Overwrite (y/N)"))
          << p.ScreenText();
      p.Send("y");
    }
    ASSERT_TRUE(p.WaitExit()) << c.answer << "\n" << p.ScreenText();
    EXPECT_EQ(p.ExitCode(), 0) << c.answer;
    ExpectTerminalRestored(p);
    EXPECT_TRUE(p.ReadFile("TOLVER.CFG") == (c.saves ? created : other)) << c.answer;
  }
}

TEST(ProgramE2E, EscInsteadOfCreatingEndsWithoutAFile) {
  PtyProgram p;
  ASSERT_TRUE(p.Start()) << p.Error();
  ASSERT_TRUE(p.WaitForText(kNoConfig)) << p.ScreenText();
  p.Send(k::kEsc);
  ASSERT_TRUE(p.WaitExit()) << p.ScreenText();
  EXPECT_EQ(p.ExitCode(), 0);
  EXPECT_FALSE(p.FileExists("TOLVER.CFG"));
  ExpectTerminalRestored(p);
}

TEST(ProgramE2E, ExistingConfigurationGoesStraightToTheMenu) {
  PtyProgram first;
  StartAndCreate(first);
  ASSERT_TRUE(pty::QuitAtSavePrompt(first, "Y")) << first.Error();

  PtyProgram second;
  Options o;
  o.dir = first.Dir();
  ASSERT_TRUE(second.Start(o)) << second.Error();
  ASSERT_TRUE(second.WaitForText("[1] General Config")) << second.ScreenText();
  EXPECT_FALSE(second.HasText("PRESS <SPACE>"));
}

TEST(ProgramE2E, SignalLeavesFilesAloneAndGivesTheTerminalBack) {
  PtyProgram p;
  StartAndCreate(p);
  const std::vector<unsigned char> created = p.ReadFile("TOLVER.CFG");
  ASSERT_TRUE(pty::EndBySignal(p, SIGTERM)) << p.Error();
  EXPECT_EQ(p.TermSignal(), SIGTERM);
  ExpectTerminalRestored(p);
  EXPECT_TRUE(p.ReadFile("TOLVER.CFG") == created);
}

// What the sysop sees when the program ends on a failure: exit status 1,
// the terminal given back, and the reason printed after it, where it stays.
void ExpectFailureReported(PtyProgram& p, const std::string& line) {
  ASSERT_TRUE(p.WaitExit()) << p.ScreenText();
  EXPECT_EQ(p.ExitCode(), 1);
  ExpectTerminalRestored(p);
  std::size_t left = p.Output().rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_NE(p.Output().find(line, left), std::string::npos) << p.Output().substr(left);
  EXPECT_TRUE(p.HasText(line)) << p.ScreenText();
}

// A directory under the name: it is not offered for replacing.
TEST(ProgramE2E, ConfigurationThatIsADirectoryEndsWithStatusOne) {
  char dir[] = "/tmp/rerarize-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::filesystem::create_directory(std::filesystem::path(dir) / "TOLVER.CFG");
  {
    PtyProgram p;
    Options o;
    o.dir = dir;
    ASSERT_TRUE(p.Start(o)) << p.Error();
    ASSERT_TRUE(p.WaitForText("Cannot read TOLVER.CFG: Is a directory !")) << p.ScreenText();
    EXPECT_EQ(p.Cell(1, 25).fg, 7);
    EXPECT_FALSE(p.HasText("PRESS <SPACE>"));
    p.Send(" ");
    ExpectFailureReported(p, "rerarize: cannot read TOLVER.CFG: Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(dir) / "TOLVER.CFG"));
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// Runs rerarize in dir as a user without rights to what the test made: as
// root, through setpriv as nobody (root's own rights would pass every
// check); otherwise as the test's own user, whose permission bits stop it.
bool StartWithoutRights(PtyProgram& p, const std::string& dir, std::string& skip) {
  Options o;
  o.dir = dir;
  if (::geteuid() == 0) {
    if (::access("/usr/bin/setpriv", X_OK) != 0) {
      skip = "as root the test needs setpriv to run as nobody";
      return false;
    }
    // nobody may not be able to reach the build tree (a checkout under
    // /root): it runs a copy in a directory of its own that anyone may read.
    static const std::string copy = [] {
      char bin[] = "/tmp/rerarize-e2e-bin-XXXXXX";
      if (mkdtemp(bin) == nullptr) return std::string();
      ::chmod(bin, 0755);
      const std::string to = std::string(bin) + "/rerarize";
      std::error_code ec;
      std::filesystem::copy_file(pty::ProgramPath(), to, ec);
      if (ec) return std::string();
      ::chmod(to.c_str(), 0755);
      static std::string made;
      made = bin;
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
      });
      return to;
    }();
    if (copy.empty()) {
      skip = "no copy of rerarize that nobody may run";
      return false;
    }
    o.program = "/usr/bin/setpriv";
    o.args = {"--reuid=65534", "--regid=65534", "--clear-groups", copy};
  }
  if (!p.Start(o)) {
    skip = p.Error();
    return false;
  }
  return true;
}

struct OwnedFile {
  uid_t uid = 0;
  mode_t mode = 0;
  std::vector<unsigned char> bytes;
};

OwnedFile Owned(const std::filesystem::path& path) {
  OwnedFile f;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    f.uid = st.st_uid;
    f.mode = st.st_mode & 07777;
  }
  std::ifstream in(path, std::ios::binary);
  f.bytes.assign(std::istreambuf_iterator<char>(in), {});
  return f;
}

// A TOLVER.CFG the user may not read, in a directory the user may write:
// it is not "missing", so it is neither offered for replacing nor replaced.
TEST(ProgramE2E, ConfigurationThatCannotBeReadIsLeftAlone) {
  const bool root = ::geteuid() == 0;
  // As root the file is root's; otherwise the owner's own bits forbid reading.
  const mode_t modes[] = {static_cast<mode_t>(root ? 0600 : 0200),
                          static_cast<mode_t>(root ? 0602 : 0000)};
  for (mode_t mode : modes) {
    SCOPED_TRACE(mode);
    char dir[] = "/tmp/rerarize-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ::chmod(dir, 0777);
    const std::filesystem::path cfg = std::filesystem::path(dir) / "TOLVER.CFG";
    {
      std::ofstream out(cfg, std::ios::binary);
      out << std::string(4000, 'C');
    }
    ::chmod(cfg.c_str(), mode);
    const OwnedFile before = Owned(cfg);
    {
      PtyProgram p;
      std::string skip;
      if (!StartWithoutRights(p, dir, skip)) GTEST_SKIP() << skip;
      ASSERT_TRUE(p.WaitForText("Cannot read TOLVER.CFG: Permission denied !")) << p.ScreenText();
      EXPECT_FALSE(p.HasText("PRESS <SPACE>"));
      p.Send(" ");
      ExpectFailureReported(p, "rerarize: cannot read TOLVER.CFG: Permission denied");
    }
    const OwnedFile after = Owned(cfg);
    EXPECT_EQ(after.uid, before.uid);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_TRUE(after.bytes == before.bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}

// The new file cannot be written (the directory is not the user's): the
// reason is printed after the terminal was given back, with status 1.
TEST(ProgramE2E, FailedCreationIsReportedOnTheShellsScreen) {
  char dir[] = "/tmp/rerarize-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ::chmod(dir, ::geteuid() == 0 ? 0755 : 0555);
  {
    PtyProgram p;
    std::string skip;
    if (!StartWithoutRights(p, dir, skip)) GTEST_SKIP() << skip;
    ASSERT_TRUE(p.WaitForText(kNoConfig)) << p.ScreenText();
    p.Send(" ");
    ExpectFailureReported(p, "rerarize: cannot write TOLVER.CFG: Permission denied");
    EXPECT_FALSE(p.FileExists("TOLVER.CFG"));
  }
  ::chmod(dir, 0755);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// A configuration of an older version, replaced on Space: that it is kept
// as TOLVER.BAK, and how its settings carry over, is printed after the
// terminal was given back; leaving normally is still status 0.
TEST(ProgramE2E, AKeptOlderConfigurationIsToldOfOnTheShellsScreen) {
  char dir[] = "/tmp/rerarize-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::vector<unsigned char> older(4000, 0);
  const unsigned char signature[6] = {0x05, 'T', 'O', 'L', 'V', '3'};
  std::copy(signature, signature + 6, older.begin());
  {
    std::ofstream out(std::filesystem::path(dir) / "TOLVER.CFG", std::ios::binary);
    out.write(reinterpret_cast<const char*>(older.data()),
              static_cast<std::streamsize>(older.size()));
  }
  {
    PtyProgram p;
    Options o;
    o.dir = dir;
    ASSERT_TRUE(p.Start(o)) << p.Error();
    ASSERT_TRUE(p.WaitForText("Incorrect config file-format")) << p.ScreenText();
    p.Send(" ");
    ASSERT_TRUE(p.WaitForText("[1] General Config")) << p.ScreenText();
    p.Send(k::kEsc);
    ASSERT_TRUE(p.WaitForText("SAVE CHANGES (Y/n)")) << p.ScreenText();
    p.Send("N");
    ASSERT_TRUE(p.WaitExit()) << p.ScreenText();
    EXPECT_EQ(p.ExitCode(), 0);
    ExpectTerminalRestored(p);
    const std::size_t left = p.Output().rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    const std::string kept =
        "rerarize: the refused TOLVER.CFG is kept as TOLVER.BAK (not signed TOLV4)";
    EXPECT_NE(
        p.Output().find(kept + "\r\nrerarize: to carry its settings over: tolver-text export-cfg "
                               "TOLVER.BAK | tolver-text import-cfg - TOLVER.CFG\r\n",
                        left),
        std::string::npos)
        << p.Output().substr(left);
    EXPECT_TRUE(p.HasText(kept)) << p.ScreenText();
    EXPECT_EQ(p.ReadFile("TOLVER.BAK"), older);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// A text field shows an underline cursor in overwrite mode and a block in
// insert mode; otherwise the cursor is hidden, and at exit the terminal's
// own comes back.
TEST(ProgramE2E, CursorWhileEditingAField) {
  PtyProgram p;
  StartAndCreate(p);
  p.Send("1");
  ASSERT_TRUE(p.WaitForText("GENERAL CONFIG")) << p.ScreenText();
  EXPECT_FALSE(p.CursorVisible());
  p.Send(k::kEnter);
  // The shape may come in a later write than the cursor itself.
  ASSERT_TRUE(p.WaitUntil([&] { return p.CursorVisible() && p.CursorShape() == 2; }))
      << p.ScreenText() << " shape " << p.CursorShape();
  EXPECT_EQ(p.Cell(p.CursorColumn(), p.CursorRow()).glyph, "▓");
  p.Send(k::kIns);
  ASSERT_TRUE(p.WaitUntil([&] { return p.CursorShape() == 1; }));
  EXPECT_TRUE(p.CursorVisible());
  p.Send(k::kEsc);
  ASSERT_TRUE(p.WaitUntil([&] { return !p.CursorVisible(); }));
  ASSERT_TRUE(pty::EscToMainMenu(p)) << p.Error();
  ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
  ExpectTerminalRestored(p);
  // The terminal's own shape, as it answered at start (a blinking block).
  EXPECT_GT(p.Output().rfind("\x1b[1 q"), p.Output().rfind("\x1b[3 q"));
  EXPECT_EQ(p.CursorShape(), 1);
  EXPECT_TRUE(p.CursorBlink());
}

// On xterm the window title names RERARIZE and the door directory: the
// terminal's own title is pushed on its title stack first (once: xterm's
// alternate screen pushes it) and popped on every way out (the end,
// Ctrl-Z, a crash), so that it comes back. The title follows the first
// screen. Other terminals get no title.
TEST(ProgramE2E, WindowTitleNamesTheDoorDirectoryAndComesBack) {
  constexpr std::string_view kPush = "\x1b[22;0;0t";
  constexpr std::string_view kPop = "\x1b[23;0;0t";
  constexpr std::string_view kSet = "\x1b]2;";
  enum class Way { kQuit, kSuspend, kCrash };
  for (Way way : {Way::kQuit, Way::kSuspend, Way::kCrash}) {
    SCOPED_TRACE(static_cast<int>(way));
    PtyProgram p;
    StartAndCreate(p);
    const std::string title = "RERARIZE - " + std::filesystem::canonical(p.Dir()).string();
    // The title follows the first screen.
    EXPECT_TRUE(p.WaitUntil([&] { return p.Title() == title; })) << p.Title();
    const std::string& out = p.Output();
    ASSERT_NE(out.find(kPush), std::string::npos);
    EXPECT_LT(out.find(kPush), out.find(std::string(kSet) + title + "\x07"));
    EXPECT_EQ(out.find("\x1b[22;"), out.find(kPush)) << "a second push";
    EXPECT_EQ(out.find("\x1b[22;", out.find(kPush) + 1), std::string::npos) << "a second push";
    EXPECT_LT(out.find("RERARIZE V4.40"), out.find(kSet)) << "the title before the screen";
    switch (way) {
      case Way::kQuit: ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error(); break;
      case Way::kSuspend: {
        const std::size_t before = out.size();
        p.Send("\x1a");
        ASSERT_TRUE(p.WaitUntil([&] {
          const std::size_t pop = out.find(kPop, before);
          const std::size_t push = pop == std::string::npos ? pop : out.find(kPush, pop);
          return push != std::string::npos && out.find(kSet, push) != std::string::npos;
        })) << "no title popped and pushed again";
        ASSERT_TRUE(p.WaitForText("[1] General Config"));
        EXPECT_EQ(p.Title(), title);
        ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
        break;
      }
      case Way::kCrash: {
        rlimit noCore{};
        setrlimit(RLIMIT_CORE, &noCore);
        ASSERT_TRUE(pty::EndBySignal(p, SIGSEGV)) << p.Error();
        EXPECT_EQ(p.TermSignal(), SIGSEGV);
        break;
      }
    }
    EXPECT_GT(out.rfind(kPop), out.rfind(kSet));
    EXPECT_GT(out.rfind(kPop), out.rfind(kPush));
  }
  // An xterm whose alternate screen keeps no title: the program pushes and
  // pops it itself.
  {
    pty::CompiledTerminfo entry("xterm-rrplain",
                                "smcup=\\E[?1049h, rmcup=\\E[?1049l, use=xterm-256color,");
    if (entry.Ready()) {
      PtyProgram p;
      Options o;
      o.term = "xterm-rrplain";
      o.env = {{"TERMINFO", entry.Dir()}};
      StartAndCreate(p, o);
      const std::string& out = p.Output();
      ASSERT_NE(out.find("\x1b[22;0t"), std::string::npos);
      EXPECT_LT(out.find("\x1b[22;0t"), out.find(kSet));
      ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
      EXPECT_GT(out.rfind("\x1b[23;0t"), out.rfind(kSet));
      EXPECT_GT(out.rfind("\x1b[23;0t"), out.rfind("\x1b[?1049l"));
    }
  }
  for (const char* term : {"tmux-256color", "linux", "vt100"}) {
    PtyProgram p;
    Options o;
    o.term = term;
    ASSERT_TRUE(p.Start(o)) << p.Error();
    ASSERT_TRUE(p.WaitForText(kNoConfig)) << p.ScreenText();
    EXPECT_EQ(p.Title(), "") << term;
    EXPECT_EQ(p.Output().find("\x1b[22;"), std::string::npos) << term;
  }
}

// A door directory whose name holds control characters (C0, C1 as UTF-8,
// what would end the title and start another sequence) shows them as '?'
// in the title; its letters stay.
TEST(ProgramE2E, TheTitleShowsNoControlCharacterOfTheDirectoryName) {
  const std::filesystem::path parent =
      std::filesystem::canonical(std::filesystem::temp_directory_path()) /
      ("rerarize-title-" + std::to_string(getpid()));
  const std::filesystem::path door = parent / "door\x1b]0;owned\x07\n\xc2\x9b[31m\xc3\xa4";
  std::filesystem::create_directories(door);
  {
    PtyProgram p;
    Options o;
    o.dir = door;
    ASSERT_TRUE(p.Start(o)) << p.Error();
    ASSERT_TRUE(p.WaitForText(kNoConfig)) << p.ScreenText();
    const std::string title = "RERARIZE - " + parent.string() + "/door?]0;owned???[31m\xc3\xa4";
    EXPECT_TRUE(p.WaitUntil([&] { return p.Title() == title; })) << p.Title();
    EXPECT_NE(p.Output().find("\x1b]2;" + title + "\x07"), std::string::npos);
    EXPECT_EQ(p.Output().find("owned\x07"), std::string::npos);
    EXPECT_EQ(p.Output().find("\xc2\x9b"), std::string::npos);
    p.Send("\x1b");
    ASSERT_TRUE(p.WaitExit());
  }
  std::filesystem::remove_all(parent);
}

// On a terminal without colours the program draws on the monochrome
// display: the same screens, without colours.
TEST(ProgramE2E, MonochromeTerminalShowsTheSameScreens) {
  PtyProgram p;
  Options o;
  o.term = "vt100";
  ASSERT_TRUE(p.Start(o)) << p.Error();
  ASSERT_TRUE(p.WaitForText(kNoConfig)) << p.ScreenText();
  p.Send(" ");
  ASSERT_TRUE(p.WaitForText("[1] General Config")) << p.ScreenText();
  EXPECT_EQ(TextAt(p, 22, 6, 18), "[1] General Config");
  EXPECT_EQ(p.Cell(1, 1).glyph, "▒");
  EXPECT_EQ(p.Cell(1, 1).fg, -1);
  EXPECT_EQ(p.Cell(61, 13).glyph, "░");
  ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
  EXPECT_EQ(p.ExitCode(), 0);
  EXPECT_FALSE(p.HasText("▒")) << p.ScreenText();
}

// NO_COLOR on a colour terminal: the very screens of a monochrome
// terminal, cell for cell and attribute for attribute.
TEST(ProgramE2E, NoColorShowsTheMonochromeScreens) {
  PtyProgram mono;
  PtyProgram noColour;
  Options o;
  o.term = "vt100";
  StartAndCreate(mono, o);
  o.term = "xterm-256color";
  o.env.push_back({"NO_COLOR", "1"});
  StartAndCreate(noColour, o);
  for (PtyProgram* p : {&mono, &noColour}) {
    p->Send("1");
    ASSERT_TRUE(p->WaitForText("GENERAL CONFIG")) << p->ScreenText();
    ASSERT_TRUE(p->WaitStable());
  }
  int reversed = 0;  // the bar and the title
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const pty::CellInfo want = mono.Cell(column, row);
      const pty::CellInfo got = noColour.Cell(column, row);
      ASSERT_EQ(got.glyph, want.glyph) << column << "," << row;
      ASSERT_EQ(got.fg, -1) << column << "," << row;
      ASSERT_EQ(got.bg, -1) << column << "," << row;
      ASSERT_EQ(got.reverse, want.reverse) << column << "," << row;
      ASSERT_EQ(got.bold, want.bold) << column << "," << row;
      ASSERT_EQ(got.underline, want.underline) << column << "," << row;
      reversed += got.reverse ? 1 : 0;
    }
  }
  EXPECT_GT(reversed, 0);
}

TEST(ProgramE2E, UnknownTerminalTypeIsReported) {
  PtyProgram p;
  Options o;
  o.term = "no-such-terminal";
  ASSERT_TRUE(p.Start(o)) << p.Error();
  ASSERT_TRUE(p.WaitExit()) << p.ScreenText();
  EXPECT_EQ(p.ExitCode(), 1);
  EXPECT_TRUE(p.HasText("no-such-terminal")) << p.ScreenText();
  EXPECT_FALSE(p.FileExists("TOLVER.CFG"));
}

TEST(ProgramE2E, WithoutATerminalItRefusesToRun) {
  std::string program = pty::ProgramPath();
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  char dir[] = "/tmp/rerarize-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err[1], 2);
    close(err[0]);
    if (chdir(dir) != 0) _exit(126);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(err[1]);
  std::string message;
  char buffer[512];
  ssize_t n;
  while ((n = read(err[0], buffer, sizeof buffer)) > 0)
    message.append(buffer, static_cast<std::size_t>(n));
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(message.find("terminal"), std::string::npos) << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir) / "TOLVER.CFG"));
  std::filesystem::remove_all(dir, ec);
}

// Every way out leaves the terminal's own cursor visible at column 1 of
// the row it was on at the start, behind what the shell printed; the
// reason of a failure is printed from there. Terminals with an alternate
// screen give the shell's screen back; on the others the screen is cleared.
TEST(ProgramE2E, EveryWayOutEndsAtColumnOneOfTheStartRow) {
  enum class Way { kDecline, kNo, kYes, kFailedLoad, kTerminate, kFault };
  struct {
    Way way;
    const char* name;
    int exitCode;  // -1: the signal ended it
  } const ways[] = {
      {Way::kDecline, "decline the offer", 0}, {Way::kNo, "N at the prompt", 0},
      {Way::kYes, "Y at the prompt", 0},       {Way::kFailedLoad, "a failed load", 1},
      {Way::kTerminate, "SIGTERM", -1},        {Way::kFault, "SIGSEGV", -1},
  };
  struct {
    const char* term;
    bool altScreen;
  } const terminals[] = {
      {"xterm-256color", true}, {"tmux-256color", true}, {"screen", true},
      {"linux", false},         {"vt100", false},
  };
  for (const auto& t : terminals) {
    for (const auto& w : ways) {
      SCOPED_TRACE(std::string(t.term) + ", " + w.name);
      char dir[] = "/tmp/rerarize-e2e-XXXXXX";
      ASSERT_NE(mkdtemp(dir), nullptr);
      if (w.way == Way::kFailedLoad)
        std::filesystem::create_directory(std::filesystem::path(dir) / "TOLVER.CFG");
      {
        PtyProgram p;
        Options o;
        o.term = t.term;
        o.dir = dir;
        o.shellOutput = "line one\r\nline two\r\nline three xx";
        ASSERT_TRUE(p.Start(o)) << p.Error();
        switch (w.way) {
          case Way::kDecline:
            ASSERT_TRUE(p.WaitForText(kNoConfig)) << p.ScreenText();
            p.Send("x");
            break;
          case Way::kNo:
          case Way::kYes:
            ASSERT_TRUE(p.WaitForText(kNoConfig)) << p.ScreenText();
            p.Send(" ");
            ASSERT_TRUE(p.WaitForText(pty::kMainMenuText)) << p.ScreenText();
            ASSERT_TRUE(pty::QuitAtSavePrompt(p, w.way == Way::kNo ? "n" : "y")) << p.Error();
            break;
          case Way::kFailedLoad:
            ASSERT_TRUE(p.WaitForText("Cannot read TOLVER.CFG: Is a directory !"))
                << p.ScreenText();
            p.Send(" ");
            break;
          case Way::kTerminate:
          case Way::kFault:
            ASSERT_TRUE(p.WaitForText(kNoConfig)) << p.ScreenText();
            p.Send(" ");
            ASSERT_TRUE(p.WaitForText(pty::kMainMenuText)) << p.ScreenText();
            ASSERT_TRUE(p.WaitStable());
            ASSERT_TRUE(pty::EndBySignal(p, w.way == Way::kFault ? SIGSEGV : SIGTERM)) << p.Error();
            break;
        }
        ASSERT_TRUE(p.WaitExit()) << p.ScreenText();
        EXPECT_EQ(p.ExitCode(), w.exitCode);
        EXPECT_FALSE(p.AltScreen());
        EXPECT_TRUE(p.CursorVisible());
        EXPECT_FALSE(p.HasText("▒")) << p.ScreenText();
        EXPECT_EQ(p.CursorColumn(), 1) << p.ScreenText();
        if (w.way == Way::kFailedLoad) {
          EXPECT_EQ(p.RowText(3).substr(0, 48), "rerarize: cannot read TOLVER.CFG: Is a directory")
              << p.ScreenText();
          EXPECT_EQ(p.CursorRow(), 4) << p.ScreenText();
        } else {
          EXPECT_EQ(p.CursorRow(), 3) << p.ScreenText();
          const std::string third = t.altScreen ? "line three xx" : "";
          EXPECT_EQ(p.RowText(3).substr(0, third.size() + 1), third + " ") << p.ScreenText();
        }
        EXPECT_EQ(p.RowText(1).substr(0, 9), t.altScreen ? "line one " : "         ")
            << p.ScreenText();
      }
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  }
}

}  // namespace

// Whether the terminal repeats a multibyte glyph is asked once, with two
// cursor-position reports; libvterm does repeat it, so once the answers are
// in, shade that comes back (under a closed window) goes out as one glyph and
// a repeat. The first screen does not wait for the answers, so it may or may
// not use repeats. A terminal type without a repeat is not asked.
TEST(ProgramE2E, RepeatOfMultibyteGlyphsOnlyWhereTheTerminalDoesIt) {
  const std::regex shadeRepeat("\xE2\x96\x92\x1b\\[[0-9]+b");
  {
    PtyProgram p;
    StartAndCreate(p);
    p.Send("1");
    ASSERT_TRUE(p.WaitForText("GENERAL CONFIG")) << p.ScreenText();
    const std::size_t opened = p.Output().size();
    ASSERT_TRUE(pty::EscUntilGone(p, "GENERAL CONFIG")) << p.Error();
    const std::string& out = p.Output();
    std::size_t first = out.find("\x1b[6n");
    ASSERT_NE(first, std::string::npos);
    std::size_t second = out.find("\x1b[6n", first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(out.find("\x1b[6n", second + 1), std::string::npos) << "asked once";
    EXPECT_TRUE(std::regex_search(out.substr(opened), shadeRepeat));
    EXPECT_EQ(TextAt(p, 1, 1, 3), "▒▒▒");
    ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
  }
  {
    PtyProgram p;
    Options o;
    o.term = "screen-256color";
    ASSERT_TRUE(p.Start(o)) << p.Error();
    ASSERT_TRUE(p.WaitForText(kNoConfig)) << p.ScreenText();
    EXPECT_EQ(p.Output().find("\x1b[6n"), std::string::npos);
    EXPECT_FALSE(std::regex_search(p.Output(), shadeRepeat));
    EXPECT_EQ(TextAt(p, 1, 1, 3), "▒▒▒");
    p.Send(k::kEsc);
    ASSERT_TRUE(p.WaitExit());
  }
}
