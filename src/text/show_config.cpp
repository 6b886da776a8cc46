// show-config: every field of TOLVER.CFG by its name (an option by what its
// page asks, as export-cfg names it), in record order, with its value as the
// editors show it.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "config/config.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "text/text.h"

namespace text {
namespace {

using config::Field;
using config::FieldInfo;
using config::Kind;

constexpr int kNameWidth = 30;

void AddLine(std::string& out, std::string_view name, std::string_view value) {
  std::string line(name);
  if (line.size() < kNameWidth) line.resize(kNameWidth, ' ');
  else line += ' ';
  line += value;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out += line;
  out += '\n';
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string StringValue(Field f) {
  std::string value = ShowText(config::GetString(f));
  const uint8_t stored = config::GetByte(f.offset);
  if (stored > f.max()) {
    value += "  (stored length " + Number(stored) + ", more than " + Number(f.max()) + ")";
  }
  return value;
}

// A yes/no byte or an OptionFlag as its page shows it, and an odd byte with
// what becomes of it.
std::string YesNoValue(config::Kind kind, uint8_t b) {
  const std::string shown = Trimmed(config::YesNoText(config::MeansYes(kind, b)));
  if (!config::IsOddByte(kind, b)) return shown;
  const config::OddByteRule rule = config::OddBytes(kind);
  if (!rule.repairedOnPageOpen) return shown + " (byte " + Number(b) + ")";
  // The page shows the byte it puts back.
  return Trimmed(config::YesNoText(config::MeansYes(kind, rule.repairedTo))) + " (byte " + Number(b) +
         ", set to " + Number(rule.repairedTo) + " when its page opens)";
}

std::string ColourValue(uint8_t fg) {
  if (!config::IsPaletteColour({0, fg})) return "invalid (" + Number(fg) + ")";
  return std::string(ColourName(fg)) + " (" + Number(fg) + ")";
}

std::string ColourPairValue(uint8_t bg, uint8_t fg) {
  const std::string numbers = "(fg " + Number(fg) + ", bg " + Number(bg) + ")";
  if (!config::IsPaletteColour({bg, fg})) return "invalid " + numbers;
  return std::string(ColourName(fg)) + " on " + std::string(ColourName(bg)) + " " + numbers;
}

bool AllZero(std::size_t offset, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    if (config::GetByte(offset + i) != 0) return false;
  }
  return true;
}

// A reserved range that holds data: a head line and the rows of 16 bytes
// that are not all zero, each with the offset of its first byte.
void AddReserved(std::string& out, std::string_view name, Field f) {
  if (AllZero(f.offset, f.width)) return;
  std::size_t nonZero = 0;
  for (std::size_t i = 0; i < f.width; ++i) nonZero += config::GetByte(f.offset + i) != 0;
  AddLine(out, name,
          "offset " + Number(f.offset) + ", " + Number(f.width) + " bytes, " + Number(nonZero) +
              " not zero:");
  for (std::size_t row = 0; row < f.width; row += 16) {
    const std::size_t count = std::min<std::size_t>(16, f.width - row);
    if (AllZero(f.offset + row, count)) continue;
    char buf[8];
    std::string line = "  at " + Number(static_cast<uint32_t>(f.offset + row)) + ":";
    for (std::size_t i = 0; i < count; ++i) {
      std::snprintf(buf, sizeof buf, " %02X", config::GetByte(f.offset + row + i));
      line += buf;
    }
    out += line + "\n";
  }
}

std::string HotKeyValue(uint8_t key) {
  if (key == 0) return "none";
  return ShowText(config::HotKeyText(key));
}

void AddRow(std::string& out, std::string_view name, const FieldInfo& r, Field f);

void AddProtocols(std::string& out) {
  for (int slot = 1; slot <= static_cast<int>(config::kProtocolSlots); ++slot) {
    const std::size_t at = config::ProtocolOffset(slot);
    const std::string prefix = "protocols[" + Number(slot) + "]";
    const bool free = config::GetByte(at + config::protocol::name.offset) == 0;
    if (free && AllZero(at, config::kProtocolSize)) {
      AddLine(out, prefix, "[Unused]");
      continue;
    }
    for (const FieldInfo& r : config::kProtocolFields) {
      const Field f = config::SlotField(slot, r.field);
      const std::string name = prefix + "." + std::string(r.name);
      if (free && r.field.offset == config::protocol::name.offset) {
        AddLine(out, name, StringValue(f) + "  [Unused]");
      } else {
        AddRow(out, name, r, f);
      }
    }
  }
}

// One field of the schema, named name and found at f (a protocol slot's
// fields lie in their slot).
void AddRow(std::string& out, std::string_view name, const FieldInfo& r, Field f) {
  switch (r.kind) {
    case Kind::kSignature:
    case Kind::kText: AddLine(out, name, StringValue(f)); break;
    case Kind::kReserved: AddReserved(out, name, f); break;
    case Kind::kBbsType: {
      const uint8_t t = config::GetByte(f.offset);
      std::string shown = t == 0                        ? "none chosen"
                          : config::IsKnownBbsType(t) ? config::BbsTypeName(t)
                                                      : "unknown";
      AddLine(out, name, Number(t) + " (" + shown + ")");
      break;
    }
    case Kind::kYesNo: AddLine(out, name, YesNoValue(r.kind, config::GetByte(f.offset))); break;
    case Kind::kPortAddresses: {
      std::string value;
      for (std::size_t i = 0; i < f.width; i += 2) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s%u", i ? " " : "", config::GetWord(f.offset + i));
        value += buf;
      }
      AddLine(out, name, value + "  (COM1 to COM4)");
      break;
    }
    case Kind::kPortIrqs: {
      std::string value;
      for (std::size_t i = 0; i < f.width; ++i) {
        value += (i ? " " : "") + Number(config::GetByte(f.offset + i));
      }
      AddLine(out, name, value + "  (COM1 to COM4)");
      break;
    }
    case Kind::kColourPair: {
      const config::ColourPair c = config::GetColourPair(f);
      std::string value = ColourPairValue(c.background, c.foreground);
      if (config::RepairedColour(r) != 0 && c.background == 0) {
        value += ", read by RERARIZE as " + ColourPairValue(config::RepairedColour(r), c.foreground);
      }
      AddLine(out, name, value);
      break;
    }
    case Kind::kColourByte: {
      const uint8_t fg = config::GetByte(f.offset);
      std::string value = ColourValue(fg);
      if (config::RepairedColour(r) != 0 && fg == 0)
        value += ", read by RERARIZE as " + ColourValue(config::RepairedColour(r));
      AddLine(out, name, value);
      break;
    }
    case Kind::kNumber:
    case Kind::kLong: AddLine(out, name, config::ShownValue(r, f)); break;
    case Kind::kAddress: AddLine(out, name, config::ShownValue(r, f)); break;
    case Kind::kOption: AddLine(out, r.textName, YesNoValue(r.kind, config::GetByte(f.offset))); break;
    case Kind::kHotKey: AddLine(out, name, HotKeyValue(config::GetByte(f.offset))); break;
    case Kind::kProtocols: AddProtocols(out); break;
  }
}

}  // namespace

std::string ListConfig() {
  std::string out;
  for (const FieldInfo& r : config::kConfigFields) AddRow(out, r.name, r, r.field);
  return out;
}

}  // namespace text
