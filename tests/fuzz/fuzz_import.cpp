// SPDX-License-Identifier: GPL-3.0-or-later
// tolver-text import-lng, import-cfg and import-po with an arbitrary text
// against a valid file, the whole command as the command line runs it, in a
// directory in memory made per input (the file system of the DOS services'
// seams, which the commands' host paths go through too).
//
// Input: byte 0 selects the command, the file and the command line: bits 4-5
// the command (0 import-lng, 1 import-cfg, 2 and 3 import-po); bits 0-1 the
// file (a new one as RERARIZE creates it; one whose every byte behind the
// signature holds data, for a language file most lengths and colours out of
// range; each also longer than a record), bit 2 -n, bit 3 the text on
// standard input instead of a file, bit 6 (import-cfg) no FILE, so that
// TOLVER.CFG of the current directory is meant. The rest is the text.
//
// Checked:
// - the command ends with 0 or 1, never with a wrong command line;
// - when it fails, reports no change or only checks (-n), the directory is
//   byte for byte as it was;
// - when it writes, the file keeps its size, its signature, the blocks that
//   no import may change and the bytes behind its record, no other file is
//   made, a reserved byte of a language file changes only where a TOML text's
//   [reserved] rows give it and then holds the byte given, only the fields
//   or entries that the text gives differ in the exports before and after, the same text imported
//   again changes nothing, and the new file exported and imported again changes nothing;
// - no message or output holds a control character or invalid UTF-8, so
//   nothing from the text can reach the terminal raw;
// - nothing, libgettextpo included, writes to the process's own standard
//   output or standard error, and nothing ends the process;
// - the directory is left clean and no file stays open.
#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config.h"
#include "harness.h"
#include "text/text.h"
#include "text/toml_form.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fuzz::Fail;

constexpr const char* kTextName = "import.txt";
constexpr std::size_t kTail = 37;

struct Range {
  std::size_t from, to;  // inclusive
  bool rows = false;     // a language text's [reserved] rows may give its bytes
};
// What no import may change: the signature and, in a language file, the two
// reserved blocks but for the bytes that a text's [reserved] rows give.
constexpr Range kLanguageKept[] = {{0, 5}, {4778, 5479, true}, {5814, 5983, true}};
constexpr Range kConfigKept[] = {{0, 5}};

struct Mode {
  const char* import;
  const char* exportCommand;
  const char* file;
  std::size_t record;
  std::span<const Range> kept;
};
const Mode kModes[] = {
    {"import-lng", "export-lng", "TOLVER01.LNG", 6000, kLanguageKept},
    {"import-cfg", "export-cfg", "TOLVER.CFG", config::kConfigSize, kConfigKept},
    {"import-po", "export-po", "TOLVER01.LNG", 6000, kLanguageKept},
    {"import-po", "export-po", "TOLVER01.LNG", 6000, kLanguageKept},
};

// Standard output and standard error of the process, moved to a file while
// a command runs: the command writes only to the streams it is given, so
// whatever arrives there came from elsewhere (a library reporting on its
// own). The file is in TMPDIR and named by the process, so that the report
// of a crash during a command stays in it; a clean exit removes it.
class StdioTrap {
 public:
  // Never destroyed: the handler at exit uses it.
  static StdioTrap& Get() {
    static StdioTrap* trap = new StdioTrap;
    return *trap;
  }

  void Arm() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (written_ && (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0)) {
      Fail("cannot empty " + path_);
    }
    written_ = false;
    ::dup2(fd_, 1);
    ::dup2(fd_, 2);
    armed_ = true;
  }

  // What arrived since Arm.
  std::string Disarm() {
    std::fflush(stdout);
    std::fflush(stderr);
    Restore();
    struct stat st {};
    std::string got;
    if (::fstat(fd_, &st) != 0 || st.st_size > 0) written_ = true;
    if (written_ && st.st_size > 0) {
      got.resize(static_cast<std::size_t>(st.st_size));
      const ssize_t n = ::pread(fd_, got.data(), got.size(), 0);
      got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    return got;
  }

 private:
  StdioTrap() {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fuzz_import-stdio." +
            std::to_string(::getpid());
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    out_ = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    err_ = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (fd_ < 0 || out_ < 0 || err_ < 0) Fail("cannot set up " + path_);
    // Registered after libFuzzer's own handler, so it runs first: the report
    // that the target exited reaches the log.
    std::atexit([] { Get().AtExit(); });
  }

  void Restore() {
    ::dup2(out_, 1);
    ::dup2(err_, 2);
    armed_ = false;
  }

  void AtExit() {
    if (!armed_) {
      ::unlink(path_.c_str());
      return;
    }
    Restore();
    std::fprintf(stderr,
                 "\n*** fuzz check failed: the process exited inside a command; what it wrote is "
                 "in %s\n",
                 path_.c_str());
  }

  std::string path_;
  int fd_ = -1, out_ = -1, err_ = -1;
  bool armed_ = false;
  bool written_ = true;  // the file may hold something (it is emptied at Arm)
};

