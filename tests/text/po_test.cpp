// SPDX-License-Identifier: GPL-3.0-or-later
// export-pot, export-po and import-po, and the PO files that they write
// passed through the gettext tools (msgfmt, msgmerge, msgcat, msgattrib);
// the tests that run a tool skip when it is not installed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/text_fixture.h"

namespace {

namespace fs = std::filesystem;
using textfix::Tool;

bool HaveTool(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}
#define NEED_TOOL(name) \
  if (!HaveTool(name)) GTEST_SKIP() << name << " is not installed"

// Runs a shell command in the current directory; its exit status.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// A language file with the bytes that PO has no plain place for: control
// bytes, a backslash and a byte 255 in texts, a hot-key of 0, a text whose
// length byte is beyond its maximum, a description with a trailing blank.
std::vector<uint8_t> OddLanguageFile() {
  std::vector<uint8_t> r = textfix::NewLanguageFile();
  textfix::PutShort(r, 389, "Post\x07\\\x1B[1m\xFF\"!");  // entry 41, max 60
  r[1636] = 0;                                            // entry 78, a mark
  r[129] = 200;                                           // entry 16, max 79
  textfix::PutShort(r, 5984, "Odd ");
  return r;
}

// The lines of one message of a PO text, from its first comment to its
// msgstr, found by its msgctxt.
std::vector<std::string> Message(const std::string& po, int entry) {
  const std::vector<std::string> lines = textfix::Lines(po);
  const std::string context = "msgctxt \"entry " + std::to_string(entry) + "\"";
  auto at = std::find(lines.begin(), lines.end(), context);
  if (at == lines.end()) return {};
  auto begin = at;
  while (begin != lines.begin() && !(begin - 1)->empty()) --begin;
  auto end = at;
  while (end != lines.end() && !end->empty()) ++end;
  return std::vector<std::string>(begin, end);
}

struct PoTest : ::testing::Test {
  support::TempDir dir;

