// export-cfg and import-cfg on TOLVER.CFG in a temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
bool CountSaves(platform::dos::FaultPoint point, const std::string&) {
  if (point == platform::dos::FaultPoint::Create) ++saves;
  return false;
}

struct ConfigTextTest : ::testing::Test {
  support::TempDir dir;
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
};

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
  c[430] = 1;     // emailCosts 65536
  c[508] = 7;     // noWriting
  c[600] = 0xAB;  // reserved7
  c[889] = 0;     // lightBarColour: background 0, read as 7
  c[893] = 0;     // highlightColour, read as 11
  c[1031] = 'x';  // protocol 1: a lower-case hot-key
  c[1032] = 9;    // protocol 1: batch
  c[1457] = 1;    // reserved part of protocol slot 2 (1300 + 157)
  textfix::PutShort(c, 846, "J\x94rg\x07\"");  // sysOpName: a bell and a quote
  return c;
}

TEST_F(ConfigTextTest, ExportOfANewRecordNamesEveryFieldInRecordOrder) {
  const std::string e = Export(textfix::NewConfigFile());
  const std::vector<std::string> expected = {
      "format = 1",
      "signature = \"TOLV4\"",
      "system path = \"\"",
      "external editor = \"\"",
      "bbs program = \"RA 2.0x\"",
      "multiline = no",
      "com port addresses = 1016, 760, 1000, 744",
      "com port irqs = 4, 3, 4, 3",
      "text colour = light-grey/black",
      "infoline colour = white/blue",
      "more prompt colour = blue/brown",
      "area nos colour = yellow",
      "email area = 0",
      "gate address = 0:0/0.0",
      "allow writing netmails = no",
      "allow searching = yes",
      "always dorinfo1.def = yes",
      "allow tagging = yes",
      "echomail net-replies = yes",
      "sysop name = \"\"",
      "lightbar colour = black/light-grey",
      "highlight colour = light-cyan",
      "max message length = 10000",
      "quote string = \"@> \"",
      "email to line = \"UUCP\"",
      "[protocol 1]",
      "name = \"X-Modem (DSZ)\"",
      "hot key = \"X\"",
      "batch = no",
      "available = yes",
      "download command = \"C:\\\\PROT\\\\DSZ.COM port *C speed *B rx *F\"",
      "change dir = yes",
      "[protocol 7]",
      "name = \"Z-Modem (TXZM/Texas ZModem)\"",
      "[protocol 10]",
      "# Free: no name (RERARIZE lists it as [Unused]).",
      "name = \"\"",
      "hot key = \"\"",
      "upload command = \"\"",
      "change dir = no",
  };
  // Each line in this order; reserved ranges of zeros are left out.
  const std::vector<std::string> lines = textfix::Lines(e);
  auto at = lines.begin();
  for (const std::string& want : expected) {
    at = std::find(at, lines.end(), want);
    ASSERT_NE(at, lines.end()) << "missing or out of order: " << want;
  }
  EXPECT_EQ(e.find("\nreserved"), std::string::npos);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "batch = yes"), 6);
}

TEST_F(ConfigTextTest, ExportShowsOddBytesInFormsThatReadBack) {
  const std::string e = Export(OddConfigFile());
  const char* expected[] = {
      "system path = \"C:\\\\BBS\" + 00 00 00 00 00 41",
      "# The file gives this text the length 70, more than its maximum 60; it is shown cut to it.",
      "# No BBS program is chosen (RERARIZE shows blanks).",
      "bbs program = 0",
      "# The file holds 5 here, which RERARIZE shows as YES.",
      "multiline = 5",
      "text colour = 20/0",
      "gate address = 65535:0/0.0",
      "email costs = 65536",
      "allow writing = 7",
      "reserved 586 = 00 00 00 00 00 00 00 00 00 00 00 00 00 00 AB 00",
      "sysop name = \"J\xC3\xB6rg\\x07\"\"",
      "# RERARIZE reads the black background as light-grey.",
      "lightbar colour = black/black",
      "# RERARIZE reads black here as light-cyan.",
      "highlight colour = black",
      "hot key = \"x\"",
      "batch = 9",
      "reserved 157 = 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
  };
  for (const char* line : expected) EXPECT_TRUE(HasLine(e, line)) << line << "\n" << e;
}

