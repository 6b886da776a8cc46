// tolver-text import-lng with an arbitrary text against a valid language
// file, the whole command as the command line runs it.
//
// Input: byte 0 selects the file and the command line: bits 0-1 the file (a
// new file with the built-in texts; one whose every byte holds data, most
// lengths and colours out of range; each also longer than a record), bit 2
// -n, bit 3 the text on standard input instead of a file. The rest is the
// text.
//
// Checked:
// - the command ends with 0 or 1, never with a wrong command line;
// - when it fails, reports no change or only checks (-n), the directory is
//   byte for byte as it was;
// - when it writes, the language file keeps its size, its signature, its
//   reserved blocks and the bytes behind its record, no other file is made,
//   and the new file exported and imported again changes nothing;
// - no message or output holds a control character or invalid UTF-8, so
//   nothing from the text can reach the terminal raw;
// - the directory is left clean and no file stays open.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"
#include "text/text.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fuzz::Fail;

constexpr const char* kName = "TOLVER01.LNG";
constexpr const char* kTextName = "import.txt";
constexpr std::size_t kRecord = 6000;
constexpr std::size_t kTail = 37;

// What no import may change: the signature and the two reserved blocks.
struct Range {
  std::size_t from, to;  // inclusive
};
constexpr Range kKeptRanges[] = {{0, 5}, {4778, 5479}, {5814, 5983}};

struct Run {
  int status = -1;
  std::string out, err;
};

Run Import(const std::vector<std::string>& args, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, err;
  Run r;
  r.status = text::RunTextCommand(args, in, out, err);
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
    const std::size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const Bytes files[] = {fuzz::NewLanguageFile(), fuzz::BusyLanguageFile(),
                                WithTail(fuzz::NewLanguageFile()), WithTail(fuzz::BusyLanguageFile())};
  static const bool once = (fuzz::ClearDriveMap(), true);
  (void)once;
  if (size < 1) return 0;
  const Bytes& file = files[data[0] & 3];
  const bool dryRun = (data[0] & 4) != 0;
  const bool onStdin = (data[0] & 8) != 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  fuzz::Iteration it;
  it.dir().Write(kName, file);
  if (!onStdin) it.dir().Write(kTextName, Bytes(text.begin(), text.end()));
  const fuzz::Snapshot before = fuzz::TakeSnapshot(it.dir().path());

  std::vector<std::string> args = {"import-lng"};
  if (dryRun) args.push_back("-n");
  args.push_back(onStdin ? "-" : kTextName);
  args.push_back(kName);
  const Run r = Import(args, onStdin ? text : std::string());
  CheckShown(r.out, "the output");
  CheckShown(r.err, "a message");
  if (r.status != text::kExitOk && r.status != text::kExitFailure) {
    Fail("import-lng ended with " + std::to_string(r.status) + ": " + r.err);
  }
  const bool unchanged = r.status != text::kExitOk || dryRun ||
                         r.out.find(": no changes") != std::string::npos;
  if (unchanged) {
    fuzz::ExpectSameDirectory(before, fuzz::TakeSnapshot(it.dir().path()),
                              r.status != text::kExitOk ? "after a refused import" : "after " + r.out);
    return 0;
  }
  if (r.out.find(" changed") == std::string::npos) Fail("import-lng wrote, saying: " + r.out);

  // Written: only the language file differs, and it differs only where a
  // text may.
  fuzz::Snapshot after = fuzz::TakeSnapshot(it.dir().path());
  const Bytes written = after[kName].bytes;
  if (written.size() != file.size()) {
    Fail("the language file has " + std::to_string(written.size()) + " bytes after the import, " +
         std::to_string(file.size()) + " before");
  }
  for (const Range& k : kKeptRanges) {
    for (std::size_t i = k.from; i <= k.to; ++i) {
      if (written[i] != file[i]) Fail("byte " + std::to_string(i) + " of a kept range changed");
    }
  }
  for (std::size_t i = kRecord; i < file.size(); ++i) {
    if (written[i] != file[i]) Fail("byte " + std::to_string(i) + " behind the record changed");
  }
  after[kName] = before.at(kName);
  fuzz::ExpectSameDirectory(before, after, "besides the language file, after the import");

  // The new file as text, read back into it: nothing changes.
  const Run exported = Import({"export-lng", kName, "again.txt"}, "");
  if (exported.status != text::kExitOk) Fail("the imported file does not export: " + exported.err);
  const Run again = Import({"import-lng", "again.txt", kName}, "");
  if (again.status != text::kExitOk || again.out.find(": no changes") == std::string::npos) {
    Fail("the export of the imported file changes it: " + again.out + again.err);
  }
  if (it.dir().Read(kName) != written) Fail("importing the export rewrote the file");
  return 0;
}
