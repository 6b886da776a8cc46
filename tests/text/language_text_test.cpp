// SPDX-License-Identifier: GPL-3.0-or-later
// export-lng and import-lng on language files in a temporary directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/dir_snapshot.h"
#include "support/text_fixture.h"

namespace {

namespace fs = std::filesystem;
using textfix::Tool;

std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// A language file as RERARIZE writes it, with data where no text reaches:
// both reserved blocks, bytes behind lengths, a damaged length, a hot-key of
// 0, a lower-case hot-key, a control byte in a text, colour words that the
// entries' ColourModes would not allow, a description with a trailing blank.
std::vector<uint8_t> OddLanguageFile() {
  std::vector<uint8_t> r = textfix::NewLanguageFile();
  for (std::size_t i = 4778; i < 5480; ++i) r[i] = static_cast<uint8_t>(i * 7 + 1);
  for (std::size_t i = 5814; i < 5984; ++i) r[i] = static_cast<uint8_t>(i * 5 + 3);
  r[16] = 0xAA;  // entry 1 "[^W^]rite" fills 7..15 of its field 6..18
  r[17] = 0xBB;
  r[18] = 0xCC;
  r[129] = 200;                               // entry 16, maximum 79
  textfix::PutShort(r, 389, "Posting\x07!");  // entry 41
  r[1636] = 0;                                // entry 78, the unreceived-mail mark
  r[1640] = 'y';                              // entry 82, the YES key
  r[5480] = 0x02;                             // entry 1 has no colour, yet its word is 0x0102
  r[5481] = 0x01;
  r[5662] = 0x01;  // entry 92 takes a foreground only, yet holds 0x0401
  r[5663] = 0x04;
  textfix::PutShort(r, 5984, "Odd ");
  for (std::size_t i = 5989; i < 6000; ++i) r[i] = 0xEE;
  return r;
}

// gtest builds a new fixture for each test, so a test starts with its own temporary directory.
// That directory is also the current one, which is why the tests can use bare names such as
// "TOLVER01.LNG" with the tool, chmod and std::filesystem.
struct LanguageTextTest : ::testing::Test {
  support::TempDir dir;
  // The fault hook is global to the process. Without this reset, a hook set by one test would
  // still be called during the next one.
  void TearDown() override { platform::dos::SetFaultHook(nullptr); }

  // Puts the bytes in place as TOLVER01.LNG and returns what the tool prints. The file stays
  // there, so a following Import works on it. The status check is an EXPECT because gtest's fatal
  // ASSERT needs a function that returns void; after a failure the caller still gets the output.
  std::string Export(const std::vector<uint8_t>& file) {
    dir.Write("TOLVER01.LNG", file);
    textfix::Result r = Tool({"export-lng", "TOLVER01.LNG"});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
  // Replaces t.txt but leaves TOLVER01.LNG alone, so the caller must have written that file first,
  // by Export or dir.Write. The status is not checked here, since many tests expect a refusal.
  textfix::Result Import(const std::string& text) {
    dir.Write("t.txt", std::vector<uint8_t>(text.begin(), text.end()));
    return Tool({"import-lng", "t.txt", "TOLVER01.LNG"});
  }
};

// The lines of one entry's block in an export, from its head line to its
// text line.
std::vector<std::string> Block(const std::string& exported, const std::string& head) {
  // The head is matched as a line prefix. It has to include the closing bracket: "[entry 1" would
  // also match entries 10 to 19 and 100 to 167. A block ends at the first empty line, and a head
  // that is not found gives an empty vector, so indexing the result relies on the entry being
  // there.
  std::vector<std::string> lines = textfix::Lines(exported);
  auto at = std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.rfind(head, 0) == 0; });
  std::vector<std::string> out;
  for (; at != lines.end() && !at->empty(); ++at) out.push_back(*at);
  return out;
}

