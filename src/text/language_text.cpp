// SPDX-License-Identifier: GPL-3.0-or-later
// export-lng and import-lng: a language file as a TOML text (format 2) and
// back, one [entry.N] table per entry, with nothing hidden: the bytes behind
// the texts and the reserved blocks are in the text too. import-lng hands the
// texts of earlier versions (format 1) to language_text_format1.cpp. What a
// text leaves out stays as read, and a value that repeats what the file holds
// changes nothing.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/base.h"
#include "text/language_text.h"
#include "text/text.h"
#include "text/toml_form.h"

namespace text {
namespace {

using language::EditTable;
using language::EntryInfo;
using language::kEntryCount;
using language::LanguageRecord;

// The TOML texts that export-lng writes.
constexpr int kTomlFormat = 2;

// The TOML reader of import-lng: what a text asks for, checked against the
// record; false with every problem found.
bool ReadTomlText(std::string_view text, std::vector<Problem>& problems, LanguageChanges& changes);

// A short string field of the record: where its length byte lies and its
// maximum (the entries' texts, the description).
struct TextField {
  std::size_t offset;
  std::size_t max;
};
TextField FieldOf(int entry) { return {EntryInfo(entry).offset, EntryInfo(entry).maxLength}; }
constexpr TextField kDescriptionField{language::kDescriptionOffset, language::kDescriptionMax};

// The bytes of a field behind its characters (as many as its length byte
// says, cut to the field), up to the last one that is not zero.
std::vector<uint8_t> BytesBehind(TextField f) {
  const std::size_t from = f.offset + 1 + std::min<std::size_t>(LanguageRecord[f.offset], f.max);
  std::size_t end = f.offset + 1 + f.max;
  while (end > from && LanguageRecord[end - 1] == 0) --end;
  return std::vector<uint8_t>(LanguageRecord.begin() + static_cast<std::ptrdiff_t>(from),
                              LanguageRecord.begin() + static_cast<std::ptrdiff_t>(end));
}

// The first count bytes, up to the last one of them that is not zero.
std::vector<uint8_t> CutBytes(std::vector<uint8_t> bytes, std::size_t count) {
  bytes.resize(std::min(bytes.size(), count));
  while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
  return bytes;
}

// A field written whole: the text, the bytes behind it and zeros.
void WriteField(TextField f, std::string_view text, const std::vector<uint8_t>& behind) {
  std::fill_n(LanguageRecord.begin() + static_cast<std::ptrdiff_t>(f.offset), f.max + 1, 0);
  LanguageRecord[f.offset] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(),
            LanguageRecord.begin() + static_cast<std::ptrdiff_t>(f.offset + 1));
  std::copy(behind.begin(), behind.end(),
            LanguageRecord.begin() + static_cast<std::ptrdiff_t>(f.offset + 1 + text.size()));
}

// Bytes as a TOML array of hexadecimal numbers, put at the end of out.
void AppendByteArray(std::string& out, std::span<const uint8_t> bytes) {
  out += '[';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // ", 0xHH", without the separator before the first.
    const char element[] = {
        ',', ' ', '0', 'x', kHexDigits[bytes[i] >> 4], kHexDigits[bytes[i] & 15]};
    const std::size_t skip = i == 0 ? 2 : 0;
    out.append(element + skip, sizeof element - skip);
  }
  out += ']';
}

// The blocks of the record that no entry, colour word or description uses.
constexpr language::Part kReservedParts[] = {language::parts::reserved1,
                                             language::parts::reserved2};
constexpr std::size_t kReservedRow = 16;

// One half of a colour word: 0 stands for that half of the TEXT colour.
std::string HalfName(uint8_t value) {
  return value == 0 ? std::string("default") : std::string(ColourName(value));
}

