// SPDX-License-Identifier: GPL-3.0-or-later
// export-pot, export-po and import-po: the texts of a language file in the
// PO format of the gettext tools, which PO editors and translation servers
// read. libgettextpo parses and writes the PO files; this file maps their
// messages to the entries of the record.
//
// A message is one entry: msgctxt "entry N", msgid the built-in English
// text, msgstr the file's text. The texts keep the escapes of the text
// format inside the PO strings: a byte 0-31, 127 or 255 is written "\xHH"
// and a backslash "\\" (in the PO file itself each backslash is doubled once
// more). PO strings cannot hold a byte 0, raw control bytes upset editors
// and msgfmt, and a raw byte 255 is no UTF-8; with the text format's escapes
// every byte of a field survives the trip and a translator sees the same
// notation in both formats. Colours have no place in PO and stay as read.
#include <gettext-po.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/cp437.h"
#include "platform/host_dir.h"
#include "text/text.h"

#ifndef RERARIZE_VERSION
#define RERARIZE_VERSION "unknown"
#endif

namespace text {
namespace {

using language::EditTable;
using language::EntryInfo;
using language::kEntryCount;

// --- libgettextpo's reports ---------------------------------------------------
// The library reports every problem through the handlers given to it and
// prints nothing itself. A fatal error must not return to the library, so
// the handler jumps back to the call that was made (only C frames of the
// library lie in between).
struct Reports {
  std::vector<Problem> problems;
  std::vector<Problem> warnings;
  // A duplicate whose first definition the library gives without its line:
  // the problem's place in problems, and that first message.
  std::vector<std::pair<std::size_t, po_message_t>> firstDefinitions;
};
// At file scope because the handlers take no argument of ours: they reach
// the reports of the call under way, and its jump back, through these.
Reports* gReports = nullptr;
std::jmp_buf gFatal;

// A text of the library or of the PO file as one line of a message; what
// it quotes from the file is escaped as input is.
std::string OneLine(const char* text) {
  std::string_view s = text == nullptr ? "" : text;
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
  // Most texts are one line already: quoted without a copy.
  if (s.find('\n') == std::string_view::npos) return QuoteInput(s);
  std::string joined(s);
  for (char& c : joined) {
    if (c == '\n') c = ' ';
  }
  return QuoteInput(joined);
}

int LineOf(const char* filename, size_t lineno) {
  return filename == nullptr || lineno == static_cast<size_t>(-1) ? 0 : static_cast<int>(lineno);
}

void Collect(int severity, int line, std::string message) {
  if (gReports == nullptr) return;
  std::vector<Problem>& list =
      severity == PO_SEVERITY_WARNING ? gReports->warnings : gReports->problems;
  // A broken text brings many reports: room for some at once.
  if (list.empty()) list.reserve(16);
  list.push_back({line, std::move(message)});
}

// Each handler builds and collects its message in an inner block, so that
// no object with a destructor is alive when it jumps.
void OnProblem(int severity, po_message_t, const char* filename, size_t lineno, size_t, int,
               const char* text) {
  { Collect(severity, LineOf(filename, lineno), OneLine(text)); }
  if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(gFatal, 1);
}

void OnProblem2(int severity, po_message_t, const char* filename1, size_t lineno1, size_t, int,
                const char* text1, po_message_t message2, const char* filename2, size_t lineno2,
                size_t, int, const char* text2) {
  {
    if (gReports != nullptr && LineOf(filename2, lineno2) == 0 && message2 != nullptr &&
        severity != PO_SEVERITY_WARNING) {
      gReports->firstDefinitions.emplace_back(gReports->problems.size(), message2);
    }
    std::string message = OneLine(text1);
    while (message.size() >= 3 && message.compare(message.size() - 3, 3, "...") == 0) {
      message.resize(message.size() - 3);
    }
    const int other = LineOf(filename2, lineno2);
    if (other > 0) {
      message += " (line " + Number(other) + ": ";
      std::string second = OneLine(text2);
      while (second.rfind("...", 0) == 0) second.erase(0, 3);
      message += second + ")";
    }
    Collect(severity, LineOf(filename1, lineno1), std::move(message));
  }
  if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(gFatal, 1);
}

const po_xerror_handler kHandler{OnProblem, OnProblem2};

struct PoFileDeleter {
  void operator()(po_file* f) const { po_file_free(f); }
};
using PoFile = std::unique_ptr<po_file, PoFileDeleter>;

// po_file_read and po_file_write behind the jump of a fatal report. They
// do not reenter, and the reports go to reports.
po_file_t ReadPoFile(const char* path, Reports& reports) {
  gReports = &reports;
  if (setjmp(gFatal) != 0) {
    gReports = nullptr;
    return nullptr;
  }
  po_file_t file = po_file_read(path, &kHandler);
  gReports = nullptr;
  return file;
}

bool WritePoFile(po_file_t file, const char* path, Reports& reports) {
  gReports = &reports;
  if (setjmp(gFatal) != 0) {
    gReports = nullptr;
    return false;
  }
  const bool written = po_file_write(file, path, &kHandler) != nullptr;
  gReports = nullptr;
  return written && reports.problems.empty();
}

std::string FirstProblem(const Reports& reports, std::string_view otherwise) {
  return reports.problems.empty() ? std::string(otherwise) : reports.problems.front().message;
}

// --- Writing ---------------------------------------------------------------------

// What the one character of a character entry is for.
std::string CharacterUse(int entry) {
  const language::EntryLayout& info = EntryInfo(entry);
  std::string use;
  switch (info.role) {
    case language::Role::kText: break;
    case language::Role::kHotKey: {
      const int owner = language::HotKeyOwner(entry);
      use = "the hot-key of entry " + Number(owner) + " (\"" +
            QuoteText(EditTable[owner].defaultText) + "\")";
      break;
    }
    case language::Role::kMark: use = "the " + std::string(info.purpose); break;
    case language::Role::kAnswerKey: use = "the key for " + std::string(info.purpose); break;
  }
  return "One character: " + use + "; a letter is stored upper-case.";
}

std::string ExtractedComments(int entry) {
  const language::EntryLayout& info = EntryInfo(entry);
  const std::string help = QuoteText(EditTable[entry].description) + "\n";
  if (info.IsCharacter()) return help + CharacterUse(entry) + "\n";
  return help + "At most " + Number(info.maxLength) + " characters.\n";
}

std::string Context(int entry) { return "entry " + Number(entry); }

// The msgid and the extracted comments of an entry's message come from the
// built-in texts alone: each is made once and kept as long as the texts it
// was made from stay the same.
struct BuiltInTexts {
  bool made = false;
  std::string defaultText, description, ownerText;  // made from
  std::string msgid, comments;
};
const BuiltInTexts& BuiltInTextsOf(int entry) {
  static std::array<BuiltInTexts, kEntryCount + 1> kept;
  BuiltInTexts& k = kept[static_cast<std::size_t>(entry)];
  const language::LanguageEntry& e = EditTable[entry];
  const std::string_view ownerText = EntryInfo(entry).role == language::Role::kHotKey
                                         ? EditTable[language::HotKeyOwner(entry)].defaultText
                                         : std::string_view();
  if (!k.made || k.defaultText != e.defaultText || k.description != e.description ||
      k.ownerText != ownerText) {
    k.defaultText = e.defaultText;
    k.description = e.description;
    k.ownerText = ownerText;
    k.msgid = QuoteText(e.defaultText);
    k.comments = ExtractedComments(entry);
    k.made = true;
  }
  return k;
}

// The header of the PO file; header comments become its translator comments.
po_message_t HeaderMessage(const std::string& fields, const std::string& comments, bool fuzzy) {
  po_message_t m = po_message_create();
  po_message_set_msgid(m, "");
  po_message_set_msgstr(m, fields.c_str());
  po_message_set_comments(m, comments.c_str());
  po_message_set_fuzzy(m, fuzzy);
  return m;
}

// The library keeps only the flags that it knows; the length flag of each
// message goes in front of its msgctxt line, where a flag line stands. The
// text between two such lines is copied whole.
std::string WithLengthFlags(const std::string& po) {
  std::string out;
  out.reserve(po.size() + kEntryCount * 20);
  constexpr std::string_view kPrefix = "msgctxt \"entry ";
  const std::string_view text(po);
  std::size_t at = 0;  // the start of the line to look at
  std::size_t copied = 0;
  while (at < text.size()) {
    const std::size_t found = text.find(kPrefix, at);
    if (found == std::string_view::npos) break;
    std::size_t next = text.find('\n', found);
    next = next == std::string_view::npos ? text.size() : next + 1;
    // Only at the start of a line.
    if (found == 0 || text[found - 1] == '\n') {
      // The entry's number: the digits behind the prefix.
      int n = 0;
      for (std::size_t i = found + kPrefix.size();
           i < text.size() && text[i] >= '0' && text[i] <= '9' && n <= kEntryCount; ++i) {
        n = n * 10 + (text[i] - '0');
      }
      if (n >= 1 && n <= kEntryCount) {
        out.append(text, copied, found - copied);
        out += "#, max-length:";
        out += Number(EntryInfo(n).maxLength);
        out += '\n';
        copied = found;
      }
    }
    at = next;
  }
  out.append(text, copied, std::string_view::npos);
  return out;
}

// The PO text of the edit table: translations from its texts, or a template.
bool WritePo(const std::string& header, const std::string& comments, bool fuzzyHeader,
             bool translations, std::string& po, std::string& error) {
  // The library takes file names only: the PO text comes and goes through
  // a file in memory.
  platform::ScratchFile scratch("tolver-text-po");
  if (!scratch.ok()) {
    error = std::string("no scratch file for the PO text: ") + std::strerror(errno);
    return false;
  }
  PoFile file(po_file_create());
  po_message_iterator_t it = po_message_iterator(file.get(), nullptr);
  po_message_insert(it, HeaderMessage(header, comments, fuzzyHeader));
  for (int n = 1; n <= kEntryCount; ++n) {
    const language::LanguageEntry& e = EditTable[n];
    po_message_t m = po_message_create();
    po_message_set_msgctxt(m, Context(n).c_str());
    const BuiltInTexts& builtIn = BuiltInTextsOf(n);
    po_message_set_msgid(m, builtIn.msgid.c_str());
    // A text that is still the built-in English one is not translated yet;
    // an empty msgstr leaves it as it is on import.
    const bool translated = translations && e.text != e.defaultText;
    po_message_set_msgstr(m, translated ? QuoteText(e.text).c_str() : "");
    po_message_set_extracted_comments(m, builtIn.comments.c_str());
    const uint8_t stored = language::LanguageRecord[EntryInfo(n).offset];
    if (translations && !EntryInfo(n).IsCharacter() && stored > e.maxLength) {
      po_message_set_comments(m, ("The file gives this text the length " + Number(stored) +
                                  "; it is shown cut to its maximum.\n")
                                     .c_str());
    }
    po_message_insert(it, m);
  }
  po_message_iterator_free(it);
  Reports reports;
  std::string written;
  if (!WritePoFile(file.get(), scratch.path(), reports) || !scratch.Get(written)) {
    error = "the PO text could not be written: " + FirstProblem(reports, std::strerror(errno));
    return false;
  }
  po = WithLengthFlags(written);
  return true;
}

// The built-in texts are those of this version, released on this date: the
// creation date of the template, the same in every export so that msgmerge
// with the template changes nothing.
constexpr std::string_view kTemplateCreated = "2027-01-01 12:00+0000";

std::string HeaderFields(std::string_view revised, std::string_view translator,
                         std::string_view team, std::string_view languageCode) {
  std::string h;
  h += "Project-Id-Version: THE TOLVER language files (RERARIZE " RERARIZE_VERSION ")\n";
  h += "Report-Msgid-Bugs-To: \n";
  h += "POT-Creation-Date: " + std::string(kTemplateCreated) + "\n";
  h += "PO-Revision-Date: " + std::string(revised) + "\n";
  h += "Last-Translator: " + std::string(translator) + "\n";
  h += "Language-Team: " + std::string(team) + "\n";
  h += "Language: " + std::string(languageCode) + "\n";
  h += "MIME-Version: 1.0\n";
  h += "Content-Type: text/plain; charset=UTF-8\n";
  h += "Content-Transfer-Encoding: 8bit\n";
  h += "X-Generator: tolver-text " RERARIZE_VERSION "\n";
  return h;
}

constexpr std::string_view kDescriptionField = "X-Tolver-Description";

// --- Reading -------------------------------------------------------------------------

// Where the messages stand in the PO text: the line of each message's msgid
// keyword, in the order of the file, and the lines of the msgstr keywords.
// The library gives the messages in file order but not their lines.
struct Lines {
  std::vector<int> msgid;
  std::vector<int> msgstr;
  std::map<std::string, int> headerFields;  // the first line of each, by name

