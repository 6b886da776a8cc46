// SPDX-License-Identifier: GPL-3.0-or-later
// export-cfg and import-cfg: TOLVER.CFG as a TOML text in record order, and
// back. Keys and rules come from the record's schema; an import takes a
// value the way the editors of RERARIZE would store it, and any value that
// repeats what the file holds, however odd, changes nothing.
//
// Bytes that no value can show are written so that they read back as they
// are: a text's bytes behind its length as behind.KEY = [0x41, ...], a byte
// outside its field's values as its number, reserved bytes as
// reserved.OFFSET = [...] rows. Texts of format 1 (the "name = value" lines
// of earlier versions, which say format = 1) are still read, by
// config_text_format1.cpp; config_text.h holds what both readers share.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/base.h"
#include "config/config.h"
#include "platform/cp437.h"
#include "text/config_form.h"
#include "text/config_text.h"
#include "text/text.h"
#include "text/toml_form.h"

namespace text {
namespace {

using config::Field;
using config::FieldInfo;
using config::Kind;

constexpr std::size_t kHexRow = 16;
constexpr int kSlots = static_cast<int>(config::kProtocolSlots);
using config::kChooserTypes;

uint8_t Byte(std::size_t offset) { return config::GetByte(offset); }

// A typed text as the line editor takes it: letters a to z upper-cased where
// the field asks for it, every character in the field's set, no more than
// its maximum; then a path as the general editor stores it.
bool TypedText(const FieldInfo& r, std::size_t max, std::string& text, std::string& problem) {
  if (r.upCase) {
    for (char& c : text) c = static_cast<char>(base::AsciiUpCase(static_cast<uint8_t>(c)));
  }
  const base::CharSetId set = config::CharSetOf(r.chars);
  for (char c : text) {
    if (!base::InCharSet(set, static_cast<uint8_t>(c))) {
      problem = "the character " + TomlString(std::string(1, c)) +
                " cannot be typed into this field in RERARIZE";
      return false;
    }
  }
  if (text.size() > max) {
    problem =
        "the text has " + Number(text.size()) + " characters, more than its maximum " + Number(max);
    return false;
  }
  text = config::StoredPath(r.path, text, max);
  return true;
}

// One colour: a name or a number within max, or the number stored.
bool ParseOneColour(std::string_view token, int max, uint8_t stored, std::string_view what,
                    uint8_t& colour, std::string& problem) {
  const int c = ParseColour(Trim(token));
  if (c < 0) {
    problem = "unknown colour \"" + QuoteInput(Trim(token)) + "\"";
    return false;
  }
  if (c > max && c != stored) {
    problem = std::string(what) + " " + Number(static_cast<uint64_t>(c)) +
              " is out of range (0 to " + Number(static_cast<uint64_t>(max)) + ")";
    return false;
  }
  colour = static_cast<uint8_t>(c);
  return true;
}

}  // namespace

// --- What both readers store ----------------------------------------------------

bool ParseUnsigned(std::string_view s, uint64_t& n) {
  // Ten digits are enough for any 32-bit number, and the largest, 9999999999, cannot overflow 64
  // bits. It can exceed 32 bits, so callers check their own limit before they narrow it. Signs and
  // blanks are refused, leading zeros are not. After a false return n may hold the digits read so
  // far.
  if (s.empty() || s.size() > 10) return false;
  n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

// A text, and when hasTail the bytes behind it, as the editors would store
// them.
bool StoreTextValue(const FieldInfo& r, Field f, std::string text, bool hasTail,
                    std::vector<uint8_t> tail, std::string& problem) {
  const auto cut = [](std::vector<uint8_t> bytes, std::size_t count) {
    bytes.resize(std::min(bytes.size(), count));
    while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
    return bytes;
  };
  while (!tail.empty() && tail.back() == 0) tail.pop_back();
  const std::vector<uint8_t> read = BytesBehind(f);
  const bool textSame = text == config::GetString(f);
  if (textSame && (!hasTail || tail == read)) return true;
  if (!textSame) {
    if (r.kind == Kind::kSignature) {
      problem = "the signature is always " + TomlString(config::kConfigSignature);
      return false;
    }
    if (!TypedText(r, f.max(), text, problem)) return false;
  }
  if (!hasTail) {
    config::StoreText(f, text);
    return true;
  }
  // The bytes as read follow the text, new or not, as many as fit behind
  // it; so do bytes given beside the text as read whose part that fits is
  // what the field holds (what an import of a longer text with the bytes as
  // read left): the same text imported again finds every byte in the file.
  const bool textAsRead = text == config::GetString(f);
  const std::size_t room = f.max() - std::min(text.size(), f.max());
  if (tail.size() > room && (tail == read || (textAsRead && cut(tail, room) == read))) {
    tail = cut(tail, room);
  }
  if (textAsRead && tail == read) return true;
  if (text.size() + tail.size() > f.max()) {
    problem = "the text and the bytes behind it are " + Number(text.size() + tail.size()) +
              " bytes, more than the field's " + Number(f.max());
    return false;
  }
  std::vector<uint8_t> bytes(f.width, 0);
  bytes[0] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), bytes.begin() + 1);
  std::copy(tail.begin(), tail.end(), bytes.begin() + 1 + static_cast<std::ptrdiff_t>(text.size()));
  for (std::size_t i = 0; i < f.width; ++i) config::SetByte(f.offset + i, bytes[i]);
  return true;
}