TEST_F(ConfigTextTest, ExportThenImportWritesNothingEvenForDamagedFiles) {
  std::vector<std::vector<uint8_t>> files = {textfix::NewConfigFile(), OddConfigFile()};
  for (uint32_t seed = 1; seed <= 24; ++seed) files.push_back(support::BusyConfigFile(seed * 7919u));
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
  const char* text;
  std::size_t offset;
  std::vector<uint8_t> bytes;
};

TEST_F(ConfigTextTest, EachEditChangesExactlyItsBytes) {
  const Edit edits[] = {
      {"sysop name = \"Jo Doe\"", 846, {6, 'J', 'o', ' ', 'D', 'o', 'e'}},
      // Upper-cased, with the trailing backslash of the general editor.
      {"system path = \"c:\\\\bbs\"", 88, {7, 'C', ':', '\\', 'B', 'B', 'S', '\\'}},
      {"nodelist path = \"d:\\\\nodes\\\\\\\\\"", 434, {9, 'D', ':', '\\', 'N', 'O', 'D', 'E', 'S', '\\'}},
      {"log file name = \"tolver.log\"", 342, {10, 'T', 'O', 'L', 'V', 'E', 'R', '.', 'L', 'O', 'G'}},
      {"quote string = \"@> \" + 41", 957, {3, '@', '>', ' ', 0x41}},
      {"signature = \"TOLV4\" + 00", 0, {5, 'T', 'O', 'L', 'V', '4'}},
      {"bbs program = \"pb 2.10\"", 286, {7}},
      {"BBS-Program = 8", 286, {8}},
      {"multiline = YES", 287, {1}},
      {"allow tagging = no", 510, {1}},
      {"Allow Area Change = no", 496, {1}},
      {"allow writing netmails = yes", 432, {1}},
      {"max message length = 65000", 894, {0xE8, 0xFD}},
      {"to sysop area = 0012", 887, {12, 0}},
      {"email costs = 65000", 428, {0xE8, 0xFD, 0, 0}},
      {"gate address = 2:240/100", 420, {2, 0, 0xF0, 0, 100, 0, 0, 0}},
      {"gate address = 21:3/4.65000", 420, {21, 0, 3, 0, 4, 0, 0xE8, 0xFD}},
      {"text colour = yellow/blue", 324, {1, 14}},
      {"lightbar colour = 15/0", 889, {0, 15}},
      {"marks colour = Light Red", 341, {12}},
      {"com port irqs = 5 3 4 3", 316, {5, 3, 4, 3}},
      {"com port addresses = 1016, 760, 1000, 1000", 305, {0xE8, 0x03}},
      {"reserved 600 = AB cd", 600, {0xAB, 0xCD}},
      {"[protocol 2]\nhot key = \"q\"", 1331, {'Q'}},
      {"[protocol 1]\nhot key = \"\"", 1031, {0}},
      {"[protocol 1]\nbatch = yes\n[protocol 3]\nchange dir = no", 1032, {1}},
      {"[protocol 9]\nname = \"Kermit\"", 3400, {6, 'K', 'e', 'r', 'm', 'i', 't'}},
      {"[ protocol 1 ]\nreserved 157 = 01", 1157, {1}},
  };
  const std::vector<uint8_t> start = textfix::NewConfigFile();
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.text);
    dir.Write("TOLVER.CFG", start);
    const textfix::Result r = Import(std::string(e.text) + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> want = start;
    std::copy(e.bytes.begin(), e.bytes.end(), want.begin() + static_cast<std::ptrdiff_t>(e.offset));
    if (std::string(e.text).find("[protocol 3]") != std::string::npos) want[1756] = 0;
    const std::vector<uint8_t> got = dir.Read("TOLVER.CFG");
    ASSERT_EQ(got.size(), 4000u);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "offset " << i;
    EXPECT_EQ(saves, want == start ? 0 : 1);
    saves = 0;
  }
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
  // The system path keeps the byte behind it; the sysop name is shortened,
  // and the bytes behind its new length stay as the editor leaves them.
  replace("system path = \"C:\\\\BBS\" + 00 00 00 00 00 41", "system path = \"C:\\\\BBS\\\\\" + 00 00 00 00 00 41");
  replace("sysop name = \"J\xC3\xB6rg\\x07\"\"", "sysop name = \"Jo\"");
  replace("multiline = 5", "multiline = no");
  // A damaged length: emptied, the path is a lone backslash as in the editor.
  const std::size_t hudson = e.find("\nhudson msgbase = ") + 1;
  e.replace(hudson, e.find('\n', hudson) - hudson, "hudson msgbase = \"\"");
  replace("allow writing = 7", "allow writing = yes");
  const textfix::Result r = Import(e);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "TOLVER.CFG: 5 fields changed\n");
  std::vector<uint8_t> want = odd;
  want[88] = 7;
  want[95] = '\\';
  want[846] = 2;
  want[847] = 'J';
  want[848] = 'o';
  want[287] = 0;
  want[508] = 0;
  want[149] = 1;
  want[150] = '\\';
  EXPECT_EQ(dir.Read("TOLVER.CFG"), want);
}