// The process's own descriptors (the commands' files are in memory, but a
// PO text goes to its library through a scratch file of the host): a run
// leaves as many open as it found.
class HostDescriptors {
 public:
  HostDescriptors() : before_(fuzz::OpenDescriptors()) {}
  ~HostDescriptors() {
    const int now = fuzz::OpenDescriptors();
    if (now != before_) {
      Fail("file descriptors open before the run: " + std::to_string(before_) +
           ", after it: " + std::to_string(now));
    }
  }
  HostDescriptors(const HostDescriptors&) = delete;
  HostDescriptors& operator=(const HostDescriptors&) = delete;

 private:
  int before_;
};

struct Run {
  int status = -1;
  std::string out, err;
};

Run Command(const std::vector<std::string>& args, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, err;
  Run r;
  StdioTrap::Get().Arm();
  r.status = text::RunTextCommand(args, in, out, err);
  const std::string stray = StdioTrap::Get().Disarm();
  if (!stray.empty()) Fail(args[0] + " wrote to the standard streams of the process: " + stray);
  r.out = out.str();
  r.err = err.str();
  return r;
}

Bytes WithTail(Bytes file) {
  for (std::size_t i = 0; i < kTail; ++i) file.push_back(static_cast<uint8_t>(0xA0 + i));
  return file;
}

// The first byte that is a control character (but a line feed) or not
// valid UTF-8, or npos.
std::size_t RawByte(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<uint8_t>(s[i]);
    if (b < 0x80) {
      if ((b < 0x20 && b != '\n') || b == 0x7F) return i;
      ++i;
      continue;
    }
    const std::size_t n = b >= 0xC2 && b <= 0xDF   ? 2
                          : b >= 0xE0 && b <= 0xEF ? 3
                          : b >= 0xF0 && b <= 0xF4 ? 4
                                                   : 0;
    if (n == 0 || i + n > s.size()) return i;
    char32_t cp = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto c = static_cast<uint8_t>(s[i + k]);
      if ((c & 0xC0) != 0x80) return i;
      cp = cp << 6 | (c & 0x3F);
    }
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0x80 && cp <= 0x9F)) {
      return i;
    }
    i += n;
  }
  return std::string_view::npos;
}

void CheckShown(const std::string& s, const std::string& what) {
  const std::size_t at = RawByte(s);
  if (at != std::string_view::npos) {
    Fail(what + " holds a raw byte " + std::to_string(static_cast<uint8_t>(s[at])) + " at " +
         std::to_string(at) + ": " + s.substr(at > 40 ? at - 40 : 0, 80));
  }
}

// The lines of a configuration text by field: "SLOT:NAME" (slot 0 before
// the first [protocol N] or [protocol.N] line; the name without case,
// blanks, hyphens and underscores, every reserved row of a slot as
// "reserved", the bytes behind a text (behind.KEY) under the text's name, a
// TOML key protocol.N.KEY under slot N) to the values given, for comparing
// two exports and for the fields a text names.
std::map<std::string, std::string> ConfigLines(std::string_view text) {
  std::map<std::string, std::string> lines;
  std::string slot = "0";
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      slot.clear();
      for (char c : line) {
        if (c >= '0' && c <= '9' && !(c == '0' && slot.empty())) slot.push_back(c);
      }
      if (slot.empty()) slot = "0";
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string name;
    for (char c : line.substr(0, eq)) {
      if (c != ' ' && c != '\t' && c != '-' && c != '_')
        name.push_back(static_cast<char>(std::tolower(c)));
    }
    std::string at = slot;
    if (name.rfind("protocol.", 0) == 0) {
      at.clear();
      std::size_t i = 9;
      while (i < name.size() && name[i] >= '0' && name[i] <= '9') {
        if (name[i] != '0' || !at.empty()) at.push_back(name[i]);
        ++i;
      }
      if (at.empty()) at = "0";
      name = name.substr(std::min(i + 1, name.size()));
    }
    if (name.rfind("behind.", 0) == 0) name = name.substr(7);
    if (name.rfind("reserved", 0) == 0) name = "reserved";
    std::string& values = lines[at + ":" + name];
    values.append(line.substr(eq));
    values.push_back('\n');
  }
  return lines;
}

