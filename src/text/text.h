// SPDX-License-Identifier: GPL-3.0-or-later
// tolver-text: text views of the door's files for the command line. It shows
// TOLVER.CFG field by field, exports a language file as an editable UTF-8
// text and imports such a text back, and checks a door directory. The door
// files are read and written through the DOS file layer, with the records of
// the configuration and language layers.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "language/language.h"

namespace text {

// Exit status of the command: success, failure (a file error, a refused
// import, a finding of check), and a command line that cannot be run.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Runs one command line (the arguments without the program's name) and
// returns the exit status. Results go to out, errors to err; a text given as
// "-" is read from in. The current directory is the same afterwards.
int RunTextCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);

// --- Plain text ------------------------------------------------------------------
// A number as messages write it, and "1 entry" / "2 entries".
std::string Number(long long n);
std::string Count(long long n, std::string_view one, std::string_view many);
// s without blanks and tabs at either end.
std::string_view Trim(std::string_view s);
// The lines of a text, without their "\n" and a "\r" in front of it; a last
// line without a line feed is a line too, and an empty text has none.
std::vector<std::string_view> SplitLines(std::string_view text);
// The lines of text as SplitLines gives them, to visit(line) one by one
// without a list of them; the walk stops when visit returns false.
template <typename Visit>
void EachLine(std::string_view text, Visit visit) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view s = text.substr(at, end - at);
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    if (!visit(s)) return;
    at = end + 1;
  }
}
// The hexadecimal digits by their values, in upper case.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";
// The value of a hexadecimal digit (either case), or -1.
int HexDigit(char c);
// A character as "U+00E9" (at least four hexadecimal digits).
std::string CodePoint(char32_t c);
// s with the ASCII letters A-Z in lower case; every other byte as it is.
std::string AsciiLower(std::string_view s);

// --- Imports ---------------------------------------------------------------------
struct Problem {
  int line = 0;  // 1-based line of the text; 0 for the whole text
  std::string message;
};
// What an import found in a text and what it changed in the record, which
// import-cfg, import-lng and import-po report alike: the problems (any one
// leaves the record untouched), the warnings, how many fields or entries
// changed their bytes, and whether a language file's description or
// reserved bytes did.
struct ImportReport {
  std::vector<Problem> problems;
  std::vector<Problem> warnings;
  int changed = 0;
  bool descriptionChanged = false;
  bool reservedChanged = false;  // a language file's reserved bytes
};

// --- Texts between the two sides --------------------------------------------
// A code page 437 text as the inside of a double-quoted UTF-8 value: a
// backslash is written "\\", the bytes 0-31, 127 and 255 as "\xHH", every
// other byte as its glyph.
std::string QuoteText(std::string_view cp437);
// A code page 437 text for reading on the terminal: QuoteText in double
// quotes.
std::string ShowText(std::string_view cp437);
// A UTF-8 text from outside (a line of input, a name on the command line)
// made safe for a message, with the escapes of QuoteText: a backslash as
// "\\", the controls (C0, DEL and C1) and every byte that is not valid UTF-8
// as "\xHH"; every other character as it is.
std::string QuoteInput(std::string_view utf8);
// QuoteInput, with a backslash kept as one when doubleBackslashes is false:
// for a path in a message, shown as the user writes it.
std::string QuoteInput(std::string_view utf8, bool doubleBackslashes);
// A code page 437 text in a message, in double quotes as the user writes
// it: every byte as its glyph, a backslash as one; only the control bytes
// 0-31 and 127, which would steer the terminal, as "\xHH".
std::string MessageText(std::string_view cp437);
// Where a quoted text stands, for the hints of a problem: in a text of
// tolver-text, or inside a PO string, where each backslash of an escape is
// written twice ("\\x0A").
enum class Notation { kText, kPo };
// The reverse of QuoteText, for the inside of the quotes: "\\", "\"" and "\xHH" are
// escapes, every other character must be valid UTF-8 with a code in code
// page 437. False with a reason when the text cannot be taken.
bool UnquoteText(std::string_view utf8, std::string& cp437, std::string& problem,
                 Notation notation = Notation::kText);
// The value of a line "key = "value"": the part between the first quote
// after the equals sign and the last quote of the line, unescaped.
bool QuotedValue(std::string_view rest, std::string& cp437, std::string& problem,
                 Notation notation = Notation::kText);

// The 16 colours of the PC palette by name ("black" ... "white").
std::string_view ColourName(uint8_t colour);
// A colour given by name (case and hyphens do not matter, grey or gray) or
// number; -1 when it is neither.
int ParseColour(std::string_view token);

// For a DOS name that begins with a drive letter the drive map lacks, why
// it names nothing ("drive C: is not mapped; set RERARIZE_DRIVE_C"); empty
// for any other name.
std::string UnmappedDrive(std::string_view dosName);

// What a reader learnt of the file it read: its DOS name as found in the
// directory (the spelling on disk) and its size in bytes; when it failed,
// whether that was because no file has the name.
struct FileFacts {
  std::string name;
  std::size_t size = 0;
  bool missing = false;
};