TEST_F(LanguageTextTest, ExportShowsEachEntryWithItsFacts) {
  const std::string e = Export(OddLanguageFile());
  const std::vector<std::string> lines = textfix::Lines(e);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "format = 2"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "description = 'Odd '"), 1);
  // Nothing hidden: the bytes behind the description's four characters.
  EXPECT_EQ(
      std::count(lines.begin(), lines.end(),
                 "description-behind = [0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, "
                 "0xEE, 0xEE]"),
      1);

  using Lines = std::vector<std::string>;
  EXPECT_EQ(Block(e, "[entry.1]"),
            (Lines{"[entry.1]", "# en: '[^W^]rite'", "max = 12", "behind = [0xAA, 0xBB, 0xCC]",
                   "colour = 0x0102", "text = '[^W^]rite'"}));
  EXPECT_EQ(Block(e, "[entry.2]"),
            (Lines{"[entry.2]", "# en: 'W'", "# Expect Hot-Key for string above.", "max = 1",
                   "text = 'W'"}));
  const Lines entry16 = Block(e, "[entry.16]");
  ASSERT_EQ(entry16.size(), 6u);
  EXPECT_NE(entry16[2].find("length 200"), std::string::npos) << entry16[2];
  EXPECT_EQ(entry16[3], "max = 79");
  EXPECT_EQ(entry16[4], "length = 200");
  // Cut to 79: the 78 characters of the built-in text and the byte 0 behind.
  EXPECT_EQ(entry16[5],
            "text = \"Msg #  From                To                  Subject                    "
            "Date\\u0000\"");
  EXPECT_EQ(Block(e, "[entry.34]")[3], "colour = 'cyan/default'");
  // The shorter text leaves "essage." of the built-in one behind it.
  EXPECT_EQ(Block(e, "[entry.41]"),
            (Lines{"[entry.41]", "# en: 'Posting Message.'", "max = 60",
                   "behind = [0x65, 0x73, 0x73, 0x61, 0x67, 0x65, 0x2E]",
                   "colour = 'white/default'", "text = \"Posting\\u0007!\""}));
  EXPECT_EQ(Block(e, "[entry.44]")[3], "colour = 'default'");
  EXPECT_EQ(Block(e, "[entry.78]").back(), "text = \"\\u0000\"");
  EXPECT_EQ(Block(e, "[entry.79]")[2], "# Expect Hot-Key for cursor mark.");
  EXPECT_EQ(Block(e, "[entry.82]").back(), "text = 'y'");
  EXPECT_EQ(Block(e, "[entry.88]")[2],
            "# Expect string with max. length 20 for `ToUser` in local messages.");
  EXPECT_EQ(Block(e, "[entry.92]")[3], "colour = 0x0401");
  EXPECT_EQ(Block(e, "[entry.93]")[3], "colour = 'red'");
  EXPECT_EQ(Block(e, "[entry.142]").back(), "text = 'Filename      Size        Date            '");
  EXPECT_EQ(Block(e, "[entry.167]")[3], "colour = 'default'");

  // Both reserved blocks, in rows of 16 from their offsets.
  auto row = [](std::size_t at, std::size_t count, int factor, int add) {
    std::string out = std::to_string(at) + " = [";
    for (std::size_t i = at; i < at + count; ++i) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>((i * factor + add) & 0xFF));
      out += (i == at ? "" : ", ") + std::string(buf);
    }
    return out + "]";
  };
  const Lines reserved = Block(e, "[reserved]");
  ASSERT_EQ(reserved.size(), 1u + 44 + 11);
  EXPECT_EQ(reserved[1], row(4778, 16, 7, 1));
  EXPECT_EQ(reserved[44], row(5466, 14, 7, 1));
  EXPECT_EQ(reserved[45], row(5814, 16, 5, 3));
  EXPECT_EQ(reserved[55], row(5974, 10, 5, 3));
}

bool HavePythonToml() { return std::system("python3 -c 'import tomllib' >/dev/null 2>&1") == 0; }

// An independent TOML reader sees every value as it is meant: Python's
// tomllib reads the export, and what it found is compared with values
// written out here.
TEST_F(LanguageTextTest, AnotherTomlReaderReadsTheExport) {
  if (!HavePythonToml()) GTEST_SKIP() << "python3 with tomllib is not installed";
  std::vector<uint8_t> file = OddLanguageFile();
  // clang-format off
  textfix::PutShort(file, 20, "C:\\x\\ Gr\x81\xE1" "e");  // entry 3: backslashes, u umlaut, sharp s
  textfix::PutShort(file, 34, "it's \"x\"");                // entry 5: both quotes
  // clang-format on
  dir.Write("TOLVER01.LNG", file);
  ASSERT_EQ(Tool({"export-lng", "TOLVER01.LNG", "out.toml"}).status, 0);
  dir.Write("read.py",
            Bytes("import sys, tomllib\n"
                  "d = tomllib.load(open('out.toml', 'rb'))\n"
                  "e = d['entry']\n"
                  "print(d['format'], repr(d['description']), len(e))\n"
                  "for n in ['1', '2', '3', '5', '16', '34', '41', '78', '82', '92', '93']:\n"
                  "    print(n, repr(e[n]['text']), e[n].get('colour'), e[n]['max'])\n"
                  "print(e['1']['behind'], e['16']['length'], d['description-behind'][0])\n"
                  "r = d['reserved']\n"
                  "print(len(r), r['4778'][:3], r['5974'][-1])\n"));
  ASSERT_EQ(std::system("python3 read.py > seen.txt 2>&1"), 0)
      << textfix::Slurp(dir.path() / "seen.txt");
  EXPECT_EQ(textfix::Slurp(dir.path() / "seen.txt"),
            "2 'Odd ' 167\n"
            "1 '[^W^]rite' 258 12\n"
            "2 'W' None 1\n"
            "3 'C:\\\\x\\\\ Grüße' None 12\n"
            "5 'it\\'s \"x\"' None 12\n"
            "16 'Msg #  From                To                  Subject                    "
            "Date\\x00' None 79\n"
            "34 'Msg' cyan/default 7\n"
            "41 'Posting\\x07!' white/default 60\n"
            "78 '\\x00' None 1\n"
            "82 'y' None 1\n"
            "92 'LocalMail' 1025 9\n"
            "93 'NetMail' red 9\n"
            "[170, 187, 204] 200 238\n"
            // 4778 * 7 + 1 = 33447 (0xA7), then 0xAE, 0xB5; 5983 * 5 + 3 = 29918 (0xDE).
            "55 [167, 174, 181] 222\n");
  const textfix::Result r = Import(textfix::Slurp(dir.path() / "out.toml"));
  EXPECT_EQ(r.out, "TOLVER01.LNG: no changes\n") << r.err;
  EXPECT_EQ(dir.Read("TOLVER01.LNG"), file);
}

TEST_F(LanguageTextTest, UnchangedExportImportsToTheSameBytes) {
  for (const std::vector<uint8_t>& file :
       {textfix::NewLanguageFile(), OddLanguageFile(), textfix::BusyLanguageFile()}) {
    const std::string e = Export(file);
    const textfix::Result r = Import(e);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "TOLVER01.LNG: no changes\n");
    EXPECT_EQ(dir.Read("TOLVER01.LNG"), file);
  }
}

// The export with the text line of one entry replaced.
std::string WithText(std::string e, int entry, const std::string& quoted) {
  const std::size_t head = e.find("[entry." + std::to_string(entry) + "]");
  const std::size_t line = e.find("\ntext = ", head) + 1;
  e.replace(line, e.find('\n', line) - line, "text = " + quoted);
  return e;
}