  explicit Lines(std::string_view po) {
    int line = 0;
    EachLine(po, [&](std::string_view s) {
      ++line;
      while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
      // Both keywords begin with "msg".
      const bool keyword = s.size() > 3 && s[0] == 'm' && s[1] == 's' && s[2] == 'g';
      if (keyword && Keyword(s, "msgid")) msgid.push_back(line);
      const bool isMsgstr = keyword && Keyword(s, "msgstr");
      if (isMsgstr) msgstr.push_back(line);
      if (msgid.size() != 1) return true;
      // A header field stands at the start of a string of the first message.
      const std::size_t colon = s.find(':');
      const bool headerString = !s.empty() && (s.front() == '"' || isMsgstr);
      if (headerString && colon != std::string_view::npos) {
        const std::size_t quote = s.find('"');
        if (quote != std::string_view::npos && quote < colon) {
          headerFields.emplace(std::string(s.substr(quote + 1, colon - quote - 1)), line);
        }
      }
      return true;
    });
  }
  // The line of a header field, or otherwise.
  int Field(const std::string& name, int otherwise) const {
    const auto it = headerFields.find(name);
    return it == headerFields.end() ? otherwise : it->second;
  }
  static bool Keyword(std::string_view s, std::string_view word) {
    if (s.substr(0, word.size()) != word || s.size() == word.size()) return false;
    const char next = s[word.size()];
    return next == ' ' || next == '\t' || next == '"' || next == '[';
  }
  // The line of the msgstr of message k (0-based), or 0 when unknown. The
  // msgid keywords on the lines in dropped belong to messages that the
  // reader dropped (duplicates): they are not counted.
  int Translation(std::size_t k, const std::vector<int>& dropped = {}) const {
    if (dropped.empty()) {
      // Both lists are in the order of the lines.
      if (k >= msgid.size()) return 0;
      const int at = msgid[k];
      const auto l = std::upper_bound(msgstr.begin(), msgstr.end(), at);
      return l != msgstr.end() ? *l : at;
    }
    for (int at : msgid) {
      if (std::find(dropped.begin(), dropped.end(), at) != dropped.end()) continue;
      if (k-- != 0) continue;
      for (int l : msgstr) {
        if (l > at) return l;
      }
      return at;
    }
    return 0;
  }
};

// The entry that a msgctxt names, or 0.
int EntryOfContext(const char* context) {
  if (context == nullptr) return 0;
  const std::string_view s(context);
  constexpr std::string_view kPrefix = "entry ";
  if (s.substr(0, kPrefix.size()) != kPrefix || s.size() == kPrefix.size() || s.size() > 9)
    return 0;
  int n = 0;
  for (char c : s.substr(kPrefix.size())) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= kEntryCount && s.substr(kPrefix.size())[0] != '0' ? n : 0;
}

// A header field's value, or nothing when the header lacks the field.
std::optional<std::string> Field(const char* header, const char* name) {
  char* value = po_header_field(header, name);
  if (value == nullptr) return std::nullopt;
  std::string s(value);
  std::free(value);
  return s;
}

struct PoReader {
  std::vector<Problem>& problems;
  const Lines& lines;
  LanguageChanges changes;
  std::array<int, kEntryCount + 1> seen{};  // the line of each entry's message
  int messages = 0;                         // every message but the header
  int fuzzy = 0;                            // entries left as they are for a fuzzy flag