// The colour token of an entry's head line; empty when the entry has none.
std::string ColourToken(int entry) {
  const uint8_t mode = EntryInfo(entry).colourMode;
  const uint16_t word = EditTable[entry].colour;
  const uint8_t fg = static_cast<uint8_t>(word >> 8);
  const uint8_t bg = static_cast<uint8_t>(word & 0xFF);
  // An entry that takes no colour can still hold a word other than 0. It is shown in hexadecimal
  // so that the export does not hide it, and ParseColourToken accepts it back because it equals
  // the stored word.
  if (mode == language::kNoColour) return word == 0 ? "" : HexWord(word);
  if (word == 0) return "default";
  // A word that does not suit the mode goes out in hexadecimal, which keeps both of its bytes
  // visible; the forms below could drop one, as the foreground-only form does.
  if (!language::ColourSuits(mode, word)) return HexWord(word);
  if (mode == language::kForeOnly) return HalfName(fg);
  // The foreground is the high byte: 0x0E01 gives the names of colours 14 and 1 with a slash
  // between, and 0x0E00 gives the name of 14 and "default".
  return HalfName(fg) + "/" + HalfName(bg);
}

}  // namespace

std::string HexWord(uint16_t w) {
  // "0x", four digits and the closing zero take 7 bytes, so 8 are enough for any 16-bit word.
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%04X", w);
  return buf;
}

// Takes digits only, with no sign or blanks. The limit of six characters keeps n at 999999 or
// less, so the sum cannot overflow a long. Leading zeros count towards it: "000012" is 12,
// "0000012" is refused. After a refusal n may hold a partial value.
bool ParseNumber(std::string_view s, long max, long& n) {
  if (s.empty() || s.size() > 6) return false;
  n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return n <= max;
}

namespace {

// One half of a colour token: "default", a name or a number in range. Black
// is refused by name and by number: its 0 is what "default" stores.
bool ParseHalf(std::string_view token, int max, std::string_view what, uint8_t& value,
               std::string& problem) {
  const std::string t(Trim(token));
  if (t == "default") {
    value = 0;
    return true;
  }
  const int c = ParseColour(t);
  if (c == 0) {
    problem =
        "black cannot be stored: a colour of 0 stands for the TEXT colour of "
        "TOLVER.CFG (write default)";
    return false;
  }
  if (c < 0) {
    problem = "unknown colour \"" + QuoteInput(t) + "\"";
    return false;
  }
  if (c > max) {
    problem = std::string(what) + " " + Number(c) + " is out of range (1 to " + Number(max) + ")";
    return false;
  }
  value = static_cast<uint8_t>(c);
  return true;
}

}  // namespace

bool ParseColourToken(int entry, std::string_view token, uint16_t& word, std::string& problem) {
  const uint16_t stored = EditTable[entry].colour;
  const uint8_t mode = EntryInfo(entry).colourMode;
  const std::string t(Trim(token));
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    unsigned long w = 0;
    bool ok = t.size() <= 6;
    for (std::size_t i = 2; ok && i < t.size(); ++i) {
      const int d = HexDigit(t[i]);
      ok = d >= 0;
      w = w * 16 + static_cast<unsigned long>(d < 0 ? 0 : d);
    }
    if (!ok) {
      problem = "\"" + QuoteInput(t) + "\" is no colour word";
      return false;
    }
    word = static_cast<uint16_t>(w);
    if (word != stored) {
      problem = "a colour word in hexadecimal only keeps the one read (" + HexWord(stored) +
                "); give a colour as FOREGROUND/BACKGROUND";
      return false;
    }
    return true;
  }
  uint8_t fg = 0;
  uint8_t bg = 0;
  if (t != "default") {
    const auto slash = t.find('/');
    const std::string_view all(t);
    if (!ParseHalf(all.substr(0, slash), 15, "foreground", fg, problem)) return false;
    if (slash != std::string::npos &&
        !ParseHalf(all.substr(slash + 1), 7, "background", bg, problem)) {
      return false;
    }
  }
  word = static_cast<uint16_t>(fg << 8 | bg);
  if (word == stored) return true;
  if (mode == language::kNoColour) {
    problem = "no colour can be set for this entry";
    return false;
  }
  if (mode == language::kForeOnly && bg != 0) {
    problem = "only a foreground colour can be set for this entry";
    return false;
  }
  return true;
}

