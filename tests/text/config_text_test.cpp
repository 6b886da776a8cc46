// SPDX-License-Identifier: GPL-3.0-or-later
// export-cfg and import-cfg on TOLVER.CFG in a temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/text_fixture.h"

namespace {

namespace fs = std::filesystem;
using textfix::Tool;

// Counts the saves that reach the disk (each begins by creating its
// temporary file).
int saves = 0;
// Called by the file layer at each step of a write. Returning false lets the step go ahead, so the
// hook observes without disturbing the save. Counting creations tells a file that was left alone
// from one rewritten with the same bytes, which a comparison of contents cannot show.
bool CountSaves(platform::dos::FaultPoint point, const std::string&) {
  if (point == platform::dos::FaultPoint::Create) ++saves;
  return false;
}

struct ConfigTextTest : ::testing::Test {
  support::TempDir dir;
  // Both the counter and the hook are global and outlive a test, so the count is set back here and
  // the hook is taken out in TearDown.
  void SetUp() override {
    saves = 0;
    platform::dos::SetFaultHook(CountSaves);
  }
  void TearDown() override { platform::dos::SetFaultHook(nullptr); }

  std::string Export(const std::vector<uint8_t>& file) {
    dir.Write("TOLVER.CFG", file);
    textfix::Result r = Tool({"export-cfg"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r.out;
  }
  textfix::Result Import(const std::string& text, std::vector<std::string> options = {}) {
    dir.Write("t.txt", std::vector<uint8_t>(text.begin(), text.end()));
    std::vector<std::string> args = {"import-cfg"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("t.txt");
    return Tool(args);
  }
  // Imports the lines (each ended by CR LF) into a new configuration: each
  // message stands at its line, then the count of problems, and the file
  // keeps every byte.
  void ExpectProblemsAtTheirLines(std::span<const std::string[2]> bad, int problems) {
    std::string text;
    std::string expected;
    int line = 0;
    for (const auto& [input, message] : bad) {
      text += input + "\r\n";
      ++line;
      if (!message.empty()) expected += "t.txt:" + std::to_string(line) + ": " + message + "\n";
    }
    const std::vector<uint8_t> start = textfix::NewConfigFile();
    dir.Write("TOLVER.CFG", start);
    const textfix::Result r = Import(text);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, expected + "tolver-text: TOLVER.CFG not changed: " + std::to_string(problems) +
                         " problems\n");
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(dir.Read("TOLVER.CFG"), start);
  }
};

// Compares complete lines, so "batch = 9" does not match a longer line that contains it.
bool HasLine(const std::string& text, const std::string& line) {
  const std::vector<std::string> lines = textfix::Lines(text);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A new record with the odd values a sysop's file may hold.
std::vector<uint8_t> OddConfigFile() {
  std::vector<uint8_t> c = textfix::NewConfigFile();
  textfix::PutShort(c, 88, "C:\\BBS");  // systemPath without its backslash...
  c[100] = 0x41;                        // ...and a byte behind its length
  c[149] = 70;                          // hudsonPath: a length beyond 60
  c[286] = 0;                           // bbsType: none chosen
  c[287] = 5;                           // multiLine
  c[325] = 20;                          // textColour: foreground 20
  c[420] = 0xFF;                        // gateAddress zone 65535
  c[421] = 0xFF;
  c[430] = 1;                                  // emailCosts 65536
  c[508] = 7;                                  // noWriting
  c[600] = 0xAB;                               // reserved7
  c[889] = 0;                                  // lightBarColour: background 0, read as 7
  c[893] = 0;                                  // highlightColour, read as 11
  c[1031] = 'x';                               // protocol 1: a lower-case hot-key
  c[1032] = 9;                                 // protocol 1: batch
  c[1457] = 1;                                 // reserved part of protocol slot 2 (1300 + 157)
  textfix::PutShort(c, 846, "J\x94rg\x07\"");  // sysOpName: a bell and a quote
  return c;
}

TEST_F(ConfigTextTest, ExportOfANewRecordNamesEveryFieldInRecordOrder) {
  const std::string e = Export(textfix::NewConfigFile());
  const std::vector<std::string> expected = {
      "format = 2",
      "signature = 'TOLV4'",
      "system-path = ''",
      "external-editor = ''",
      "bbs-program = 'RA 2.0x'",
      "multiline = false",
      "com-port-addresses = [0x3F8, 0x2F8, 0x3E8, 0x2E8]",
      "com-port-irqs = [4, 3, 4, 3]",
      "text-colour = 'light-grey/black'",
      "infoline-colour = 'white/blue'",
      "more-prompt-colour = 'blue/brown'",
      "area-nos-colour = 'yellow'",
      "email-area = 0",
      "gate-address = '0:0/0.0'",
      "allow-writing-netmails = false",
      "allow-searching = true",
      "always-dorinfo1-def = true",
      "2-row-arealist = true",
      "allow-tagging = true",
      "echomail-net-replies = true",
      "sysop-name = ''",
      "lightbar-colour = 'black/light-grey'",
      "highlight-colour = 'light-cyan'",
      "max-message-length = 10000",
      "quote-string = '@> '",
      "email-to-line = 'UUCP'",
      "[protocol.1]",
      "name = 'X-Modem (DSZ)'",
      "hot-key = 'X'",
      "batch = false",
      "available = true",
      "download-command = 'C:\\PROT\\DSZ.COM port *C speed *B rx *F'",
      "change-dir = true",
      "[protocol.7]",
      "name = 'Z-Modem (TXZM/Texas ZModem)'",
      "[protocol.10]",
      "# Free: no name (RERARIZE lists it as [Unused]).",
      "name = ''",
      "hot-key = ''",
      "upload-command = ''",
      "change-dir = false",
  };
  // Each line in this order; reserved ranges of zeros are left out.
  const std::vector<std::string> lines = textfix::Lines(e);
  auto at = lines.begin();
  for (const std::string& want : expected) {
    at = std::find(at, lines.end(), want);
    ASSERT_NE(at, lines.end()) << "missing or out of order: " << want;
  }
  EXPECT_EQ(e.find("\nreserved"), std::string::npos);
  EXPECT_EQ(e.find("\nbehind"), std::string::npos);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "batch = true"), 6);
}

TEST_F(ConfigTextTest, ExportShowsOddBytesInFormsThatReadBack) {
  const std::string e = Export(OddConfigFile());
  const char* expected[] = {
      "system-path = 'C:\\BBS'",
      "behind.system-path = [0x00, 0x00, 0x00, 0x00, 0x00, 0x41]",
      "# The file gives this text the length 70, more than its maximum 60; it is shown cut to it.",
      "# No BBS program is chosen (RERARIZE shows blanks).",
      "bbs-program = 0",
      "# The file holds 5 here, which RERARIZE reads as true.",
      "multiline = 5",
      "text-colour = '20/0'",
      "gate-address = '65535:0/0.0'",
      "email-costs = 65536",
      "# The file holds 7 here; RERARIZE makes it true when the option's page is opened.",
      "allow-writing = 7",
      "reserved.586 = [0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, "
      "0x00, 0x00, 0xAB, 0x00]",
      "sysop-name = \"J\xC3\xB6rg\\u0007\\\"\"",
      "# RERARIZE reads it as 'black/light-grey'.",
      "lightbar-colour = 'black/black'",
      "# RERARIZE reads it as 'light-cyan'.",
      "highlight-colour = 'black'",
      "hot-key = 'x'",
      "batch = 9",
      "reserved.157 = [0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, "
      "0x00, 0x00, 0x00, 0x00]",
  };
  for (const char* line : expected) EXPECT_TRUE(HasLine(e, line)) << line << "\n" << e;
}

// Python's TOML reader: each export is TOML 1.0, and the values it sees are
// the file's. A text's characters are its code page 437 bytes.
TEST_F(ConfigTextTest, AnIndependentTomlReaderSeesTheFilesValues) {
  std::vector<std::vector<uint8_t>> files = {textfix::NewConfigFile(), OddConfigFile()};
  for (uint32_t seed = 1; seed <= 8; ++seed)
    files.push_back(support::BusyConfigFile(seed * 104729u));
  const std::string script =
      "import sys, tomllib\n"
      "for name in sys.argv[1:]:\n"
      "    d = tomllib.load(open(name, 'rb'))\n"
      "    p = d['protocol']\n"
      "    texts = [d['system-path'], d['sysop-name'], d['quote-string'], p['1']['name'],\n"
      "             p['10']['upload-command']]\n"
      "    print(' '.join(t.encode('cp437').hex() for t in texts), d['format'],\n"
      "          d['com-port-addresses'], d['com-port-irqs'], d['max-message-length'],\n"
      "          d['multiline'], d['allow-tagging'], sorted(p), d.get('reserved', "
      "{}).get('586'))\n";
  dir.Write("read.py", std::vector<uint8_t>(script.begin(), script.end()));
  std::string command = "python3 read.py";
  std::vector<std::string> wants;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::vector<uint8_t>& f = files[i];
    const std::string name = "e" + std::to_string(i) + ".toml";
    const std::string e = Export(f);
    dir.Write(name, std::vector<uint8_t>(e.begin(), e.end()));
    command += " " + name;
    auto hex = [&f](std::size_t offset, std::size_t max) {
      std::string out;
      const std::size_t n = std::min<std::size_t>(f[offset], max);
      for (std::size_t k = 0; k < n; ++k) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02x", f[offset + 1 + k]);
        out += buf;
      }
      return out;
    };
    auto word = [&f](std::size_t at) { return std::to_string(f[at] | f[at + 1] << 8); };
    auto flag = [&f](std::size_t at, bool inverted) {
      if (f[at] > 1) return std::to_string(f[at]);
      return std::string((f[at] == 1) != inverted ? "True" : "False");
    };
    std::string reserved = "None";
    bool zero = true;
    for (std::size_t k = 586; k < 602; ++k) zero = zero && f[k] == 0;
    if (!zero) {
      reserved = "[";
      for (std::size_t k = 586; k < 602; ++k)
        reserved += (k > 586 ? ", " : "") + std::to_string(f[k]);
      reserved += "]";
    }
    wants.push_back(hex(88, 60) + " " + hex(846, 40) + " " + hex(957, 5) + " " + hex(1000, 30) +
                    " " + hex(3795, 60) + " 2 [" + word(299) + ", " + word(301) + ", " + word(303) +
                    ", " + word(305) + "] [" + std::to_string(f[316]) + ", " +
                    std::to_string(f[317]) + ", " + std::to_string(f[318]) + ", " +
                    std::to_string(f[319]) + "] " + word(894) + " " + flag(287, false) + " " +
                    flag(510, true) + " ['1', '10', '2', '3', '4', '5', '6', '7', '8', '9'] " +
                    reserved);
  }
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  while (fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
  EXPECT_EQ(pclose(pipe), 0) << out;
  const std::vector<std::string> got = textfix::Lines(out);
  ASSERT_EQ(got.size(), wants.size()) << out;
  for (std::size_t i = 0; i < wants.size(); ++i) EXPECT_EQ(got[i], wants[i]) << "file " << i;
}

TEST_F(ConfigTextTest, ExportThenImportWritesNothingEvenForDamagedFiles) {
  std::vector<std::vector<uint8_t>> files = {textfix::NewConfigFile(), OddConfigFile()};
  for (uint32_t seed = 1; seed <= 24; ++seed)
    files.push_back(support::BusyConfigFile(seed * 7919u));
  std::vector<uint8_t> longer = textfix::NewConfigFile();
  longer.resize(4100, 0x55);
  files.push_back(longer);
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE("file " + std::to_string(i));
    const std::string e = Export(files[i]);
    const textfix::Result r = Import(e);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "TOLVER.CFG: no changes\n");
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(dir.Read("TOLVER.CFG"), files[i]);
  }
}