  void Report(int line, std::string message) { problems.push_back({line, std::move(message)}); }

  void Header(po_message_t m, int msgstrLine) {
    const char* header = po_message_msgstr(m);
    int line = lines.Field("Content-Type", msgstrLine);
    if (const auto type = Field(header, "Content-Type")) {
      const std::string t = AsciiLower(*type);
      const auto at = t.find("charset=");
      std::string charset = at == std::string::npos ? "" : t.substr(at + 8);
      charset = charset.substr(0, charset.find_first_of("; "));
      if (!charset.empty() && charset != "utf-8" && charset != "utf8" && charset != "ascii" &&
          charset != "us-ascii") {
        Report(line, "the PO file is written in " + QuoteInput(charset) +
                         "; only UTF-8 is read (convert it with msgconv --to-code=UTF-8)");
      }
    }
    if (po_message_is_fuzzy(m)) return;
    const auto description = Field(header, std::string(kDescriptionField).c_str());
    if (!description) return;
    line = lines.Field(std::string(kDescriptionField), msgstrLine);
    std::string value;
    std::string problem;
    const bool quoted =
        description->size() >= 2 && description->front() == '"' && description->back() == '"';
    if (!(quoted ? QuotedValue(*description, value, problem, Notation::kPo)
                 : UnquoteText(*description, value, problem, Notation::kPo))) {
      Report(line, std::string(kDescriptionField) + ": " + problem);
    } else if (!CheckDescriptionText(value, problem)) {
      Report(line, problem);
    } else {
      changes.description = value;
    }
  }

