// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/base.h"
#include "config/config.h"

namespace config {

std::array<uint8_t, kConfigSize> ConfigRecord{};

uint8_t GetByte(std::size_t offset) { return ConfigRecord.at(offset); }
void SetByte(std::size_t offset, uint8_t value) { ConfigRecord.at(offset) = value; }

uint16_t GetWord(std::size_t offset) {
  // Bytes 34 12 (hex) give 0x1234; at() throws when either offset lies past the record.
  return static_cast<uint16_t>(GetByte(offset) | (GetByte(offset + 1) << 8));
}

void SetWord(std::size_t offset, uint16_t value) {
  SetByte(offset, static_cast<uint8_t>(value & 0xFF));
  SetByte(offset + 1, static_cast<uint8_t>(value >> 8));
}

uint32_t GetLong(std::size_t offset) {
  // The cast comes before the shift, as a promoted word is a signed int and a high word of 0x8000
  // or more would reach its sign bit.
  return GetWord(offset) | (static_cast<uint32_t>(GetWord(offset + 2)) << 16);
}

void SetLong(std::size_t offset, uint32_t value) {
  SetWord(offset, static_cast<uint16_t>(value & 0xFFFF));
  SetWord(offset + 2, static_cast<uint16_t>(value >> 16));
}

std::string GetString(Field f) { return base::GetShortString(FieldPtr(f.offset), f.max()); }
void SetString(Field f, std::string_view s) {
  base::PutShortString(FieldPtr(f.offset), f.max(), s);
}

uint32_t GetNumber(Field f) { return f.width == 4 ? GetLong(f.offset) : GetWord(f.offset); }

void SetNumber(Field f, uint32_t n) {
  if (f.width == 4) {
    SetLong(f.offset, n);
  } else {
    // Any width but 4 counts as a word, which keeps the low 16 bits: 70000 is stored as 4464.
    SetWord(f.offset, static_cast<uint16_t>(n));
  }
}

NetAddress GetAddress(Field f) {
  return {GetWord(f.offset), GetWord(f.offset + 2), GetWord(f.offset + 4), GetWord(f.offset + 6)};
}

void SetAddress(Field f, const NetAddress& a) {
  SetWord(f.offset, a.zone);
  SetWord(f.offset + 2, a.net);
  SetWord(f.offset + 4, a.node);
  SetWord(f.offset + 6, a.point);
}

ColourPair GetColourPair(Field f) { return {GetByte(f.offset), GetByte(f.offset + 1)}; }

void SetColourPair(Field f, const ColourPair& c) {
  SetByte(f.offset, c.background);
  SetByte(f.offset + 1, c.foreground);
}

std::string AddressText(const NetAddress& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node) + "." +
         std::to_string(a.point);
}

bool HasSignature(const uint8_t* record) {
  const Field f = fields::signature;
  // The length byte is compared first; the characters are read only when it matches.
  return record[f.offset] == kConfigSignature.size() &&
         std::string_view(reinterpret_cast<const char*>(record + f.offset + 1),
                          kConfigSignature.size()) == kConfigSignature;
}

}  // namespace config