TEST_F(LanguageTextTest, OneChangedTextWritesItsBytesAndKeepsEveryOtherByte) {
  // Odd file: entry 1 at 6 becomes length 11 and its characters; the bytes
  // behind the old text (0xAA, 0xBB, 0xCC, as the export gives them) follow
  // the new one as far as they fit: byte 18 takes 0xAA.
  std::vector<uint8_t> odd = OddLanguageFile();
  odd[6] = 11;
  const std::string schreib = "[^S^]chreib";
  std::copy(schreib.begin(), schreib.end(), odd.begin() + 7);
  odd[18] = 0xAA;
  // Busy file: entry 3 at 20 becomes length 7 and "Gebiete"; the rest of its
  // field (28 to 32) keeps its bytes.
  std::vector<uint8_t> busy = textfix::BusyLanguageFile();
  busy[20] = 7;
  const std::string gebiete = "Gebiete";
  std::copy(gebiete.begin(), gebiete.end(), busy.begin() + 21);

  struct Case {
    std::vector<uint8_t> file;
    int entry;
    std::string quoted;
    std::vector<uint8_t> expected;
  };
  // A file longer than its record keeps what lies behind it, more than one
  // read's worth included.
  std::vector<uint8_t> tail(70000);
  for (std::size_t i = 0; i < tail.size(); ++i) tail[i] = static_cast<uint8_t>(i * 31 + i / 256);
  std::vector<uint8_t> oddLonger = OddLanguageFile();
  oddLonger.insert(oddLonger.end(), tail.begin(), tail.end());
  std::vector<uint8_t> oddLongerChanged = odd;
  oddLongerChanged.insert(oddLongerChanged.end(), tail.begin(), tail.end());

  const Case cases[] = {
      {OddLanguageFile(), 1, "'[^S^]chreib'", odd},
      {textfix::BusyLanguageFile(), 3, "\"Gebiete\"", busy},
      {oddLonger, 1, "'[^S^]chreib'", oddLongerChanged},
  };
  for (const Case& c : cases) {
    const std::string text = WithText(Export(c.file), c.entry, c.quoted);
    textfix::Result r = Import(text);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "TOLVER01.LNG: 1 entry changed\n");
    EXPECT_EQ(dir.Read("TOLVER01.LNG"), c.expected) << "entry " << c.entry;
    // The same text again finds every value in the file.
    r = Import(text);
    EXPECT_EQ(r.out, "TOLVER01.LNG: no changes\n") << "entry " << c.entry << ": " << r.err;
    EXPECT_EQ(dir.Read("TOLVER01.LNG"), c.expected) << "entry " << c.entry;
  }
}

TEST_F(LanguageTextTest, BytesBehindTextsAndReservedBytesChangeAsGiven) {
  const std::vector<uint8_t> odd = OddLanguageFile();
  std::vector<uint8_t> behind = odd;  // entry 1: one byte behind its text, zeros after
  behind[16] = 0x01;
  behind[17] = 0x00;
  behind[18] = 0x00;
  std::vector<uint8_t> rewritten = odd;  // entry 3: a new text and bytes behind it
  rewritten[20] = 2;
  rewritten[21] = 'A';
  rewritten[22] = 'b';
  rewritten[23] = 0x7F;
  for (std::size_t i = 24; i <= 32; ++i) rewritten[i] = 0;
  std::vector<uint8_t> description = odd;  // the description's field written whole
  for (std::size_t i = 5989; i < 6000; ++i) description[i] = 0;
  description[5989] = 0x20;
  std::vector<uint8_t> reserved = odd;
  reserved[4778] = 0x00;
  reserved[5983] = 0xFF;
  // Bytes as read beside a new text follow it: behind "Neu" at 10 to 12,
  // zeros after them; behind "Deutsch", of the eleven 0xEE the eight that fit.
  std::vector<uint8_t> shorter = odd;
  shorter[6] = 3;
  const std::string neu = "Neu";
  std::copy(neu.begin(), neu.end(), shorter.begin() + 7);
  shorter[10] = 0xAA;
  shorter[11] = 0xBB;
  shorter[12] = 0xCC;
  for (std::size_t i = 13; i <= 18; ++i) shorter[i] = 0;
  std::vector<uint8_t> longer = odd;
  longer[5984] = 7;
  const std::string deutsch = "Deutsch";
  std::copy(deutsch.begin(), deutsch.end(), longer.begin() + 5985);
  for (std::size_t i = 5992; i < 6000; ++i) longer[i] = 0xEE;
  const std::string ees = "[0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE]";
  struct Case {
    std::string text, out;
    std::vector<uint8_t> expected;
  };
  const Case cases[] = {
      {"[entry.1]\nbehind = [0x01, 0]\n", "1 entry changed", behind},
      {"[entry.3]\ntext = 'Ab'\nbehind = [127]\n", "1 entry changed", rewritten},
      {"description-behind = [0x20]\n", "the description changed", description},
      {"[reserved]\n4778 = [0x00]\n5983 = [0xFF]\n", "the reserved bytes changed", reserved},
      {"[entry.1]\ntext = 'Neu'\nbehind = [0xAA, 0xBB, 0xCC]\n", "1 entry changed", shorter},
      {"description = 'Deutsch'\ndescription-behind = " + ees + "\n", "the description changed",
       longer},
      // As read they change nothing, whatever else changes.
      {"[entry.1]\nbehind = [0xAA, 0xBB, 0xCC, 0, 0]\n[entry.16]\nlength = 200\n", "no changes",
       odd},
  };
  for (const Case& c : cases) {
    dir.Write("TOLVER01.LNG", odd);
    const textfix::Result r = Import(c.text);
    EXPECT_EQ(r.status, 0) << c.text << r.err;
    EXPECT_EQ(r.out, "TOLVER01.LNG: " + c.out + "\n") << c.text;
    EXPECT_EQ(dir.Read("TOLVER01.LNG"), c.expected) << c.text;
    // The same text again finds every byte it gives in the file.
    const textfix::Result again = Import(c.text);
    EXPECT_EQ(again.out, "TOLVER01.LNG: no changes\n") << c.text << again.err;
    EXPECT_EQ(dir.Read("TOLVER01.LNG"), c.expected) << c.text;
  }
  // Beside a text, the length the file gave is the text's to set: the same
  // text imported twice is taken, then changes nothing.
  dir.Write("TOLVER01.LNG", odd);
  const std::string text = "[entry.16]\nlength = 200\ntext = 'Neu'\n";
  textfix::Result r = Import(text);
  EXPECT_EQ(r.out, "TOLVER01.LNG: 1 entry changed\n") << r.err;
  EXPECT_EQ(dir.Read("TOLVER01.LNG")[129], 3);
  r = Import(text);
  EXPECT_EQ(r.out, "TOLVER01.LNG: no changes\n") << r.err;
}

