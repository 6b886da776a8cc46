// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed inputs of the config, language, keys, import and writer
// targets into corpus/<target> under the directory given (default: the
// current one): records made by the program itself, damaged copies of them,
// short and unsigned files; what terminals send for the keys; exports of
// language files, edited and broken; screens as the program draws them.
// The corpus in the tree was made with it:
//   build/fuzz/fuzz_seeds tests/fuzz
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "harness.h"
#include "language_ui/editors.h"
#include "support/scripted.h"
#include "text/text.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Save(const std::filesystem::path& dir, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Takes a by value and returns it, so a chain of + builds up one seed from left to right without
// changing the named parts.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A literal passed as std::string ends at its first 0 byte, so zeros have to come from Ext or a
// Bytes list.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Keys as the targets read them: 0 then a scan code is an extended key.
Bytes Ext(uint8_t scan) { return {0, scan}; }

// Every byte after the signature set to fill, so that every length byte,
// type, flag and colour is out of range.
Bytes Damaged(Bytes record, uint8_t fill) {
  // Starts at 6 to keep the signature intact, so that the damage lies in the fields behind it.
  for (std::size_t i = 6; i < record.size(); ++i) record[i] = fill;
  return record;
}

// An irregular pattern behind the signature.
Bytes Pattern(Bytes record) {
  for (std::size_t i = 6; i < record.size(); ++i)
    record[i] = static_cast<uint8_t>((i * 7 + 3) % 251 + 1);
  return record;
}

void ConfigSeeds(const std::filesystem::path& dir) {
  config::FillNewRecord();
  const Bytes record(config::ConfigRecord.begin(), config::ConfigRecord.end());
  Save(dir, "new-record", record);
  // Mono display; extra keys into each editor.
  const Bytes keys = Text("1") + Ext(80) + Text("\r") + Ext(80) + Text("\r\x1b\x1b") +
                     Text("3\r\r") + Text("ab\r\x1b\x1b") + Text("4") + Ext(80) + Text("\r") +
                     Ext(77) + Text("\r\x1b");
  Save(dir, "new-record-keys", record + Bytes{1} + keys);
  Save(dir, "damaged-ff", Damaged(record, 0xFF) + Bytes{0} + Text("134"));
  Save(dir, "damaged-pattern", Pattern(record) + Bytes{1});
  Bytes unsigned_ = record;
  unsigned_[5] = '5';
  Save(dir, "wrong-signature-create", unsigned_ + Bytes{2});
  Save(dir, "short", Bytes(record.begin(), record.end() - 1));
}

// Creates the file in a temporary directory and builds the seeds from the bytes read back. If
// creation fails, it reports that and writes no language seeds, while main goes on with the other
// targets.
void LanguageSeeds(const std::filesystem::path& dir) {
  support::TempDir tmp;
  support::ScriptedBackend b;
  support::Install(b);
  language::BuildDefaultTexts();
  if (!language::CreateLanguageFile("TOLVER01.LNG", "Seed")) {
    std::fprintf(stderr, "could not create a language file\n");
    return;
  }
  const Bytes record = tmp.Read("TOLVER01.LNG");
  Save(dir, "new-file", record);
  // Save, TEXT colour white on blue, then keys: edit, colour, description.
  const Bytes keys = Text("\rx\r") + Ext(46) + Ext(77) + Text("\r") + Ext(45) + Text("Deutsch\r") +
                     Ext(81) + Text("\r") + Ext(8) + Text("\r");
  // Three bytes stand between the record and the keys here, against one in the config seeds; the
  // record's length decides where they begin.
  Save(dir, "new-file-save-keys", record + Bytes{1, 0x01, 0x0F} + keys);
  Save(dir, "damaged-ff-save", Damaged(record, 0xFF) + Bytes{1, 0xFF, 0xFF});
  Save(dir, "damaged-pattern-mono", Pattern(record) + Bytes{2, 0x07, 0x00});
  Bytes unsigned_ = record;
  unsigned_[5] = '4';
  Save(dir, "wrong-signature", unsigned_);
  Save(dir, "short", Bytes(record.begin(), record.end() - 1));
}