// True when each field that a configuration text gives stands on a line of
// its own under a key without quotes, as ConfigLines reads them.
bool LinesNameTheFields(std::string_view text) {
  if (text.find('{') != std::string_view::npos || text.find("\"\"\"") != std::string_view::npos ||
      text.find("\'\'\'") != std::string_view::npos) {
    return false;
  }
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t eq = line.find('=');
    const std::string_view key = line.substr(0, eq == std::string_view::npos ? line.size() : eq);
    if (key.find_first_of("\"'") != std::string_view::npos &&
        key.find('#') == std::string_view::npos)
      return false;
  }
  return true;
}

// The number that s begins with (at most six digits).
long LeadingNumber(std::string_view s) {
  long n = 0;
  for (std::size_t i = 0; i < s.size() && i < 6 && s[i] >= '0' && s[i] <= '9'; ++i)
    n = n * 10 + (s[i] - '0');
  return n;
}

// The sections of a language file's export: "head" (the lines before the
// first entry) and "entry N", each to its lines but the comments.
// Each line of a language file's export but blank lines and comments, to
// visit(line, opens): opens names the section the line begins ("entry N",
// "reserved"), else is empty. The walk stops when visit returns false.
template <typename Visit>
void ForEachExportLine(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty() || line[0] == '#') continue;
    std::string opens;
    if (line.rfind("[entry ", 0) == 0 || line.rfind("[entry.", 0) == 0) {
      opens = "entry " + std::to_string(LeadingNumber(line.substr(7)));
    } else if (line.rfind("[reserved]", 0) == 0) {
      opens = "reserved";
    }
    if (!visit(line, opens)) return;
  }
}

std::map<std::string, std::string> LanguageSections(std::string_view text) {
  std::map<std::string, std::string> sections;
  std::string* lines = &sections["head"];
  ForEachExportLine(text, [&](std::string_view line, const std::string& opens) {
    if (!opens.empty()) lines = &sections[opens];
    lines->append(line);
    lines->push_back('\n');
    return true;
  });
  // "head" only where lines come before the first section.
  if (sections["head"].empty()) sections.erase("head");
  return sections;
}

// The string values of a PO text as its reader takes them (the strings
// behind each keyword joined), and the msgctxt of each message: the
// text read token by token, whatever the lines (a keyword may follow
// another message on its line or stand behind a form feed, and a string may
// be continued by strings on the same line), comments left out (those of
// obsolete messages too, whose texts the import leaves alone), the escapes
// of the strings undone. Nothing when a string is not closed on its line.
struct PoStrings {
  std::string values;                 // the strings of each keyword, joined, one a line
  std::vector<std::string> contexts;  // the msgctxt of each message
};

