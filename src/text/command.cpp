// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of tolver-text: subcommands, options, help and version,
// messages on standard error and the exit status.
//
// A file argument is a host path: the command works in the file's directory
// and finds the file there by its DOS name (case does not matter). An
// argument with a backslash or a drive letter ("C:\DOOR\TOLVER01.LNG") is a
// DOS name and resolves through the drive map, as RERARIZE resolves names.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <iterator>

#include "base/notice.h"
#include "config/config.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/host_dir.h"
#include "text/text.h"

#ifndef RERARIZE_VERSION
#define RERARIZE_VERSION "unknown"
#endif

namespace text {
namespace {

constexpr std::string_view kProgram = "tolver-text";

constexpr std::string_view kUsage =
    "Usage: tolver-text COMMAND [ARGUMENT]...\n"
    "Text views of the files of THE TOLVER: TOLVER.CFG and the language files\n"
    "TOLVERnn.LNG (code page 437 in the files, UTF-8 on the terminal).\n"
    "\n"
    "Commands:\n"
    "  show-config [FILE]           list every field of TOLVER.CFG (default: TOLVER.CFG;\n"
    "                               a directory means its TOLVER.CFG)\n"
    "  export-cfg [FILE [OUT]]      write TOLVER.CFG as an editable text to OUT\n"
    "                               (default: standard output)\n"
    "  import-cfg [-n] TEXT [FILE]  read such a text, or only the lines to change, back\n"
    "                               into TOLVER.CFG; nothing is written on any error\n"
    "  export-lng FILE [OUT]        write language file FILE as an editable text to OUT\n"
    "                               (default: standard output)\n"
    "  import-lng [-n] TEXT FILE    read such a text back into language file FILE; every\n"
    "                               line is checked first, and on any error nothing is\n"
    "                               written; TEXT - is standard input; -n, --dry-run\n"
    "                               checks only\n"
    "  export-pot [OUT]             write a PO template of the built-in English texts\n"
    "  export-po FILE [OUT]         write language file FILE as a PO file for PO editors\n"
    "  import-po [-n] PO FILE       read a PO file back into language file FILE, with the\n"
    "                               checks of import-lng; PO - is standard input\n"
    "  check [DIR]                  check a door directory (default: the current one)\n"
    "  textconv FILE                write the text view that suits any FILE: the export\n"
    "                               of a configuration or a language file, else a hex\n"
    "                               listing (for git diff; see tolver-text(1))\n"
    "\n"
    "Options:\n"
    "  -h, --help                   show this help and exit\n"
    "      --version                show the version and exit\n"
    "\n"
    "FILE, OUT and DIR are host paths; a name with a backslash or a drive letter is a\n"
    "DOS name, with drive letters mapped by RERARIZE_DRIVE_X=/host/dir.\n"
    "Exit status: 0 success, 1 failure or problems found, 2 wrong command line.\n"
    "See tolver-text(1) for the text format.\n";

struct Context {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;

