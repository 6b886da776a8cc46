// SPDX-License-Identifier: GPL-3.0-or-later
// show-config: every field of TOLVER.CFG in record order as a line "key =
// value", in the keys and value forms of export-cfg, so that any line can be
// pasted into an import text; a protocol's fields as protocol.N.key. What a
// reader should know of a value follows it as a comment.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "config/config.h"
#include "text/config_form.h"
#include "text/text.h"

namespace text {
namespace {

using config::Field;
using config::FieldInfo;
using config::Kind;

constexpr std::size_t kKeyWidth = 30;
constexpr std::size_t kRow = 16;

void AddLine(std::string& out, const std::string& key, const std::string& value,
             const std::string& note = {}) {
  std::string line = key;
  line.resize(std::max(kKeyWidth, key.size() + 1), ' ');
  line += "= " + value;
  if (!note.empty()) line += "  # " + note;
  out += line + "\n";
}

bool AllZero(std::size_t offset, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    if (config::GetByte(offset + i) != 0) return false;
  }
  return true;
}

// The fields of the record (slot 0) or of a protocol slot.
void AddFields(std::string& out, int slot) {
  const std::string prefix = slot == 0 ? std::string() : "protocol." + Number(slot) + ".";
  const bool free = slot != 0 && config::GetByte(BaseOf(slot) + config::protocol::name.offset) == 0;
  for (const FieldInfo& r : SchemaOf(slot)) {
    const Field f = At(r, slot);
    if (r.kind == Kind::kProtocols) continue;
    if (r.kind == Kind::kReserved) {
      // Rows of 16 bytes that are not all zero, by the offset of their first.
      for (std::size_t row = 0; row < f.width; row += kRow) {
        const std::size_t count = std::min(kRow, f.width - row);
        if (AllZero(f.offset + row, count)) continue;
        std::vector<uint8_t> bytes;
        for (std::size_t i = 0; i < count; ++i)
          bytes.push_back(config::GetByte(f.offset + row + i));
        AddLine(out, prefix + "reserved." + Number(r.field.offset + row), ByteArray(bytes));
      }
      continue;
    }
    std::string note;
    const std::string value = ConfigValue(r, f, note);
    if (free && r.field.offset == config::protocol::name.offset) note = "[Unused]";
    AddLine(out, ConfigKey(r, slot), value, note);
    if (r.kind == Kind::kText || r.kind == Kind::kSignature) {
      const std::vector<uint8_t> tail = BytesBehind(f);
      if (!tail.empty())
        AddLine(out, prefix + "behind." + std::string(r.textName), ByteArray(tail));
    }
  }
}

}  // namespace

std::string ListConfig() {
  std::string out;
  AddFields(out, 0);
  for (int slot = 1; slot <= static_cast<int>(config::kProtocolSlots); ++slot) {
    const std::size_t at = config::ProtocolOffset(slot);
    if (AllZero(at, config::kProtocolSize)) {
      out += "# protocol." + Number(slot) + ": [Unused]\n";
      continue;
    }
    AddFields(out, slot);
  }
  return out;
}

}  // namespace text