std::optional<PoStrings> ReadPoStrings(std::string_view text) {
  PoStrings po;
  std::string* context = nullptr;  // the msgctxt being read
  std::size_t i = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  auto octal = [](char c) { return c >= '0' && c <= '7'; };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '"') {
      std::string value;
      ++i;
      while (true) {
        if (i >= text.size() || text[i] == '\n') return std::nullopt;
        const char d = text[i++];
        if (d == '"') break;
        if (d != '\\') {
          value.push_back(d);
          continue;
        }
        if (i >= text.size()) return std::nullopt;
        const char e = text[i++];
        static constexpr std::string_view kNamed = "ntbrfva", kBytes = "\n\t\b\r\f\v\a";
        if (const std::size_t k = kNamed.find(e); k != std::string_view::npos) {
          value.push_back(kBytes[k]);
        } else if (octal(e)) {
          int b = e - '0';
          for (int n = 1; n < 3 && i < text.size() && octal(text[i]); ++n)
            b = b * 8 + (text[i++] - '0');
          value.push_back(static_cast<char>(b));
        } else if (e == 'x' && i < text.size() && text::HexDigit(text[i]) >= 0) {
          int b = 0;
          while (i < text.size() && text::HexDigit(text[i]) >= 0)
            b = (b * 16 + text::HexDigit(text[i++])) & 0xFF;
          value.push_back(static_cast<char>(b));
        } else {
          value.push_back(e);
        }
      }
      po.values += value;
      if (context != nullptr) *context += value;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t end = i;
      while (end < text.size() &&
             (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
        ++end;
      po.values += '\n';
      context = nullptr;
      if (text.substr(i, end - i) == "msgctxt") context = &po.contexts.emplace_back();
      i = end;
    } else {
      ++i;
    }
  }
  return po;
}

// The sections that a text for import-lng (entry lines "[entry N]") or
// import-po (msgctxt "entry N") gives, "head" for any mention of a
// description, "reserved" for any of the reserved rows; nothing when it
// names an entry in a form not read here, for then it may mean any.
std::optional<std::set<std::string>> NamedSections(std::string_view text, bool po) {
  std::set<std::string> named;
  std::string lower;
  for (char c : text)
    lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (lower.find("description") != std::string::npos) named.insert("head");
  if (lower.find("reserved") != std::string::npos) named.insert("reserved");
  if (po) {
    // A header field may spell its name with escapes, and a message is named
    // by its msgctxt wherever the keyword stands.
    const auto strings = ReadPoStrings(text);
    if (!strings) return std::nullopt;
    std::string values;
    for (char c : strings->values)
      values.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (values.find("description") != std::string::npos) named.insert("head");
    for (const std::string& context : strings->contexts) {
      const std::string_view digits =
          std::string_view(context).substr(std::min<std::size_t>(6, context.size()));
      if (context.rfind("entry ", 0) != 0 || digits.empty() || digits.size() > 6 ||
          digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
      }
      named.insert("entry " + std::to_string(LeadingNumber(digits)));
    }
    return named;
  }
  // A TOML text may name an entry in many forms (dotted or quoted keys,
  // escapes in keys); only the [entry.N] headers of an export are read here,
  // and any other mention of an entry, or a backslash outside a header,
  // may mean any.
  const bool toml = text::DeclaredFormat(text) != 1;
  const std::string_view entry = toml ? "[entry." : "[entry ";
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    while (!line.empty() &&
           (line.front() == ' ' || line.front() == '\t' || line.front() == '\xEF' ||
            line.front() == '\xBB' || line.front() == '\xBF')) {
      line.remove_prefix(1);
    }
    if (line.rfind('[', 0) != 0) {
      if (toml &&
          (line.find("entry") != std::string_view::npos || line.find('\\') < line.find('='))) {
        return std::nullopt;
      }
      continue;
    }
    if (toml && line.rfind("[reserved]", 0) == 0 &&
        line.substr(10).find_first_not_of(" \t\r") == std::string_view::npos) {
      continue;
    }
    if (line.rfind(entry, 0) != 0) return std::nullopt;
    std::size_t i = entry.size(), digits = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 6) ++i, ++digits;
    if (digits == 0 || i >= line.size() || line[i] != ']') return std::nullopt;
    if (toml && line.substr(i + 1).find_first_not_of(" \t\r") != std::string_view::npos)
      return std::nullopt;
    named.insert("entry " + std::to_string(LeadingNumber(line.substr(entry.size()))));
  }
  return named;
}