// One edit, and the bytes it must give, each at its offset; every other byte
// of the file stays.
struct Edit {
  // One or more lines without the final newline, which the test adds.
  const char* text;
  // Counted from the start of the file, also for a field inside a protocol block: the hot key of
  // protocol 2 is at 1300 + 31 = 1331.
  std::size_t offset;
  std::vector<uint8_t> bytes;
};

void ExpectEdits(ConfigTextTest& t, std::span<const Edit> edits, const std::string& head) {
  const std::vector<uint8_t> start = textfix::NewConfigFile();
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.text);
    t.dir.Write("TOLVER.CFG", start);
    const textfix::Result r = t.Import(head + e.text + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> want = start;
    std::copy(e.bytes.begin(), e.bytes.end(), want.begin() + static_cast<std::ptrdiff_t>(e.offset));
    const std::string text = e.text;
    if (text.find("[protocol.3]") != std::string::npos ||
        text.find("[protocol 3]") != std::string::npos)
      want[1756] = 0;
    const std::vector<uint8_t> got = t.dir.Read("TOLVER.CFG");
    ASSERT_EQ(got.size(), 4000u);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "offset " << i;
    EXPECT_EQ(saves, want == start ? 0 : 1);
    saves = 0;
  }
}

TEST_F(ConfigTextTest, EachEditChangesExactlyItsBytes) {
  const Edit edits[] = {
      {"sysop-name = 'Jo Doe'", 846, {6, 'J', 'o', ' ', 'D', 'o', 'e'}},
      // Upper-cased, with the trailing backslash of the general editor.
      {"system-path = 'c:\\bbs'", 88, {7, 'C', ':', '\\', 'B', 'B', 'S', '\\'}},
      {"system-path = \"c:\\\\bbs\\\\\"", 88, {7, 'C', ':', '\\', 'B', 'B', 'S', '\\'}},
      {"nodelist-path = 'd:\\nodes\\\\'", 434, {9, 'D', ':', '\\', 'N', 'O', 'D', 'E', 'S', '\\'}},
      {"log-file-name = 'tolver.log'", 342, {10, 'T', 'O', 'L', 'V', 'E', 'R', '.', 'L', 'O', 'G'}},
      {"quote-string = '@> '\nbehind.quote-string = [0x41]", 957, {3, '@', '>', ' ', 0x41}},
      {"behind.quote-string = [65, 0]", 957, {3, '@', '>', ' ', 0x41}},
      {"quote-string = \"\\u00F6> \"", 957, {3, 0x94, '>', ' '}},
      {"quote-string = '\xC3\xB6> '", 957, {3, 0x94, '>', ' '}},
      {"signature = 'TOLV4'\nbehind.signature = [0]", 0, {5, 'T', 'O', 'L', 'V', '4'}},
      {"bbs-program = 'pb 2.10'", 286, {7}},
      {"bbs-program = 8", 286, {8}},
      {"multiline = true", 287, {1}},
      {"allow-tagging = false", 510, {1}},
      {"allow-area-change = false", 496, {1}},
      {"allow-writing-netmails = true", 432, {1}},
      {"max-message-length = 65000", 894, {0xE8, 0xFD}},
      {"to-sysop-area = 0x0C", 887, {12, 0}},
      {"email-costs = 65_000", 428, {0xE8, 0xFD, 0, 0}},
      {"gate-address = '2:240/100'", 420, {2, 0, 0xF0, 0, 100, 0, 0, 0}},
      {"gate-address = '21:3/4.65000'", 420, {21, 0, 3, 0, 4, 0, 0xE8, 0xFD}},
      {"text-colour = 'yellow/blue'", 324, {1, 14}},
      {"lightbar-colour = '15/0'", 889, {0, 15}},
      {"marks-colour = 'Light Red'", 341, {12}},
      {"com-port-irqs = [5, 3, 4, 3]", 316, {5, 3, 4, 3}},
      {"com-port-addresses = [0x3F8, 760, 1000, 1000]", 305, {0xE8, 0x03}},
      {"reserved.600 = [0xAB, 0xcd]", 600, {0xAB, 0xCD}},
      {"[protocol.2]\nhot-key = 'q'", 1331, {'Q'}},
      {"[protocol.1]\nhot-key = ''", 1031, {0}},
      {"[protocol.1]\nbatch = true\n[protocol.3]\nchange-dir = false", 1032, {1}},
      {"[protocol.9]\nname = 'Kermit'", 3400, {6, 'K', 'e', 'r', 'm', 'i', 't'}},
      {"protocol.9.name = 'Kermit'", 3400, {6, 'K', 'e', 'r', 'm', 'i', 't'}},
      {"protocol.1.reserved.157 = [1]", 1157, {1}},
      {"format = 2\n# a comment\n\nmultiline = true", 287, {1}},
      {"", 0, {}},
  };
  ExpectEdits(*this, edits, "");
}