TEST_F(LanguageTextTest, PartialTextChangesTextsHotKeysColoursAndDescription) {
  const std::vector<uint8_t> base = textfix::NewLanguageFile();
  // The same changes in TOML, without a format line, and in the line
  // syntax of earlier versions.
  const std::string toml =
      "\xEF\xBB\xBF# a partial text, with a byte-order mark and CR LF line ends\r\n"
      "   description = 'Deutsch'   \r\n"
      "\r\n"
      "[entry.2]\r\n"
      "text = 's'\r\n"
      "[entry.34]\r\n"
      "colour = 'light-red/blue'\r\n"
      "  [entry.41]  \r\n"
      "max = 60\r\n"
      "color = 'default'\r\n"
      "text = \"  Leer \\u0007 \"\r\n"
      "[entry.82]\r\n"
      "text = '\xC3\xA4'\r\n"
      "[entry.92]\r\n"
      "colour = 'yellow'\r\n"
      "[entry.93]\r\n"
      "colour = '14/default'\r\n";
  const std::string format1 =
      "\xEF\xBB\xBF# a partial text, with a byte-order mark and CR LF line ends\r\n"
      "format = 1\r\n"
      "   description = \"Deutsch\"   \r\n"
      "\r\n"
      "[entry 2] hot-key\r\n"
      "text = \"s\"\r\n"
      "[entry 34] colour=light-red/blue\r\n"
      "  [entry 41]   max=60   color=default\r\n"
      "text = \"  Leer \\x07 \"\r\n"
      "[entry 82] hot-key\r\n"
      "text = \"\xC3\xA4\"\r\n"
      "[entry 92] colour=yellow\r\n"
      "[entry 93] colour=14/default\r\n";

  std::vector<uint8_t> want = base;
  want[19] = 'S';     // entry 2: hot-keys are stored upper-case
  want[5546] = 0x01;  // entry 34: background blue,
  want[5547] = 0x0C;  //   foreground light red
  const std::string leer = "  Leer \x07 ";
  want[389] = static_cast<uint8_t>(leer.size());  // entry 41
  std::copy(leer.begin(), leer.end(), want.begin() + 390);
  want[5560] = 0x00;  // entry 41: 0x0F00 becomes the TEXT colour
  want[5561] = 0x00;
  want[1640] = 0x8E;  // entry 82: a umlaut, upper-cased
  want[5662] = 0x00;  // entry 92: yellow, no background
  want[5663] = 0x0E;
  want[5664] = 0x00;  // entry 93: 0x0400 becomes 0x0E00
  want[5665] = 0x0E;
  want[5984] = 7;  // description
  const std::string deutsch = "Deutsch";
  std::copy(deutsch.begin(), deutsch.end(), want.begin() + 5985);
  for (const std::string& text : {toml, format1}) {
    dir.Write("TOLVER01.LNG", base);
    const textfix::Result r = Import(text);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "TOLVER01.LNG: 6 entries and the description changed\n");
    const std::vector<uint8_t> got = dir.Read("TOLVER01.LNG");
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "offset " << i;
  }
}