// The bytes that a TOML text for import-lng gives in its [reserved] table,
// by offset, read with the TOML reader whatever form the table has (a
// [reserved] header, dotted keys, an inline table): each row named by the
// decimal offset of its first byte, an array of bytes. Rows in any other
// form give nothing: the import refuses such a text.
std::map<std::size_t, uint8_t> ReservedRows(std::string_view text) {
  std::map<std::size_t, uint8_t> given;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (text::DeclaredFormat(text) == 1) return given;
  toml::table table;
  try {
    table = toml::parse(text);
  } catch (const toml::parse_error&) {
    return given;
  }
  const toml::table* rows = table["reserved"].as_table();
  if (rows == nullptr) return given;
  for (const auto& [key, value] : *rows) {
    const std::string_view name = key.str();
    const toml::array* bytes = value.as_array();
    if (name.empty() || name.size() > 6 ||
        name.find_first_not_of("0123456789") != std::string_view::npos || bytes == nullptr) {
      continue;
    }
    const std::size_t at = std::stoul(std::string(name));
    for (std::size_t i = 0; i < bytes->size(); ++i) {
      const auto* b = (*bytes)[i].as_integer();
      if (b != nullptr && b->get() >= 0 && b->get() <= 255)
        given[at + i] = static_cast<uint8_t>(b->get());
    }
  }
  return given;
}

// Fails unless every part whose lines differ between the two exports is one
// that the text gives.
void ExpectOnlyNamed(const std::map<std::string, std::string>& was,
                     const std::map<std::string, std::string>& now,
                     const std::set<std::string>& named) {
  for (const auto* side : {&was, &now}) {
    for (const auto& part : *side) {
      const auto a = was.find(part.first), b = now.find(part.first);
      const bool same = a != was.end() && b != now.end() && a->second == b->second;
      if (!same && named.count(part.first) == 0) {
        Fail("the import changed " + part.first + ", which the text does not give");
      }
    }
  }
}

// ExpectOnlyNamed(was, LanguageSections(now), named), the same check and
// the same report, with each section of now compared line by line as it is
// read instead of copied into a map; a text that gives a section twice
// takes the map.
void ExpectOnlyNamedSections(const std::map<std::string, std::string>& was, std::string_view now,
                             const std::set<std::string>& named) {
  std::set<std::string> seen;
  std::set<std::string> changedWas, newNow;  // the parts that differ but are not given
  std::string section;
  const std::string* want = nullptr;  // the lines of section in was, if it has any
  std::size_t at = 0;                 // how far they have been matched
  bool same = false, open = false;
  auto close = [&] {
    if (!open) return;
    open = false;
    if (same && at == want->size()) return;
    if (named.count(section) == 0) (want != nullptr ? changedWas : newNow).insert(section);
  };
  bool twice = false;  // a section given twice: the map decides
  ForEachExportLine(now, [&](std::string_view line, const std::string& opens) {
    if (!open || !opens.empty()) {
      close();
      section = opens.empty() ? "head" : opens;
      if (!seen.insert(section).second) {
        twice = true;
        return false;
      }
      const auto w = was.find(section);
      want = w == was.end() ? nullptr : &w->second;
      same = want != nullptr;
      at = 0;
      open = true;
    }
    if (same) {
      same = want->size() - at > line.size() && want->compare(at, line.size(), line) == 0 &&
             (*want)[at + line.size()] == '\n';
      at += line.size() + 1;
    }
    return true;
  });
  if (twice) {
    ExpectOnlyNamed(was, LanguageSections(now), named);
    return;
  }
  close();
  for (const auto& part : was) {
    if (seen.count(part.first) == 0 && named.count(part.first) == 0) changedWas.insert(part.first);
  }
  const std::set<std::string>& changed = changedWas.empty() ? newNow : changedWas;
  if (!changed.empty()) {
    Fail("the import changed " + *changed.begin() + ", which the text does not give");
  }
}

bool NoChanges(const Run& r) {
  return r.status == text::kExitOk && r.out.find(": no changes") != std::string::npos;
}

// Converters used again. libgettextpo opens an iconv converter for every
// string that it writes (some 500 for the PO text of a language file), and
// glibc gives each one buffers of some 32 KB, whose allocation and release
// under AddressSanitizer cost a fifth of the time of a PO input. Here a
// converter that the library closes waits, set back to its initial state,
// for the next open of the same conversion; what the library converts is
// the same. (The executable exports both names, so that they stand in for
// the C library's.)
// A conversion (to, from) with its converters that wait, and the
// converters lent out by the conversion they make: a few of each.
struct Conversion {
  std::string to, from;
  std::vector<iconv_t> idle;
};
struct Converters {
  std::vector<Conversion> conversions;
  std::vector<std::pair<iconv_t, std::size_t>> lent;
};
Converters& IdleConverters() {
  static auto* converters = new Converters;  // never destroyed: a closing at exit may come later
  return *converters;
}

}  // namespace

