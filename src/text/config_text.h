// SPDX-License-Identifier: GPL-3.0-or-later
// What the two readers of import-cfg share: the TOML texts of export-cfg
// (config_text.cpp) and the "name = value" lines of earlier versions, format
// 1 (config_text_format1.cpp). Each Store and Apply rule takes a value the
// way the editors of RERARIZE would store it, and any value that repeats
// what the field holds, however odd; false with a problem otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "text/text.h"

namespace text {

// The formats that import-cfg reads: the texts of earlier versions say
// "format = 1"; export-cfg writes the TOML of format 2.
constexpr std::string_view kConfigFormat1 = "1";
constexpr int64_t kConfigFormat = 2;

// Decimal digits only, at most ten.
bool ParseUnsigned(std::string_view s, uint64_t& n);

// A text, and when hasTail the bytes behind it.
bool StoreTextValue(const config::FieldInfo& r, config::Field f, std::string text, bool hasTail,
                    std::vector<uint8_t> tail, std::string& problem);
// A BBS type by its number (one of the chooser's, or the one stored) or by
// its name (case does not matter); NoBbsType says what is offered.
bool StoreBbsType(config::Field f, uint64_t n);
bool StoreBbsTypeName(config::Field f, std::string_view name);
std::string NoBbsType(std::string_view given);
bool StoreNumber(config::Field f, uint64_t n, std::string& problem);
// zone:net/node or zone:net/node.point, each part a number.
bool ApplyAddress(config::Field f, std::string_view value, std::string& problem);
// Four numbers for COM1 to COM4, of `step` bytes each.
bool StorePorts(config::Field f, const std::vector<uint64_t>& numbers, std::size_t step,
                std::string& problem);
// FOREGROUND/BACKGROUND, or a foreground alone for a ColourByte.
bool ApplyColour(const config::FieldInfo& r, config::Field f, std::string_view value,
                 std::string& problem);
bool StoreHotKey(const config::FieldInfo& r, config::Field f, std::string key,
                 std::string& problem);
// Bytes of one reserved range of the record (slot 0) or of a protocol's
// slot, from offset on; byteLine holds the line that gave each byte, so that
// none is given twice.
bool StoreReserved(int slot, uint64_t offset, const std::vector<uint8_t>& bytes,
                   std::array<int, config::kConfigSize>& byteLine, int line, std::string& problem);

// Reads a text of format 1 line by line into config::ConfigRecord, and
// every problem found into problems.
void ApplyOldText(std::string_view text, std::vector<Problem>& problems);
// Whether ApplyOldText would find no problem in text (it stops at the
// first); config::ConfigRecord is changed as ApplyOldText changes it.
bool ReadsAsOldText(std::string_view text);

}  // namespace text