TEST_F(LanguageTextTest, EachProblemIsListedWithItsLineAndNothingIsWritten) {
  struct Case {
    std::string text;
    int line;
    std::string message;  // part of it
  };
  const Case cases[] = {
      // TOML, the reader's syntax first: its words, at its line.
      {"[entry.1]\ntext = 'a'\ntext = 'b'\n", 3, "cannot redefine existing string 'text'"},
      {"text = \n", 1, "expected value"},
      // An earlier version's text without its format line.
      {"[entry 1]\ntext = \"x\"\n", 1,
       "(this reads as a text of an earlier tolver-text: add the line \"format = 1\" at its top)"},
      {"# head\nformat = 3\n", 2,
       "format 3 is not known here (this tolver-text reads formats 1 and 2)"},
      {"format = '2'\n", 1, "format must be the number 2"},
      {"colours = 1\n", 1, "unknown key \"colours\" (a language text has format, description"},
      {"entry = 5\n", 1, "entry must be a table of entries"},
      {"[entry.168]\ntext = 'x'\n", 1, "there is no entry \"168\" (entries run from 1 to 167)"},
      {"[entry.01]\n", 1, "there is no entry \"01\""},
      {"entry.3 = 'x'\n", 1, "entry 3 must be a table, such as [entry.3]"},
      {"[entry.1]\ntext = 'abcdefghijklm'\n", 2, "entry 1: the text has 13 characters, more than"},
      {"[entry.1]\ntext = ''\n", 2, "entry 1: the text may not be empty"},
      {"[entry.1]\ntext = 12\n", 2, "entry 1: text must be a string in quotes"},
      {"[entry.5]\ntext = '\xE2\x82\xAC'\n", 2, "entry 5: text: the character"},
      {"[entry.2]\ntext = 'WA'\n", 2, "entry 2: a hot-key is one character, not 2"},
      {"[entry.1]\nmax = 20\n", 2, "the maximum of entry 1 is 12 (it is fixed by the door)"},
      {"[entry.1]\nbold = true\n", 2, "unknown key \"bold\" in entry 1"},
      {"[entry.1]\ncolour = 'red'\n", 2, "entry 1: no colour can be set for this entry"},
      {"[entry.34]\ncolour = 'red/8'\n", 2, "background 8 is out of range (1 to 7)"},
      {"[entry.34]\ncolour = 'black/blue'\n", 2, "black cannot be stored"},
      {"[entry.34]\ncolour = 0x0C01\n", 2, "only keeps the one read (0x0300)"},
      {"[entry.34]\ncolour = true\n", 2, "entry 34: colour must be a string in quotes"},
      {"[entry.34]\ncolour = 'red'\ncolor = 'blue'\n", 3,
       "entry 34 has a second colour (the first is on line 2)"},
      {"[entry.92]\ncolour = 'red/blue'\n", 2, "only a foreground colour"},
      {"description = '1234567890123456'\n", 1, "16 characters, more than 15"},
      {"description = 7\n", 1, "description must be a string in quotes"},
      {"[entry.1]\nbehind = [1, 2, 3, 4]\n", 2,
       "entry 1: behind: the text and the bytes behind it are 13 bytes, more than the field's 12"},
      {"[entry.1]\nbehind = [256]\n", 2, "a byte is a number from 0 to 255"},
      {"[entry.1]\nbehind = 'x'\n", 2, "entry 1: behind must be an array of bytes"},
      {"[entry.2]\nbehind = [1]\n", 2,
       "unknown key \"behind\" in entry 2 (a hot-key has text and max)"},
      {"[entry.1]\nlength = 10\n", 2, "the file gives the text the length 9; a length only keeps"},
      {"description = 'Deutsch'\ndescription-behind = [1, 2, 3, 4, 5, 6, 7, 8, 9]\n", 2,
       "description-behind: the text and the bytes behind it are 16 bytes, more than the field's "
       "15"},
      {"[reserved]\n4777 = [1]\n", 2, "reserved 4777: the bytes must lie in one reserved block"},
      {"[reserved]\n5470 = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]\n", 2,
       "must lie in one reserved block"},
      {"[reserved]\nx = [1]\n", 2, "reserved: \"x\" is no offset"},
      {"[reserved]\n4778 = [1, 2]\n4779 = [3]\n", 3,
       "reserved byte 4779 is given twice (first on line 2)"},
      {"reserved = 1\n", 1, "reserved must be a table of rows"},
      {"format = 1\n[entry 168]\ntext = \"x\"\n", 2, "there is no entry 168"},
      {"format = 1\n[entry x]\n", 2, "expected an entry line"},
      {"format = 1\ntext = \"x\"\n", 2, "belongs under an entry line"},
      {"format = 1\n[entry 1]\nfoo\n", 3, "expected text = "},
      {"format = 1\nformat = 1\n", 2, "a second format line"},
      {"format = 1\n[entry 1]\ntext = \"abcdefghijklm\"\n", 3,
       "13 characters, more than its maximum 12"},
      {"format = 1\n[entry 1]\ntext = \"\"\n", 3, "may not be empty"},
      {"format = 1\n[entry 1]\ntext = abc\n", 3, "double quotes"},
      {"format = 1\n[entry 1]\ntext = \"a\"\ntext = \"b\"\n", 4,
       "second text (the first is on line 3)"},
      {"format = 1\n[entry 5]\n[entry 5]\n", 3, "appears twice (first on line 2)"},
      {"format = 1\n[entry 5]\ntext = \"\xE2\x82\xAC\"\n", 3,
       "U+20AC has no code in code page 437"},
      {"format = 1\n[entry 2]\ntext = \"WA\"\n", 3, "a hot-key is one character, not 2"},
      {"format = 1\n[entry 2]\ntext = \"\"\n", 3, "a hot-key is one character, not 0"},
      {"format = 1\n[entry 1] max=20\n", 2, "the maximum of entry 1 is 12, not 20"},
      {"format = 1\n[entry 1] hot-key\n", 2, "is a text, not a hot-key"},
      {"format = 1\n[entry 1] bold\n", 2, "unknown word \"bold\""},
      {"format = 1\n[entry 34] colour=red/8\n", 2, "background 8 is out of range (1 to 7)"},
      {"format = 1\n[entry 34] colour=16\n", 2, "foreground 16 is out of range (1 to 15)"},
      {"format = 1\n[entry 34] colour=purple\n", 2, "unknown colour \"purple\""},
      {"format = 1\n[entry 34] colour=black/blue\n", 2, "black cannot be stored"},
      // 0 is black by number, not default.
      {"format = 1\n[entry 34] colour=0/1\n", 2,
       "black cannot be stored: a colour of 0 stands for the TEXT colour of TOLVER.CFG (write "
       "default)"},
      {"format = 1\n[entry 34] colour=red/0\n", 2, "black cannot be stored"},
      {"format = 1\n[entry 92] colour=00\n", 2, "black cannot be stored"},
      {"format = 1\n[entry 34] colour=red colour=blue\n", 2,
       "entry 34 has a second colour on its line"},
      {"format = 1\n[entry 34] colour=default color=default\n", 2, "a second colour"},
      {"format = 1\n[entry 34] colour=purple colour=red\n", 2, "a second colour"},
      {"format = 1\n[entry 34] colour=0x0C01\n", 2, "only keeps the one read (0x0300)"},
      {"format = 1\n[entry 1] colour=red\n", 2, "no colour can be set"},
      {"format = 1\n[entry 92] colour=red/blue\n", 2, "only a foreground colour"},
      {"format = 1\ndescription = \"1234567890123456\"\n", 2, "16 characters, more than 15"},
      {"format = 1\ndescription = \"a\"\ndescription = \"b\"\n", 3, "a second description"},
  };
  const std::vector<uint8_t> base = textfix::NewLanguageFile();
  for (const Case& c : cases) {
    dir.Write("TOLVER01.LNG", base);
    const textfix::Result r = Import(c.text);
    EXPECT_EQ(r.status, 1) << c.text;
    const std::string want = "t.txt:" + std::to_string(c.line) + ": ";
    EXPECT_NE(r.err.find(want), std::string::npos) << c.text << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.text << "\n" << r.err;
    EXPECT_NE(r.err.find("tolver-text: TOLVER01.LNG not changed"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.Read("TOLVER01.LNG"), base) << c.text;
  }
}

// Reading goes on after a problem, so a translator sees all of them in one run. The text under the
// unknown entry 300 must not cause a second message, and the good entry 4 must not be written
// while others fail.
TEST_F(LanguageTextTest, EveryProblemOfATextIsListedInLineOrder) {
  const std::vector<uint8_t> base = textfix::NewLanguageFile();
  dir.Write("TOLVER01.LNG", base);
  // clang-format off
  const textfix::Result r = Import(
      "format = 1\n"
      "[entry 3]\n"
      "text = \"[^G^]ebiete, zu lang\"\n"  // 3
      "[entry 4] hot-key\n"
      "text = \"G\"\n"                      // good
      "[entry 300]\n"                       // 6
      "text = \"ignored with its entry\"\n"
      "[entry 6]\n"
      "text = \"\\z\"\n");                  // 9
  // clang-format on
  EXPECT_EQ(r.status, 1);
  // The whole output is compared, which fixes the order and rules out extra lines. Entry 3 has 5 +
  // 15 = 20 characters. The backslash typed once in the text is shown doubled in the message.
  EXPECT_EQ(r.err,
            "t.txt:3: entry 3: the text has 20 characters, more than its maximum 12\n"
            "t.txt:6: there is no entry 300 (entries run from 1 to 167)\n"
            "t.txt:9: entry 6: unknown escape \"\\\\z\" (write \\\\ for a backslash)\n"
            "tolver-text: TOLVER01.LNG not changed: 3 problems\n");
  EXPECT_EQ(dir.Read("TOLVER01.LNG"), base);
}

TEST_F(LanguageTextTest, EveryProblemOfATomlTextIsListedInLineOrder) {
  const std::vector<uint8_t> base = textfix::NewLanguageFile();
  dir.Write("TOLVER01.LNG", base);
  // clang-format off
  const textfix::Result r = Import(
      "[entry.3]\n"
      "text = '[^G^]ebiete, zu lang'\n"  // 2
      "[entry.10]\n"
      "text = 'HH'\n"                    // 4
      "[entry.4]\n"
      "text = 'G'\n"                     // good
      "[entry.2]\n"
      "max = 2\n");                      // 8
  // clang-format on
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "t.txt:2: entry 3: the text has 20 characters, more than its maximum 12\n"
            "t.txt:4: entry 10: a hot-key is one character, not 2\n"
            "t.txt:8: the maximum of entry 2 is 1 (it is fixed by the door)\n"
            "tolver-text: TOLVER01.LNG not changed: 3 problems\n");
  EXPECT_EQ(dir.Read("TOLVER01.LNG"), base);
}

