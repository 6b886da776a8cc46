// Writes the seed inputs of the config and language targets into
// corpus/config and corpus/language under the directory given (default: the
// current one): records made by the program itself, damaged copies of them,
// and short and unsigned files. The corpus in the tree was made with it:
//   build/fuzz/fuzz_seeds tests/fuzz
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "language/language.h"
#include "support/scripted.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Save(const std::filesystem::path& dir, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Keys as the targets read them: 0 then a scan code is an extended key.
Bytes Ext(uint8_t scan) { return {0, scan}; }

// Every byte after the signature set to fill, so that every length byte,
// type, flag and colour is out of range.
Bytes Damaged(Bytes record, uint8_t fill) {
  for (std::size_t i = 6; i < record.size(); ++i) record[i] = fill;
  return record;
}

// An irregular pattern behind the signature.
Bytes Pattern(Bytes record) {
  for (std::size_t i = 6; i < record.size(); ++i) record[i] = static_cast<uint8_t>((i * 7 + 3) % 251 + 1);
  return record;
}

void ConfigSeeds(const std::filesystem::path& dir) {
  config::FillNewRecord();
  const Bytes record(config::ConfigRecord.begin(), config::ConfigRecord.end());
  Save(dir, "new-record", record);
  // Mono display; extra keys into each editor.
  const Bytes keys = Text("1") + Ext(80) + Text("\r") + Ext(80) + Text("\r\x1b\x1b") + Text("3\r\r") +
                     Text("ab\r\x1b\x1b") + Text("4") + Ext(80) + Text("\r") + Ext(77) + Text("\r\x1b");
  Save(dir, "new-record-keys", record + Bytes{1} + keys);
  Save(dir, "damaged-ff", Damaged(record, 0xFF) + Bytes{0} + Text("134"));
  Save(dir, "damaged-pattern", Pattern(record) + Bytes{1});
  Bytes unsigned_ = record;
  unsigned_[5] = '5';
  Save(dir, "wrong-signature-create", unsigned_ + Bytes{2});
  Save(dir, "short", Bytes(record.begin(), record.end() - 1));
}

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
  Save(dir, "new-file-save-keys", record + Bytes{1, 0x01, 0x0F} + keys);
  Save(dir, "damaged-ff-save", Damaged(record, 0xFF) + Bytes{1, 0xFF, 0xFF});
  Save(dir, "damaged-pattern-mono", Pattern(record) + Bytes{2, 0x07, 0x00});
  Bytes unsigned_ = record;
  unsigned_[5] = '4';
  Save(dir, "wrong-signature", unsigned_);
  Save(dir, "short", Bytes(record.begin(), record.end() - 1));
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path root =
      std::filesystem::absolute(argc > 1 ? argv[1] : ".") / "corpus";
  ConfigSeeds(root / "config");
  LanguageSeeds(root / "language");
  return 0;
}