  std::string ExportPo(const std::vector<uint8_t>& file, const std::string& out = "x.po") {
    dir.Write("TOLVER01.LNG", file);
    const textfix::Result r = Tool({"export-po", "TOLVER01.LNG", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    return textfix::Slurp(dir.path() / out);
  }
  textfix::Result ImportPo(const std::string& name = "x.po") {
    return Tool({"import-po", name, "TOLVER01.LNG"});
  }
};

TEST_F(PoTest, TemplateHoldsEveryEntryWithItsHelpLineAndMaximum) {
  const textfix::Result r = Tool({"export-pot"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string& pot = r.out;
  const std::vector<std::string> lines = textfix::Lines(pot);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("msgctxt ", 0) == 0; }),
            167);
  EXPECT_NE(pot.find("\"Content-Type: text/plain; charset=UTF-8\\n\"\n"), std::string::npos);
  EXPECT_EQ(pot.find("X-Tolver-Description"), std::string::npos);

  using Lines = std::vector<std::string>;
  EXPECT_EQ(Message(pot, 1), (Lines{"#. Expect string with max. length 12",
                                    "#. At most 12 characters.", "#, max-length:12",
                                    "msgctxt \"entry 1\"", "msgid \"[^W^]rite\"", "msgstr \"\""}));
  EXPECT_EQ(
      Message(pot, 45),
      (Lines{"#. Expect Hot-Key for string above.",
             "#. One character: the hot-key of entry 44 (\"[^F^]rom name\"); a letter is stored "
             "upper-case.",
             "#, max-length:1", "msgctxt \"entry 45\"", "msgid \"F\"", "msgstr \"\""}));
  EXPECT_EQ(Message(pot, 79)[1],
            "#. One character: the cursor mark; a letter is stored upper-case.");
  EXPECT_EQ(Message(pot, 88)[0],
            "#. Expect string with max. length 20 for `ToUser` in local messages.");
  // The list header of 78 characters does not fit one line of 79: wrapped
  // the way the gettext tools wrap it.
  EXPECT_EQ(Message(pot, 16).back(), "msgstr \"\"");
  EXPECT_EQ(Message(pot, 16)[4], "msgid \"\"");
}

TEST_F(PoTest, ExportCarriesTextsDescriptionAndOddBytesAndImportsToTheSameBytes) {
  const std::vector<uint8_t> odd = OddLanguageFile();
  dir.Write("TOLVER01.LNG", odd);
  struct utimbuf when {
    981173100, 981173100
  };  // 2001-02-03 04:05 UTC
  ASSERT_EQ(::utime("TOLVER01.LNG", &when), 0);
  ASSERT_EQ(Tool({"export-po", "TOLVER01.LNG", "pt_BR.po"}).status, 0);
  const std::string po = textfix::Slurp(dir.path() / "pt_BR.po");
  for (const char* field :
       {"\"Language: pt_BR\\n\"", "\"PO-Revision-Date: 2001-02-03 04:05+0000\\n\"",
        "\"X-Tolver-Description: \\\"Odd \\\"\\n\"",
        "\"Content-Type: text/plain; charset=UTF-8\\n\"",
        "\"Project-Id-Version: THE TOLVER language files (RERARIZE 4.40)\\n\"",
        "\"Report-Msgid-Bugs-To: \\n\"", "\"POT-Creation-Date: 2027-01-01 12:00+0000\\n\""}) {
    EXPECT_NE(po.find(field), std::string::npos) << field;
  }
  // The text format's escapes inside the PO string: \x07 \\ \x1B ... \xFF,
  // each backslash doubled once more by PO.
  EXPECT_EQ(Message(po, 41).back(), "msgstr \"Post\\\\x07\\\\\\\\\\\\x1B[1m\\\\xFF\\\"!\"");
  EXPECT_EQ(Message(po, 78).back(), "msgstr \"\\\\x00\"");
  EXPECT_EQ(Message(po, 16)[0],
            "# The file gives this text the length 200; it is shown cut to its maximum.");
  // A text that is still the built-in English one is exported untranslated.
  EXPECT_EQ(Message(po, 2).back(), "msgstr \"\"");
  EXPECT_EQ(Message(po, 1).back(), "msgstr \"\"");

  for (const std::vector<uint8_t>& file :
       {textfix::NewLanguageFile(), odd, textfix::BusyLanguageFile()}) {
    ExportPo(file);
    const textfix::Result r = ImportPo();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "TOLVER01.LNG: no changes\n");
    EXPECT_EQ(dir.Read("TOLVER01.LNG"), file);
  }
  // No language code in a name that is not one.
  for (const char* out : {"texts.po", "DE.po", "de.pot", "de_bR.po"}) {
    EXPECT_EQ(text::LanguageOfPoName(out), "") << out;
  }
  EXPECT_EQ(text::LanguageOfPoName("po/sr@latin.po"), "sr@latin");
}

TEST_F(PoTest, MsgfmtAcceptsEveryExport) {
  NEED_TOOL("msgfmt");
  ASSERT_EQ(Tool({"export-pot", "t.pot"}).status, 0);
  EXPECT_EQ(Shell("msgfmt --check -o /dev/null t.pot 2>/dev/null"), 0);
  for (const std::vector<uint8_t>& file :
       {textfix::NewLanguageFile(), OddLanguageFile(), textfix::BusyLanguageFile()}) {
    ExportPo(file, "de.po");
    // With Language set, msgfmt has not even a warning.
    EXPECT_EQ(Shell("msgfmt --check -o /dev/null de.po 2>err.txt"), 0);
    EXPECT_EQ(textfix::Slurp(dir.path() / "err.txt"), "");
  }
}

// Translation progress as the gettext tools count it: an entry that still
// holds the built-in English text is untranslated.
TEST_F(PoTest, MsgfmtCountsOnlyTranslatedEntries) {
  NEED_TOOL("msgfmt");
  std::vector<uint8_t> partly = textfix::NewLanguageFile();
  textfix::PutShort(partly, 6, "[^S^]chreib");  // entry 1
  partly[19] = 'S';                             // entry 2
  struct Case {
    std::vector<uint8_t> file;
    std::string statistics;
  };
  for (const Case& c :
       {Case{textfix::NewLanguageFile(), "0 translated messages, 167 untranslated messages.\n"},
        Case{partly, "2 translated messages, 165 untranslated messages.\n"}}) {
    ExportPo(c.file, "de.po");
    EXPECT_EQ(Shell("msgfmt --statistics -o /dev/null de.po 2>stats.txt"), 0);
    EXPECT_EQ(textfix::Slurp(dir.path() / "stats.txt"), c.statistics);
    // Imported back, the untranslated entries keep their texts.
    const textfix::Result r = ImportPo("de.po");
    EXPECT_EQ(r.out, "TOLVER01.LNG: no changes\n") << r.err;
    EXPECT_EQ(dir.Read("TOLVER01.LNG"), c.file);
  }
}

TEST_F(PoTest, MsgmergeWithTheTemplateChangesNothing) {
  NEED_TOOL("msgmerge");
  ASSERT_EQ(Tool({"export-pot", "t.pot"}).status, 0);
  for (const std::vector<uint8_t>& file : {textfix::NewLanguageFile(), OddLanguageFile()}) {
    const std::string po = ExportPo(file);
    ASSERT_EQ(Shell("msgmerge -q -o merged.po x.po t.pot"), 0);
    // gettext up to 0.21 drops the flags that it does not know, the
    // max-length flags; everything else stays as it was.
    auto withoutFlags = [](const std::string& s) {
      std::string out;
      for (const std::string& l : textfix::Lines(s)) {
        if (l.rfind("#, max-length:", 0) != 0) out += l + "\n";
      }
      return out;
    };
    EXPECT_EQ(withoutFlags(textfix::Slurp(dir.path() / "merged.po")), withoutFlags(po));
    const textfix::Result r = ImportPo("merged.po");
    EXPECT_EQ(r.out, "TOLVER01.LNG: no changes\n") << r.err;
    EXPECT_EQ(dir.Read("TOLVER01.LNG"), file);
  }
}

TEST_F(PoTest, AnExportEditedWithMsgcatAndMsgattribImportsToTheExpectedBytes) {
  NEED_TOOL("msgcat");
  NEED_TOOL("msgattrib");
  const std::vector<uint8_t> before = textfix::NewLanguageFile();
  ExportPo(before);
  // A translator's file: new texts, a lower-case hot-key, a fuzzy text, an
  // escape, an empty text and a new description.
  dir.Write("de.po",
            Bytes("msgid \"\"\n"
                  "msgstr \"\"\n"
                  "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                  "\"X-Tolver-Description: \\\"Deutsch\\\"\\n\"\n\n"
                  "msgctxt \"entry 1\"\nmsgid \"[^W^]rite\"\nmsgstr \"[^S^]chreib\"\n\n"
                  "msgctxt \"entry 2\"\nmsgid \"W\"\nmsgstr \"s\"\n\n"
                  "#, fuzzy\nmsgctxt \"entry 3\"\nmsgid \"[^A^]reas\"\nmsgstr \"[^B^]ereiche\"\n\n"
                  "msgctxt \"entry 41\"\nmsgid \"Posting Message.\"\n"
                  "msgstr \"Schreibe \\\\x10 Grü\\\\\\\\e\"\n\n"
                  "msgctxt \"entry 43\"\nmsgid \"Searching messages according to a criteria.\"\n"
                  "msgstr \"\"\n"));
  ASSERT_EQ(Shell("msgcat --use-first -o merged.po de.po x.po"), 0);

  std::vector<uint8_t> expected = before;
  textfix::PutShort(expected, 6, "[^S^]chreib");
  expected[19] = 'S';
  textfix::PutShort(expected, 389, "Schreibe \x10 Gr\x81\\e");
  textfix::PutShort(expected, 5984, "Deutsch");
  textfix::Result r = ImportPo("merged.po");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "TOLVER01.LNG: 3 entries and the description changed\n");
  EXPECT_EQ(r.err,
            "merged.po: warning: 1 fuzzy entry left as it is (a text is taken once its fuzzy flag "
            "is cleared)\n");
  EXPECT_EQ(dir.Read("TOLVER01.LNG"), expected);