// A BBS type by its number: one of the chooser's, or the one stored.
bool StoreBbsType(Field f, uint64_t n) {
  if (n != Byte(f.offset) && (n > kChooserTypes || !config::IsChooserType(static_cast<uint8_t>(n))))
    return false;
  config::SetByte(f.offset, static_cast<uint8_t>(n));
  return true;
}

// A BBS type by its name (case does not matter).
bool StoreBbsTypeName(Field f, std::string_view name) {
  const uint8_t t = config::BbsTypeNamed(Trim(name));
  if (t == 0) return false;
  config::SetByte(f.offset, t);
  return true;
}

std::string NoBbsType(std::string_view given) {
  std::string problem = std::string(given) + " is none of the BBS programs of RERARIZE's chooser:";
  for (uint8_t t = 1; t <= kChooserTypes; ++t) {
    problem += (t == 1 ? " " : ", ") + TomlString(config::BbsTypeName(t));
  }
  return problem + " (or their numbers 1 to " + Number(kChooserTypes) + ")";
}

bool StoreNumber(Field f, uint64_t n, std::string& problem) {
  if (n == config::GetNumber(f)) return true;
  if (!config::IsStorableNumber(n)) {
    problem =
        Number(n) + " is more than " + Number(config::kNumberMax) + ", the most RERARIZE stores";
    return false;
  }
  config::SetNumber(f, static_cast<uint32_t>(n));
  return true;
}

// zone:net/node or zone:net/node.point, each part a number.
bool ApplyAddress(Field f, std::string_view value, std::string& problem) {
  const std::size_t colon = value.find(':');
  const std::size_t slash = value.find('/');
  const std::size_t dot = value.find('.');
  const bool shaped = colon != std::string_view::npos && slash != std::string_view::npos &&
                      colon < slash && (dot == std::string_view::npos || dot > slash);
  uint64_t parts[4] = {};
  bool ok =
      shaped && ParseUnsigned(value.substr(0, colon), parts[0]) &&
      ParseUnsigned(value.substr(colon + 1, slash - colon - 1), parts[1]) &&
      ParseUnsigned(value.substr(slash + 1, dot == std::string_view::npos ? std::string_view::npos
                                                                          : dot - slash - 1),
                    parts[2]) &&
      (dot == std::string_view::npos || ParseUnsigned(value.substr(dot + 1), parts[3]));
  if (!ok) {
    problem = TomlString(platform::Utf8ToCp437(value)) +
              " is no address zone:net/node.point (such as '2:240/100.0')";
    return false;
  }
  const config::NetAddress stored = config::GetAddress(f);
  if (parts[0] == stored.zone && parts[1] == stored.net && parts[2] == stored.node &&
      parts[3] == stored.point) {
    return true;
  }
  for (uint64_t p : parts) {
    if (!config::IsStorableNumber(p)) {
      problem = "a part of the address is " + Number(p) + ", more than " +
                Number(config::kNumberMax) + ", the most RERARIZE stores";
      return false;
    }
  }
  config::SetAddress(f, {static_cast<uint16_t>(parts[0]), static_cast<uint16_t>(parts[1]),
                         static_cast<uint16_t>(parts[2]), static_cast<uint16_t>(parts[3])});
  return true;
}