std::string ExportLanguage(std::string_view fileName) {
  const std::string name = QuoteText(fileName);
  std::string out;
  out.reserve(32 * 1024);
  out += "# Language file " + name + " of THE TOLVER as TOML, written by tolver-text.\n";
  out += "# Change the texts, the colours and the description, then read it back with\n";
  out += "#   tolver-text import-lng THIS-TEXT " + name + "\n";
  out += "# Only what is given changes: a text of a few entries, or of a few keys, will do.\n";
  out += "# A text in '...' is taken as it stands; in \"...\" \\\\ is a backslash, \\\" a quote\n";
  out += "# and \\u00XX the control byte XX. ^...^ marks what the door highlights. A colour\n";
  out += "# is 'FOREGROUND/BACKGROUND' by name or number, and default is that half of the\n";
  out += "# TEXT colour of TOLVER.CFG. max is the entry's maximum, fixed by the door.\n";
  out += "# behind gives the bytes that a field holds behind its text, and [reserved]\n";
  out += "# the bytes that no entry uses, in rows from their offset in the file; both\n";
  out += "# are written where they are not zero.\n";
  out += "format = " + Number(kTomlFormat) + "\n";
  // Each line is put together at the end of out, without a string of its own.
  out += "description = ";
  AppendTomlString(out, language::GetDescription());
  out += '\n';
  const std::vector<uint8_t> descriptionBehind = BytesBehind(kDescriptionField);
  if (!descriptionBehind.empty()) {
    out += "description-behind = ";
    AppendByteArray(out, descriptionBehind);
    out += '\n';
  }
  for (int n = 1; n <= kEntryCount; ++n) {
    const language::EntryLayout& info = EntryInfo(n);
    const language::LanguageEntry& e = EditTable[n];
    out += "\n[entry.";
    out += Number(n);
    out += "]\n# en: ";
    AppendTomlString(out, e.defaultText);
    out += '\n';
    if (info.role != language::Role::kText || !info.purpose.empty()) {
      out += "# ";
      out += QuoteText(e.description);
      out += '\n';
    }
    const uint8_t stored = LanguageRecord[info.offset];
    if (!EntryInfo(n).IsCharacter() && stored > info.maxLength) {
      out += "# The file gives this text the length " + Number(stored) +
             "; it is shown cut to its maximum.\n";
    }
    out += "max = ";
    out += Number(info.maxLength);
    out += '\n';
    if (!EntryInfo(n).IsCharacter()) {
      if (stored > info.maxLength) out += "length = " + Number(stored) + "\n";
      const std::vector<uint8_t> behind = BytesBehind(FieldOf(n));
      if (!behind.empty()) {
        out += "behind = ";
        AppendByteArray(out, behind);
        out += '\n';
      }
    }
    const std::string colour = ColourToken(n);
    // A word that no colour names stays a number, which keeps it as read.
    if (!colour.empty()) {
      out += "colour = ";
      if (colour.rfind("0x", 0) == 0) {
        out += colour;
      } else {
        AppendTomlString(out, colour);
      }
      out += '\n';
    }
    out += "text = ";
    AppendTomlString(out, e.text);
    out += '\n';
  }
  std::string reserved;
  for (const language::Part& part : kReservedParts) {
    for (std::size_t at = part.offset; at < part.end(); at += kReservedRow) {
      const std::size_t count = std::min(kReservedRow, part.end() - at);
      const std::span<const uint8_t> row(LanguageRecord.data() + at, count);
      if (std::any_of(row.begin(), row.end(), [](uint8_t b) { return b != 0; })) {
        reserved += Number(static_cast<long long>(at));
        reserved += " = ";
        AppendByteArray(reserved, row);
        reserved += '\n';
      }
    }
  }
  if (!reserved.empty()) {
    out += "\n[reserved]\n";
    out += reserved;
  }
  return out;
}

