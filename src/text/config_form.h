// SPDX-License-Identifier: GPL-3.0-or-later
// The fields of TOLVER.CFG in the text views: each field's key and its value
// in the TOML form that export-cfg writes and import-cfg reads, which
// show-config and check use too, so that a line of any view can be pasted
// into an import text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"

namespace text {

// The fields of the record (slot 0) or of protocol slot n (1 to 10), where
// the slot begins in the record, and where a field of it lies.
std::span<const config::FieldInfo> SchemaOf(int slot);
std::size_t BaseOf(int slot);
config::Field At(const config::FieldInfo& info, int slot);

// The key of a field: "system-path" in the record, "protocol.3.hot-key"
// for a field of protocol slot 3 (slot 0: the record).
std::string ConfigKey(const config::FieldInfo& info, int slot);

// Bytes as a TOML array: [0x41, 0x00].
std::string ByteArray(const std::vector<uint8_t>& bytes);

// The bytes of a text field behind its characters, up to the last one that
// is not zero.
std::vector<uint8_t> BytesBehind(config::Field f);

// The value of a field as TOML, and in note what a reader should know of it
// (an odd byte, a damaged length, a colour that a load repairs), or nothing.
std::string ConfigValue(const config::FieldInfo& info, config::Field f, std::string& note);

// A colour as the texts write it: FOREGROUND/BACKGROUND by name, a
// ColourByte by its foreground alone, numbers for a value outside the
// palette.
std::string ColourValue(const config::FieldInfo& info, config::ColourPair c);

}  // namespace text