// Byte 0 cuts the rest into reads (see fuzz_keys.cpp).
void KeysSeeds(const std::filesystem::path& dir) {
  Save(dir, "cursor-keys",
       Bytes{0} + Text("\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA\x1bOB\x1b[H\x1b[F\x1bOH\x1b[1~\x1b[4~"));
  Save(dir, "editing-keys",
       Bytes{7} + Text("\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[5;2~\x1b[1;2A\x1b[7~\x1b[8~\x1b[3;5~"));
  Save(dir, "rxvt", Bytes{3} + Text("\x1bOa\x1b[b\x1b[3$\x1b[7$\x1bOc"));
  Save(dir, "console", Bytes{1} + Text("\x1b[[A\x1b[[E\x1bOM\x1bOj\x1bOy\x1bOX"));
  Save(dir, "typed",
       Bytes{2} + Text("Hallo\r\x7f\x08\t\x03\xc3\xa4\xc3\xb6\xc3\x9f\xe2\x82\xac\xe2\x96\x91"));
  // clang-format off
  Save(dir, "alt-keys", Bytes{5} + Text("\x1bx\x1b" "C\xf8\xe3\x1b\xc3\xa4\x1b\x1b[A\x1b\x1bOB\x1bq"));
  // clang-format on
  Save(dir, "esc", Bytes{4} + Text("\x1b\x1b\x1b"));
  Save(dir, "broken",
       Bytes{6} + Text("\x1b[1;\x1b[\x1bO\xc3\x1b\xe2\x82\x1b[?1;2c\x1b[12;40R\xff\xfe"));
}

// The line of entry n's text replaced by a TOML basic string.
std::string WithText(std::string exported, int n, const std::string& value) {
  std::size_t at = exported.find("[entry." + std::to_string(n) + "]");
  at = exported.find("\ntext = ", at);
  const std::size_t end = exported.find('\n', at + 1);
  return exported.replace(at + 1, end - at - 1, "text = \"" + value + "\"");
}

// What a tolver-text command writes to its standard output.
std::string Output(const std::vector<std::string>& args) {
  std::istringstream in;
  std::ostringstream out, err;
  // On failure the message goes to stderr and whatever was written so far, perhaps nothing, is
  // still returned.
  if (text::RunTextCommand(args, in, out, err) != text::kExitOk) {
    std::fprintf(stderr, "%s\n", err.str().c_str());
  }
  return out.str();
}

// The line that starts with key replaced by line (after the first place
// after from).
std::string WithLine(std::string text, const std::string& key, const std::string& line,
                     const std::string& from = "") {
  // The newline before key ties the match to the start of a line, so the very first line of the
  // text cannot match. If from is not found, the search starts at npos and finds nothing, and the
  // text comes back unchanged.
  const std::size_t at = text.find("\n" + key, from.empty() ? 0 : text.find(from));
  if (at == std::string::npos) return text;
  const std::size_t end = text.find('\n', at + 1);
  // For "a = 1\nb = 2\n" and key "b", at is 5 and end 11, so the five characters from 6 on are
  // replaced.
  return text.replace(at + 1, end - at - 1, line);
}

// import-cfg: byte 0 is 0x10 with the bits of the file and the command line.
void ConfigImportSeeds(const std::filesystem::path& dir) {
  const Bytes files[] = {support::NewConfigFile(), support::BusyConfigFile()};
  for (uint8_t f = 0; f < 2; ++f) {
    support::TempDir tmp;
    tmp.Write("TOLVER.CFG", files[f]);
    const std::string exported = Output({"export-cfg", "TOLVER.CFG"});
    const std::string name = f == 0 ? "cfg-new" : "cfg-busy";
    const uint8_t cfg = static_cast<uint8_t>(0x10 | f);
    Save(dir, name + "-as-exported", Bytes{cfg} + Text(exported));
    std::string edited = WithLine(exported, "sysop-name", "sysop-name = 'Jo Doe'");
    edited = WithLine(edited, "allow-tagging", "allow-tagging = false");
    edited = WithLine(edited, "gate-address", "gate-address = '2:240/1.5'");
    edited = WithLine(edited, "text-colour", "text-colour = 'white/blue'");
    edited = WithLine(edited, "max-message-length", "max-message-length = 65000");
    edited = WithLine(edited, "system-path",
                      "system-path = 'c:\\tolver\\'\nbehind.system-path = [0, 0x41]");
    edited = WithLine(edited, "hot-key", "hot-key = 'q'", "[protocol.3]");
    edited.insert(edited.find("\n[protocol.1]"), "\nreserved.6 = [1, 2, 3, 0xFF]");
    Save(dir, name + "-edited", Bytes{cfg} + Text(edited));
    Save(dir, name + "-edited-longer-dry", Bytes{static_cast<uint8_t>(cfg | 2 | 4)} + Text(edited));
    Save(dir, name + "-edited-longer-stdin",
         Bytes{static_cast<uint8_t>(cfg | 2 | 8)} + Text(edited));
    Save(dir, name + "-edited-default", Bytes{static_cast<uint8_t>(cfg | 0x40)} + Text(edited));
    std::string broken =
        WithLine(exported, "sysop-name", "sysop-name = '" + std::string(60, 'x') + "'");
    broken = WithLine(broken, "email-area", "email-area = 70000");
    broken = WithLine(broken, "gate-address", "gate-address = '2:240'");
    broken = WithLine(broken, "bbs-program", "bbs-program = \"\xff\x1b]0;title\x07\"");
    broken += "allow-tagging = 'maybe'\n[protocol.11]\nno-such-field = 1\n";
    Save(dir, name + "-broken", Bytes{cfg} + Text(broken));
  }
  Save(dir, "cfg-one-line", Bytes{0x18} + Text("sysop-name = 'Jo Doe'\n"));
  Save(dir, "cfg-small",
       Bytes{0x10} + Text("# a few\r\nformat = 1\nquote string = \"\\xDB> \"\n"
                          "com port irqs = 4, 3, 5, 7\n[protocol 2]\nbatch = yes\n"));
  Save(dir, "cfg-small-toml",
       Bytes{0x10} + Text("# a few\r\nquote-string = '\xE2\x96\x88> '\n"
                          "com-port-irqs = [4, 3, 5, 7]\n[protocol.2]\nbatch = true\n"));
}