  int Fail(const std::string& message) {
    err << kProgram << ": " << message << "\n";
    return kExitFailure;
  }
  int Usage(const std::string& message) {
    err << kProgram << ": " << message << "\n"
        << "Try '" << kProgram << " --help' for more information.\n";
    return kExitUsage;
  }
};

bool IsDosName(const std::string& arg) {
  if (arg.find('\\') != std::string::npos) return true;
  const char d = arg.size() >= 2 ? arg[0] : 0;
  return arg.size() >= 2 && arg[1] == ':' && ((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z'));
}

// Enters the directory of a file argument and gives the file's DOS name
// there (a DOS name is kept whole, without a change of directory).
bool EnterFileDirectory(const std::string& arg, std::string& dosName, std::string& error) {
  if (IsDosName(arg)) {
    dosName = platform::Utf8ToCp437(arg);
    const std::string drive = UnmappedDrive(dosName);
    if (!drive.empty()) {
      error = QuoteInput(arg) + ": " + drive;
      return false;
    }
    return true;
  }
  const auto slash = arg.rfind('/');
  std::string base = slash == std::string::npos ? arg : arg.substr(slash + 1);
  if (base.empty()) {
    error = QuoteInput(arg) + ": names a directory, not a file";
    return false;
  }
  if (slash != std::string::npos) {
    const std::string dir = slash == 0 ? "/" : arg.substr(0, slash);
    std::string reason;
    if (!platform::EnterDirectory(dir, &reason)) {
      error = QuoteInput(dir) + ": " + reason;
      return false;
    }
  }
  dosName = platform::Utf8ToCp437(base);
  return true;
}

bool EnterDirectory(const std::string& arg, std::string& error) {
  std::string host = arg;
  if (IsDosName(arg) && !platform::dos::ResolveName(platform::Utf8ToCp437(arg), host)) {
    const std::string drive = UnmappedDrive(platform::Utf8ToCp437(arg));
    error = QuoteInput(arg) + ": " + (drive.empty() ? "no such directory" : drive);
    return false;
  }
  std::string reason;
  if (!platform::EnterDirectory(host, &reason)) {
    error = QuoteInput(arg) + ": " + reason;
    return false;
  }
  return true;
}

// The directory part and the last component of an absolute host path.
std::string HostDirectory(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}
std::string HostBaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The host path of an OUT argument, made absolute so that it keeps naming
// the same file after a change of directory. A DOS name (IsDosName)
// resolves through the drive map as FILE does; false when it names nothing.
bool OutputPath(const std::string& arg, std::string& hostPath, std::string& error) {
  if (!IsDosName(arg)) {
    hostPath = platform::AbsoluteHostPath(arg);
    return true;
  }
  const std::string dosName = platform::Utf8ToCp437(arg);
  if (platform::dos::ResolveName(dosName, hostPath)) return true;
  const std::string drive = UnmappedDrive(dosName);
  error = QuoteInput(arg) + ": " + (drive.empty() ? platform::dos::LastErrorText() : drive);
  return false;
}

// True when out names the file at file under DOS rules: the same file (by
// any path or link), or a name of the file's directory that DOS takes for
// the file's own (case does not matter), so that writing it would leave
// two files of one DOS name there.
bool NamesFileUnderDos(const std::string& out, const std::string& file) {
  if (platform::SameHostFile(out, file)) return true;
  return platform::SameHostFile(HostDirectory(out), HostDirectory(file)) &&
         platform::dos::SameEntryName(platform::Utf8ToCp437(HostBaseName(out)),
                                      platform::Utf8ToCp437(HostBaseName(file)));
}

// What the first bytes of a file hold, by the signature of each record.
enum class Signed { kNeither, kConfiguration, kLanguageFile };
Signed SignatureAt(std::string_view start) {
  std::array<uint8_t, std::max(config::fields::signature.width, language::parts::signature.width)>
      bytes{};
  std::copy_n(start.begin(), std::min(start.size(), bytes.size()), bytes.begin());
  if (config::HasSignature(bytes.data())) return Signed::kConfiguration;
  if (language::HasSignature(bytes.data())) return Signed::kLanguageFile;
  return Signed::kNeither;
}

// Why an OUT at the host path outPath would take the place of a file of the
// door: its name is one that the door reads under DOS rules (TOLVER.CFG,
// TOLVERnn.LNG), or the file there already holds a configuration or a
// language file (under any name, such as a backup); empty when it would not.
std::string DoorFileAt(const std::string& outPath) {
  const std::string name = platform::Utf8ToCp437(HostBaseName(outPath));
  if (platform::dos::SameEntryName(name, config::kFileName) ||
      platform::dos::NameMatches(language::kFilePattern, name)) {
    return "is named as a file of the door (TOLVER.CFG, TOLVERnn.LNG; case does not matter)";
  }
  // Only a plain file is read: a pipe would wait for a writer.
  if (!platform::IsPlainHostFile(outPath)) return "";
  std::string start;
  bool opened = false;
  platform::ReadHostFile(outPath, start, opened, 16);
  switch (SignatureAt(start)) {
    case Signed::kConfiguration: return "holds a configuration of the door";
    case Signed::kLanguageFile: return "holds a language file of the door";
    case Signed::kNeither: break;
  }
  return "";
}

// The arguments of a subcommand without its options; false on an unknown
// option. "--" ends the options.
struct Arguments {
  std::vector<std::string> plain;
  bool dryRun = false;
};
bool SplitArguments(const std::vector<std::string>& args, bool allowDryRun, Arguments& a,
                    std::string& bad) {
  bool options = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& s = args[i];
    if (options && s == "--") {
      options = false;
    } else if (options && allowDryRun && (s == "-n" || s == "--dry-run")) {
      a.dryRun = true;
    } else if (options && s.size() > 1 && s[0] == '-') {
      bad = s;
      return false;
    } else {
      a.plain.push_back(s);
    }
  }
  return true;
}

// Writes a command's text to the host path outPath (OUT as shown in
// messages: shownOut), or to standard output when outPath is empty. A file
// is replaced whole or not at all, so that a full disk never leaves half an
// export over the text that was there.
int Emit(Context& c, const std::string& shownOut, const std::string& outPath,
         const std::string& text) {
  if (outPath.empty()) {
    c.out << text;  // a write error is reported when the command ends
    return kExitOk;
  }
  if (!platform::dos::SaveHostFile(outPath, reinterpret_cast<const uint8_t*>(text.data()),
                                   text.size())) {
    return c.Fail(shownOut + ": " + platform::dos::LastErrorText());
  }
  return kExitOk;
}

// A TEXT argument as messages name it: "-" is standard input.
std::string InputName(const std::string& textName) {
  return textName == "-" ? "standard input" : QuoteInput(textName);
}

// The text of a TEXT argument, or of standard input for "-".
bool ReadInput(Context& c, const std::string& textName, std::string& text, std::string& error) {
  const std::string shownName = InputName(textName);
  if (textName == "-") {
    text.assign(std::istreambuf_iterator<char>(c.in), std::istreambuf_iterator<char>());
    return true;
  }
  // A directory is named as such, before any read of it.
  if (platform::IsHostDirectory(textName)) {
    error = shownName + ": " + std::strerror(EISDIR);
    return false;
  }
  bool opened = false;
  if (!platform::ReadHostFile(textName, text, opened)) {
    error = shownName + ": " + (opened ? std::string("read error") : std::strerror(errno));
    return false;
  }
  return true;
}

// The message for a TEXT that is itself a file of the kind that the import
// writes, that is, arguments given the wrong way round; empty otherwise.
// textWord names the TEXT argument in the usage ("TEXT", "PO file").
std::string MixedUpArguments(std::string_view text, Signed kind, std::string_view textWord) {
  if (SignatureAt(text) != kind) return "";
  const bool configuration = kind == Signed::kConfiguration;
  const std::string_view noun = configuration ? "a configuration" : "a language file";
  const std::string_view signature =
      configuration ? config::kConfigSignature : language::kLanguageSignature;
  const std::string_view what = textWord == "TEXT" ? "a text" : "a PO file";
  return "this is " + std::string(noun) + " (it starts with the signature " +
         std::string(signature) + "), not " + std::string(what) + " (give the " +
         std::string(textWord) + " first)";
}

// --- Exports ------------------------------------------------------------------

// Enters the directory of FILE and reads it into its record, giving its DOS
// name; false with a message.
using Reader = std::function<bool(std::string& dosName, std::string& error)>;
// The text of the file read: from its name (code page 437, for the head
// comment) and its host path; false with a message.
using Render = std::function<bool(std::string_view fileName, const std::string& hostPath,
                                  std::string& text, std::string& error)>;

// export-cfg, export-lng and export-po: reads FILE (called noun in
// messages) and writes its text to OUT (none or "-": standard output).
int ExportWith(Context& c, const std::string* out, std::string_view noun, const Reader& read,
               const Render& render) {
  const bool toFile = out != nullptr && *out != "-";
  std::string outPath;
  std::string error;
  if (toFile && !OutputPath(*out, outPath, error)) return c.Fail(error);
  std::string text;
  {
    platform::WorkingDirectoryGuard back;
    std::string dosName;
    if (!read(dosName, error)) return c.Fail(error);
    std::string hostPath;
    const bool resolved = platform::dos::ResolveName(dosName, hostPath);
    if (toFile && resolved && NamesFileUnderDos(outPath, platform::AbsoluteHostPath(hostPath))) {
      return c.Fail(QuoteInput(*out) + ": names " + std::string(noun) + " " +
                    QuoteInput(HostBaseName(hostPath)) +
                    " itself under DOS rules (case does not matter); give another OUT");
    }
    const std::string door = toFile ? DoorFileAt(outPath) : std::string();
    if (!door.empty()) return c.Fail(QuoteInput(*out) + ": " + door + "; give another OUT");
    const std::string fileName = dosName.substr(dosName.find_last_of("\\/:") + 1);
    if (!render(fileName, resolved ? platform::AbsoluteHostPath(hostPath) : std::string(), text,
                error)) {
      return c.Fail(error);
    }
  }
  return Emit(c, toFile ? QuoteInput(*out) : std::string(), outPath, text);
}

// --- TOLVER.CFG ---------------------------------------------------------------

bool IsDirectory(const std::string& arg) {
  std::string host = arg;
  if (IsDosName(arg) && !platform::dos::ResolveName(platform::Utf8ToCp437(arg), host)) return false;
  return platform::IsHostDirectory(host);
}

// Enters the directory of a configuration argument: a file, or a directory
// (as check takes it) that holds TOLVER.CFG; none means TOLVER.CFG here.
// shown receives the name for messages.
bool EnterConfigFile(const std::vector<std::string>& file, std::string& dosName, std::string& shown,
                     std::string& error) {
  dosName = config::kFileName;
  shown = config::kFileName;
  if (file.empty()) return true;
  if (IsDirectory(file[0])) {
    std::string dir = QuoteInput(file[0]);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    shown = dir + (dir.back() == '/' || dir.back() == '\\' ? "" : "/") + shown;
    return EnterDirectory(file[0], error);
  }
  shown = QuoteInput(file[0]);
  return EnterFileDirectory(file[0], dosName, error);
}

int ShowConfigCommand(Context& c, const Arguments& a) {
  if (a.plain.size() > 1) return c.Usage("show-config takes at most one FILE");
  platform::WorkingDirectoryGuard back;
  std::string dosName, shown, error, warning;
  if (!EnterConfigFile(a.plain, dosName, shown, error) ||
      !ReadConfigForView(dosName, error, warning)) {
    return c.Fail(error);
  }
  if (!warning.empty()) c.err << kProgram << ": " << shown << ": warning: " << warning << "\n";
  c.out << ListConfig();
  return kExitOk;
}

int ExportConfigCommand(Context& c, const Arguments& a) {
  if (a.plain.size() > 2) return c.Usage("export-cfg takes at most FILE and OUT");
  return ExportWith(
      c, a.plain.size() == 2 ? &a.plain[1] : nullptr, "the configuration",
      [&](std::string& dosName, std::string& error) {
        std::string shown, warning;
        if (!EnterConfigFile(a.plain, dosName, shown, error) ||
            !ReadConfigForView(dosName, error, warning)) {
          return false;
        }
        if (!warning.empty()) {
          // The text is for carrying the settings over into a configuration
          // (import-cfg writes only signed files), so it gives the signature
          // that such a file holds.
          config::StoreText(config::fields::signature, config::kConfigSignature);
          c.err << kProgram << ": " << shown << ": warning: " << warning
                << "; exported with the signature " << config::kConfigSignature << "\n";
        }
        return true;
      },
      [](std::string_view fileName, const std::string&, std::string& text, std::string&) {
        text = ExportConfig(fileName);
        return true;
      });
}

// The end of every import: the warnings and problems as TEXT:LINE: message
// on standard error, then on success what changed (a unit of one and many:
// "field", "fields"), written unless dryRun.
int FinishImport(Context& c, const ImportReport& report, bool applied, bool dryRun,
                 const std::string& shownText, const std::string& shownFile, std::string_view one,
                 std::string_view many, const std::function<bool(std::string& error)>& write) {
  // Each report goes to the stream in its parts, with no string made for it.
  auto where = [&](const Problem& p) -> std::ostream& {
    c.err << shownText;
    if (p.line > 0) c.err << ':' << Number(p.line);
    return c.err << ": ";
  };
  for (const Problem& p : report.warnings) where(p) << "warning: " << p.message << '\n';
  if (!applied) {
    for (const Problem& p : report.problems) where(p) << p.message << '\n';
    return c.Fail(shownFile + " not changed: " +
                  Count(static_cast<long long>(report.problems.size()), "problem", "problems"));
  }
  std::vector<std::string> parts;
  if (report.changed != 0) parts.push_back(Count(report.changed, one, many));
  if (report.descriptionChanged) parts.push_back("the description");
  if (report.reservedChanged) parts.push_back("the reserved bytes");
  std::string what;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    what += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  }
  if (what.empty()) {
    c.out << shownFile << ": no changes\n";
    return kExitOk;
  }
  if (dryRun) {
    c.out << shownFile << ": " << what << " would change (nothing written)\n";
    return kExitOk;
  }
  std::string error;
  if (!write(error)) return c.Fail(error);
  c.out << shownFile << ": " << what << " changed\n";
  return kExitOk;
}

int ImportConfigCommand(Context& c, const Arguments& a) {
  if (a.plain.empty() || a.plain.size() > 2)
    return c.Usage("import-cfg needs TEXT and at most FILE");
  const std::string& textName = a.plain[0];
  const std::string shownName = InputName(textName);
  std::string text;
  std::string error;
  if (!ReadInput(c, textName, text, error)) return c.Fail(error);
  const std::string mixedUp = MixedUpArguments(text, Signed::kConfiguration, "TEXT");
  if (!mixedUp.empty()) return c.Fail(shownName + ": " + mixedUp);
  // An unsigned file of a record's size (the TOLVER.BAK of an older
  // version) given as the text: a text holds no byte 0.
  if (text.size() == config::kConfigSize && text.find('\0') != std::string::npos) {
    return c.Fail(shownName +
                  ": this is no text but a file of a configuration's size; export it first: "
                  "tolver-text export-cfg " +
                  shownName + " | tolver-text import-cfg - FILE");
  }

  platform::WorkingDirectoryGuard back;
  std::string dosName, shownFile;
  const std::vector<std::string> file(a.plain.begin() + 1, a.plain.end());
  if (!EnterConfigFile(file, dosName, shownFile, error) || !ReadConfigFile(dosName, error)) {
    return c.Fail(error);
  }
  ImportReport report;
  const bool applied = ApplyConfigText(text, report);
  return FinishImport(c, report, applied, a.dryRun, shownName, shownFile, "field", "fields",
                      [&](std::string& writeError) {
                        return WriteConfigFile(dosName, writeError);
                      });
}

// --- Language files ------------------------------------------------------------

// export-lng and export-po: FILE is needed.
int ExportLanguageWith(Context& c, const Arguments& a, std::string_view command,
                       const Render& render) {
  if (a.plain.empty() || a.plain.size() > 2) {
    return c.Usage(std::string(command) + " needs FILE and at most OUT");
  }
  return ExportWith(
      c, a.plain.size() == 2 ? &a.plain[1] : nullptr, "the language file",
      [&](std::string& dosName, std::string& error) {
        return EnterFileDirectory(a.plain[0], dosName, error) && ReadLanguageFile(dosName, error);
      },
      render);
}

int ExportCommand(Context& c, const Arguments& a) {
  return ExportLanguageWith(c, a, "export-lng",
                            [](std::string_view fileName, const std::string&, std::string& text,
                               std::string&) {
                              text = ExportLanguage(fileName);
                              return true;
                            });
}

int ExportPoCommand(Context& c, const Arguments& a) {
  const std::string languageCode = a.plain.size() == 2 ? LanguageOfPoName(a.plain[1]) : "";
  return ExportLanguageWith(c, a, "export-po",
                            [&](std::string_view fileName, const std::string& hostPath,
                                std::string& text, std::string& error) {
                              return ExportLanguagePo(fileName, languageCode,
                                                      platform::HostFileModified(hostPath), text,
                                                      error);
                            });
}

int ExportPotCommand(Context& c, const Arguments& a) {
  if (a.plain.size() > 1) return c.Usage("export-pot takes at most OUT");
  std::string text;
  std::string error;
  if (!ExportPoTemplate(text, error)) return c.Fail(error);
  if (a.plain.empty() || a.plain[0] == "-") return Emit(c, std::string(), std::string(), text);
  std::string outPath;
  if (!OutputPath(a.plain[0], outPath, error)) return c.Fail(error);
  const std::string door = DoorFileAt(outPath);
  if (!door.empty()) return c.Fail(QuoteInput(a.plain[0]) + ": " + door + "; give another OUT");
  return Emit(c, QuoteInput(a.plain[0]), outPath, text);
}

// Reads a text into the language record; false with the problems found.
using Apply = std::function<bool(std::string_view text, ImportReport& report)>;

// import-lng and import-po: reads TEXT (called textWord in messages) into
// language file FILE.
int ImportWith(Context& c, const Arguments& a, std::string_view command, std::string_view textWord,
               const Apply& apply) {
  if (a.plain.size() != 2) {
    return c.Usage(std::string(command) + " needs " + std::string(textWord) + " and FILE");
  }
  const std::string& textName = a.plain[0];
  const std::string shownName = InputName(textName);
  std::string text;
  std::string error;
  if (!ReadInput(c, textName, text, error)) return c.Fail(error);
  // Before FILE is read: with the arguments swapped FILE is the text, which
  // is no language file, and that message would hide the real mistake.
  const std::string mixedUp =
      MixedUpArguments(text, Signed::kLanguageFile, textWord == "PO" ? "PO file" : textWord);
  if (!mixedUp.empty()) return c.Fail(shownName + ": " + mixedUp);

  platform::WorkingDirectoryGuard back;
  std::string dosName;
  if (!EnterFileDirectory(a.plain[1], dosName, error) || !ReadLanguageFile(dosName, error)) {
    return c.Fail(error);
  }
  ImportReport report;
  const bool applied = apply(text, report);
  return FinishImport(c, report, applied, a.dryRun, shownName, QuoteInput(a.plain[1]), "entry",
                      "entries", [&](std::string& writeError) {
                        return WriteLanguageFile(dosName, writeError);
                      });
}

int ImportCommand(Context& c, const Arguments& a) {
  return ImportWith(c, a, "import-lng", "TEXT", ApplyLanguageText);
}

int ImportPoCommand(Context& c, const Arguments& a) {
  return ImportWith(c, a, "import-po", "PO", ApplyLanguagePo);
}

int CheckCommand(Context& c, const Arguments& a) {
  if (a.plain.size() > 1) return c.Usage("check takes at most one DIR");
  platform::WorkingDirectoryGuard back;
  std::string error;
  if (!a.plain.empty() && !EnterDirectory(a.plain[0], error)) return c.Fail(error);
  std::vector<Finding> findings;
  std::string summary;
  CheckDoorDirectory(findings, summary);
  bool errors = false;
  for (const Finding& f : findings) {
    errors = errors || f.severity == Severity::kError;
    c.out << QuoteText(f.file) << ": " << (f.severity == Severity::kError ? "error: " : "warning: ")
          << f.message << "\n";
  }
  c.out << summary << "\n";
  return errors ? kExitFailure : kExitOk;
}

// textconv: FILE is any host path (never a DOS name: a diff tool gives
// the paths of its own temporary files), read as it is.
int TextconvCommand(Context& c, const Arguments& a) {
  if (a.plain.size() != 1) return c.Usage("textconv needs FILE");
  std::string bytes;
  std::string error;
  if (!ReadInput(c, a.plain[0], bytes, error)) return c.Fail(error);
  std::string warning;
  const std::string view = TextView(bytes, warning);
  if (!warning.empty()) {
    const std::string shown = InputName(a.plain[0]);
    c.err << kProgram << ": " << shown << ": warning: " << warning << "\n";
  }
  return Emit(c, std::string(), std::string(), view);
}

struct Command {
  std::string_view name;
  int (*run)(Context&, const Arguments&);
  bool dryRun;  // takes -n / --dry-run
};
constexpr Command kCommands[] = {
    {"show-config", ShowConfigCommand, false},
    {"export-cfg", ExportConfigCommand, false},
    {"import-cfg", ImportConfigCommand, true},
    {"export-lng", ExportCommand, false},
    {"import-lng", ImportCommand, true},
    {"export-pot", ExportPotCommand, false},
    {"export-po", ExportPoCommand, false},
    {"import-po", ImportPoCommand, true},
    {"check", CheckCommand, false},
    {"textconv", TextconvCommand, false},
};

// Help is shown wherever -h or --help stands (before "--"); --version
// stands alone.
int Dispatch(Context& c, const std::vector<std::string>& args) {
  bool version = false;
  for (const std::string& s : args) {
    if (s == "--") break;
    if (s == "-h" || s == "--help") {
      c.out << kUsage;
      return kExitOk;
    }
    version = version || s == "--version";
  }
  if (version) {
    if (args.size() != 1) return c.Usage("'--version' stands alone");
    c.out << kProgram << " (RERARIZE) " << RERARIZE_VERSION << "\n" << base::kVersionNotice;
    return kExitOk;
  }
  if (args.empty()) return c.Usage("no command given");
  if (args[0] == "help") {
    c.out << kUsage;
    return kExitOk;
  }
  for (const Command& cmd : kCommands) {
    if (args[0] != cmd.name) continue;
    Arguments a;
    std::string bad;
    if (!SplitArguments(args, cmd.dryRun, a, bad)) {
      return c.Usage("unknown option '" + QuoteInput(bad) + "' for " + std::string(cmd.name));
    }
    return cmd.run(c, a);
  }
  return c.Usage("unknown command '" + QuoteInput(args[0]) + "'");
}

}  // namespace

int RunTextCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  Context c{in, out, err};
  const int status = Dispatch(c, args);
  // Standard output is buffered: a full disk shows only when it is flushed.
  c.out.flush();
  if (!c.out) return c.Fail("standard output: write error");
  return status;
}

}  // namespace text
