// SPDX-License-Identifier: GPL-3.0-or-later
// check: a door directory as a sysop checks it before going live. Every
// name goes through the DOS layer, so case, "\" and drive letters resolve as
// they do for RERARIZE.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "base/base.h"
#include "config/config.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "text/config_form.h"
#include "text/text.h"
#include "text/toml_form.h"

namespace text {
namespace {

using config::Field;
namespace fields = config::fields;
using language::EditTable;
using language::EntryInfo;

using config::kFileName;
using language::kFilePattern;
constexpr std::size_t kListedLanguageFiles = 20;

// A text of the files in a message: a DOS path as the user writes it.
std::string Shown(std::string_view cp437) { return MessageText(cp437); }

struct Checker {
  std::vector<Finding>& findings;
  std::string file;

  void Error(std::string message) {
    findings.push_back({Severity::kError, file, std::move(message)});
  }
  void Warning(std::string message) {
    findings.push_back({Severity::kWarning, file, std::move(message)});
  }
};

// The reason of a read error, without the file name in front.
std::string Reason(const std::string& error, std::string_view name) {
  // The finding already carries the file name, so a leading copy is cut off. The prefix has to be
  // built with the same quoting the error text uses, or it will not match; an error without it is
  // returned whole. Searching backwards from position 0 can match only at the start.
  const std::string prefix = QuoteText(name) + ": ";
  return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
}

// --- TOLVER.CFG -------------------------------------------------------------------

// The key of a field in messages, as the export names it.
consteval std::string_view Name(Field f) { return config::ConfigField(f)->textName; }

// A value of the configuration in messages: as the export writes it where
// that is the text as written (a literal string, 'C:\BBS\'), otherwise as
// the user writes it with its control bytes escaped.
std::string Value(std::string_view cp437) {
  const std::string toml = TomlString(cp437);
  return toml.front() == '\'' ? toml : Shown(cp437);
}

// `required` matters only while the field is empty: a required one then gives a warning, an
// optional one nothing. A directory that is set but does not exist is an error for both.
struct DirectoryField {
  const config::FieldInfo* info;
  bool required;  // the door cannot work without it
};
constexpr DirectoryField kDirectories[] = {
    {config::ConfigField(fields::systemPath), true},
    {config::ConfigField(fields::hudsonPath), true},
    {config::ConfigField(fields::attachPath), false},
    {config::ConfigField(fields::nodelistPath), false},
};

// The program of a command line as the editors look it up: SplitPath
// joined again. The general editor gives it the text before the first blank
// of its command, the protocols editor the whole command line.
std::string ProgramOf(std::string_view command) {
  base::ShortString dir, name, ext;
  base::SplitPath(command, dir, name, ext);
  return dir + name + ext;
}

// "not found", and why when the name's drive is mapped to no directory.
std::string NotFound(std::string_view dosName) {
  // Empty when the name has no drive letter or its drive is mapped, which leaves the plain "not
  // found".
  const std::string drive = UnmappedDrive(dosName);
  return drive.empty() ? "not found" : "not found (" + drive + ")";
}

// The upper-case drive letter that a DOS name begins with, or 0.
char DriveLetter(std::string_view dosName) {
  if (dosName.size() < 2 || dosName[1] != ':') return 0;
  const char letter = static_cast<char>(base::UpCaseChar(static_cast<uint8_t>(dosName[0])));
  return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

// A name on a drive letter that the drive map lacks (its variable is not
// set) cannot be looked up on this machine: why, for a warning; empty when
// it can be looked up.
std::string Unchecked(std::string_view dosName) {
  const char letter = DriveLetter(dosName);
  if (letter == 0) return {};
  const char* value = std::getenv(platform::dos::DriveVariable(letter).c_str());
  if (value != nullptr && *value != 0) return {};
  return "cannot be checked (" + UnmappedDrive(dosName) + ")";
}

// A missing program with no directory may lie on the DOS search path.
void CheckProgram(Checker& c, const std::string& what, const std::string& program, bool inUse) {
  if (base::FileExists(program)) return;
  base::ShortString dir, name, ext;
  base::SplitPath(program, dir, name, ext);
  const std::string unchecked = Unchecked(program);
  if (!unchecked.empty()) {
    c.Warning(what + ": program " + Value(program) + " " + unchecked);
  } else if (dir.empty()) {
    c.Warning(what + ": program " + Value(program) +
              " is not in the door directory (it may lie on the DOS path)");
  } else if (inUse) {
    c.Error(what + ": program " + Value(program) + " " + NotFound(program));
  } else {
    c.Warning(what + ": program " + Value(program) + " " + NotFound(program));
  }
}

void CheckDirectories(Checker& c) {
  for (const DirectoryField& d : kDirectories) {
    const std::string value = config::GetString(d.info->field);
    const std::string name(d.info->textName);
    if (value.empty()) {
      if (d.required) c.Warning(name + " is not set");
      continue;
    }
    if (!Unchecked(value).empty()) {
      c.Warning(name + ": directory " + Value(value) + " " + Unchecked(value));
    } else if (!base::DirExists(base::StripBackslash(value))) {
      c.Error(name + ": directory " + Value(value) + " " + NotFound(value));
    }
  }
  const std::string log = config::GetString(fields::logFileName);
  base::ShortString dir, name, ext;
  base::SplitPath(log, dir, name, ext);
  if (!dir.empty() && !Unchecked(dir).empty()) {
    c.Warning(std::string(Name(fields::logFileName)) + ": directory " + Value(dir) + " " +
              Unchecked(dir));
  } else if (!dir.empty() && !base::DirExists(base::StripBackslash(dir))) {
    c.Error(std::string(Name(fields::logFileName)) + ": directory " + Value(dir) + " " +
            NotFound(dir));
  }
  const std::string editor = config::GetString(fields::editorCommand);
  if (!editor.empty()) {
    CheckProgram(c, std::string(Name(fields::editorCommand)),
                 ProgramOf(editor.substr(0, editor.find(' '))), true);
  }
}

// Each value as its kind's rules judge it.
void CheckValues(Checker& c) {
  const std::string bbsType(Name(fields::bbsType));
  const uint8_t bbs = config::GetByte(fields::bbsType.offset);
  if (bbs == 0) c.Warning(bbsType + ": no BBS program chosen");
  if (!config::IsKnownBbsType(bbs)) c.Error(bbsType + ": unknown BBS program type " + Number(bbs));
  for (const config::Kind kind : {config::Kind::kYesNo, config::Kind::kOption}) {
    for (const config::FieldInfo& f : config::kConfigFields) {
      if (f.kind != kind) continue;
      const uint8_t v = config::GetByte(f.field.offset);
      if (!config::IsOddByte(kind, v)) continue;
      c.Warning(std::string(f.textName) + ": " + Number(v) + " is neither true (" +
                Number(config::YesNoByte(kind, true)) + ") nor false (" +
                Number(config::YesNoByte(kind, false)) + ")");
    }
  }
  for (const config::FieldInfo& f : config::kConfigFields) {
    const bool pair = f.kind == config::Kind::kColourPair;
    if (!pair && f.kind != config::Kind::kColourByte) continue;
    const config::ColourPair colour = config::GetColour(f, f.field);
    if (!config::IsPaletteColour(colour)) {
      c.Warning(std::string(f.textName) + ": colour " + ColourValue(f, colour) +
                " is out of range (foreground " + Number(colour.foreground) +
                (pair ? ", background " + Number(colour.background) : std::string()) + ")");
    }
  }
}

consteval std::string_view ProtocolKey(Field f) { return config::ProtocolField(f)->textName; }

void CheckProtocols(Checker& c) {
  int keySlot[256] = {};
  for (int slot = 1; slot <= static_cast<int>(config::kProtocolSlots); ++slot) {
    const std::size_t at = config::ProtocolOffset(slot);
    auto str = [slot](Field f) { return config::GetString(config::SlotField(slot, f)); };
    const std::string name = str(config::protocol::name);
    if (name.empty()) continue;
    const std::string what = "protocol." + Number(slot);
    // Offered as the door reads the byte: anything but 0.
    const bool available =
        config::MeansYes(config::ProtocolField(config::protocol::available)->kind,
                         config::GetByte(at + config::protocol::available.offset));
    const std::string commands[2] = {str(config::protocol::downloadCommand),
                                     str(config::protocol::uploadCommand)};
    const std::string programs[2] = {ProgramOf(commands[0]), ProgramOf(commands[1])};
    const std::string_view keys[2] = {ProtocolKey(config::protocol::downloadCommand),
                                      ProtocolKey(config::protocol::uploadCommand)};
    for (int i = 0; i < 2; ++i) {
      if (commands[i].empty()) c.Error(what + "." + std::string(keys[i]) + ": no command line");
    }
    // One program for both directions is reported once.
    const bool oneProgram = !commands[0].empty() && !commands[1].empty() &&
                            base::UpCaseStr(programs[0]) == base::UpCaseStr(programs[1]);
    if (oneProgram) {
      CheckProgram(c, what, programs[0], available);
    } else {
      for (int i = 0; i < 2; ++i) {
        if (!commands[i].empty()) {
          CheckProgram(c, what + "." + std::string(keys[i]), programs[i], available);
        }
      }
    }
    if (!available) continue;
    const uint8_t key = base::UpCaseChar(config::GetByte(at + config::protocol::hotKey.offset));
    if (key == 0) {
      c.Error(what + "." + std::string(ProtocolKey(config::protocol::hotKey)) + ": none");
    } else if (keySlot[key] != 0) {
      c.Error("protocol." + Number(keySlot[key]) + " and " + what + " have the same hot-key " +
              Value(std::string(1, static_cast<char>(key))));
    } else {
      keySlot[key] = slot;
    }
  }
}

void CheckConfig(std::vector<Finding>& findings, bool& present) {
  Checker c{findings, std::string(kFileName)};
  // The name is exact: the DOS layer opens it without listing the directory
  // (and finds it in another case when it must).
  std::string error;
  FileFacts facts;
  present = true;
  if (!ReadConfigFile(kFileName, error, &facts)) {
    present = !facts.missing;
    c.Error(present ? Reason(error, c.file) : std::string("not found"));
    return;
  }
  c.file = facts.name;
  if (facts.size > config::kConfigSize) {
    c.Warning(Number(static_cast<long long>(facts.size)) + " bytes; only the first " +
              Number(config::kConfigSize) + " are read");
  }
  CheckDirectories(c);
  CheckValues(c);
  CheckProtocols(c);
}

// --- Language files ------------------------------------------------------------------

bool IsLanguageNumberName(std::string_view name) {
  const std::string up = base::UpCaseStr(name);
  // Six letters, one or two digits and four characters of extension make 11 or 12: TOLVER7.LNG and
  // TOLVER12.LNG pass, TOLVER.LNG with its 10 does not.
  if (up.size() < 11 || up.size() > 12 || up.rfind("TOLVER", 0) != 0) return false;
  if (up.substr(up.size() - 4) != ".LNG") return false;
  for (std::size_t i = 6; i < up.size() - 4; ++i) {
    if (up[i] < '0' || up[i] > '9') return false;
  }
  return true;
}

uint8_t KeyOf(int entry) {
  return base::UpCaseChar(static_cast<uint8_t>(EditTable[entry].text[0]));
}
std::string KeyText(uint8_t key) { return Shown(std::string(1, static_cast<char>(key))); }

void CheckLanguageContent(Checker& c) {
  for (int n = 1; n <= language::kEntryCount; ++n) {
    const language::EntryLayout& info = EntryInfo(n);
    const uint8_t stored = language::LanguageRecord[info.offset];
    const std::string entry = "entry " + Number(n);
    if (info.IsCharacter()) {
      if (stored == 0) c.Error(entry + ": the hot-key is 0 (none)");
    } else if (stored > info.maxLength) {
      c.Error(entry + ": stored length " + Number(stored) + " is more than its maximum " +
              Number(info.maxLength));
    } else if (stored == 0) {
      c.Warning(entry + ": the text is empty");
    }
    const uint16_t w = EditTable[n].colour;
    if (!language::ColourSuits(info.colourMode, w)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "0x%04X", w);
      c.Warning(entry + ": colour word " + buf + " does not suit the entry");
    }
  }
  // Two characters of one group clash: each entry is reported against the
  // first one before it of the same group and character.
  for (int n = 1; n <= language::kEntryCount; ++n) {
    const language::KeyGroup group = EntryInfo(n).group;
    if (group == language::KeyGroup::kNone) continue;
    for (int k = 1; k < n; ++k) {
      if (EntryInfo(k).group != group || KeyOf(k) != KeyOf(n) || KeyOf(n) == 0) continue;
      c.Error("entries " + Number(k) + " and " + Number(n) + " have the same key " +
              KeyText(KeyOf(n)) + " in " + std::string(language::KeyGroupName(group)));
      break;
    }
  }
  // The letter that a command's text highlights should be its hot-key.
  for (int n = 1; n <= language::kEntryCount; ++n) {
    if (EntryInfo(n).role != language::Role::kHotKey) continue;
    const int owner = language::HotKeyOwner(n);
    const std::string_view mark = language::Highlighted(EditTable[owner].text);
    if (mark.size() == 1 && base::UpCaseChar(static_cast<uint8_t>(mark[0])) != KeyOf(n)) {
      c.Warning("entry " + Number(n) + ": the hot-key is " + KeyText(KeyOf(n)) + ", but entry " +
                Number(owner) + " highlights " + Shown(mark));
    }
  }
}

int CheckLanguageFiles(std::vector<Finding>& findings) {
  std::vector<platform::dos::SearchRec::Entry> files;
  platform::dos::SearchRec rec;
  for (bool found = platform::dos::FindFirst(kFilePattern, platform::dos::kArchive, rec); found;
       found = platform::dos::FindNext(rec)) {
    files.push_back({rec.name, rec.attr, rec.size});
  }
  platform::dos::FindClose(rec);
  if (files.empty()) {
    findings.push_back({Severity::kError, std::string(kFilePattern), "no language file found"});
    return 0;
  }
  if (files.size() > kListedLanguageFiles) {
    findings.push_back({Severity::kWarning, std::string(kFilePattern),
                        Number(static_cast<long>(files.size())) +
                            " language files; RERARIZE lists only " +
                            Number(kListedLanguageFiles)});
  }
  for (const auto& f : files) {
    Checker c{findings, f.name};
    if (!IsLanguageNumberName(f.name)) {
      c.Warning("the name has no language number of one or two digits (TOLVERnn.LNG)");
    }
    std::string error;
    if (!ReadLanguageFile(f.name, error)) {
      c.Error(Reason(error, f.name));
      continue;
    }
    if (f.size > language::kLanguageSize) {
      c.Warning(Number(f.size) + " bytes; only the first " + Number(language::kLanguageSize) +
                " are read");
    }
    CheckLanguageContent(c);
  }
  return static_cast<int>(files.size());
}

}  // namespace

std::string UnmappedDrive(std::string_view dosName) {
  const char letter = DriveLetter(dosName);
  if (letter == 0 || platform::dos::DriveMapped(letter)) return {};
  const std::string variable = platform::dos::DriveVariable(letter);
  const char* value = std::getenv(variable.c_str());
  const std::string drive = "drive " + std::string(1, letter) + ": ";
  if (value == nullptr || *value == 0) return drive + "is not mapped; set " + variable;
  return drive + "is mapped by " + variable + " to \"" + QuoteInput(value, false) + "\"" +
         ", which is no directory";
}

// Drops whatever the list held before. The language files are checked even when the configuration
// is missing or unreadable, so one run reports on both.
void CheckDoorDirectory(std::vector<Finding>& findings, std::string& summary) {
  findings.clear();
  bool configPresent = false;
  CheckConfig(findings, configPresent);
  const int languageFiles = CheckLanguageFiles(findings);
  long errors = 0;
  long warnings = 0;
  // The parentheses choose the counter itself, and the increment then applies to the one chosen.
  for (const Finding& f : findings) (f.severity == Severity::kError ? errors : warnings)++;
  summary = "checked " + std::string(configPresent ? "TOLVER.CFG" : "the directory") + " and " +
            Count(languageFiles, "language file", "language files") + ": ";
  if (errors == 0 && warnings == 0) {
    summary += "no problems found";
  } else {
    summary += Count(errors, "error", "errors") + ", " + Count(warnings, "warning", "warnings");
  }
}

}  // namespace text