  // The translated file exported and every message marked fuzzy: nothing
  // is taken; with the marks cleared again, all of it.
  ASSERT_EQ(Tool({"export-po", "TOLVER01.LNG", "y.po"}).status, 0);
  ASSERT_EQ(Shell("msgattrib --set-fuzzy -o fuzzy.po y.po"), 0);
  ASSERT_EQ(Shell("msgattrib --clear-fuzzy -o cleared.po fuzzy.po"), 0);
  dir.Write("TOLVER01.LNG", before);
  r = ImportPo("fuzzy.po");
  EXPECT_EQ(r.out, "TOLVER01.LNG: no changes\n") << r.err;
  EXPECT_EQ(r.err,
            "fuzzy.po: warning: 3 fuzzy entries left as they are (a text is taken once its fuzzy "
            "flag is cleared)\n");
  EXPECT_EQ(dir.Read("TOLVER01.LNG"), before);
  r = ImportPo("cleared.po");
  EXPECT_EQ(r.out, "TOLVER01.LNG: 3 entries and the description changed\n") << r.err;
  EXPECT_EQ(dir.Read("TOLVER01.LNG"), expected);
}

TEST_F(PoTest, EachProblemIsListedWithItsLineAndNothingIsWritten) {
  const std::vector<uint8_t> before = textfix::NewLanguageFile();
  dir.Write("TOLVER01.LNG", before);
  struct Case {
    std::string po;
    std::string err;
  };
  const std::string head = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
  const Case cases[] = {
      {head + "msgctxt \"entry 1\"\nmsgid \"x\"\nmsgstr \"[^S^]chreiben!\"\n",
       "x.po:6: entry 1: the text has 14 characters, more than its maximum 12\n"},
      {head + "\n\nmsgctxt \"entry 3\"\nmsgid \"x\"\nmsgstr \"Bereich \xE2\x82\xAC\"\n",
       "x.po:8: entry 3: character U+20AC has no code in code page 437\n"},
      {head + "msgctxt \"entry 3\"\nmsgid \"x\"\nmsgstr \"\\n\"\n",
       "x.po:6: entry 3: control character U+000A in the text (write \\\\x0A)\n"},
      {head + "msgctxt \"entry 3\"\nmsgid \"x\"\nmsgstr \"C:\\\\DOOR\"\n",
       "x.po:6: entry 3: unknown escape \"\\\\D\" (write \\\\\\\\ for a backslash)\n"},
      {head + "msgctxt \"entry 3\"\nmsgid \"x\"\nmsgstr \"\\\\x4\"\n",
       "x.po:6: entry 3: \\\\x needs two hexadecimal digits\n"},
      {head + "msgctxt \"entry 2\"\nmsgid \"x\"\nmsgstr \"ab\"\n",
       "x.po:6: entry 2: a hot-key is one character, not 2\n"},
      {head + "msgctxt \"entry 2\"\nmsgid \"x\"\nmsgstr \"\\\\x41\"\n\nmsgctxt \"entry 2\"\nmsgid "
              "\"y\"\n"
              "msgstr \"B\"\n",
       "x.po:10: entry 2 appears twice (first on line 6)\n"},
      // The same message twice, which the reader finds; the first
      // definition is named by its msgstr line, as msgfmt names it.
      {head + "msgctxt \"entry 2\"\nmsgid \"x\"\nmsgstr \"A\"\n\n#. again\nmsgctxt \"entry "
              "2\"\nmsgid \"x\"\n"
              "msgstr \"B\"\n",
       "x.po:10: duplicate message definition (first on line 6)\n"},
      {head, "x.po: the PO file holds no entry (each message names one by msgctxt \"entry N\")\n"},
      {"", "x.po: the PO file holds no entry (each message names one by msgctxt \"entry N\")\n"},
      {head + "msgctxt \"entry 0\"\nmsgid \"x\"\nmsgstr \"y\"\n\nmsgid \"x\"\nmsgstr \"y\"\n",
       "x.po:6: msgctxt \"entry 0\" names no entry (entries are \"entry 1\" to \"entry 167\")\n"
       "x.po:9: a message without msgctxt \"entry N\": it names no entry\n"},
      // What a message quotes from the file comes escaped.
      {head + "msgctxt \"\\033[2J\"\nmsgid \"x\"\nmsgstr \"y\"\n",
       "x.po:6: msgctxt \"\\x1B[2J\" names no entry (entries are \"entry 1\" to \"entry 167\")\n"},
      {"msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
       "\"X-Tolver-Description: \\\"Deutsch (Schweiz)\\\"\\n\"\n",
       "x.po:4: the description has 17 characters, more than 15\n"},
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n",
       "x.po:2: the PO file is written in iso-8859-1; only UTF-8 is read (convert it with msgconv "
       "--to-code=UTF-8)\n"},
      // Errors of the PO syntax come from the reader, with the line where
      // it found them.
      {head + "msgctxt \"entry 1\"\nmsgid \"x\"\nmsgstr \"y\n",
       "x.po:7: end-of-line within string\n"},
  };
  for (const Case& c : cases) {
    dir.Write("x.po", Bytes(c.po));
    const textfix::Result r = ImportPo();
    EXPECT_EQ(r.status, 1) << c.po;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.po;
    EXPECT_NE(r.err.find("tolver-text: TOLVER01.LNG not changed: "), std::string::npos) << r.err;
    EXPECT_EQ(dir.Read("TOLVER01.LNG"), before);
  }
}

