// SPDX-License-Identifier: GPL-3.0-or-later
// What each kind of value of the configuration record means: the rules that
// the editors, the text views and the checks share.
#include <string>

#include "config/config.h"

namespace config {
namespace {

std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (base::AsciiLowCase(a[i]) != base::AsciiLowCase(b[i])) return false;
  }
  return true;
}

// The number in characters from..to (1-based, inclusive) of text; an empty
// range gives an empty text and so 0.
uint16_t PartNumber(std::string_view text, std::size_t from, std::size_t to) {
  const std::string_view part =
      to >= from ? text.substr(from - 1, to - from + 1) : std::string_view();
  return static_cast<uint16_t>(TypedNumber(part));
}

// 1-based position of the first c in text, 0 when there is none.
std::size_t Position(std::string_view text, char c) {
  const std::size_t at = text.find(c);
  return at == std::string_view::npos ? 0 : at + 1;
}

}  // namespace

std::string BbsTypeText(uint8_t type) {
  if (IsKnownBbsType(type)) return std::string(BbsTypeNames[type]);
  std::string text = "?" + NumberText(type);
  text.resize(BbsTypeNames[0].size(), ' ');
  return text;
}

std::string BbsTypeName(uint8_t type) {
  return IsKnownBbsType(type) ? Trimmed(BbsTypeNames[type]) : std::string();
}

uint8_t BbsTypeNamed(std::string_view name) {
  for (uint8_t t = 1; t <= kChooserTypes; ++t) {
    if (SameIgnoringCase(name, BbsTypeName(t))) return t;
  }
  return 0;
}

std::string NumberText(uint32_t n) { return std::to_string(n); }

uint32_t TypedNumber(std::string_view text) {
  return static_cast<uint32_t>(base::StrToIntMax(text, kNumberMax));
}

std::string ParseNetAddress(std::string_view text, uint16_t& zone, uint16_t& net, uint16_t& node,
                            uint16_t& point) {
  const std::size_t c = Position(text, ':');
  const std::size_t s = Position(text, '/');
  const std::size_t d = Position(text, '.');
  zone = net = node = point = 0;
  if (c != 0 && s != 0 && s > c + 1) {
    zone = PartNumber(text, 1, c - 1);
    net = PartNumber(text, c + 1, s - 1);
    if (d != 0) {
      node = PartNumber(text, s + 1, d - 1);
      point = PartNumber(text, d + 1, text.size());
    } else {
      node = PartNumber(text, s + 1, text.size());
    }
  }
  return AddressText({zone, net, node, point});
}

ColourPair GetColour(const FieldInfo& info, Field f) {
  if (info.kind == Kind::kColourPair) return GetColourPair(f);
  return ColourPair{0, GetByte(f.offset)};
}

void RepairColoursOnLoad() {
  for (const FieldInfo& f : kConfigFields) {
    const uint8_t repaired = RepairedColour(f);
    if (repaired != 0 && GetByte(f.field.offset) == 0) SetByte(f.field.offset, repaired);
  }
}

void StoreText(Field f, std::string_view text) {
  if (text != GetString(f)) SetString(f, text);
}

std::string StoredPath(PathRule rule, std::string_view typed, std::size_t max) {
  if (!PathIsChecked(rule, typed)) return std::string(typed);
  return base::AddBackslash(base::StripBackslash(typed)).substr(0, max);
}

std::string HotKeyText(uint8_t key) {
  return key == 0 ? std::string() : std::string(1, static_cast<char>(key));
}

uint8_t HotKeyByte(std::string_view typed) {
  return typed.empty() ? 0 : static_cast<uint8_t>(typed[0]);
}

std::string ShownValue(const FieldInfo& info, Field f) {
  switch (info.kind) {
    case Kind::kText: return GetString(f);
    case Kind::kBbsType: return BbsTypeText(GetByte(f.offset));
    case Kind::kYesNo:
    case Kind::kOption: return std::string(YesNoText(MeansYes(info.kind, GetByte(f.offset))));
    case Kind::kNumber:
    case Kind::kLong: return NumberText(GetNumber(f));
    case Kind::kAddress: return AddressText(GetAddress(f));
    case Kind::kHotKey: {
      const uint8_t key = GetByte(f.offset);
      return key == 0 ? std::string(" ") : HotKeyText(key);
    }
    case Kind::kReserved:
    case Kind::kSignature:
    case Kind::kColourPair:
    case Kind::kColourByte:
    case Kind::kPortAddresses:
    case Kind::kPortIrqs:
    case Kind::kProtocols: break;
  }
  return {};
}

}  // namespace config
