// SPDX-License-Identifier: GPL-3.0-or-later
// check: a good door directory and broken ones, each finding on its line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/text_fixture.h"

namespace {

namespace fs = std::filesystem;
using textfix::Tool;

// A door directory: TOLVER.CFG, language files, and a drive C (directory
// "c", mapped through RERARIZE_DRIVE_C) with the BBS directories and the
// programs that the configuration names, spelled in lower case on disk.
struct Door {
  bool writeConfig = true;
  std::string configName = "TOLVER.CFG";  // as spelled on disk
  // The image that Make writes; a case damages it in place or changes its size before the
  // directory exists.
  std::vector<uint8_t> config = textfix::NewConfigFile();
  // File name to contents. Make writes each entry beside TOLVER.CFG, so a case can add, damage or
  // remove a language file by its name alone.
  std::map<std::string, std::vector<uint8_t>> languageFiles;

  Door() {
    textfix::PutShort(config, 88, "C:\\BBS\\");                 // systemPath
    textfix::PutShort(config, 149, "C:\\BBS\\MSG\\");           // hudsonPath
    textfix::PutShort(config, 896, "FILES\\");                  // attachPath
    textfix::PutShort(config, 210, "C:\\TOOLS\\ED.EXE *U *N");  // editorCommand
    textfix::PutShort(config, 342, "LOGS\\TOLVER.LOG");         // logFileName
    const std::vector<uint8_t> lng = textfix::NewLanguageFile();
    languageFiles["TOLVER01.LNG"] = lng;
    languageFiles["TOLVER02.LNG"] = lng;
  }

  void Make(const fs::path& root) const {
    for (const char* d : {"c/bbs/msg", "c/tools", "c/prot", "files", "logs"}) {
      fs::create_directories(root / d);
    }
    for (const char* f : {"c/tools/ed.exe", "c/prot/dsz.com", "c/prot/zm.exe", "c/prot/cexyz.exe",
                          "c/prot/izm.exe", "c/prot/txzm.exe"}) {
      Put(root / f, {0xCD, 0x20});
    }
    if (writeConfig) Put(root / configName, config);
    for (const auto& [name, bytes] : languageFiles) Put(root / name, bytes);
  }