TEST_F(PoTest, DryRunStandardInputByteOrderMarkAndSwappedArguments) {
  const std::vector<uint8_t> before = textfix::NewLanguageFile();
  dir.Write("TOLVER01.LNG", before);
  const std::string po = "msgctxt \"entry 1\"\nmsgid \"x\"\nmsgstr \"[^S^]chreib\"\n";
  dir.Write("x.po", Bytes(po));
  textfix::Result r = Tool({"import-po", "-n", "x.po", "TOLVER01.LNG"});
  EXPECT_EQ(r.out, "TOLVER01.LNG: 1 entry would change (nothing written)\n") << r.err;
  EXPECT_EQ(dir.Read("TOLVER01.LNG"), before);

  // From standard input, behind a byte-order mark.
  r = Tool({"import-po", "-", "TOLVER01.LNG"}, "\xEF\xBB\xBF" + po);
  EXPECT_EQ(r.out, "TOLVER01.LNG: 1 entry changed\n") << r.err;
  EXPECT_EQ(dir.Read("TOLVER01.LNG")[6], 11);

  // Swapped arguments are named as such before FILE is looked at
  // (command_test.cpp has every import).
  r = Tool({"import-po", "TOLVER01.LNG", "x.po"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tolver-text: TOLVER01.LNG: this is a language file (it starts with the signature "
            "TOLV8), not a PO file (give the PO file first)\n");
}

// import-po saves as import-lng does: a file that a co-translator changed
// between the read and the write is not overwritten.
TEST_F(PoTest, AFileChangedSinceItWasReadIsNotOverwritten) {
  std::vector<uint8_t> theirs = textfix::NewLanguageFile();
  dir.Write("TOLVER01.LNG", theirs);
  theirs[7] = 'Q';
  textfix::rivalWrite = theirs;
  dir.Write("x.po", Bytes("msgctxt \"entry 2\"\nmsgid \"W\"\nmsgstr \"x\"\n"));
  platform::dos::SetFaultHook(textfix::RivalWrites);
  const textfix::Result r = ImportPo();
  platform::dos::SetFaultHook(nullptr);
  EXPECT_TRUE(textfix::rivalWrite.empty()) << "the rival wrote";
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("TOLVER01.LNG: not written: changed by someone else since it was read"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(dir.Read("TOLVER01.LNG"), theirs);
}

// libgettextpo reports through the handlers only: nothing of a broken PO
// file reaches the terminal except what the command writes to err.
TEST_F(PoTest, TheReaderWritesNothingOfItsOwnToStandardError) {
  dir.Write("TOLVER01.LNG", textfix::NewLanguageFile());
  dir.Write("x.po",
            Bytes("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=BOGUS\\n\"\n\n"
                  "msgctxt \"entry 1\"\nmsgid \"a\\q\"\nmsgstr \"\xFF\xFE\"\n"
                  "msgid \"a\"\nmsgstr \"b\"\nmsgid \"a\"\nmsgstr \"b\"\nmsgstr \"b\"\n\"x\n"));
  std::fflush(stderr);
  const int saved = ::dup(2);
  const int capture = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(capture, 0);
  ::dup2(capture, 2);
  const textfix::Result r = ImportPo();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  ::close(capture);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("x.po:5: "), std::string::npos) << r.err;
  EXPECT_EQ(textfix::Slurp(dir.path() / "stderr.txt"), "");
}

}  // namespace

namespace {

TEST(PoCommand, HelpNamesThePoCommandsAndWrongCommandLinesExitWithTwo) {
  const textfix::Result help = Tool({"--help"});
  for (const char* command :
       {"export-pot [OUT]", "export-po FILE [OUT]", "import-po [-n] PO FILE"}) {
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
  }
  support::TempDir dir;
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"export-pot", "a", "b"}, "export-pot takes at most OUT"},
      {{"export-po"}, "export-po needs FILE and at most OUT"},
      {{"import-po", "a"}, "import-po needs PO and FILE"},
      {{"export-po", "-n", "a"}, "unknown option '-n' for export-po"},
  };
  for (const auto& [args, message] : cases) {
    const textfix::Result r = Tool(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("tolver-text: " + message + "\n", 0), 0u) << r.err;
  }
}

}  // namespace