// Four numbers for COM1 to COM4.
bool StorePorts(Field f, const std::vector<uint64_t>& numbers, std::size_t step,
                std::string& problem) {
  if (numbers.size() != f.width / step) {
    problem = "expected four numbers, for COM1 to COM4";
    return false;
  }
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (step == 2) config::SetWord(f.offset + 2 * i, static_cast<uint16_t>(numbers[i]));
    else config::SetByte(f.offset + i, static_cast<uint8_t>(numbers[i]));
  }
  return true;
}

bool ApplyColour(const FieldInfo& r, Field f, std::string_view value, std::string& problem) {
  const bool pair = r.kind == Kind::kColourPair;
  const std::size_t slash = value.find('/');
  if (pair != (slash != std::string_view::npos)) {
    problem = pair ? "give the colour as FOREGROUND/BACKGROUND"
                   : "only a foreground colour can be set for this field";
    return false;
  }
  const config::ColourPair stored = config::GetColour(r, f);
  config::ColourPair c;
  if (!ParseOneColour(value.substr(0, slash), config::kForegrounds - 1, stored.foreground,
                      "foreground", c.foreground, problem)) {
    return false;
  }
  if (pair && !ParseOneColour(value.substr(slash + 1), config::kBackgrounds - 1, stored.background,
                              "background", c.background, problem)) {
    return false;
  }
  if (pair) {
    config::SetColourPair(f, c);
  } else {
    config::SetByte(f.offset, c.foreground);
  }
  return true;
}

bool StoreHotKey(const FieldInfo& r, Field f, std::string key, std::string& problem) {
  if (key == config::HotKeyText(Byte(f.offset))) return true;
  if (key.size() > 1) {
    problem = "a hot key is one character, not " + Number(key.size());
    return false;
  }
  if (!key.empty() && !TypedText(r, 1, key, problem)) return false;
  config::SetByte(f.offset, config::HotKeyByte(key));
  return true;
}

// Bytes of one reserved range of the record (slot 0) or of a protocol's
// slot, from offset on; byteLine holds the line that gave each byte, so
// that none is given twice.
bool StoreReserved(int slot, uint64_t offset, const std::vector<uint8_t>& bytes,
                   std::array<int, config::kConfigSize>& byteLine, int line, std::string& problem) {
  const std::string where = "reserved." + Number(offset);
  const FieldInfo* range = nullptr;
  for (const FieldInfo& r : SchemaOf(slot)) {
    if (r.kind == Kind::kReserved && offset >= r.field.offset && offset < r.field.end()) range = &r;
  }
  if (range == nullptr || bytes.empty() || offset + bytes.size() > range->field.end()) {
    std::string ranges;
    for (const FieldInfo& r : SchemaOf(slot)) {
      if (r.kind != Kind::kReserved) continue;
      ranges +=
          (ranges.empty() ? "" : ", ") + Number(r.field.offset) + "-" + Number(r.field.end() - 1);
    }
    problem = where + ": " +
              (bytes.empty() ? std::string("no bytes given")
                             : "the bytes must lie in one reserved range (" + ranges + ")");
    return false;
  }
  const std::size_t at = BaseOf(slot) + offset;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (byteLine[at + i] != 0) {
      problem = "reserved." + Number(offset + i) + ": the byte is given twice (first on line " +
                Number(byteLine[at + i]) + ")";
      return false;
    }
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    byteLine[at + i] = line;
    config::SetByte(at + i, bytes[i]);
  }
  return true;
}