// import-po: byte 0 is 0x20 with the bits of the file and the command line.
void PoImportSeeds(const std::filesystem::path& dir) {
  const Bytes files[] = {support::NewLanguageFile(), support::BusyLanguageFile()};
  for (uint8_t f = 0; f < 2; ++f) {
    support::TempDir tmp;
    tmp.Write("TOLVER01.LNG", files[f]);
    // A fixed revision date (the file's time), so that the seeds stay the same.
    std::filesystem::last_write_time("TOLVER01.LNG",
                                     std::chrono::file_clock::from_sys(std::chrono::sys_seconds(
                                         std::chrono::seconds(1767225600))));
    const std::string exported = Output({"export-po", "TOLVER01.LNG"});
    const std::string name = f == 0 ? "po-new" : "po-busy";
    const uint8_t po = static_cast<uint8_t>(0x20 | f);
    Save(dir, name + "-as-exported", Bytes{po} + Text(exported));
    std::string edited = WithLine(exported, "msgstr", "msgstr \"[^S^]chreib\"", "\"entry 1\"");
    edited = WithLine(edited, "msgstr", "msgstr \"S\"", "\"entry 2\"");
    edited = WithLine(edited, "msgstr", "msgstr \"\"", "\"entry 3\"");
    edited = WithLine(edited, "msgstr", "msgstr \"Gr\xc3\xbc\xc3\x9f \\\\xDB\"\n\"zwei\"",
                      "\"entry 5\"");
    edited = WithLine(edited, "#, max-length:12", "#, fuzzy, max-length:12", "\"entry 5\"");
    edited =
        WithLine(edited, "\"X-Tolver-Description", "\"X-Tolver-Description: \\\"Deutsch\\\"\\n\"");
    edited = WithLine(edited, "\"Language:", "\"Language: de\\n\"");
    Save(dir, name + "-edited", Bytes{po} + Text(edited));
    Save(dir, name + "-edited-longer-dry", Bytes{static_cast<uint8_t>(po | 2 | 4)} + Text(edited));
    Save(dir, name + "-edited-longer-stdin",
         Bytes{static_cast<uint8_t>(po | 2 | 8)} + Text(edited));
    std::string broken =
        WithLine(exported, "msgstr", "msgstr \"" + std::string(90, 'x') + "\"", "\"entry 7\"");
    broken = WithLine(broken, "msgstr", "msgstr \"\xff\x1b]0;title\x07\"", "\"entry 8\"");
    broken +=
        "\nmsgctxt \"entry 168\"\nmsgid \"a\"\nmsgstr \"b\"\n"
        "\nmsgctxt \"entry 9\"\nmsgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"b\"\n"
        "\ndomain \"other\"\nmsgid \"c\"\nmsgstr \"d\"\n#~ msgid \"old\"\n#~ msgstr "
        "\"alt\"\nwhat\n";
    Save(dir, name + "-broken", Bytes{po} + Text(broken));
  }
  Save(dir, "po-small",
       Bytes{0x28} + Text("\xef\xbb\xbfmsgid \"\"\nmsgstr \"Content-Type: text/plain; "
                          "charset=UTF-8\\n\"\n\nmsgctxt \"entry 42\"\nmsgid \"x\"\n"
                          "msgstr \"Hallo \\\\xDB\"\n"));
  Save(dir, "po-latin1",
       Bytes{0x20} + Text("msgid \"\"\nmsgstr \"Content-Type: text/plain; "
                          "charset=ISO-8859-1\\n\"\n\nmsgctxt \"entry 5\"\n"
                          "msgid \"x\"\nmsgstr \"B\xe4r\"\n"));
}