  static void Put(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
};

// Drive C is the door's own; D and E are not mapped, F is mapped to a
// directory that does not exist (its name with a backslash, which a message
// shows as it is).
struct CheckTest : ::testing::Test {
  void SetUp() override {
    TearDown();
    ::setenv("RERARIZE_DRIVE_F", "/nonexistent\\drive", 1);
  }
  void TearDown() override {
    for (const char* d :
         {"RERARIZE_DRIVE_C", "RERARIZE_DRIVE_D", "RERARIZE_DRIVE_E", "RERARIZE_DRIVE_F"}) {
      ::unsetenv(d);
    }
  }
};

// Runs check in a fresh directory made from door; the finding lines (all
// but the summary) and the summary apart.
struct Checked {
  // The tool's exit status: 1 when at least one finding is an error, 0 when there are only
  // warnings or no findings.
  int status;
  std::vector<std::string> findings;
  std::string summary;
};
// The steps depend on their order: dir becomes the current directory, Make fills it, drive C is
// pointed at its "c", and only then does check run, without an argument and so on the current
// directory. The mapping stays set after the return; the next call replaces it and TearDown
// removes it.
Checked RunCheck(const Door& door) {
  support::TempDir dir;
  door.Make(dir.path());
  ::setenv("RERARIZE_DRIVE_C", (dir.path() / "c").c_str(), 1);
  const textfix::Result r = Tool({"check"});
  // Findings are the tool's result and go to standard output; standard error stays empty even when
  // the status is 1.
  EXPECT_EQ(r.err, "");
  Checked c{r.status, textfix::Lines(r.out), ""};
  // back() and pop_back() need an element. With no output at all the summary stays empty, and the
  // caller's comparison fails instead of the test crashing.
  if (!c.findings.empty()) {
    c.summary = c.findings.back();
    c.findings.pop_back();
  }
  return c;
}

// The baseline for the table in the next test: since an unchanged Door gives no findings, what is
// reported there comes from the one thing a case breaks.
TEST_F(CheckTest, GoodDirectoryHasNoFindings) {
  const Checked c = RunCheck(Door());
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.findings, std::vector<std::string>{});
  EXPECT_EQ(c.summary, "checked TOLVER.CFG and 2 language files: no problems found");
}

// On a machine without a drive map, the paths on drive C of a new
// configuration cannot be checked: warnings, not errors.
TEST_F(CheckTest, ANewDoorWithoutADriveMapHasNoErrors) {
  support::TempDir dir;
  dir.Write("TOLVER.CFG", textfix::NewConfigFile());
  dir.Write("TOLVER01.LNG", textfix::NewLanguageFile());
  const textfix::Result r = Tool({"check"});
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string unchecked = " cannot be checked (drive C: is not mapped; set RERARIZE_DRIVE_C)";
  int uncheckedSeen = 0;
  for (const std::string& line : textfix::Lines(r.out)) {
    EXPECT_EQ(line.find(": error: "), std::string::npos) << line;
    uncheckedSeen += line.find(unchecked) != std::string::npos;
  }
  EXPECT_EQ(uncheckedSeen, 7) << r.out;  // the programs of the seven protocols
  EXPECT_NE(r.out.find("TOLVER.CFG: warning: protocol.1: program 'C:\\PROT\\DSZ.COM'" + unchecked +
                       "\n"),
            std::string::npos)
      << r.out;
}

TEST_F(CheckTest, EachBrokenPartIsFoundOnItsLine) {
  struct Case {
    std::string what;
    std::function<void(Door&)> breakIt;
    std::vector<std::string> findings;
    int status;
  };
  auto slot = [](int n, std::size_t field) {
    return static_cast<std::size_t>(700 + 300 * n) + field;
  };
  const Case cases[] = {
      {"missing system directory",
       [](Door& d) { textfix::PutShort(d.config, 88, "C:\\NOWHERE\\"); },
       {"TOLVER.CFG: error: system-path: directory 'C:\\NOWHERE\\' not found"},
       1},
      {"message base directory not set",
       [](Door& d) { d.config[149] = 0; },
       {"TOLVER.CFG: warning: hudson-msgbase is not set"},
       0},
      {"editor without a directory",
       [](Door& d) { textfix::PutShort(d.config, 210, "ED.EXE *U"); },
       {"TOLVER.CFG: warning: external-editor: program 'ED.EXE' is not in the door directory (it "
        "may lie on the DOS path)"},
       0},
      {"editor missing",
       [](Door& d) { textfix::PutShort(d.config, 210, "C:\\TOOLS\\NONE.EXE *U"); },
       {"TOLVER.CFG: error: external-editor: program 'C:\\TOOLS\\NONE.EXE' not found"},
       1},
      {"log directory on an unmapped drive",
       [](Door& d) { textfix::PutShort(d.config, 342, "D:\\LOGS\\X.LOG"); },
       {"TOLVER.CFG: warning: log-file-name: directory 'D:\\LOGS\\' cannot be checked (drive D: is "
        "not mapped; set RERARIZE_DRIVE_D)"},
       0},
      {"system directory on an unmapped drive, lower case",
       [](Door& d) { textfix::PutShort(d.config, 88, "e:\\BBS\\"); },
       {"TOLVER.CFG: warning: system-path: directory 'e:\\BBS\\' cannot be checked (drive E: is "
        "not mapped; set RERARIZE_DRIVE_E)"},
       0},
      {"editor on an unmapped drive",
       [](Door& d) { textfix::PutShort(d.config, 210, "D:ED.EXE *U"); },
       {"TOLVER.CFG: warning: external-editor: program 'D:ED.EXE' cannot be checked (drive D: is "
        "not mapped; set RERARIZE_DRIVE_D)"},
       0},
      {"directory on a drive mapped to nothing",
       [](Door& d) { textfix::PutShort(d.config, 88, "F:\\BBS\\"); },
       {"TOLVER.CFG: error: system-path: directory 'F:\\BBS\\' not found (drive F: is mapped by "
        "RERARIZE_DRIVE_F to \"/nonexistent\\drive\", which is no directory)"},
       1},
      {"BBS type beyond the table",
       [](Door& d) { d.config[286] = 12; },
       {"TOLVER.CFG: error: bbs-program: unknown BBS program type 12"},
       1},
      {"odd yes/no and option bytes",
       [](Door& d) {
         d.config[287] = 2;  // multiLine
         d.config[510] = 3;  // noTagging
       },
       {"TOLVER.CFG: warning: multiline: 2 is neither true (1) nor false (0)",
        "TOLVER.CFG: warning: allow-tagging: 3 is neither true (0) nor false (1)"},
       0},
      {"protocol without an upload command",
       [slot](Door& d) { d.config[slot(3, 95)] = 0; },
       {"TOLVER.CFG: error: protocol.3.upload-command: no command line"},
       1},
      {"two protocols with one hot-key",
       [slot](Door& d) { d.config[slot(5, 31)] = 'y'; },
       {"TOLVER.CFG: error: protocol.2 and protocol.5 have the same hot-key 'Y'"},
       1},
      {"available protocol without a hot-key",
       [slot](Door& d) { d.config[slot(6, 31)] = 0; },
       {"TOLVER.CFG: error: protocol.6.hot-key: none"},
       1},
      {"a protocol offered by an odd byte (2), without a hot-key",
       [slot](Door& d) {
         d.config[slot(6, 33)] = 2;
         d.config[slot(6, 31)] = 0;
       },
       {"TOLVER.CFG: error: protocol.6.hot-key: none"},
       1},
      {"protocol program missing, protocol not offered",
       [slot](Door& d) {
         d.config[slot(4, 33)] = 0;
         textfix::PutShort(d.config, slot(4, 34), "C:\\PROT\\GONE.EXE rz *F");
       },
       {"TOLVER.CFG: warning: protocol.4.download-command: program 'C:\\PROT\\GONE.EXE' not found"},
       0},
      {"protocol program missing, protocol offered",
       [slot](Door& d) { textfix::PutShort(d.config, slot(1, 95), "C:\\PROT\\GONE.EXE sx *F"); },
       {"TOLVER.CFG: error: protocol.1.upload-command: program 'C:\\PROT\\GONE.EXE' not found"},
       1},
      {"protocol program on an unmapped drive",
       [slot](Door& d) { textfix::PutShort(d.config, slot(1, 95), "D:\\PROT\\DSZ.COM sx *F"); },
       {"TOLVER.CFG: warning: protocol.1.upload-command: program 'D:\\PROT\\DSZ.COM' cannot be "
        "checked (drive D: is not mapped; set RERARIZE_DRIVE_D)"},
       0},
      // The whole line is split, as the protocols editor splits it: the
      // directory part runs to the last colon or backslash.
      {"colon in the arguments of a protocol line",
       [slot](Door& d) { textfix::PutShort(d.config, slot(1, 34), "C:\\PROT\\DSZ.COM port C:X"); },
       {"TOLVER.CFG: error: protocol.1.download-command: program 'C:\\PROT\\DSZ.COM port C:X' not "
        "found"},
       1},
      {"colon behind the program of a protocol line",
       [slot](Door& d) { textfix::PutShort(d.config, slot(1, 34), "C:\\PROT\\DSZ.COMX:"); },
       {"TOLVER.CFG: error: protocol.1.download-command: program 'C:\\PROT\\DSZ.COMX:' not found"},
       1},
      {"the editor's command is cut at its first blank",
       [](Door& d) { textfix::PutShort(d.config, 210, "C:\\TOOLS\\ED.EXE C:X"); },
       {},
       0},
      {"no TOLVER.CFG",
       [](Door& d) { d.writeConfig = false; },
       {"TOLVER.CFG: error: not found"},
       1},
      {"short TOLVER.CFG",
       [](Door& d) { d.config.resize(3999); },
       {"TOLVER.CFG: error: 3999 bytes, shorter than a configuration (4000 bytes)"},
       1},
      {"long TOLVER.CFG",
       [](Door& d) { d.config.resize(4100); },
       {"TOLVER.CFG: warning: 4100 bytes; only the first 4000 are read"},
       0},
      {"TOLVER.CFG spelled in lower case on disk",
       [](Door& d) {
         d.configName = "tolver.cfg";
         d.config.resize(4100);
       },
       {"tolver.cfg: warning: 4100 bytes; only the first 4000 are read"},
       0},
      {"a directory in the place of TOLVER.CFG",
       [](Door& d) {
         d.writeConfig = false;
         d.languageFiles.clear();
         d.languageFiles["TOLVER.CFG/TOLVER01.LNG"] = textfix::NewLanguageFile();
       },
       {"TOLVER.CFG: error: not found", "TOLVER*.LNG: error: no language file found"},
       1},
      {"short language file",
       [](Door& d) { d.languageFiles["TOLVER02.LNG"].resize(5000); },
       {"TOLVER02.LNG: error: 5000 bytes, shorter than a language file (6000 bytes)"},
       1},
      {"language file without signature",
       [](Door& d) { d.languageFiles["TOLVER02.LNG"][1] = 't'; },
       {"TOLVER02.LNG: error: not a language file of the door (no signature TOLV8)"},
       1},
      {"one key twice in the main command line",
       [](Door& d) { d.languageFiles["TOLVER02.LNG"][33] = 'w'; },  // entry 4
       {"TOLVER02.LNG: error: entries 2 and 4 have the same key \"W\" in the main command line",
        "TOLVER02.LNG: warning: entry 4: the hot-key is \"W\", but entry 3 highlights \"A\""},
       1},
      {"one key twice among the answer keys",
       [](Door& d) { d.languageFiles["TOLVER01.LNG"][1641] = 'Y'; },  // entry 83, NO
       {"TOLVER01.LNG: error: entries 82 and 83 have the same key \"Y\" in the answer keys"},
       1},
      {"highlighted letter is not the hot-key",
       [](Door& d) { textfix::PutShort(d.languageFiles["TOLVER01.LNG"], 6, "[^S^]chreib"); },
       {"TOLVER01.LNG: warning: entry 2: the hot-key is \"W\", but entry 1 highlights \"S\""},
       0},
      {"damaged length",
       [](Door& d) { d.languageFiles["TOLVER01.LNG"][129] = 200; },  // entry 16
       {"TOLVER01.LNG: error: entry 16: stored length 200 is more than its maximum 79"},
       1},
      {"mark of 0",
       [](Door& d) { d.languageFiles["TOLVER01.LNG"][1636] = 0; },  // entry 78
       {"TOLVER01.LNG: error: entry 78: the hot-key is 0 (none)"},
       1},
      {"no language file",
       [](Door& d) { d.languageFiles.clear(); },
       {"TOLVER*.LNG: error: no language file found"},
       1},
      {"language file without a number",
       [](Door& d) { d.languageFiles["TOLVERAB.LNG"] = d.languageFiles["TOLVER01.LNG"]; },
       {"TOLVERAB.LNG: warning: the name has no language number of one or two digits "
        "(TOLVERnn.LNG)"},
       0},
  };
  for (const Case& c : cases) {
    Door door;
    c.breakIt(door);
    const Checked got = RunCheck(door);
    EXPECT_EQ(got.status, c.status) << c.what;
    EXPECT_EQ(got.findings, c.findings) << c.what;
  }
}

TEST_F(CheckTest, SummaryCountsAndDirectoryArguments) {
  support::TempDir dir;
  Door door;
  door.config[286] = 0;                                 // warning: no BBS type
  textfix::PutShort(door.config, 88, "C:\\NOWHERE\\");  // error
  door.languageFiles["TOLVER02.LNG"].resize(100);       // error
  door.Make(dir.path() / "door");
  ::setenv("RERARIZE_DRIVE_C", (dir.path() / "door" / "c").c_str(), 1);

  textfix::Result r = Tool({"check", "door"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(textfix::Lines(r.out).back(),
            "checked TOLVER.CFG and 2 language files: 2 errors, 1 warning");
  EXPECT_EQ(fs::current_path(), dir.path());

  // The same directory by a DOS name on a mapped drive.
  ::setenv("RERARIZE_DRIVE_C", dir.path().c_str(), 1);
  r = Tool({"check", "C:\\DOOR"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("TOLVER02.LNG: error: 100 bytes"), std::string::npos) << r.out;

  r = Tool({"check", "D:\\DOOR"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tolver-text: D:\\\\DOOR: drive D: is not mapped; set RERARIZE_DRIVE_D\n");

  r = Tool({"check", "nowhere"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tolver-text: nowhere: No such file or directory\n");
  r = Tool({"check", "a", "b"});
  EXPECT_EQ(r.status, 2);
}

}  // namespace