namespace {

// --- Format 2: TOML -------------------------------------------------------------

// The text of a value as the import names it in a problem.
std::string Shown(const toml::node& node) {
  if (const auto* str = node.as_string()) {
    std::string cp437, ignored;
    if (TomlStringBytes(str->get(), cp437, ignored)) return TomlString(cp437);
    return "\"" + QuoteInput(str->get()) + "\"";
  }
  if (const auto* i = node.as_integer()) return std::to_string(i->get());
  if (const auto* b = node.as_boolean()) return b->get() ? "true" : "false";
  if (node.is_array()) return "an array";
  if (node.is_table()) return "a table";
  // A float, a date or a time, as TOML writes it.
  std::ostringstream out;
  node.visit([&out](const auto& value) {
    if constexpr (toml::is_value<decltype(value)>) out << value;
  });
  return QuoteInput(out.str());
}

// What each kind takes, for the problem of a value of another type.
std::string_view Expected(Kind kind) {
  switch (kind) {
    case Kind::kSignature:
    case Kind::kText:
    case Kind::kHotKey: return "a text in quotes";
    case Kind::kBbsType: return "the name of a BBS program in quotes, or its number";
    case Kind::kYesNo:
    case Kind::kOption: return "true or false";
    case Kind::kNumber:
    case Kind::kLong: return "a number";
    case Kind::kAddress: return "an address in quotes, such as '2:240/100.0'";
    case Kind::kPortAddresses:
    case Kind::kPortIrqs: return "four numbers in brackets, for COM1 to COM4";
    case Kind::kColourPair: return "a colour in quotes, such as 'white/blue'";
    case Kind::kColourByte: return "a colour in quotes, such as 'yellow'";
    case Kind::kReserved:
    case Kind::kProtocols: break;
  }
  return "a value";
}

const FieldInfo* FindByKey(int slot, std::string_view key) {
  for (const FieldInfo& r : SchemaOf(slot)) {
    if (r.kind != Kind::kReserved && r.kind != Kind::kProtocols && r.textName == key) return &r;
  }
  return nullptr;
}

struct TomlImporter {
  std::vector<Problem>& problems;
  std::array<int, config::kConfigSize> byteLine{};

  void Report(const toml::node& at, std::string message) {
    problems.push_back({TomlLine(at), std::move(message)});
  }

  // Bytes 0 to 255 in an array.
  bool Bytes(const toml::node& node, std::vector<uint8_t>& bytes, std::string& problem) {
    bytes.clear();
    const toml::array* list = node.as_array();
    if (list != nullptr) {
      for (const toml::node& item : *list) {
        const auto b = item.value_exact<int64_t>();
        if (!b || *b < 0 || *b > 255) {
          list = nullptr;
          break;
        }
        bytes.push_back(static_cast<uint8_t>(*b));
      }
    }
    if (list == nullptr) problem = "expected bytes in brackets, such as [0x41, 0x00]";
    return list != nullptr;
  }

  bool Text(const toml::node& node, std::string& cp437, std::string& problem) {
    const auto* str = node.as_string();
    if (str == nullptr) return false;
    return TomlStringBytes(str->get(), cp437, problem);
  }