// The "name = value" lines of earlier versions, which say format = 1.
TEST_F(ConfigTextTest, TextsOfFormatOneAreStillRead) {
  const Edit edits[] = {
      {"sysop name = \"Jo Doe\"", 846, {6, 'J', 'o', ' ', 'D', 'o', 'e'}},
      {"system path = \"c:\\\\bbs\"", 88, {7, 'C', ':', '\\', 'B', 'B', 'S', '\\'}},
      {"nodelist path = \"d:\\\\nodes\\\\\\\\\"",
       434,
       {9, 'D', ':', '\\', 'N', 'O', 'D', 'E', 'S', '\\'}},
      {"quote string = \"@> \" + 41", 957, {3, '@', '>', ' ', 0x41}},
      {"signature = \"TOLV4\" + 00", 0, {5, 'T', 'O', 'L', 'V', '4'}},
      {"bbs program = \"pb 2.10\"", 286, {7}},
      {"BBS-Program = 8", 286, {8}},
      {"multiline = YES", 287, {1}},
      {"allow tagging = no", 510, {1}},
      {"Allow Area Change = no", 496, {1}},
      {"always dorinfo1.def = no", 499, {1}},
      {"to sysop area = 0012", 887, {12, 0}},
      {"gate address = 2:240/100", 420, {2, 0, 0xF0, 0, 100, 0, 0, 0}},
      {"text colour = yellow/blue", 324, {1, 14}},
      {"marks colour = Light Red", 341, {12}},
      {"com port irqs = 5 3 4 3", 316, {5, 3, 4, 3}},
      {"com port addresses = 1016, 760, 1000, 1000", 305, {0xE8, 0x03}},
      {"reserved 600 = AB cd", 600, {0xAB, 0xCD}},
      {"[protocol 2]\nhot key = \"q\"", 1331, {'Q'}},
      {"[protocol 1]\nbatch = yes\n[protocol 3]\nchange dir = no", 1032, {1}},
      {"[ protocol 1 ]\nreserved 157 = 01", 1157, {1}},
  };
  ExpectEdits(*this, edits, "# an old text\nformat = 1\n");
}