bool ApplyLanguageText(std::string_view exported, ImportReport& report) {
  report = ImportReport{};
  std::vector<Problem>& problems = report.problems;
  if (exported.substr(0, 3) == "\xEF\xBB\xBF") exported.remove_prefix(3);  // a byte-order mark
  LanguageChanges changes;
  if (DeclaredFormat(exported) != 1) {
    if (!ReadTomlText(exported, problems, changes)) return false;
    ApplyLanguageChanges(changes, report);
    return true;
  }
  if (!ReadFormat1(exported, problems, changes)) return false;
  ApplyLanguageChanges(changes, report);
  return true;
}

namespace {

// The TOML reader's view of a text: every key checked where it stands.
struct TomlReader {
  std::vector<Problem>& problems;
  LanguageChanges& changes;

  void Report(int line, std::string message) { problems.push_back({line, std::move(message)}); }

  // A string value in code page 437; false with a problem (what names it).
  bool Bytes(const toml::node& node, const std::string& what, std::string& cp437) {
    const auto* value = node.as_string();
    if (value == nullptr) {
      Report(TomlLine(node), what + " must be a string in quotes");
      return false;
    }
    std::string problem;
    if (!TomlStringBytes(value->get(), cp437, problem)) {
      Report(TomlLine(node), what + ": " + problem);
      return false;
    }
    return true;
  }

  // An array of bytes (numbers 0 to 255); false with a problem.
  bool ByteValues(const toml::node& node, const std::string& what, std::vector<uint8_t>& bytes) {
    const toml::array* array = node.as_array();
    if (array == nullptr) {
      Report(TomlLine(node), what + " must be an array of bytes, such as [0x41, 0x00]");
      return false;
    }
    bytes.clear();
    for (const toml::node& b : *array) {
      const auto* value = b.as_integer();
      if (value == nullptr || value->get() < 0 || value->get() > 255) {
        Report(TomlLine(b), what + ": a byte is a number from 0 to 255 (0x00 to 0xFF)");
        return false;
      }
      bytes.push_back(static_cast<uint8_t>(value->get()));
    }
    while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
    return true;
  }

  // The bytes behind a text fit the field behind the text it will hold.
  bool Fits(const toml::node& node, const std::string& what, TextField f, std::size_t textSize,
            const std::vector<uint8_t>& behind) {
    if (textSize + behind.size() <= f.max) return true;
    Report(TomlLine(node), what + ": the text and the bytes behind it are " +
                               Number(static_cast<long long>(textSize + behind.size())) +
                               " bytes, more than the field's " +
                               Number(static_cast<long long>(f.max)));
    return false;
  }

  // Whether the bytes given behind the text of field f (the text new, or
  // as read when textAsRead) change it; bytes, cut where they are kept, are
  // then what the field takes behind the text. The bytes as read follow the
  // text, as many as fit behind it, and so do bytes given beside a text as
  // read whose part that fits is what the field holds (what an import of a
  // longer text with the bytes as read left): the same text imported again
  // finds every byte in the file. Any other bytes must fit.
  bool BehindToWrite(const toml::node& node, const std::string& what, TextField f,
                     const std::string& text, bool textAsRead, std::vector<uint8_t>& bytes) {
    const std::vector<uint8_t> read = BytesBehind(f);
    const std::size_t room = f.max - std::min(text.size(), f.max);
    if (bytes.size() > room && (bytes == read || (textAsRead && CutBytes(bytes, room) == read))) {
      bytes = CutBytes(bytes, room);
    }
    if (textAsRead && bytes == read) return false;
    return Fits(node, what, f, text.size(), bytes);
  }

  void DescriptionBehind(const toml::node& node, const toml::node* description) {
    std::vector<uint8_t> behind;
    if (!ByteValues(node, "description-behind", behind)) return;
    if (description != nullptr && !changes.description) return;  // the description's own problem
    const std::string text =
        changes.description ? *changes.description : language::GetDescription();
    if (BehindToWrite(node, "description-behind", kDescriptionField, text,
                      text == language::GetDescription(), behind)) {
      changes.descriptionBehind = behind;
    }
  }