  // One field's value; tail is its behind.KEY, or null.
  bool Apply(const FieldInfo& r, Field f, const toml::node& node, const toml::node* tail,
             std::string& problem) {
    const std::string expected =
        "expected " + std::string(Expected(r.kind)) + ", not " + Shown(node);
    switch (r.kind) {
      case Kind::kSignature:
      case Kind::kText: {
        std::string text;
        problem.clear();
        if (!Text(node, text, problem)) {
          if (problem.empty()) problem = expected;
          return false;
        }
        std::vector<uint8_t> bytes;
        if (tail != nullptr && !Bytes(*tail, bytes, problem)) return false;
        return StoreTextValue(r, f, std::move(text), tail != nullptr, std::move(bytes), problem);
      }
      case Kind::kHotKey: {
        std::string key;
        problem.clear();
        if (!Text(node, key, problem)) {
          if (problem.empty()) problem = expected;
          return false;
        }
        return StoreHotKey(r, f, std::move(key), problem);
      }
      case Kind::kBbsType: {
        if (const auto n = node.value_exact<int64_t>()) {
          if (*n >= 0 && StoreBbsType(f, static_cast<uint64_t>(*n))) return true;
          problem = NoBbsType(Shown(node));
          return false;
        }
        std::string name;
        if (!Text(node, name, problem)) {
          problem = expected;
          return false;
        }
        if (StoreBbsTypeName(f, name)) return true;
        problem = NoBbsType(Shown(node));
        return false;
      }
      case Kind::kYesNo:
      case Kind::kOption: {
        if (const auto yes = node.value_exact<bool>()) {
          config::SetByte(f.offset, config::YesNoByte(r.kind, *yes));
          return true;
        }
        const auto n = node.value_exact<int64_t>();
        if (n && *n == Byte(f.offset)) return true;  // an odd byte, kept
        problem = expected;
        return false;
      }
      case Kind::kNumber:
      case Kind::kLong: {
        const auto n = node.value_exact<int64_t>();
        if (!n) {
          problem = expected;
          return false;
        }
        if (*n < 0) {
          problem = Shown(node) + " is no number of 0 or more";
          return false;
        }
        return StoreNumber(f, static_cast<uint64_t>(*n), problem);
      }
      case Kind::kAddress: {
        const auto* str = node.as_string();
        if (str == nullptr) {
          problem = expected;
          return false;
        }
        return ApplyAddress(f, str->get(), problem);
      }
      case Kind::kPortAddresses:
      case Kind::kPortIrqs: {
        const std::size_t step = r.kind == Kind::kPortAddresses ? 2 : 1;
        const int64_t max = step == 2 ? 65535 : 255;
        std::vector<uint64_t> numbers;
        const toml::array* list = node.as_array();
        if (list == nullptr) {
          problem = expected;
          return false;
        }
        for (const toml::node& item : *list) {
          const auto n = item.value_exact<int64_t>();
          if (!n || *n < 0 || *n > max) {
            problem = Shown(item) + " is no number from 0 to " + Number(max);
            return false;
          }
          numbers.push_back(static_cast<uint64_t>(*n));
        }
        return StorePorts(f, numbers, step, problem);
      }
      case Kind::kColourPair:
      case Kind::kColourByte: {
        const auto* str = node.as_string();
        if (str == nullptr) {
          problem = expected;
          return false;
        }
        return ApplyColour(r, f, str->get(), problem);
      }
      case Kind::kReserved:
      case Kind::kProtocols: break;
    }
    return false;
  }

  void Reserved(const toml::node& node, int slot) {
    const std::string where = slot == 0 ? "reserved" : "protocol." + Number(slot) + ".reserved";
    const toml::table* table = node.as_table();
    if (table == nullptr) {
      Report(node, where + ": expected bytes by their offset, such as reserved.6 = [0x01]");
      return;
    }
    for (auto&& [key, value] : *table) {
      uint64_t offset = 0;
      std::vector<uint8_t> bytes;
      std::string problem;
      if (!ParseUnsigned(key.str(), offset)) {
        Report(value, where + "." + QuoteInput(key.str()) +
                          ": the key must be the offset of the first byte");
      } else if (!Bytes(value, bytes, problem)) {
        Report(value, where + "." + Number(offset) + ": " + problem);
      } else if (!StoreReserved(slot, offset, bytes, byteLine, TomlLine(value), problem)) {
        Report(value, (slot == 0 ? std::string() : "protocol." + Number(slot) + ".") + problem);
      }
    }
  }