  void Message(po_message_t m, int line) {
    ++messages;
    const char* context = po_message_msgctxt(m);
    const int n = EntryOfContext(context);
    if (n == 0) {
      Report(line, context == nullptr
                       ? std::string("a message without msgctxt \"entry N\": it names no entry")
                       : "msgctxt \"" + OneLine(context) +
                             "\" names no entry (entries are \"entry 1\" to \"entry " +
                             Number(kEntryCount) + "\")");
      return;
    }
    if (seen[n] != 0) {
      Report(line, "entry " + Number(n) + " appears twice (first on line " + Number(seen[n]) + ")");
      return;
    }
    seen[n] = line;
    if (po_message_msgid_plural(m) != nullptr) {
      Report(line, "entry " + Number(n) + ": a text has no plural forms");
      return;
    }
    const std::string_view translation = po_message_msgstr(m);
    if (po_message_is_fuzzy(m)) ++fuzzy;
    if (translation.empty() || po_message_is_fuzzy(m)) return;  // left as it is
    std::string value;
    std::string problem;
    if (!UnquoteText(translation, value, problem, Notation::kPo)) {
      Report(line, "entry " + Number(n) + ": " + problem);
      return;
    }
    std::string stored;
    if (!CheckEntryText(n, value, stored, problem)) {
      Report(line, problem);
      return;
    }
    changes.text[n] = std::move(stored);
  }
};

// The messages of a PO file that was read, in the order of the file: the
// header and every message that is not obsolete, as ApplyLanguagePo visits
// them.
template <typename Visit>
void EachMessage(po_file_t file, Visit visit) {
  const char* const* domains = po_file_domains(file);
  for (const char* const* d = domains; d != nullptr && *d != nullptr; ++d) {
    po_message_iterator_t it = po_message_iterator(file, *d);
    while (po_message_t m = po_next_message(it)) {
      if (!po_message_is_obsolete(m)) visit(*d, m);
    }
    po_message_iterator_free(it);
  }
}

// Adds to each duplicate that the library reports without the line of the
// first definition that line, as msgfmt names it: the first's msgstr line.
void NameFirstDefinitions(po_file_t file, const Lines& lines,
                          const std::vector<std::pair<std::size_t, po_message_t>>& firsts,
                          std::vector<Problem>& problems) {
  std::vector<int> dropped;
  for (const auto& [at, message] : firsts) {
    if (at < problems.size()) dropped.push_back(problems[at].line);
  }
  for (const auto& [at, message] : firsts) {
    if (at >= problems.size()) continue;
    const po_message_t first = message;
    std::size_t k = 0;
    int line = 0;
    EachMessage(file, [&](const char*, po_message_t m) {
      if (m == first) line = lines.Translation(k, dropped);
      ++k;
    });
    if (line > 0) problems[at].message += " (first on line " + Number(line) + ")";
  }
}

}  // namespace

bool ExportPoTemplate(std::string& po, std::string& error) {
  language::BuildDefaultTexts();
  const std::string comments =
      "PO template of the built-in English texts of THE TOLVER's language files,\n"
      "written by tolver-text. Each message is one entry of a language file; the\n"
      "comments give its help line and its maximum. In a text, \\xHH is the code\n"
      "page 437 byte HH and \\\\ a backslash as a PO editor shows them (in the PO\n"
      "file itself \\\\xHH and \\\\\\\\); ^...^ marks what the door highlights.\n";
  const std::string header = HeaderFields("YEAR-MO-DA HO:MI+ZONE", "FULL NAME <EMAIL@ADDRESS>",
                                          "LANGUAGE <LL@li.org>", "");
  return WritePo(header, comments, true, false, po, error);
}

std::string LanguageOfPoName(std::string_view path) {
  std::string_view base =
      path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  if (base.size() < 4 || base.substr(base.size() - 3) != ".po") return "";
  base.remove_suffix(3);
  // ll, lll, ll_CC, with an optional @variant: de, pt_BR, sr@latin.
  const std::string_view code = base.substr(0, base.find('@'));
  const std::string_view variant = base.substr(code.size());
  auto lower = [](std::string_view s) {
    for (char c : s) {
      if (c < 'a' || c > 'z') return false;
    }
    return true;
  };
  auto upper = [](std::string_view s) {
    for (char c : s) {
      if (c < 'A' || c > 'Z') return false;
    }
    return true;
  };
  const std::string_view ll = code.substr(0, code.find('_'));
  const bool region = ll.size() < code.size();
  const std::string_view cc = region ? code.substr(ll.size() + 1) : std::string_view();
  const bool good = (ll.size() == 2 || ll.size() == 3) && lower(ll) &&
                    (!region || (cc.size() == 2 && upper(cc))) &&
                    (variant.empty() || (variant.size() > 1 && lower(variant.substr(1))));
  return good ? std::string(base) : std::string();
}

bool ExportLanguagePo(std::string_view fileName, std::string_view languageCode,
                      std::time_t modified, std::string& po, std::string& error) {
  std::tm utc{};
  char revised[32] = "YEAR-MO-DA HO:MI+ZONE";
  if (::gmtime_r(&modified, &utc) != nullptr) {
    std::strftime(revised, sizeof revised, "%Y-%m-%d %H:%M+0000", &utc);
  }
  const std::string name = QuoteText(fileName);
  const std::string comments =
      "Language file " + name +
      " of THE TOLVER as a PO file, written by tolver-text.\n"
      "Translate the msgstr texts and the description (X-Tolver-Description in\n"
      "the header), then read it back with\n"
      "  tolver-text import-po THIS-FILE " +
      name +
      "\n"
      "In a text, \\xHH is the code page 437 byte HH and \\\\ a backslash as a PO\n"
      "editor shows them (in the PO file itself \\\\xHH and \\\\\\\\); ^...^ marks what\n"
      "the door highlights. An entry that still holds the built-in English text has\n"
      "an empty msgstr; an empty or fuzzy text leaves the entry as it is. Colours\n"
      "are set with export-lng and import-lng.\n";
  std::string header = HeaderFields(revised, "", "", languageCode);
  header +=
      std::string(kDescriptionField) + ": \"" + QuoteText(language::GetDescription()) + "\"\n";
  return WritePo(header, comments, false, true, po, error);
}

bool ApplyLanguagePo(std::string_view po, ImportReport& report) {
  report = ImportReport{};
  std::vector<Problem>& problems = report.problems;
  if (po.substr(0, 3) == "\xEF\xBB\xBF") po.remove_prefix(3);  // a byte-order mark
  // The PO text, read once by the command, is handed over whole.
  platform::ScratchFile scratch("tolver-text-po");
  if (!scratch.ok() || !scratch.Put(po)) {
    problems.push_back(
        {0, std::string("no scratch file for the PO text: ") + std::strerror(errno)});
    return false;
  }
  Reports reports;
  PoFile file(ReadPoFile(scratch.path(), reports));
  report.warnings = std::move(reports.warnings);
  problems = std::move(reports.problems);
  const Lines lines(po);
  if (file) NameFirstDefinitions(file.get(), lines, reports.firstDefinitions, problems);
  if (!file) {
    if (problems.empty())
      problems.push_back({0, std::string("cannot be read: ") + std::strerror(errno)});
    return false;
  }
  if (!problems.empty()) return false;

  PoReader reader{problems, lines, {}, {}};
  std::size_t k = 0;  // the message's place among those of the file
  std::string otherDomain;
  EachMessage(file.get(), [&](const char* domain, po_message_t m) {
    const int line = lines.Translation(k++);
    if (std::strcmp(domain, "messages") != 0) {
      if (otherDomain != domain) {
        otherDomain = domain;
        reader.Report(0, std::string("domain \"") + OneLine(domain) +
                             "\": a language file's PO file has no domains");
      }
    } else if (po_message_msgctxt(m) == nullptr && po_message_msgid(m)[0] == '\0') {
      reader.Header(m, line);
    } else {
      reader.Message(m, line);
    }
  });
  if (reader.messages == 0) {
    reader.Report(0, "the PO file holds no entry (each message names one by msgctxt \"entry N\")");
  }
  if (!problems.empty()) return false;
  if (reader.fuzzy > 0) {
    report.warnings.push_back({0, Count(reader.fuzzy, "fuzzy entry", "fuzzy entries") +
                                      (reader.fuzzy == 1 ? " left as it is" : " left as they are") +
                                      " (a text is taken once its fuzzy flag is cleared)"});
  }
  ApplyLanguageChanges(reader.changes, report);
  return true;
}

}  // namespace text