// Byte 0 selects the command, the file and the command line (see
// fuzz_import.cpp).
void ImportSeeds(const std::filesystem::path& dir) {
  support::ScriptedBackend b;
  support::Install(b);
  const Bytes files[] = {support::NewLanguageFile(), support::BusyLanguageFile()};
  for (uint8_t f = 0; f < 2; ++f) {
    support::TempDir tmp;
    tmp.Write("TOLVER01.LNG", files[f]);
    std::string error;
    if (!text::ReadLanguageFile("TOLVER01.LNG", error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return;
    }
    const std::string exported = text::ExportLanguage("TOLVER01.LNG");
    const std::string name = f == 0 ? "new" : "busy";
    Save(dir, name + "-as-exported", Bytes{f} + Text(exported));
    std::string edited = WithText(exported, 1, "\\u004Eeu ^W^\\\\\\\"");
    edited = WithText(edited, 2, "w");
    edited = WithText(edited, 16, "Schreiben, Lesen, Suchen \xc3\xa4\xe2\x95\x90 ^X^ \\u00FF");
    const std::size_t colour = edited.find("\ncolour = ", edited.find("[entry.41]")) + 1;
    edited.replace(colour, edited.find('\n', colour) - colour, "colour = 'yellow'");
    edited.replace(edited.find("description = "), 0, "# a comment\r\n");
    Save(dir, name + "-edited", Bytes{f} + Text(edited));
    Save(dir, name + "-edited-longer-dry", Bytes{static_cast<uint8_t>(f | 2 | 4)} + Text(edited));
    Save(dir, name + "-edited-longer-stdin", Bytes{static_cast<uint8_t>(f | 2 | 8)} + Text(edited));
    std::string broken = WithText(exported, 7, std::string(90, 'x'));
    broken += "[entry.168]\n[entry.3]\ncolour = 'black'\nmax = 2\ncolor = 0x1234\ntext = ''\n";
    Save(dir, name + "-broken", Bytes{f} + Text(broken));
    // And no TOML at all: raw bytes in a string, a line that is no key.
    broken = WithText(broken, 8, "\xff\x1b]0;title\x07") + "what\n";
    Save(dir, name + "-broken-syntax", Bytes{f} + Text(broken));
  }
  Save(dir, "small",
       Bytes{0} + Text("\xef\xbb\xbf# one entry\nformat = 1\ndescription = \"Deutsch\"\n"
                       "[entry 42] max=60 colour=light-red/blue\ntext = \"Hallo \\xDB\"\n"
                       "[entry 78] hot-key\ntext = \"*\"\n"));
  Save(dir, "no-format", Bytes{8} + Text("[entry 1]\ntext = \"x\"\n"));
  ConfigImportSeeds(dir);
  PoImportSeeds(dir);
}

// Drawing steps (see fuzz_writer.cpp): 0 show, 1 box, 2 text, 3 rows moved,
// 4 bar, 5 cell, 6 scatter, 7 whole screen.
void WriterSeeds(const std::filesystem::path& dir) {
  const Bytes desktop = {7,  0xB1, 0x17, 1,   0,   0,   0,   79,  0x20, 0x70, 2,  0,
                         30, 0x70, 8,    'R', 'E', 'R', 'A', 'R', 'I',  'Z',  'E'};
  const Bytes window = {1, 6,  20,   10,   40, 0x20, 0x1F, 1,    16,  22,
                        0, 36, 0xCD, 0x1F, 5,  6,    20,   0xC9, 0x1F};
  const Bytes show = {0, 2 * 8, 30};
  const Bytes showCursor = {0, 1 + 2 * 12, 44};
  const Bytes bar = {4, 8, 22, 20, 0x4E, 4, 7, 22, 20, 0x1F};
  const Bytes scroll = {3, 4, 16, 1, 0x1F, 3, 4, 16, 2 * 2, 0x1F};
  const Bytes typed = {2, 12, 30, 0x70, 10, 'a', 'b', 'c', 0x84, 0x94, 0x81, 0xE1, 'x', 'y', 'z'};
  const Bytes scatter = {6, 1, 2, 200, 0xFF};
  for (uint8_t type = 0; type < 8; ++type) {
    const std::string name = "type-" + std::to_string(type);
    Save(dir, name + "-menu",
         Bytes{type} + desktop + window + show + bar + showCursor + scroll + typed + show);
    Save(dir, name + "-repaint",
         Bytes{static_cast<uint8_t>(type | 0x60)} + desktop + show + window + typed);
    Save(dir, name + "-scatter",
         Bytes{static_cast<uint8_t>(type | 0x18 | (type % 3) << 5)} + scatter + show + scatter +
             scroll);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path root = std::filesystem::absolute(argc > 1 ? argv[1] : ".") / "corpus";
  ConfigSeeds(root / "config");
  LanguageSeeds(root / "language");
  KeysSeeds(root / "keys");
  ImportSeeds(root / "import");
  WriterSeeds(root / "writer");
  return 0;
}