  // The fields of the record (slot 0) or of a protocol, with their
  // reserved bytes and the bytes behind their texts.
  void Fields(const toml::table& table, int slot) {
    const std::string prefix = slot == 0 ? std::string() : "protocol." + Number(slot) + ".";
    const toml::table* behind = nullptr;
    if (const toml::node* b = table.get("behind")) {
      behind = b->as_table();
      if (behind == nullptr) Report(*b, prefix + "behind: expected bytes by the key of their text");
    }
    if (behind != nullptr) {
      for (auto&& [key, value] : *behind) {
        const FieldInfo* r = FindByKey(slot, key.str());
        if (r == nullptr || (r->kind != Kind::kText && r->kind != Kind::kSignature)) {
          Report(value, prefix + "behind." + QuoteInput(key.str()) + ": there is no text field " +
                            TomlString(platform::Utf8ToCp437(key.str())));
        } else if (table.get(key.str()) == nullptr) {
          // The bytes behind a text that the text leaves as it is.
          std::string problem;
          const Field f = At(*r, slot);
          std::vector<uint8_t> bytes;
          if (!Bytes(value, bytes, problem) ||
              !StoreTextValue(*r, f, config::GetString(f), true, std::move(bytes), problem)) {
            Report(value, prefix + "behind." + std::string(r->textName) + ": " + problem);
          }
        }
      }
    }
    for (auto&& [key, value] : table) {
      const std::string_view k = key.str();
      if (slot == 0 && (k == "format" || k == "protocol")) continue;
      if (k == "behind") continue;
      if (k == "reserved") {
        Reserved(value, slot);
        continue;
      }
      const FieldInfo* r = FindByKey(slot, k);
      if (r == nullptr) {
        if (slot != 0 && FindByKey(0, k) != nullptr) {
          Report(value, prefix + QuoteInput(k) +
                            ": no field of a protocol; write it before the first [protocol.N]");
        } else if (slot == 0 && FindByKey(1, k) != nullptr) {
          Report(value, QuoteInput(k) + ": a field of a protocol; write it under [protocol.N]");
        } else {
          Report(value, "unknown field " + prefix + QuoteInput(k));
        }
        continue;
      }
      const toml::node* tail = behind != nullptr ? behind->get(k) : nullptr;
      std::string problem;
      if (!Apply(*r, At(*r, slot), value, tail, problem))
        Report(value, ConfigKey(*r, slot) + ": " + problem);
    }
  }

  void Root(const toml::table& root) {
    if (const toml::node* format = root.get("format")) {
      const auto n = format->value_exact<int64_t>();
      if (!n || *n != kConfigFormat) {
        Report(*format, "format " + Shown(*format) +
                            " is not known here (this tolver-text reads formats " +
                            std::string(kConfigFormat1) + " and " + Number(kConfigFormat) + ")");
        return;
      }
    }
    Fields(root, 0);
    const toml::node* protocols = root.get("protocol");
    if (protocols == nullptr) return;
    const toml::table* table = protocols->as_table();
    if (table == nullptr) {
      Report(*protocols, "protocol: expected tables such as [protocol.3]");
      return;
    }
    for (auto&& [key, value] : *table) {
      // Numbered as the export writes them: protocol.02 would be a second
      // table for protocol 2.
      uint64_t n = 0;
      if (key.str().starts_with('0') || !ParseUnsigned(key.str(), n) || n < 1 ||
          n > static_cast<uint64_t>(kSlots)) {
        Report(value, "there is no protocol " + QuoteInput(key.str()) +
                          " (protocols run from 1 to " + Number(kSlots) + ")");
      } else if (const toml::table* slot = value.as_table()) {
        Fields(*slot, static_cast<int>(n));
      } else {
        Report(value,
               "protocol." + Number(n) + ": expected a table such as [protocol." + Number(n) + "]");
      }
    }
  }
};

void ApplyToml(std::string_view text, std::vector<Problem>& problems) {
  toml::table root;
  Problem problem;
  if (!ParseToml(text, root, problem)) {
    // A text of earlier versions that lost its format line reads as one.
    const auto before = config::ConfigRecord;
    const bool oldText = ReadsAsOldText(text);
    config::ConfigRecord = before;
    if (oldText) {
      problem.message +=
          " (this reads as a text of format 1: add the line \"format = 1\" at its start)";
    }
    problems.push_back(std::move(problem));
    return;
  }
  TomlImporter importer{problems, {}};
  importer.Root(root);
}

// The fields of the record (slot 0) or of a protocol slot in record order,
// each with its note above it.
void ExportFields(std::string& out, int slot) {
  const std::size_t base = BaseOf(slot);
  for (const FieldInfo& r : SchemaOf(slot)) {
    if (r.kind == Kind::kProtocols) continue;
    if (r.kind == Kind::kReserved) {
      // Rows of 16 bytes that are not all zero, by the offset of their first.
      for (std::size_t row = 0; row < r.field.width; row += kHexRow) {
        const std::size_t count = std::min(kHexRow, r.field.width - row);
        std::vector<uint8_t> bytes;
        bool zero = true;
        for (std::size_t i = 0; i < count; ++i) {
          bytes.push_back(Byte(base + r.field.offset + row + i));
          zero = zero && bytes.back() == 0;
        }
        if (!zero)
          out += "reserved." + Number(r.field.offset + row) + " = " + ByteArray(bytes) + "\n";
      }
      continue;
    }
    const Field f = At(r, slot);
    std::string note;
    const std::string value = ConfigValue(r, f, note);
    if (!note.empty()) out += "# " + note + "\n";
    out += std::string(r.textName) + " = " + value + "\n";
    if (r.kind == Kind::kText || r.kind == Kind::kSignature) {
      const std::vector<uint8_t> tail = BytesBehind(f);
      if (!tail.empty())
        out += "behind." + std::string(r.textName) + " = " + ByteArray(tail) + "\n";
    }
  }
}

}  // namespace

