// SPDX-License-Identifier: GPL-3.0-or-later
// The TOML form of the configuration's values.
#include "text/config_form.h"

#include <algorithm>
#include <cstdio>

#include "text/text.h"
#include "text/toml_form.h"

namespace text {
namespace {

using config::Field;
using config::FieldInfo;
using config::Kind;

uint8_t Byte(std::size_t offset) { return config::GetByte(offset); }

std::string Hex(uint32_t n, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%0*X", digits, n);
  return buf;
}

// Four numbers for COM1 to COM4: I/O bases in hexadecimal, as a sysop
// knows them, IRQs in decimal.
std::string PortList(Field f, std::size_t step) {
  std::string out = "[";
  for (std::size_t i = 0; i < f.width; i += step) {
    if (i != 0) out += ", ";
    out += step == 2 ? Hex(config::GetWord(f.offset + i), 3) : Number(Byte(f.offset + i));
  }
  return out + "]";
}

std::string YesNo(bool yes) { return yes ? "true" : "false"; }

}  // namespace

std::span<const FieldInfo> SchemaOf(int slot) {
  if (slot == 0) return config::kConfigFields;
  return config::kProtocolFields;
}

std::size_t BaseOf(int slot) { return slot == 0 ? 0 : config::ProtocolOffset(slot); }

Field At(const FieldInfo& info, int slot) {
  return Field{BaseOf(slot) + info.field.offset, info.field.width};
}

std::string ConfigKey(const FieldInfo& info, int slot) {
  const std::string key(info.textName);
  return slot == 0 ? key : "protocol." + Number(slot) + "." + key;
}

std::string ByteArray(const std::vector<uint8_t>& bytes) {
  std::string out = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) out += (i ? ", " : "") + Hex(bytes[i], 2);
  return out + "]";
}

std::vector<uint8_t> BytesBehind(Field f) {
  const std::size_t from = f.offset + 1 + std::min<std::size_t>(Byte(f.offset), f.max());
  std::size_t end = f.end();
  while (end > from && Byte(end - 1) == 0) --end;
  std::vector<uint8_t> tail;
  for (std::size_t i = from; i < end; ++i) tail.push_back(Byte(i));
  return tail;
}

std::string ColourValue(const FieldInfo& info, config::ColourPair c) {
  const bool pair = info.kind == Kind::kColourPair;
  if (!config::IsPaletteColour(c)) {
    return "'" + Number(c.foreground) + (pair ? "/" + Number(c.background) : std::string()) + "'";
  }
  return "'" + std::string(ColourName(c.foreground)) +
         (pair ? "/" + std::string(ColourName(c.background)) : std::string()) + "'";
}

std::string ConfigValue(const FieldInfo& info, Field f, std::string& note) {
  note.clear();
  switch (info.kind) {
    case Kind::kSignature:
    case Kind::kText:
      if (Byte(f.offset) > f.max()) {
        note = "The file gives this text the length " + Number(Byte(f.offset)) +
               ", more than its maximum " + Number(f.max()) + "; it is shown cut to it.";
      }
      return TomlString(config::GetString(f));
    case Kind::kBbsType: {
      const uint8_t t = Byte(f.offset);
      if (config::IsChooserType(t)) return TomlString(config::BbsTypeName(t));
      note = t == 0 ? "No BBS program is chosen (RERARIZE shows blanks)."
                    : "The file holds " + Number(t) + ", which is no BBS program RERARIZE knows.";
      return Number(t);
    }
    case Kind::kYesNo:
    case Kind::kOption: {
      const uint8_t b = Byte(f.offset);
      if (!config::IsOddByte(info.kind, b)) return YesNo(config::MeansYes(info.kind, b));
      const config::OddByteRule rule = config::OddBytes(info.kind);
      if (rule.repairedOnPageOpen) {
        note = "The file holds " + Number(b) + " here; RERARIZE makes it " +
               YesNo(config::MeansYes(info.kind, rule.repairedTo)) +
               " when the option's page is opened.";
      } else {
        note = "The file holds " + Number(b) + " here, which RERARIZE reads as " +
               YesNo(config::MeansYes(info.kind, b)) + ".";
      }
      return Number(b);
    }
    case Kind::kNumber:
    case Kind::kLong: {
      const uint32_t n = config::GetNumber(f);
      if (!config::IsStorableNumber(n)) {
        note = "More than " + Number(config::kNumberMax) +
               ", which the editor of RERARIZE cannot store.";
      }
      return Number(n);
    }
    case Kind::kAddress: return TomlString(config::ShownValue(info, f));
    case Kind::kPortAddresses: return PortList(f, 2);
    case Kind::kPortIrqs: return PortList(f, 1);
    case Kind::kColourPair:
    case Kind::kColourByte: {
      const config::ColourPair c = config::GetColour(info, f);
      const uint8_t repaired = config::RepairedColour(info);
      const bool pair = info.kind == Kind::kColourPair;
      if (repaired != 0 && (pair ? c.background : c.foreground) == 0) {
        const config::ColourPair read =
            pair ? config::ColourPair{repaired, c.foreground} : config::ColourPair{0, repaired};
        note = "RERARIZE reads it as " + ColourValue(info, read) + ".";
      }
      return ColourValue(info, c);
    }
    case Kind::kHotKey: return TomlString(config::HotKeyText(Byte(f.offset)));
    case Kind::kReserved:
    case Kind::kProtocols: break;
  }
  return {};
}

}  // namespace text