  // [reserved]: rows of bytes by their offset, each in one reserved block,
  // no byte twice.
  void Reserved(const toml::node& node) {
    const toml::table* rows = node.as_table();
    if (rows == nullptr) {
      Report(TomlLine(node), "reserved must be a table of rows, such as [reserved]");
      return;
    }
    std::map<std::size_t, int> given;  // byte offset: line
    for (const auto& [key, value] : *rows) {
      const std::string what = "reserved " + QuoteInput(key.str());
      long offset = 0;
      std::vector<uint8_t> bytes;
      if (key.str().empty() ||
          !ParseNumber(key.str(), static_cast<long>(language::kLanguageSize), offset)) {
        Report(TomlLine(value),
               "reserved: \"" + QuoteInput(key.str()) +
                   "\" is no offset (rows are named by the offset of their first byte)");
        continue;
      }
      if (!ByteValues(value, what, bytes)) continue;
      const std::size_t count = value.as_array()->size();
      const std::size_t at = static_cast<std::size_t>(offset);
      const bool inside = std::any_of(std::begin(kReservedParts), std::end(kReservedParts),
                                      [&](const language::Part& p) {
                                        return at >= p.offset && at + count <= p.end();
                                      });
      if (!inside) {
        Report(TomlLine(value), what +
                                    ": the bytes must lie in one reserved block (4778-5479, "
                                    "5814-5983)");
        continue;
      }
      for (std::size_t i = 0; i < count; ++i) {
        const auto first = given.emplace(at + i, TomlLine(value));
        if (!first.second) {
          Report(TomlLine(value), "reserved byte " + Number(static_cast<long long>(at + i)) +
                                      " is given twice (first on line " +
                                      Number(first.first->second) + ")");
          break;
        }
        const uint8_t b = i < bytes.size() ? bytes[i] : 0;
        changes.reserved.emplace_back(at + i, b);
      }
    }
  }

  void Format(const toml::node& node) {
    const auto* value = node.as_integer();
    if (value == nullptr) {
      Report(TomlLine(node), "format must be the number " + Number(kTomlFormat));
    } else if (value->get() != kTomlFormat) {
      Report(TomlLine(node), "format " + Number(value->get()) +
                                 " is not known here (this tolver-text reads formats 1 and " +
                                 Number(kTomlFormat) + ")");
    }
  }

  void Description(const toml::node& node) {
    std::string value;
    std::string problem;
    if (!Bytes(node, "description", value)) return;
    if (!CheckDescriptionText(value, problem)) {
      Report(TomlLine(node), problem);
      return;
    }
    changes.description = value;
  }

  // The entry that a key of the entry table names: 1 to 167, written as
  // the export writes it; 0 for any other.
  static int EntryOfKey(std::string_view key) {
    long n = 0;
    if (key.empty() || key[0] == '0' || !ParseNumber(key, kEntryCount, n)) return 0;
    return static_cast<int>(n);
  }

  void Entries(const toml::node& node) {
    const toml::table* entries = node.as_table();
    if (entries == nullptr) {
      Report(TomlLine(node), "entry must be a table of entries, such as [entry.12]");
      return;
    }
    for (const auto& [key, value] : *entries) {
      const int n = EntryOfKey(key.str());
      if (n == 0) {
        Report(TomlLine(value), "there is no entry \"" + QuoteInput(key.str()) + "\"" +
                                    " (entries run from 1 to " + Number(kEntryCount) + ")");
      } else if (const toml::table* entry = value.as_table()) {
        Entry(n, *entry);
      } else {
        Report(TomlLine(value),
               "entry " + Number(n) + " must be a table, such as [entry." + Number(n) + "]");
      }
    }
  }