std::string ExportConfig(std::string_view fileName) {
  const std::string name = QuoteText(fileName);
  std::string out;
  out += "# Configuration " + name + " of THE TOLVER in TOML, written by tolver-text.\n";
  out += "# Change the values, then read the text back with\n";
  out += "#   tolver-text import-cfg THIS-TEXT " + name + "\n";
  out += "# Only what differs from the file is written, so lines may be left out.\n";
  out += "# A text in '...' is taken as it is ('C:\\BBS\\'); in \"...\" \\\\ is a backslash\n";
  out += "# and \\u00XX the control byte XX. Colours are 'FOREGROUND/BACKGROUND'.\n";
  out += "# behind.KEY gives the bytes that the file holds behind a text, reserved.N\n";
  out += "# the bytes from offset N that no field covers (in a protocol: of its\n";
  out += "# slot); a number in place of true, false or a name keeps an odd byte.\n";
  out += "format = " + Number(kConfigFormat) + "\n\n";
  ExportFields(out, 0);
  for (int slot = 1; slot <= kSlots; ++slot) {
    out += "\n[protocol." + Number(slot) + "]\n";
    if (config::GetByte(config::SlotField(slot, config::protocol::name).offset) == 0) {
      out += "# Free: no name (RERARIZE lists it as [Unused]).\n";
    }
    ExportFields(out, slot);
  }
  return out;
}

bool ApplyConfigText(std::string_view text, ImportReport& report) {
  report = ImportReport{};
  std::vector<Problem>& problems = report.problems;
  const auto before = config::ConfigRecord;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  if (DeclaredFormat(text) == 1) {
    ApplyOldText(text, problems);
  } else {
    ApplyToml(text, problems);
  }
  if (!problems.empty()) {
    config::ConfigRecord = before;
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return false;
  }
  // Count the fields (a reserved range as one) whose bytes changed.
  auto changed = [&](Field f) {
    return !std::equal(before.begin() + static_cast<std::ptrdiff_t>(f.offset),
                       before.begin() + static_cast<std::ptrdiff_t>(f.end()),
                       config::ConfigRecord.begin() + static_cast<std::ptrdiff_t>(f.offset));
  };
  for (int slot = 0; slot <= kSlots; ++slot) {
    for (const FieldInfo& r : SchemaOf(slot)) {
      if (r.kind != Kind::kProtocols) report.changed += changed(At(r, slot));
    }
  }
  return true;
}

}  // namespace text