extern "C" iconv_t iconv_open(const char* to, const char* from) {
  static const auto open =
      reinterpret_cast<iconv_t (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "iconv_open"));
  Converters& c = IdleConverters();
  std::size_t k = 0;
  while (k < c.conversions.size() && (c.conversions[k].to != to || c.conversions[k].from != from)) {
    ++k;
  }
  if (k == c.conversions.size()) c.conversions.push_back({to, from, {}});
  std::vector<iconv_t>& idle = c.conversions[k].idle;
  iconv_t cd;
  if (!idle.empty()) {
    cd = idle.back();
    idle.pop_back();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  } else {
    cd = open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return cd;
  }
  c.lent.emplace_back(cd, k);
  return cd;
}

extern "C" int iconv_close(iconv_t cd) {
  static const auto close = reinterpret_cast<int (*)(iconv_t)>(dlsym(RTLD_NEXT, "iconv_close"));
  Converters& c = IdleConverters();
  const auto it = std::find_if(c.lent.begin(), c.lent.end(),
                               [cd](const auto& lent) { return lent.first == cd; });
  if (it == c.lent.end()) return close(cd);
  c.conversions[it->second].idle.push_back(cd);
  *it = c.lent.back();
  c.lent.pop_back();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const Bytes languageFiles[] = {support::NewLanguageFile(), support::BusyLanguageFile(),
                                        WithTail(support::NewLanguageFile()),
                                        WithTail(support::BusyLanguageFile())};
  static const Bytes configFiles[] = {support::NewConfigFile(), support::BusyConfigFile(),
                                      WithTail(support::NewConfigFile()),
                                      WithTail(support::BusyConfigFile())};
  static const bool once = (fuzz::ClearDriveMap(), StdioTrap::Get(), true);
  (void)once;
  if (size < 1) return 0;
  const Mode& mode = kModes[data[0] >> 4 & 3];
  const bool isConfig = mode.kept.data() == kConfigKept;
  const Bytes& file = (isConfig ? configFiles : languageFiles)[data[0] & 3];
  const bool dryRun = (data[0] & 4) != 0;
  const bool onStdin = (data[0] & 8) != 0;
  const bool defaultFile = isConfig && (data[0] & 0x40) != 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string command = mode.import;

  const HostDescriptors descriptors;
  fuzz::Iteration it;
  support::MemoryFiles& dir = it.files();
  dir.WriteFile(mode.file, file);
  if (!onStdin) dir.WriteFile(kTextName, Bytes(data + 1, data + size));
  // The directory as the input makes it: the file and the text. Kept from
  // input to input, so that its copies of the bytes need no new memory, and
  // taken from the directory itself should it hold anything else.
  static fuzz::Snapshot before;
  for (auto e = before.begin(); e != before.end();) {
    const bool made = e->first == mode.file || (!onStdin && e->first == kTextName);
    e = made ? std::next(e) : before.erase(e);
  }
  auto expectFile = [](support::DirEntry& entry, const uint8_t* from, const uint8_t* to) {
    entry.kind = 'f';
    entry.bytes.assign(from, to);
    entry.target.clear();
  };
  expectFile(before[mode.file], file.data(), file.data() + file.size());
  if (!onStdin) expectFile(before[kTextName], data + 1, data + size);
  if (!dir.Holds(before)) before = it.TakeSnapshot();

  std::vector<std::string> args = {command};
  if (dryRun) args.push_back("-n");
  args.push_back(onStdin ? "-" : kTextName);
  if (!defaultFile) args.push_back(mode.file);
  const Run r = Command(args, onStdin ? text : std::string());
  CheckShown(r.out, "the output");
  CheckShown(r.err, "a message");
  if (r.status != text::kExitOk && r.status != text::kExitFailure) {
    Fail(command + " ended with " + std::to_string(r.status) + ": " + r.err);
  }
  if (r.status != text::kExitOk || dryRun || NoChanges(r)) {
    // Compared in place; a difference is then named from a snapshot.
    if (!dir.Holds(before)) {
      fuzz::ExpectSameDirectory(before, it.TakeSnapshot(),
                                r.status != text::kExitOk ? "after a refused import"
                                                          : "after " + r.out);
    }
    return 0;
  }
  if (r.out.find(" changed") == std::string::npos) Fail(command + " wrote, saying: " + r.out);

  // Written: only the file differs, and it differs only where a value may.
  fuzz::Snapshot after = it.TakeSnapshot();
  const Bytes written = after[mode.file].bytes;
  if (written.size() != file.size()) {
    Fail(std::string(mode.file) + " has " + std::to_string(written.size()) +
         " bytes after the import, " + std::to_string(file.size()) + " before");
  }
  const auto rows = command == "import-lng" ? ReservedRows(text) : std::map<std::size_t, uint8_t>();
  for (const Range& k : mode.kept) {
    for (std::size_t i = k.from; i <= k.to; ++i) {
      const auto row = k.rows ? rows.find(i) : rows.end();
      if (row == rows.end() && written[i] != file[i]) {
        Fail("byte " + std::to_string(i) + " of a kept range changed");
      }
      if (row != rows.end() && written[i] != row->second) {
        Fail("reserved byte " + std::to_string(i) + " is " + std::to_string(written[i]) +
             ", the text gives " + std::to_string(row->second));
      }
    }
  }
  for (std::size_t i = mode.record; i < file.size(); ++i) {
    if (written[i] != file[i]) Fail("byte " + std::to_string(i) + " behind the record changed");
  }
  after[mode.file] = before.at(mode.file);
  fuzz::ExpectSameDirectory(before, after,
                            "besides " + std::string(mode.file) + ", after the import");

  // Every value of the text is in the file now.
  const Run same =
      Command({command, onStdin ? "-" : kTextName, mode.file}, onStdin ? text : std::string());
  if (!NoChanges(same))
    Fail("the same text imported again changes the file: " + same.out + same.err);

  // The new file as text, read back into it: nothing changes.
  const Run exported = Command({mode.exportCommand, mode.file, "again.txt"}, "");
  if (exported.status != text::kExitOk) Fail("the imported file does not export: " + exported.err);
  // It changed only what the text gives: the exports of the file before and
  // after compared.
  const char* exportCommand = isConfig ? "export-cfg" : "export-lng";
  const Run newText = Command({exportCommand, mode.file, "after.txt"}, "");
  if (newText.status != text::kExitOk) Fail("the file does not export: " + newText.err);
  // The export of the file as it was is the same for every input of its
  // file and command: made by the first, with its parts as compared below.
  using Parts = std::map<std::string, std::string>;
  static std::map<std::pair<std::string_view, const Bytes*>, Parts> exportsBefore;
  auto [old, first] = exportsBefore.try_emplace({exportCommand, &file});
  if (first) {
    dir.WriteFile(mode.file, file);
    const Run oldText = Command({exportCommand, mode.file, "before.txt"}, "");
    dir.WriteFile(mode.file, written);
    if (oldText.status != text::kExitOk) Fail("the file does not export: " + oldText.err);
    const Bytes was = dir.Read("before.txt");
    const std::string_view wasText(reinterpret_cast<const char*>(was.data()), was.size());
    old->second = isConfig ? ConfigLines(wasText) : LanguageSections(wasText);
  }
  const Parts& wasParts = old->second;
  const Bytes now = dir.Read("after.txt");
  const std::string_view nowText(reinterpret_cast<const char*>(now.data()), now.size());
  // A TOML text may name fields in forms that its lines alone do not show
  // (inline tables, strings over several lines, quoted keys): then any may
  // have changed.
  const bool plainLines = LinesNameTheFields(text);
  if (isConfig) {
    if (plainLines) {
      std::set<std::string> named;
      for (const auto& line : ConfigLines(text)) named.insert(line.first);
      ExpectOnlyNamed(wasParts, ConfigLines(nowText), named);
    }
  } else if (const auto named =
                 NamedSections(text, mode.exportCommand == std::string_view("export-po"))) {
    ExpectOnlyNamedSections(wasParts, nowText, *named);
  }

  const Run again = Command({command, "again.txt", mode.file}, "");
  if (!NoChanges(again))
    Fail("the export of the imported file changes it: " + again.out + again.err);
  if (dir.Read(mode.file) != written) Fail("importing the export rewrote the file");
  return 0;
}
