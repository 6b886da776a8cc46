// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: help, version, wrong command lines and DOS names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/memory_files.h"
#include "support/text_fixture.h"

namespace {

using textfix::Tool;

TEST(Command, HelpAndVersionGoToStandardOutput) {
  for (const auto& args : {std::vector<std::string>{"--help"}, std::vector<std::string>{"-h"},
                           std::vector<std::string>{"help"},
                           std::vector<std::string>{"import-lng", "a", "b", "--help"}}) {
    const textfix::Result r = Tool(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: tolver-text COMMAND [ARGUMENT]...\n", 0), 0u) << r.out;
    for (const char* command : {"show-config [FILE]", "export-lng FILE [OUT]",
                                "import-lng [-n] TEXT FILE", "check [DIR]"}) {
      EXPECT_NE(r.out.find(command), std::string::npos) << command;
    }
    EXPECT_EQ(r.err, "");
  }
  const textfix::Result r = Tool({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "tolver-text (RERARIZE) 4.40\n"
            "Copyright (C) 2026-2027 The RERARIZE authors\n"
            "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n");
}

TEST(Command, WrongCommandLinesExitWithTwoAndAHint) {
  support::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{}, "no command given"},
      {{"convert"}, "unknown command 'convert'"},
      {{"show-config", "a", "b"}, "show-config takes at most one FILE"},
      {{"export-lng"}, "export-lng needs FILE and at most OUT"},
      {{"export-lng", "a", "b", "c"}, "export-lng needs FILE and at most OUT"},
      {{"import-lng", "a"}, "import-lng needs TEXT and FILE"},
      {{"import-lng", "--force", "a", "b"}, "unknown option '--force' for import-lng"},
      {{"export-lng", "-n", "a"}, "unknown option '-n' for export-lng"},
      {{"check", "x", "y"}, "check takes at most one DIR"},
      {{"--version", "extra"}, "'--version' stands alone"},
      {{"check", "--version"}, "'--version' stands alone"},
      {{"--version", "--version"}, "'--version' stands alone"},
  };
  for (const Case& c : cases) {
    const textfix::Result r = Tool(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "tolver-text: " + c.message + "\nTry 'tolver-text --help' for more information.\n");
  }
  // After "--" a name that starts with a dash is a name.
  const textfix::Result r = Tool({"show-config", "--", "-odd"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tolver-text: -odd: No such file or directory\n");
}

// An import whose TEXT is a door file of the kind it writes has its
// arguments the wrong way round: it says so, whatever FILE is, and writes
// nothing.
TEST(Command, SwappedArgumentsAreNamedFirst) {
  support::TempDir dir;
  const std::vector<uint8_t> cfg = textfix::NewConfigFile();
  const std::vector<uint8_t> lng = textfix::NewLanguageFile();
  dir.Write("TOLVER.CFG", cfg);
  dir.Write("TOLVER02.LNG", lng);
  dir.Write("de.po", {'#', '\n'});
  dir.Write("de.txt", {'#', '\n'});
  const std::string cfgHint =
      ": this is a configuration (it starts with the signature TOLV4), not a text (give the TEXT "
      "first)\n";
  const std::string lngHint =
      ": this is a language file (it starts with the signature TOLV8), not ";
  struct Case {
    std::vector<std::string> args;
    std::string err;
    std::string input = "";
  };
  const Case cases[] = {
      {{"import-po", "TOLVER02.LNG", "de.po"},
       "tolver-text: TOLVER02.LNG" + lngHint + "a PO file (give the PO file first)\n"},
      {{"import-po", "-n", "TOLVER02.LNG", "TOLVER02.LNG"},
       "tolver-text: TOLVER02.LNG" + lngHint + "a PO file (give the PO file first)\n"},
      {{"import-lng", "TOLVER02.LNG", "de.txt"},
       "tolver-text: TOLVER02.LNG" + lngHint + "a text (give the TEXT first)\n"},
      {{"import-cfg", "TOLVER.CFG"}, "tolver-text: TOLVER.CFG" + cfgHint},
      {{"import-cfg", "TOLVER.CFG", "de.txt"}, "tolver-text: TOLVER.CFG" + cfgHint},
      {{"import-cfg", "-"},
       "tolver-text: standard input" + cfgHint,
       std::string(cfg.begin(), cfg.end())},
  };
  for (const Case& c : cases) {
    const textfix::Result r = Tool(c.args, c.input);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(dir.Read("TOLVER.CFG"), cfg);
  EXPECT_EQ(dir.Read("TOLVER02.LNG"), lng);
  EXPECT_EQ(dir.Read("de.po"), std::vector<uint8_t>({'#', '\n'}));
}

TEST(Command, DosNamesResolveThroughTheDriveMap) {
  support::TempDir dir;
  std::filesystem::create_directories("bbs/door");
  std::vector<uint8_t> cfg = textfix::NewConfigFile();
  dir.Write("bbs/door/tolver.cfg", cfg);
  dir.Write("bbs/door/tolver07.lng", textfix::NewLanguageFile());
  ::setenv("RERARIZE_DRIVE_D", (dir.path() / "bbs").c_str(), 1);

  textfix::Result r = Tool({"show-config", "d:\\DOOR\\TOLVER.CFG"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nbbs-program                   = 'RA 2.0x'\n"), std::string::npos)
      << r.out;

  r = Tool({"import-lng", "-", "D:/door\\TOLVER07.LNG"}, "format = 1\ndescription = \"Sieben\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "D:/door\\\\TOLVER07.LNG: the description changed\n");
  const std::vector<uint8_t> lng = dir.Read("bbs/door/tolver07.lng");
  ASSERT_EQ(lng.size(), 6000u);
  EXPECT_EQ(std::string(lng.begin() + 5984, lng.begin() + 5991), "\x06Sieben");

  r = Tool({"show-config", "E:\\TOLVER.CFG"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("tolver-text: E:\\\\TOLVER.CFG: ", 0), 0u) << r.err;
  ::unsetenv("RERARIZE_DRIVE_D");
  EXPECT_EQ(std::filesystem::current_path(), dir.path());
}

// Every file a command touches, its working directory included, is the
// installed file system's: on one in memory the commands answer as on the
// host, and the host sees nothing of them.
TEST(Command, CommandsWorkOnTheInstalledFileSystem) {
  const std::filesystem::path host = std::filesystem::current_path();
  support::MemoryFiles mem("/door");
  mem.MakeDirectory("sub");
  mem.WriteFile("sub/TOLVER01.LNG", textfix::NewLanguageFile());
  mem.WriteFile("/door/sub/TOLVER.CFG", textfix::NewConfigFile());
  platform::dos::Seams seams;
  seams.files = &mem;
  platform::dos::InstallSeams(seams);

  textfix::Result r = Tool({"export-lng", "sub/tolver01.lng", "de.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<uint8_t> exported = mem.Read("de.txt");
  const std::string head = "# Language file tolver01.lng of THE TOLVER as TOML";  // as given
  ASSERT_GT(exported.size(), head.size());
  EXPECT_EQ(std::string(exported.begin(), exported.begin() + head.size()), head);
  r = Tool({"import-lng", "de.txt", "sub/TOLVER01.LNG"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "sub/TOLVER01.LNG: no changes\n");
  r = Tool({"import-lng", "-", "sub/TOLVER01.LNG"}, "format = 1\ndescription = \"Eins\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "sub/TOLVER01.LNG: the description changed\n");
  EXPECT_EQ(mem.Read("sub/TOLVER01.LNG")[5984], 4);
  r = Tool({"import-cfg", "-n", "-", "sub"}, "format = 1\nmultiline = yes\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "sub/TOLVER.CFG: 1 field would change (nothing written)\n");

  const struct {
    std::vector<std::string> args;
    std::string err;
  } refusals[] = {
      {{"import-lng", "sub", "sub/TOLVER01.LNG"}, "tolver-text: sub: Is a directory\n"},
      {{"import-lng", "none.txt", "sub/TOLVER01.LNG"},
       "tolver-text: none.txt: No such file or directory\n"},
      {{"import-lng", "de.txt", "none/TOLVER01.LNG"},
       "tolver-text: none: No such file or directory\n"},
      {{"import-lng", "de.txt", "de.txt/TOLVER01.LNG"}, "tolver-text: de.txt: Not a directory\n"},
      {{"export-lng", "sub/TOLVER01.LNG", "sub/Tolver01.lng"},
       "tolver-text: sub/Tolver01.lng: names the language file TOLVER01.LNG itself under DOS "
       "rules (case does not matter); give another OUT\n"},
      {{"export-pot", "sub/TOLVER.CFG"},
       "tolver-text: sub/TOLVER.CFG: is named as a file of the door (TOLVER.CFG, TOLVERnn.LNG; "
       "case does not matter); give another OUT\n"},
  };
  for (const auto& c : refusals) {
    r = Tool(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.err, c.err);
  }
  // An OUT that holds a door file under another name is refused too.
  mem.WriteFile("backup.bin", textfix::NewConfigFile());
  r = Tool({"export-pot", "backup.bin"});
  EXPECT_EQ(r.err,
            "tolver-text: backup.bin: holds a configuration of the door; give another OUT\n");

  std::string cwd;
  ASSERT_TRUE(mem.WorkingDirectory(cwd));
  EXPECT_EQ(cwd, "/door");
  EXPECT_EQ(mem.OpenFiles(), 0u);
  platform::dos::InstallSeams({});
  EXPECT_EQ(std::filesystem::current_path(), host);
  EXPECT_FALSE(std::filesystem::exists(host / "de.txt"));
}

}  // namespace