// --- TOLVER.CFG -----------------------------------------------------------------
// Reads the configuration named by dosName (through the DOS layer) into
// config::ConfigRecord, and facts when given. False with a message, and the
// record as it was, when it is missing, unreadable, shorter than a record or
// without the signature.
bool ReadConfigFile(std::string_view dosName, std::string& error, FileFacts* facts = nullptr);
// What the views say of a file of exactly a configuration's size that is
// not signed as one (config::ConfigRecord holds it), which they read as a
// configuration all the same.
std::string UnsignedConfigWarning();
// ReadConfigFile for the views (show-config, export-cfg): a file of exactly
// a record's size is read whatever its signature (the TOLVER.BAK of another
// format or of an older version), and warning receives
// UnsignedConfigWarning then, else stays empty. Only signed files can be
// written back.
bool ReadConfigForView(std::string_view dosName, std::string& error, std::string& warning);
// Writes config::ConfigRecord as the whole new content of the file read by
// ReadConfigFile, followed by the bytes that the file held behind its
// record; never loses the old content on a failure.
bool WriteConfigFile(std::string_view dosName, std::string& error);
// Every field of config::ConfigRecord as a line "key = value" in the forms
// of the export, which an import text takes.
std::string ListConfig();
// The configuration in memory as a TOML text (format 2) in record order;
// fileName (code page 437) names it in the head comment.
std::string ExportConfig(std::string_view fileName);
// Validates such a text (or any part of it, or a text of format 1) against
// config::ConfigRecord and, when every value is good, applies what differs;
// report.changed counts the fields whose bytes changed. False, with the
// record untouched, when anything has a problem.
bool ApplyConfigText(std::string_view text, ImportReport& report);

// --- Language files ----------------------------------------------------------
// Reads the language file named by dosName into language::LanguageRecord,
// as ReadConfigFile reads a configuration, and fills the edit table from it.
bool ReadLanguageFile(std::string_view dosName, std::string& error, FileFacts* facts = nullptr);
// Writes language::LanguageRecord as the whole new content of the file,
// followed by the bytes that the file held behind its record when
// ReadLanguageFile read it; never loses the old content on a failure, and
// writes only when the file is still as ReadLanguageFile read it.
bool WriteLanguageFile(std::string_view dosName, std::string& error);
// The export text of the language record in memory; fileName (code page
// 437) names it in the head comment.
std::string ExportLanguage(std::string_view fileName);

// Validates an export text against the language record in memory (read by
// ReadLanguageFile) and, when every line is good, applies it to the record,
// counting the entries whose bytes changed. False, with the record
// untouched, when any line has a problem.
bool ApplyLanguageText(std::string_view exported, ImportReport& report);

// A text (code page 437) that an import gives to entry n: the text that the
// entry holds is taken as it is (a line that repeats the file changes
// nothing), any other goes by the rule of the entry editor,
// language::StoreEntryText. stored receives what goes into the record; false
// with a problem that names the entry.
bool CheckEntryText(int entry, const std::string& text, std::string& stored, std::string& problem);
// The description fits its 15 characters; false with a problem.
bool CheckDescriptionText(const std::string& text, std::string& problem);
// Checked texts, colour words and a description for the record.
// The bytes behind a text are those of its field behind its characters, up
// to the last that is not zero; reserved bytes are given by their offset in
// the record.
struct LanguageChanges {
  std::array<std::optional<std::string>, language::kEntryCount + 1> text;
  std::array<std::optional<uint16_t>, language::kEntryCount + 1> colour;
  std::array<std::optional<std::vector<uint8_t>>, language::kEntryCount + 1> behind;
  std::optional<std::string> description;
  std::optional<std::vector<uint8_t>> descriptionBehind;
  std::vector<std::pair<std::size_t, uint8_t>> reserved;
};
// Puts the changes into the language record and the edit table; counts in
// report as ApplyLanguageText does.
void ApplyLanguageChanges(const LanguageChanges& changes, ImportReport& report);

// --- Language files as PO files -----------------------------------------------
// The PO template of the built-in English texts: one message per entry
// (msgctxt "entry N", msgid the English text, an empty msgstr) with the help
// line, the maximum and a max-length flag. False with a message when the PO
// text cannot be made.
bool ExportPoTemplate(std::string& po, std::string& error);
// The language record in memory (read by ReadLanguageFile) as a PO file: the
// template's messages with the file's texts as translations, its
// description in the header field X-Tolver-Description, languageCode as
// Language and the file's modification time as PO-Revision-Date. fileName
// names it in the head comment.
bool ExportLanguagePo(std::string_view fileName, std::string_view languageCode,
                      std::time_t modified, std::string& po, std::string& error);
// The language code that a PO file's name gives when it is named as PO
// files usually are (de.po, pt_BR.po, sr@latin.po); empty otherwise.
std::string LanguageOfPoName(std::string_view path);
// ApplyLanguageText for a PO file: each message names its entry by its
// msgctxt; an empty or fuzzy msgstr leaves the entry as it is. Problems
// carry the PO file's lines; warnings are what the PO reader only warns of.
bool ApplyLanguagePo(std::string_view po, ImportReport& report);

// --- Views for other tools ---------------------------------------------------
// Bytes as rows of 16: the offset (firstOffset for the first byte) in eight
// hexadecimal digits, the bytes in hex, the printable ASCII characters
// between bars (any other byte as "."); a last line gives the offset behind
// the last byte. Every line starts with prefix.
std::string HexListing(std::string_view bytes, std::size_t firstOffset, std::string_view prefix);
// The text view of a file's whole content that suits it: the export of a
// configuration or of a language file, with the bytes behind the record as
// a commented hex listing, and HexListing for anything else. warning
// receives what a reader should know of a file that is read with doubt,
// else stays empty.
std::string TextView(std::string_view bytes, std::string& warning);

// --- Checking a door directory ---------------------------------------------------
enum class Severity { kWarning, kError };
struct Finding {
  Severity severity = Severity::kError;
  std::string file;  // the file concerned (DOS name), as found
  std::string message;
};
// Checks the door directory that is the current directory: TOLVER.CFG and
// every language file. summary receives one closing line.
void CheckDoorDirectory(std::vector<Finding>& findings, std::string& summary);

}  // namespace text