TEST_F(LanguageTextTest, LinesAsReadAreTakenEvenWhereANewValueWouldNotBe) {
  // An empty text, a raw colour word and a lower-case hot-key that the file
  // holds come back unchanged; the same values as changes are refused.
  std::vector<uint8_t> file = OddLanguageFile();
  file[62] = 0;  // entry 9: empty text
  for (const char* text : {"format = 1\n[entry 9]\ntext = \"\"\n[entry 92] colour=0x0401\n"
                           "[entry 82] hot-key\ntext = \"y\"\n[entry 1] colour=0x0102\n",
                           "[entry.9]\ntext = ''\n[entry.92]\ncolour = 0x0401\n"
                           "[entry.82]\ntext = 'y'\n[entry.1]\ncolour = 258\n"}) {
    dir.Write("TOLVER01.LNG", file);
    const textfix::Result r = Import(text);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "TOLVER01.LNG: no changes\n");
    EXPECT_EQ(dir.Read("TOLVER01.LNG"), file);
  }
}

TEST_F(LanguageTextTest, DryRunAndStandardInput) {
  const std::vector<uint8_t> base = textfix::NewLanguageFile();
  dir.Write("TOLVER01.LNG", base);
  const std::string text = "format = 1\n[entry 2]\ntext = \"X\"\n";
  // The second argument of Tool is fed to standard input, which "-" names as the text. A dry run
  // still reports the count but has to leave the bytes alone.
  textfix::Result r = Tool({"import-lng", "--dry-run", "-", "TOLVER01.LNG"}, text);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "TOLVER01.LNG: 1 entry would change (nothing written)\n");
  EXPECT_EQ(dir.Read("TOLVER01.LNG"), base);

  // The lower-case name must find TOLVER01.LNG on a case-sensitive disk as well. Entry 9 has a
  // head line with nothing under it, which is allowed and changes nothing.
  r = Tool({"import-lng", "-", "tolver01.lng"}, "format = 1\n[entry 2]\ntext = \"?\"\n[entry 9]\n");
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<uint8_t> want = base;
  want[19] = '?';
  EXPECT_EQ(dir.Read("TOLVER01.LNG"), want);

  r = Tool({"import-lng", "-", "TOLVER01.LNG"}, "format = 1\n[entry 2]\ntext = \"\"\n");
  EXPECT_EQ(r.status, 1);
  // Problems in piped text have no file name to show, so the place is given as standard input with
  // its line.
  EXPECT_NE(r.err.find("standard input:3: entry 2"), std::string::npos) << r.err;
}