TEST_F(ConfigTextTest, AnEditedExportChangesOnlyTheEditedFields) {
  std::vector<uint8_t> odd = OddConfigFile();
  odd.resize(4010, 0x66);  // bytes behind the record stay too
  std::string e = Export(odd);
  auto replace = [&e](const std::string& from, const std::string& to) {
    const std::size_t at = e.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    e.replace(at, from.size(), to);
  };
  // The byte behind the system path (behind.system-path as read) follows
  // its new text; the sysop name is shortened, and the bytes behind its new
  // length stay as the editor leaves them.
  replace("system-path = 'C:\\BBS'", "system-path = 'C:\\BBS\\'");
  replace("sysop-name = \"J\xC3\xB6rg\\u0007\\\"\"", "sysop-name = 'Jo'");
  replace("multiline = 5", "multiline = false");
  // A damaged length: emptied, the path is a lone backslash as in the editor.
  const std::size_t hudson = e.find("\nhudson-msgbase = ") + 1;
  e.replace(hudson, e.find('\n', hudson) - hudson, "hudson-msgbase = ''");
  replace("allow-writing = 7", "allow-writing = true");
  const textfix::Result r = Import(e);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "TOLVER.CFG: 5 fields changed\n");
  std::vector<uint8_t> want = odd;
  want[88] = 7;
  want[95] = '\\';
  want[100] = 0;
  want[101] = 0x41;
  want[846] = 2;
  want[847] = 'J';
  want[848] = 'o';
  want[287] = 0;
  want[508] = 0;
  want[149] = 1;
  want[150] = '\\';
  EXPECT_EQ(dir.Read("TOLVER.CFG"), want);
  // The same text again finds every value in the file.
  const textfix::Result again = Import(e);
  EXPECT_EQ(again.out, "TOLVER.CFG: no changes\n") << again.err;
  EXPECT_EQ(dir.Read("TOLVER.CFG"), want);
}