  void Entry(int n, const toml::table& entry) {
    const std::string name = "entry " + Number(n);
    // colour and color name one value: the second in the text is refused.
    const toml::node* colour = entry.get("colour");
    const toml::node* color = entry.get("color");
    if (colour != nullptr && color != nullptr) {
      if (TomlLine(*color) < TomlLine(*colour)) std::swap(colour, color);
      Report(TomlLine(*color), name + " has a second colour (the first is on line " +
                                   Number(TomlLine(*colour)) + ")");
    } else if (colour == nullptr) {
      colour = color;
    }
    if (colour != nullptr) Colour(n, *colour);
    for (const auto& [key, value] : entry) {
      const std::string_view k = key.str();
      if (k == "text") {
        std::string given;
        std::string stored;
        std::string problem;
        if (!Bytes(value, name + ": text", given)) continue;
        if (!CheckEntryText(n, given, stored, problem)) {
          Report(TomlLine(value), problem);
          continue;
        }
        changes.text[n] = stored;
      } else if (k == "colour" || k == "color" || (k == "behind" && !EntryInfo(n).IsCharacter())) {
        continue;  // above and below
      } else if (k == "length" && !EntryInfo(n).IsCharacter()) {
        // Only the length byte as read; beside a text, the text sets the
        // length (so that a text imported twice is taken twice).
        const auto* value2 = value.as_integer();
        const uint8_t stored = LanguageRecord[EntryInfo(n).offset];
        if (entry.get("text") == nullptr && (value2 == nullptr || value2->get() != stored)) {
          Report(TomlLine(value), name + ": the file gives the text the length " + Number(stored) +
                                      "; a length only keeps that (a text beside it sets its own)");
        }
      } else if (k == "max") {
        const auto* m = value.as_integer();
        if (m == nullptr || m->get() != EntryInfo(n).maxLength) {
          Report(TomlLine(value), "the maximum of " + name + " is " +
                                      Number(EntryInfo(n).maxLength) +
                                      " (it is fixed by the door)");
        }
      } else {
        Report(TomlLine(value), "unknown key \"" + QuoteInput(k) + "\" in " + name +
                                    (EntryInfo(n).IsCharacter()
                                         ? " (a hot-key has text and max)"
                                         : " (an entry has text, colour, max, length and behind)"));
      }
    }
    if (const toml::node* behind = entry.get("behind");
        behind != nullptr && !EntryInfo(n).IsCharacter()) {
      std::vector<uint8_t> bytes;
      if (!ByteValues(*behind, name + ": behind", bytes)) return;
      const bool textGiven = entry.get("text") != nullptr;
      if (textGiven && !changes.text[n]) return;  // the text's own problem
      const std::string& text = changes.text[n] ? *changes.text[n] : EditTable[n].text;
      if (BehindToWrite(*behind, name + ": behind", FieldOf(n), text, text == EditTable[n].text,
                        bytes)) {
        changes.behind[n] = bytes;
      }
    }
  }

  void Colour(int n, const toml::node& node) {
    const std::string name = "entry " + Number(n);
    std::string problem;
    uint16_t word = 0;
    if (const auto* number = node.as_integer()) {
      // A number keeps the word read, as the export writes an odd one.
      const uint16_t stored = EditTable[n].colour;
      if (number->get() != stored) {
        Report(TomlLine(node), name + ": a colour word as a number only keeps the one read (" +
                                   HexWord(stored) + "); give a colour as 'FOREGROUND/BACKGROUND'");
        return;
      }
      changes.colour[n] = stored;
      return;
    }
    std::string token;
    if (!Bytes(node, name + ": colour", token)) return;
    if (!ParseColourToken(n, token, word, problem)) {
      Report(TomlLine(node), name + ": " + problem);
      return;
    }
    changes.colour[n] = word;
  }
};

bool ReadTomlText(std::string_view text, std::vector<Problem>& problems, LanguageChanges& changes) {
  toml::table table;
  Problem problem;
  if (!ParseToml(text, table, problem)) {
    // A text of an earlier version that lost its format line reads as that
    // syntax: say how to have it read so.
    if (ReadsAsFormat1("format = " + std::string(kFormatVersion) + "\n" + std::string(text))) {
      problem.message +=
          " (this reads as a text of an earlier tolver-text: add the line "
          "\"format = " +
          std::string(kFormatVersion) + "\" at its top)";
    }
    problems.push_back(problem);
    return false;
  }
  TomlReader reader{problems, changes};
  for (const auto& [key, value] : table) {
    const std::string_view k = key.str();
    if (k == "format") {
      reader.Format(value);
    } else if (k == "description") {
      reader.Description(value);
    } else if (k == "description-behind") {
      continue;  // below, after the description
    } else if (k == "entry") {
      reader.Entries(value);
    } else if (k == "reserved") {
      reader.Reserved(value);
    } else {
      reader.Report(TomlLine(value),
                    "unknown key \"" + QuoteInput(k) +
                        "\" (a language text has format, description, description-behind, "
                        "[entry.N] tables and [reserved])");
    }
  }
  if (const toml::node* behind = table.get("description-behind")) {
    reader.DescriptionBehind(*behind, table.get("description"));
  }
  std::stable_sort(problems.begin(), problems.end(),
                   [](const Problem& a, const Problem& b) { return a.line < b.line; });
  return problems.empty();
}

}  // namespace