TEST_F(LanguageTextTest, AFileThatCannotBeWrittenStaysAsItWas) {
  const std::vector<uint8_t> base = textfix::NewLanguageFile();
  const std::string change = "format = 1\n[entry 2]\ntext = \"X\"\n";

  dir.Write("TOLVER01.LNG", base);
  ASSERT_EQ(::chmod("TOLVER01.LNG", 0444), 0);
  textfix::Result r = Import(change);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("TOLVER01.LNG: not written: Permission denied"), std::string::npos) << r.err;
  EXPECT_EQ(dir.Read("TOLVER01.LNG"), base);
  ASSERT_EQ(::chmod("TOLVER01.LNG", 0644), 0);

  platform::dos::SetFaultHook([](platform::dos::FaultPoint p, const std::string&) {
    return p == platform::dos::FaultPoint::Rename;
  });
  r = Import(change);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not written"), std::string::npos) << r.err;
  EXPECT_EQ(dir.Read("TOLVER01.LNG"), base);
  EXPECT_EQ(support::NamesIn(support::SnapshotDir(dir.path(), false, false)),
            (std::set<std::string>{"TOLVER01.LNG", "t.txt"}));
}

// A co-translator's import between this import's read and its write: it
// is not overwritten; the import refuses with exit status 1.
std::vector<uint8_t> rivalImport;
// Uses the hook as a moment in time and not as a fault, so it returns false on both paths and the
// import carries on. The path given at Create must be the language file, as the test later finds
// the rival's bytes there. The stream closes when the function returns, so the bytes are on disk
// before the import continues.
bool RivalImports(platform::dos::FaultPoint p, const std::string& path) {
  if (p != platform::dos::FaultPoint::Create || rivalImport.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(rivalImport.data()),
            static_cast<std::streamsize>(rivalImport.size()));
  // Makes the hook act once; later Create points find it empty and do nothing. The test also reads
  // the emptiness as proof that the rival ran.
  rivalImport.clear();
  return false;
}