TEST_F(ConfigTextTest, OneLineFromStandardInputSetsOneField) {
  dir.Write("TOLVER.CFG", textfix::NewConfigFile());
  const textfix::Result r = Tool({"import-cfg", "-"}, "sysop-name = 'Jo Doe'\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "TOLVER.CFG: 1 field changed\n");
  std::vector<uint8_t> want = textfix::NewConfigFile();
  textfix::PutShort(want, 846, "Jo Doe");
  EXPECT_EQ(dir.Read("TOLVER.CFG"), want);

  // Again: the file holds it already.
  const textfix::Result again = Tool({"import-cfg", "-"}, "sysop-name = 'Jo Doe'\n");
  EXPECT_EQ(again.out, "TOLVER.CFG: no changes\n");
  EXPECT_EQ(saves, 1);
}

TEST_F(ConfigTextTest, DryRunAndADirectoryForTheFile) {
  fs::create_directory("door");
  const std::vector<uint8_t> start = textfix::NewConfigFile();
  dir.Write("door/tolver.cfg", start);
  const std::string line = "multiline=true";
  dir.Write("t.txt", std::vector<uint8_t>(line.begin(), line.end()));
  textfix::Result r = Tool({"import-cfg", "-n", "t.txt", "door"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "door/TOLVER.CFG: 1 field would change (nothing written)\n");
  EXPECT_EQ(saves, 0);
  r = Tool({"import-cfg", "t.txt", "door"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.Read("door/tolver.cfg")[287], 1);

  r = Tool({"export-cfg", "door", "door.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(HasLine(textfix::Slurp(dir.path() / "door.txt"), "multiline = true"));
  r = Tool({"show-config", "door"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nmultiline                     = true\n"), std::string::npos) << r.out;
  r = Tool({"export-cfg", "door", "door/TOLVER.CFG"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tolver-text: door/TOLVER.CFG: names the configuration tolver.cfg itself under DOS "
            "rules (case does not matter); give another OUT\n");
  EXPECT_EQ(fs::current_path(), dir.path());
}

// Each text (lines, the line of its problem, the problem) is imported into a
// new record and refused with nothing written.
struct Refusal {
  std::string text;
  int line;
  std::string message;
};

void ExpectRefusals(ConfigTextTest& t, std::span<const Refusal> cases, const std::string& head) {
  const std::vector<uint8_t> start = textfix::NewConfigFile();
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.text);
    t.dir.Write("TOLVER.CFG", start);
    const textfix::Result r = t.Import(head + c.text + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "t.txt:" + std::to_string(c.line) + ": " + c.message +
                         "\ntolver-text: TOLVER.CFG not changed: 1 problem\n");
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(t.dir.Read("TOLVER.CFG"), start);
  }
}

const std::string kChooser =
    " is none of the BBS programs of RERARIZE's chooser: 'RA 1.xx', 'RA 2.0x', 'RA 2.5x', "
    "'SBBS 1.17', 'QBBS 2.76', 'PB 2.0x', 'PB 2.10', 'OTHER' (or their numbers 1 to 8)";
const std::string kCannot = " cannot be typed into this field in RERARIZE";
const std::string kNoAddress = " is no address zone:net/node.point (such as '2:240/100.0')";
const std::string kRanges =
    "the bytes must lie in one reserved range (6-87, 271-285, 288-298, 307-315, 320-323, "
    "403-417, 522-845)";

TEST_F(ConfigTextTest, EachValueThatTheEditorsWouldNotStoreIsRefused) {
  const Refusal cases[] = {
      {"email-to-line = 'J\xC3\xB6rg'", 1, "email-to-line: the character '\xC3\xB6'" + kCannot},
      {"system-path = 'C:\\MY BBS'", 1, "system-path: the character ' '" + kCannot},
      {"sysop-name = \"Jo\\tDoe\"", 1, "sysop-name: the character \"\\u0009\"" + kCannot},
      {"quote-string = '@@>>>>'", 1,
       "quote-string: the text has 6 characters, more than its maximum 5"},
      {"quote-string = '@> '\nbehind.quote-string = [0x41, 0x42, 0x43]", 1,
       "quote-string: the text and the bytes behind it are 6 bytes, more than the field's 5"},
      {"behind.quote-string = [0x41, 256]", 1,
       "behind.quote-string: expected bytes in brackets, such as [0x41, 0x00]"},
      {"behind.bbs-program = [1]", 1, "behind.bbs-program: there is no text field 'bbs-program'"},
      {"quote-string = 5", 1, "quote-string: expected a text in quotes, not 5"},
      {"quote-string = 'A\xE2\x82\xAC'", 1,
       "quote-string: the character \xE2\x82\xAC (U+20AC) has no code in code page 437"},
      {"signature = 'TOLV5'", 1, "signature: the signature is always 'TOLV4'"},
      {"max-message-length = 65001", 1,
       "max-message-length: 65001 is more than 65000, the most RERARIZE stores"},
      {"to-sysop-area = -1", 1, "to-sysop-area: -1 is no number of 0 or more"},
      {"email-costs = '5'", 1, "email-costs: expected a number, not '5'"},
      {"email-costs = 1.5", 1, "email-costs: expected a number, not 1.5"},
      {"multiline = 2027-01-01", 1, "multiline: expected true or false, not 2027-01-01"},
      {"quote-string = ['@']", 1, "quote-string: expected a text in quotes, not an array"},
      {"gate-address = '240/100'", 1, "gate-address: '240/100'" + kNoAddress},
      {"gate-address = 2", 1,
       "gate-address: expected an address in quotes, such as '2:240/100.0', not 2"},
      {"gate-address = '2:240/100.65001'", 1,
       "gate-address: a part of the address is 65001, more than 65000, the most RERARIZE stores"},
      {"bbs-program = 'RA 3'", 1, "bbs-program: 'RA 3'" + kChooser},
      {"bbs-program = 0", 1, "bbs-program: 0" + kChooser},
      {"bbs-program = true", 1,
       "bbs-program: expected the name of a BBS program in quotes, or its number, not true"},
      {"multiline = 1", 1, "multiline: expected true or false, not 1"},
      {"allow-tagging = 'yes'", 1, "allow-tagging: expected true or false, not 'yes'"},
      {"text-colour = 'white'", 1, "text-colour: give the colour as FOREGROUND/BACKGROUND"},
      {"marks-colour = 'white/black'", 1,
       "marks-colour: only a foreground colour can be set for this field"},
      {"text-colour = 'white/yellow'", 1, "text-colour: background 14 is out of range (0 to 7)"},
      {"text-colour = 7", 1,
       "text-colour: expected a colour in quotes, such as 'white/blue', not 7"},
      {"com-port-irqs = [4, 3, 4]", 1, "com-port-irqs: expected four numbers, for COM1 to COM4"},
      {"com-port-irqs = [4, 3, 4, 256]", 1, "com-port-irqs: 256 is no number from 0 to 255"},
      {"com-port-addresses = '0x3F8'", 1,
       "com-port-addresses: expected four numbers in brackets, for COM1 to COM4, not '0x3F8'"},
      {"reserved.600 = [0x100]", 1,
       "reserved.600: expected bytes in brackets, such as [0x41, 0x00]"},
      {"reserved.844 = [1, 2, 3]", 1, "reserved.844: " + kRanges},
      {"reserved.88 = [1]", 1, "reserved.88: " + kRanges},
      {"reserved.x = [1]", 1, "reserved.x: the key must be the offset of the first byte"},
      {"reserved = 5", 1, "reserved: expected bytes by their offset, such as reserved.6 = [0x01]"},
      {"[protocol.2]\nhot-key = 'AB'", 2, "protocol.2.hot-key: a hot key is one character, not 2"},
      {"[protocol.3]\nhot-key = '*'", 2, "protocol.3.hot-key: the character '*'" + kCannot},
      {"[protocol.3]\nreserved.150 = [1]", 2,
       "protocol.3.reserved.150: the bytes must lie in one reserved range (157-299)"},
      {"[protocol.3]\nreserved.157 = [1, 2]\nreserved.158 = [3]", 3,
       "protocol.3.reserved.158: the byte is given twice (first on line 2)"},
      {"protocol = 1", 1, "protocol: expected tables such as [protocol.3]"},
      {"protocol.2 = 5", 1, "protocol.2: expected a table such as [protocol.2]"},
      {"\n[protocol.0]\nname = 'x'", 2, "there is no protocol 0 (protocols run from 1 to 10)"},
      {"[protocol.2]\nname = 'x'\n[protocol.02]\nname = 'y'", 3,
       "there is no protocol 02 (protocols run from 1 to 10)"},
      {"format = 3", 1, "format 3 is not known here (this tolver-text reads formats 1 and 2)"},
      {"format = '2'", 1, "format '2' is not known here (this tolver-text reads formats 1 and 2)"},
      {"sysop-nam = 'x'", 1, "unknown field sysop-nam"},
      {"name = 'x'", 1, "name: a field of a protocol; write it under [protocol.N]"},
      {"[protocol.2]\nsysop-name = 'x'", 2,
       "protocol.2.sysop-name: no field of a protocol; write it before the first [protocol.N]"},
  };
  ExpectRefusals(*this, cases, "");
}

TEST_F(ConfigTextTest, FormatOneValuesThatTheEditorsWouldNotStoreAreRefused) {
  // Line 1 is the format line.
  const Refusal cases[] = {
      {"email to line = \"J\xC3\xB6rg\"", 2, "email-to-line: the character '\xC3\xB6'" + kCannot},
      {"quote string = \"@> \" + 41 42 43", 2,
       "quote-string: the text and the bytes behind it are 6 bytes, more than the field's 5"},
      {"quote string = \"@> \" 41", 2,
       "quote-string: behind the closing quote only \"+ HH ...\" may follow (the bytes behind the "
       "text)"},
      {"quote string = \"@> \" + 4", 2,
       "quote-string: \"4\" is no byte (write two hexadecimal digits, such as 0A)"},
      {"quote string = @>", 2, "quote-string: the value must be written in double quotes"},
      {"external editor = \"\\q\"", 2,
       "external-editor: unknown escape \"\\\\q\" (write \\\\ for a backslash)"},
      {"to sysop area = -1", 2, "to-sysop-area: \"-1\" is no number"},
      {"email costs = 99999999999", 2, "email-costs: \"99999999999\" is no number"},
      {"gate address = 2:/100", 2, "gate-address: '2:/100'" + kNoAddress},
      {"bbs program = \"RA 3\"", 2, "bbs-program: \"RA 3\"" + kChooser},
      {"multiline = 1", 2, "multiline: expected yes or no, not \"1\""},
      {"text colour = pink/black", 2, "text-colour: unknown colour \"pink\""},
      {"com port irqs = 4 3 4 256", 2, "com-port-irqs: \"256\" is no number from 0 to 255"},
      {"reserved 600 = 0G", 2,
       "reserved.600: \"0G\" is no byte (write two hexadecimal digits, such as 0A)"},
      {"reserved 844 = 01 02 03", 2, "reserved.844: " + kRanges},
      {"[protocol 2]\nhot key = \"AB\"", 3,
       "protocol.2.hot-key: a hot key is one character, not 2"},
      {"[protocol 3]\nreserved 150 = 01", 3,
       "protocol.3.reserved.150: the bytes must lie in one reserved range (157-299)"},
  };
  ExpectRefusals(*this, cases, "format = 1\n");
}

TEST_F(ConfigTextTest, EveryProblemIsListedWithItsLineAndNothingIsWritten) {
  const std::string bad[][2] = {
      {"sysop-name = 'Jo Doe'", ""},  // line 1: good, yet not written
      {"max-message-length = 65001",
       "max-message-length: 65001 is more than 65000, the most RERARIZE stores"},
      {"reserved.600 = [0, 1]", ""},
      {"reserved.601 = [1]", "reserved.601: the byte is given twice (first on line 3)"},
      {"sysop-nam = 'x'", "unknown field sysop-nam"},
      {"name = 'x'", "name: a field of a protocol; write it under [protocol.N]"},
      {"multiline = 'yes'", "multiline: expected true or false, not 'yes'"},
      {"[protocol.11]", "there is no protocol 11 (protocols run from 1 to 10)"},  // line 8
      {"hot-key = 'A'", ""},  // passed over with its table
      {"[protocol.2]", ""},
      {"hot-key = 'AB'", "protocol.2.hot-key: a hot key is one character, not 2"},
      {"sysop-name = 'x'",
       "protocol.2.sysop-name: no field of a protocol; write it before the first [protocol.N]"},
      {"[protocol.x]", "there is no protocol x (protocols run from 1 to 10)"},
  };
  ExpectProblemsAtTheirLines(bad, 9);
}

TEST_F(ConfigTextTest, FormatOneProblemsAreListedWithTheirLines) {
  const std::string bad[][2] = {
      {"format = 1", ""},
      {"sysop name = \"Jo Doe\"", ""},  // good, yet not written
      {"format = 1", "the format line belongs once at the start of the text"},
      {"reserved 600 = 00 01", ""},
      {"reserved 601 = 01", "reserved.601: the byte is given twice (first on line 4)"},
      {"sysop nam = \"x\"", "unknown field \"sysop nam\""},
      {"name = \"x\"", "\"name\" is a field of a protocol; write it under [protocol N]"},
      {"Sysop-Name = \"Jo\"", "sysop-name is given twice (first on line 2)"},
      {"just words", "expected NAME = VALUE, a protocol line such as [protocol 3] or a comment"},
      {"[protocol 11]", "there is no protocol 11 (protocols run from 1 to 10)"},
      {"hot key = \"A\"", ""},  // passed over: its block line was refused
      {"[protocol 2]", ""},
      {"hot key = \"AB\"", "protocol.2.hot-key: a hot key is one character, not 2"},
      {"hot key = \"*\"", "protocol.2.hot-key is given twice (first on line 13)"},
      {"sysop name = \"x\"",
       "\"sysop name\" is no field of a protocol; write it before the first [protocol N] line"},
      {"[protocol 2]", "protocol 2 appears twice (first on line 12)"},
      {"[protocols 4]", "expected a protocol line such as [protocol 3]"},
  };
  ExpectProblemsAtTheirLines(bad, 12);
}

// What the TOML reader refuses, at its line; a text that reads as format 1
// without saying so is told to say so.
TEST_F(ConfigTextTest, SyntaxErrorsAndOldTextsWithoutTheirFormatLine) {
  const std::string hint =
      " (this reads as a text of format 1: add the line \"format = 1\" at its start)";
  const struct {
    std::string text;
    int line;
    bool old;
  } cases[] = {
      {"system-path = \"C:\\BBS\\\"", 1, false},
      {"sysop-name = 'a'\n\nsysop-name = 'b'", 3, false},
      {"multiline = true\n[protocol.1\n", 2, false},
      {"system path = \"C:\\\\BBS\"", 1, true},
      {"# a part of an old text\n[protocol 3]\nhot key = \"q\"", 2, true},
      {"multiline = yes", 1, true},
  };
  const std::vector<uint8_t> start = textfix::NewConfigFile();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    dir.Write("TOLVER.CFG", start);
    const textfix::Result r = Import(c.text + "\n");
    EXPECT_EQ(r.status, 1);
    const std::string prefix = "t.txt:" + std::to_string(c.line) + ": ";
    const std::string tail = "\ntolver-text: TOLVER.CFG not changed: 1 problem\n";
    EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
    ASSERT_GT(r.err.size(), tail.size());
    EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
    EXPECT_EQ(r.err.find(hint) != std::string::npos, c.old) << r.err;
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(dir.Read("TOLVER.CFG"), start);
  }
  // With its format line the same old text is read.
  dir.Write("TOLVER.CFG", start);
  const textfix::Result r = Import("format = 1\nsystem path = \"C:\\\\BBS\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "TOLVER.CFG: 1 field changed\n");
}

// Another node's import between this import's read and its write.
TEST_F(ConfigTextTest, AFileChangedSinceItWasReadIsNotOverwritten) {
  const std::vector<uint8_t> start = textfix::NewConfigFile();
  std::vector<uint8_t> theirs = start;
  theirs[287] = 1;  // multiLine
  dir.Write("TOLVER.CFG", start);
  textfix::rivalWrite = theirs;
  platform::dos::SetFaultHook(textfix::RivalWrites);
  const textfix::Result r = Tool({"import-cfg", "-"}, "sysop-name = 'Jo Doe'\n");
  EXPECT_TRUE(textfix::rivalWrite.empty()) << "the rival did not write";
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "tolver-text: TOLVER.CFG: not written: changed by someone else since it was read; "
            "import again\n");
  EXPECT_EQ(dir.Read("TOLVER.CFG"), theirs);
}

TEST_F(ConfigTextTest, FilesAndCommandLinesThatCannotBeUsed) {
  textfix::Result r = Tool({"export-cfg"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tolver-text: TOLVER.CFG: No such file or directory\n");
  r = Tool({"import-cfg", "-"}, "multiline = true\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tolver-text: TOLVER.CFG: No such file or directory\n");
  dir.Write("TOLVER.CFG", textfix::NewConfigFile());
  r = Tool({"import-cfg", "missing.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tolver-text: missing.txt: No such file or directory\n");
  EXPECT_EQ(Tool({"import-cfg"}).status, 2);
  EXPECT_EQ(Tool({"import-cfg", "a", "b", "c"}).status, 2);
  EXPECT_EQ(Tool({"export-cfg", "a", "b", "c"}).status, 2);
  EXPECT_EQ(Tool({"export-cfg", "-n"}).status, 2);
  fs::create_directory("sub");
  r = Tool({"import-cfg", "sub"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tolver-text: sub: Is a directory\n");
}

}  // namespace