TEST_F(ConfigTextTest, OneLineFromStandardInputSetsOneField) {
  dir.Write("TOLVER.CFG", textfix::NewConfigFile());
  const textfix::Result r = Tool({"import-cfg", "-"}, "sysop name = \"Jo Doe\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "TOLVER.CFG: 1 field changed\n");
  std::vector<uint8_t> want = textfix::NewConfigFile();
  textfix::PutShort(want, 846, "Jo Doe");
  EXPECT_EQ(dir.Read("TOLVER.CFG"), want);

  // Again: the file holds it already.
  const textfix::Result again = Tool({"import-cfg", "-"}, "sysop name = \"Jo Doe\"\n");
  EXPECT_EQ(again.out, "TOLVER.CFG: no changes\n");
  EXPECT_EQ(saves, 1);
}

TEST_F(ConfigTextTest, DryRunAndADirectoryForTheFile) {
  fs::create_directory("door");
  const std::vector<uint8_t> start = textfix::NewConfigFile();
  dir.Write("door/tolver.cfg", start);
  dir.Write("t.txt", std::vector<uint8_t>{'m', 'u', 'l', 't', 'i', 'l', 'i', 'n', 'e', '=', 'y', 'e', 's'});
  textfix::Result r = Tool({"import-cfg", "-n", "t.txt", "door"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "door/TOLVER.CFG: 1 field would change (nothing written)\n");
  EXPECT_EQ(saves, 0);
  r = Tool({"import-cfg", "t.txt", "door"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.Read("door/tolver.cfg")[287], 1);

  r = Tool({"export-cfg", "door", "door.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(HasLine(textfix::Slurp(dir.path() / "door.txt"), "multiline = yes"));
  r = Tool({"show-config", "door"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("multiLine"), std::string::npos);
  r = Tool({"export-cfg", "door", "door/TOLVER.CFG"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tolver-text: door/TOLVER.CFG: names the configuration tolver.cfg itself under DOS "
                   "rules (case does not matter); give another OUT\n");
  EXPECT_EQ(fs::current_path(), dir.path());
}

TEST_F(ConfigTextTest, EachValueThatTheEditorsWouldNotStoreIsRefused) {
  const std::string chooser =
      " is none of the BBS programs of RERARIZE's chooser: \"RA 1.xx\", \"RA 2.0x\", \"RA 2.5x\", "
      "\"SBBS 1.17\", \"QBBS 2.76\", \"PB 2.0x\", \"PB 2.10\", \"OTHER\" (or their numbers 1 to 8)";
  const std::string cannot = " cannot be typed into this field in RERARIZE";
  const std::string noAddress = " is no address zone:net/node.point (such as 2:240/100.0)";
  const std::string ranges =
      "the bytes must lie in one reserved range (6-87, 271-285, 288-298, 307-315, 320-323, "
      "403-417, 522-845)";
  // The line of the problem is the last line of each text.
  const std::string bad[][2] = {
      {"email to line = \"J\xC3\xB6rg\"", "email to line: the character \"\xC3\xB6\"" + cannot},
      {"system path = \"C:\\\\MY BBS\"", "system path: the character \" \"" + cannot},
      {"quote string = \"@@>>>>\"", "quote string: the text has 6 characters, more than its maximum 5"},
      {"quote string = \"@> \" + 41 42 43",
       "quote string: the text and the bytes behind it are 6 bytes, more than the field's 5"},
      {"quote string = \"@> \" 41",
       "quote string: behind the closing quote only \"+ HH ...\" may follow (the bytes behind the text)"},
      {"quote string = \"@> \" + 4",
       "quote string: \"4\" is no byte (write two hexadecimal digits, such as 0A)"},
      {"quote string = @>", "quote string: the value must be written in double quotes"},
      {"external editor = \"\\q\"",
       "external editor: unknown escape \"\\\\q\" (write \\\\ for a backslash)"},
      {"signature = \"TOLV5\"", "signature: the signature is always \"TOLV4\""},
      {"max message length = 65001",
       "max message length: 65001 is more than 65000, the most RERARIZE stores"},
      {"to sysop area = -1", "to sysop area: \"-1\" is no number"},
      {"email costs = 99999999999", "email costs: \"99999999999\" is no number"},
      {"gate address = 240/100", "gate address: \"240/100\"" + noAddress},
      {"gate address = 2:/100", "gate address: \"2:/100\"" + noAddress},
      {"gate address = 2:240/100.65001",
       "gate address: a part of the address is 65001, more than 65000, the most RERARIZE stores"},
      {"bbs program = \"RA 3\"", "bbs program: \"RA 3\"" + chooser},
      {"bbs program = 0", "bbs program: \"0\"" + chooser},
      {"multiline = 1", "multiline: expected yes or no, not \"1\""},
      {"allow tagging = true", "allow tagging: expected yes or no, not \"true\""},
      {"text colour = white", "text colour: give the colour as FOREGROUND/BACKGROUND"},
      {"marks colour = white/black", "marks colour: only a foreground colour can be set for this field"},
      {"text colour = white/yellow", "text colour: background 14 is out of range (0 to 7)"},
      {"text colour = 16/0", "text colour: foreground 16 is out of range (0 to 15)"},
      {"text colour = pink/black", "text colour: unknown colour \"pink\""},
      {"com port irqs = 4 3 4", "com port irqs: expected four numbers, for COM1 to COM4"},
      {"com port irqs = 4 3 4 256", "com port irqs: \"256\" is no number from 0 to 255"},
      {"reserved 600 = 0G", "reserved 600: \"0G\" is no byte (write two hexadecimal digits, such as 0A)"},
      {"reserved 844 = 01 02 03", "reserved 844: " + ranges},
      {"reserved 88 = 01", "reserved 88: " + ranges},
      {"[protocol 2]\nhot key = \"AB\"", "protocol 2 hot key: a hot key is one character, not 2"},
      {"[protocol 3]\nhot key = \"*\"", "protocol 3 hot key: the character \"*\"" + cannot},
      {"[protocol 3]\nreserved 150 = 01", "protocol 3 reserved 150: the bytes must lie in one reserved range (157-299)"},
  };
  const std::vector<uint8_t> start = textfix::NewConfigFile();
  for (const auto& [text, message] : bad) {
    SCOPED_TRACE(text);
    dir.Write("TOLVER.CFG", start);
    const textfix::Result r = Import(text + "\n");
    const int line = text.find('\n') == std::string::npos ? 1 : 2;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "t.txt:" + std::to_string(line) + ": " + message +
                         "\ntolver-text: TOLVER.CFG not changed: 1 problem\n");
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(dir.Read("TOLVER.CFG"), start);
  }
}

TEST_F(ConfigTextTest, EveryProblemIsListedWithItsLineAndNothingIsWritten) {
  const std::string bad[][2] = {
      {"sysop name = \"Jo Doe\"", ""},  // line 1: good, yet not written
      {"format = 1", "the format line belongs once at the start of the text"},
      {"max message length = 65001",
       "max message length: 65001 is more than 65000, the most RERARIZE stores"},
      {"reserved 600 = 00 01", ""},
      {"reserved 601 = 01", "reserved byte 601 is given twice (first on line 4)"},  // line 5
      {"sysop nam = \"x\"", "unknown field \"sysop nam\""},
      {"name = \"x\"", "\"name\" is a field of a protocol; write it under [protocol N]"},
      {"Sysop-Name = \"Jo\"", "sysop name is given twice (first on line 1)"},
      {"just words", "expected NAME = VALUE, a protocol line such as [protocol 3] or a comment"},
      {"[protocol 11]", "there is no protocol 11 (protocols run from 1 to 10)"},  // line 10
      {"hot key = \"A\"", ""},  // passed over: its block line was refused
      {"[protocol 2]", ""},
      {"hot key = \"AB\"", "protocol 2 hot key: a hot key is one character, not 2"},
      {"hot key = \"*\"", "protocol 2 hot key is given twice (first on line 13)"},
      {"sysop name = \"x\"",
       "\"sysop name\" is no field of a protocol; write it before the first [protocol N] line"},
      {"[protocol 2]", "protocol 2 appears twice (first on line 12)"},
      {"[protocols 4]", "expected a protocol line such as [protocol 3]"},
  };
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
  EXPECT_EQ(r.err, expected + "tolver-text: TOLVER.CFG not changed: 13 problems\n");
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(dir.Read("TOLVER.CFG"), start);

  // A text of another kind stops at its format line's version.
  const textfix::Result other = Import("format = 2\nsysop name = \"x\"\n");
  EXPECT_EQ(other.err, "t.txt:1: format 2 is not known here (this tolver-text reads format 1)\n"
                       "tolver-text: TOLVER.CFG not changed: 1 problem\n");
}

// Another node's import between this import's read and its write.
TEST_F(ConfigTextTest, AFileChangedSinceItWasReadIsNotOverwritten) {
  const std::vector<uint8_t> start = textfix::NewConfigFile();
  std::vector<uint8_t> theirs = start;
  theirs[287] = 1;  // multiLine
  dir.Write("TOLVER.CFG", start);
  textfix::rivalWrite = theirs;
  platform::dos::SetFaultHook(textfix::RivalWrites);
  const textfix::Result r = Tool({"import-cfg", "-"}, "sysop name = \"Jo Doe\"\n");
  EXPECT_TRUE(textfix::rivalWrite.empty()) << "the rival did not write";
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "tolver-text: TOLVER.CFG: not written: changed by someone else since it was read; "
                   "import again\n");
  EXPECT_EQ(dir.Read("TOLVER.CFG"), theirs);
}

TEST_F(ConfigTextTest, FilesAndCommandLinesThatCannotBeUsed) {
  textfix::Result r = Tool({"export-cfg"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tolver-text: TOLVER.CFG: No such file or directory\n");
  r = Tool({"import-cfg", "-"}, "multiline = yes\n");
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
