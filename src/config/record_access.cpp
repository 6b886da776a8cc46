#include "config/config.h"
#include "screen/screen.h"

namespace config {

std::array<uint8_t, kConfigSize> ConfigRecord{};

uint8_t GetByte(std::size_t offset) { return ConfigRecord.at(offset); }
void SetByte(std::size_t offset, uint8_t value) { ConfigRecord.at(offset) = value; }

uint16_t GetWord(std::size_t offset) {
  return static_cast<uint16_t>(GetByte(offset) | (GetByte(offset + 1) << 8));
}

void SetWord(std::size_t offset, uint16_t value) {
  SetByte(offset, static_cast<uint8_t>(value & 0xFF));
  SetByte(offset + 1, static_cast<uint8_t>(value >> 8));
}

uint32_t GetLong(std::size_t offset) {
  return GetWord(offset) | (static_cast<uint32_t>(GetWord(offset + 2)) << 16);
}

void SetLong(std::size_t offset, uint32_t value) {
  SetWord(offset, static_cast<uint16_t>(value & 0xFFFF));
  SetWord(offset + 2, static_cast<uint16_t>(value >> 16));
}

std::string GetString(Field f) { return screen::GetShortString(FieldPtr(f.offset), f.max()); }
void SetString(Field f, std::string_view s) { screen::PutShortString(FieldPtr(f.offset), f.max(), s); }

}  // namespace config