TEST_F(LanguageTextTest, AFileChangedSinceItWasReadIsNotOverwritten) {
  const std::vector<uint8_t> base = textfix::NewLanguageFile();
  std::vector<uint8_t> theirs = base;
  // The size stays the same, so a check of the length alone would miss this change. It lies in
  // another entry than the one imported, and it would still be lost if the import wrote back the
  // record it had read.
  theirs[7] = 'Q';  // entry 1, another translation
  dir.Write("TOLVER01.LNG", base);
  rivalImport = theirs;
  platform::dos::SetFaultHook(RivalImports);
  textfix::Result r = Import("format = 1\n[entry 2]\ntext = \"X\"\n");
  EXPECT_TRUE(rivalImport.empty()) << "the rival wrote";
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("TOLVER01.LNG: not written: changed by someone else since it was read"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(dir.Read("TOLVER01.LNG"), theirs);
}

TEST_F(LanguageTextTest, FilesThatAreNoLanguageFilesAreRefused) {
  const std::vector<uint8_t> base = textfix::NewLanguageFile();
  std::vector<uint8_t> badSignature = base;
  badSignature[5] = '9';  // "TOLV9"
  struct Case {
    std::vector<uint8_t> file;
    std::string message;
  };
  const Case cases[] = {
      {std::vector<uint8_t>(base.begin(), base.begin() + 5999),
       "5999 bytes, shorter than a language file"},
      {badSignature, "not a language file of the door"},
  };
  for (const Case& c : cases) {
    dir.Write("TOLVER01.LNG", c.file);
    for (const auto& args : {std::vector<std::string>{"export-lng", "TOLVER01.LNG"},
                             std::vector<std::string>{"import-lng", "t.txt", "TOLVER01.LNG"}}) {
      dir.Write("t.txt", {'f', 'o', 'r', 'm', 'a', 't', '=', '1', '\n'});
      const textfix::Result r = Tool(args);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "tolver-text: TOLVER01.LNG: " + c.message +
                           (c.message[0] == '5' ? " (6000 bytes)\n" : " (no signature TOLV8)\n"));
      EXPECT_EQ(dir.Read("TOLVER01.LNG"), c.file);
    }
  }
  // The two arguments the wrong way round: said as such.
  dir.Write("TOLVER01.LNG", base);
  const std::string e = Tool({"export-lng", "TOLVER01.LNG"}).out;
  dir.Write("t.txt", std::vector<uint8_t>(e.begin(), e.end()));
  const textfix::Result r = Tool({"import-lng", "TOLVER01.LNG", "t.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("tolver-text: TOLVER01.LNG: this is a language file", 0), 0u) << r.err;
  EXPECT_EQ(dir.Read("TOLVER01.LNG"), base);
  EXPECT_EQ(textfix::Slurp(dir.path() / "t.txt"), e);
}

TEST_F(LanguageTextTest, ADirectoryIsNoFile) {
  dir.Write("TOLVER01.LNG", textfix::NewLanguageFile());
  dir.Write("t.txt", {'f', 'o', 'r', 'm', 'a', 't', '=', '1', '\n'});
  fs::create_directory("sub");
  // The directory stands in each place a file is expected: the text, the text with -n before it,
  // the language file to import into, the one to export and the OUT. The message has to name it in
  // the same words each time.
  for (const auto& args : {std::vector<std::string>{"import-lng", "sub", "TOLVER01.LNG"},
                           std::vector<std::string>{"import-lng", "-n", "sub", "TOLVER01.LNG"},
                           std::vector<std::string>{"import-lng", "t.txt", "sub"},
                           std::vector<std::string>{"export-lng", "sub"},
                           std::vector<std::string>{"export-lng", "TOLVER01.LNG", "sub"}}) {
    const textfix::Result r = Tool(args);
    EXPECT_EQ(r.status, 1) << args[1];
    EXPECT_EQ(r.err, "tolver-text: sub: Is a directory\n") << args[1];
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(LanguageTextTest, ExportWritesOutButNeverOverTheLanguageFile) {
  const std::vector<uint8_t> base = textfix::NewLanguageFile();
  const std::string e = Export(base);
  fs::create_directory("sub");
  textfix::Result r = Tool({"export-lng", "TOLVER01.LNG", "sub/de.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(textfix::Slurp(dir.path() / "sub" / "de.txt"), e);

  // Every OUT that names the language file under DOS rules is refused, and
  // no second file of the same DOS name appears beside it.
  fs::create_directory("door");
  fs::create_directory_symlink("door", "door-link");
  fs::copy_file("TOLVER01.LNG", "door/TOLVER01.LNG");
  fs::create_symlink("TOLVER01.LNG", "door/link.txt");
  ::setenv("RERARIZE_DRIVE_C", (dir.path() / "door").c_str(), 1);
  const std::string door = (dir.path() / "door").string();
  struct Case {
    std::string file, out;
  };
  const Case refused[] = {
      {"TOLVER01.LNG", "./TOLVER01.LNG"},
      {"TOLVER01.LNG", "tolver01.lng"},
      {"TOLVER01.LNG", "Tolver01.Lng"},
      {"TOLVER01.LNG", "sub/../tolver01.LNG"},
      {"TOLVER01.LNG", (dir.path() / "tolver01.lng").string()},
      {"TOLVER01.LNG", ".\\tolver01.lng"},
      {"door/TOLVER01.LNG", "door/tolver01.lng"},
      {"door/TOLVER01.LNG", "door-link/tolver01.lng"},
      {"door/TOLVER01.LNG", "door/link.txt"},
      {"door/TOLVER01.LNG", "C:\\TOLVER01.LNG"},
      {"door/TOLVER01.LNG", "c:/tolver01.lng"},
      {"C:\\TOLVER01.LNG", door + "/tolver01.lng"},
      {"C:\\TOLVER01.LNG", "door/TOLVER01.LNG"},
      // clang-format off
      {"door/tolver\xC3\xA4" "1.lng", "door/TOLVER\xC3\x84" "1.LNG"},  // a umlaut, both cases
      // clang-format on
  };
  // clang-format off
  fs::copy_file("TOLVER01.LNG", "door/tolver\xC3\xA4" "1.lng");
  // clang-format on
  const support::DirSnapshot before = support::SnapshotDir(".", true);
  for (const Case& c : refused) {
    for (const char* command : {"export-lng", "export-po"}) {
      r = Tool({command, c.file, c.out});
      EXPECT_EQ(r.status, 1) << command << " " << c.out;
      EXPECT_NE(r.err.find(": names the language file "), std::string::npos)
          << c.out << ": " << r.err;
      EXPECT_NE(r.err.find(" itself under DOS rules (case does not matter); give another OUT\n"),
                std::string::npos)
          << r.err;
      EXPECT_TRUE(support::SnapshotDir(".", true) == before) << command << " " << c.out;
      EXPECT_EQ(dir.Read("door/TOLVER01.LNG"), base);
    }
  }
  r = Tool({"export-lng", "TOLVER01.LNG", "tolver01.lng"});
  EXPECT_EQ(r.err,
            "tolver-text: tolver01.lng: names the language file TOLVER01.LNG itself under DOS "
            "rules (case does not matter); give another OUT\n");
  // Another name in the same directory and a DOS name on a mapped drive are
  // fine; an unmapped drive is named.
  for (const std::string out : {"TOLVER01.TXT", "C:\\DE.TXT"}) {
    r = Tool({"export-lng", "TOLVER01.LNG", out});
    EXPECT_EQ(r.status, 0) << out << ": " << r.err;
  }
  EXPECT_EQ(textfix::Slurp(dir.path() / "door" / "DE.TXT"), e);
  // Every OUT is named so: a PO template too.
  r = Tool({"export-pot", "c:\\de.pot"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir.path() / "door" / "de.pot"));
  for (const auto& args : {std::vector<std::string>{"export-lng", "TOLVER01.LNG", "E:\\DE.TXT"},
                           std::vector<std::string>{"export-po", "TOLVER01.LNG", "E:\\DE.TXT"},
                           std::vector<std::string>{"export-pot", "E:\\DE.TXT"}}) {
    r = Tool(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, "tolver-text: E:\\\\DE.TXT: drive E: is not mapped; set RERARIZE_DRIVE_E\n");
  }
  ::unsetenv("RERARIZE_DRIVE_C");
  EXPECT_EQ(dir.Read("TOLVER01.LNG"), base);

  // A file in another directory, by a host path: the command works there
  // and the output lands where it was asked for.
  r = Tool({"export-lng", "door/TOLVER01.LNG", "out.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir.path() / "out.txt"));
  EXPECT_EQ(fs::current_path(), dir.path());
}

}  // namespace