bool CheckEntryText(int entry, const std::string& text, std::string& stored, std::string& problem) {
  stored = text;
  if (text == EditTable[entry].text) return true;  // as read: always fine
  const std::string name = "entry " + Number(entry) + ": ";
  switch (language::StoreEntryText(entry, text, stored)) {
    case language::TextFault::kNone: return true;
    case language::TextFault::kEmpty:
      problem = name + (EntryInfo(entry).IsCharacter() ? "a hot-key is one character, not 0"
                                                       : "the text may not be empty");
      return false;
    case language::TextFault::kNotOneCharacter:
      problem = name + "a hot-key is one character, not " + Number(static_cast<long>(text.size()));
      return false;
    case language::TextFault::kTooLong:
      problem = name + "the text has " + Number(static_cast<long>(text.size())) +
                " characters, more than its maximum " + Number(EntryInfo(entry).maxLength);
      return false;
  }
  return false;
}

// Only the length is limited; an empty description is accepted, unlike an empty entry text.
bool CheckDescriptionText(const std::string& text, std::string& problem) {
  if (text.size() <= language::kDescriptionMax) return true;
  problem = "the description has " + Number(static_cast<long>(text.size())) +
            " characters, more than " + Number(language::kDescriptionMax);
  return false;
}

void ApplyLanguageChanges(const LanguageChanges& changes, ImportReport& report) {
  report.changed = 0;
  report.descriptionChanged = false;
  for (int n = 1; n <= kEntryCount; ++n) {
    const std::optional<std::string>& text = changes.text[n];
    const std::optional<uint16_t>& colour = changes.colour[n];
    const std::optional<std::vector<uint8_t>>& behind = changes.behind[n];
    bool entryChanged = false;
    if (behind) {
      // The field written whole: the text (new or as read), the bytes behind.
      const std::string& t = text ? *text : EditTable[n].text;
      WriteField(FieldOf(n), t, *behind);
      EditTable[n].text = t;
      entryChanged = true;
    } else if (text && *text != EditTable[n].text) {
      language::PutEntryText(n, *text);
      EditTable[n].text = *text;
      entryChanged = true;
    }
    if (colour && *colour != language::GetColourWord(n)) {
      language::SetColourWord(n, *colour);
      EditTable[n].colour = *colour;
      entryChanged = true;
    }
    report.changed += entryChanged;
  }
  if (changes.descriptionBehind) {
    WriteField(kDescriptionField,
               changes.description ? *changes.description : language::GetDescription(),
               *changes.descriptionBehind);
    report.descriptionChanged = true;
  } else if (changes.description && *changes.description != language::GetDescription()) {
    language::SetDescription(*changes.description);
    report.descriptionChanged = true;
  }
  for (const auto& [at, b] : changes.reserved) {
    if (LanguageRecord[at] == b) continue;
    LanguageRecord[at] = b;
    report.reservedChanged = true;
  }
}

}  // namespace text
