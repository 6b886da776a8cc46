// SPDX-License-Identifier: GPL-3.0-or-later
// import-cfg's reader of the texts of earlier versions, format 1: lines
// "name = value" (the field's key, in which case, blanks, hyphens,
// underscores and dots do not matter), "[protocol N]" lines for the fields
// of a protocol, and "reserved OFFSET = HH ..." for reserved bytes.
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/base.h"
#include "text/config_form.h"
#include "text/config_text.h"
#include "text/text.h"

namespace text {
namespace {

using config::Field;
using config::FieldInfo;
using config::Kind;

constexpr int kSlots = static_cast<int>(config::kProtocolSlots);

uint8_t Byte(std::size_t offset) { return config::GetByte(offset); }

// A name of format 1 as the import compares it: case, blanks, hyphens,
// underscores and dots do not matter.
std::string Normalised(std::string_view name) {
  std::string out(name.size(), '\0');  // at most as long as the name
  std::size_t kept = 0;
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '-' || c == '_' || c == '.') continue;
    out[kept++] = base::AsciiLowCase(c);
  }
  out.resize(kept);
  return out;
}

// Bytes written as pairs of hexadecimal digits between blanks.
bool ParseHex(std::string_view s, std::vector<uint8_t>& bytes, std::string& problem) {
  bytes.clear();
  s = Trim(s);
  while (!s.empty()) {
    std::size_t end = 0;
    while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
    const std::string_view token = s.substr(0, end);
    if (token.size() != 2 || HexDigit(token[0]) < 0 || HexDigit(token[1]) < 0) {
      problem =
          "\"" + QuoteInput(token) + "\" is no byte (write two hexadecimal digits, such as 0A)";
      return false;
    }
    bytes.push_back(static_cast<uint8_t>(HexDigit(token[0]) * 16 + HexDigit(token[1])));
    s = Trim(s.substr(end));
  }
  return true;
}

// "TEXT" with, optionally, "+ HH ..." behind the closing quote (the last
// double quote of the line) for the bytes behind the text.
bool ParseText(std::string_view value, std::string& text, bool& hasTail, std::vector<uint8_t>& tail,
               std::string& problem) {
  const std::size_t close = value.rfind('"');
  if (value.empty() || value.front() != '"' || close == 0 || close == std::string_view::npos) {
    problem = "the value must be written in double quotes";
    return false;
  }
  const std::string_view after = Trim(value.substr(close + 1));
  hasTail = !after.empty();
  if (hasTail) {
    if (after.front() != '+') {
      problem = "behind the closing quote only \"+ HH ...\" may follow (the bytes behind the text)";
      return false;
    }
    if (!ParseHex(after.substr(1), tail, problem)) return false;
    while (!tail.empty() && tail.back() == 0) tail.pop_back();
  }
  return UnquoteText(value.substr(1, close - 1), text, problem);
}

bool ApplyText(const FieldInfo& r, Field f, std::string_view value, std::string& problem) {
  std::string text;
  bool hasTail = false;
  std::vector<uint8_t> tail;
  if (!ParseText(value, text, hasTail, tail, problem)) return false;
  return StoreTextValue(r, f, std::move(text), hasTail, std::move(tail), problem);
}

// A yes/no byte or an OptionFlag; any other stored value is written as its
// number and can only be kept.
bool ApplyYesNo(Kind kind, Field f, std::string_view value, std::string& problem) {
  const std::string v = AsciiLower(value);
  const uint8_t stored = Byte(f.offset);
  uint64_t n = 0;
  if (v == "yes" || v == "no") {
    config::SetByte(f.offset, config::YesNoByte(kind, v == "yes"));
    return true;
  }
  if (ParseUnsigned(v, n) && n == stored) return true;
  problem = "expected yes or no, not \"" + QuoteInput(value) + "\"";
  return false;
}

bool ApplyBbsType(Field f, std::string_view value, std::string& problem) {
  std::string name(value);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    name = std::string(Trim(std::string_view(name).substr(1, name.size() - 2)));
  }
  uint64_t n = 0;
  if (ParseUnsigned(name, n) ? StoreBbsType(f, n) : StoreBbsTypeName(f, name)) return true;
  problem = NoBbsType("\"" + QuoteInput(name) + "\"");
  return false;
}

bool ApplyNumber(Field f, std::string_view value, std::string& problem) {
  uint64_t n = 0;
  if (!ParseUnsigned(value, n)) {
    problem = "\"" + QuoteInput(value) + "\" is no number";
    return false;
  }
  return StoreNumber(f, n, problem);
}

// Four numbers for COM1 to COM4, between commas or blanks.
bool ApplyList(Field f, std::string_view value, std::size_t step, std::string& problem) {
  std::string v(value);
  std::replace(v.begin(), v.end(), ',', ' ');
  std::vector<uint64_t> numbers;
  std::string_view rest = Trim(v);
  const uint64_t max = step == 2 ? 65535 : 255;
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
    uint64_t n = 0;
    if (!ParseUnsigned(rest.substr(0, end), n) || n > max) {
      problem = "\"" + QuoteInput(rest.substr(0, end)) + "\" is no number from 0 to " + Number(max);
      return false;
    }
    numbers.push_back(n);
    rest = Trim(rest.substr(end));
  }
  return StorePorts(f, numbers, step, problem);
}

bool ApplyHotKey(const FieldInfo& r, Field f, std::string_view value, std::string& problem) {
  std::string key;
  if (!QuotedValue(value, key, problem)) return false;
  return StoreHotKey(r, f, std::move(key), problem);
}

bool ApplyValue(const FieldInfo& r, Field f, std::string_view value, std::string& problem) {
  switch (r.kind) {
    case Kind::kSignature:
    case Kind::kText: return ApplyText(r, f, value, problem);
    case Kind::kBbsType: return ApplyBbsType(f, value, problem);
    case Kind::kYesNo:
    case Kind::kOption: return ApplyYesNo(r.kind, f, value, problem);
    case Kind::kNumber:
    case Kind::kLong: return ApplyNumber(f, value, problem);
    case Kind::kAddress: return ApplyAddress(f, value, problem);
    case Kind::kPortAddresses: return ApplyList(f, value, 2, problem);
    case Kind::kPortIrqs: return ApplyList(f, value, 1, problem);
    case Kind::kColourPair:
    case Kind::kColourByte: return ApplyColour(r, f, value, problem);
    case Kind::kHotKey: return ApplyHotKey(r, f, value, problem);
    case Kind::kReserved:
    case Kind::kProtocols: break;
  }
  return false;
}

// The field of a name already normalised, or nullptr.
const FieldInfo* FindByNormalisedName(int slot, std::string_view key) {
  // The fields of each schema by their normalised names, the first of a
  // name where two share it; made once, as the schemas never change.
  using Index = std::map<std::string, const FieldInfo*, std::less<>>;
  static const std::array<Index, 2> indexes = [] {
    std::array<Index, 2> made;
    for (int kind = 0; kind < 2; ++kind) {
      for (const FieldInfo& r : SchemaOf(kind)) {
        if (r.kind == Kind::kReserved || r.kind == Kind::kProtocols) continue;
        made[static_cast<std::size_t>(kind)].emplace(Normalised(r.textName), &r);
      }
    }
    return made;
  }();
  const Index& index = indexes[slot == 0 ? 0 : 1];
  const auto it = index.find(key);
  return it == index.end() ? nullptr : it->second;
}

struct Importer {
  std::vector<Problem>& problems;
  // The protocol whose lines follow (0 before the first, -1 after a refused
  // block line, whose lines are passed over).
  int slot = 0;
  bool valuesSeen = false;
  int formatLine = 0;
  std::array<int, kSlots + 1> blockLine{};
  std::map<std::pair<int, const FieldInfo*>, int> fieldLine;
  std::array<int, config::kConfigSize> byteLine{};  // reserved bytes given

  void Report(int line, std::string message) { problems.push_back({line, std::move(message)}); }

  std::string Where() const { return slot == 0 ? std::string() : "protocol." + Number(slot) + "."; }

  void Block(int line, std::string_view s) {
    const std::size_t close = s.find(']');
    const std::string_view inside =
        close == std::string_view::npos ? "" : Trim(s.substr(1, close - 1));
    uint64_t n = 0;
    slot = -1;
    if (close == std::string_view::npos || !Trim(s.substr(close + 1)).empty() ||
        AsciiLower(inside.substr(0, 9)) != "protocol " ||
        !ParseUnsigned(Trim(inside.substr(9)), n)) {
      Report(line, "expected a protocol line such as [protocol 3]");
    } else if (n < 1 || n > static_cast<uint64_t>(kSlots)) {
      Report(line, "there is no protocol " + Number(n) + " (protocols run from 1 to " +
                       Number(kSlots) + ")");
    } else if (blockLine[n] != 0) {
      Report(line, "protocol " + Number(n) + " appears twice (first on line " +
                       Number(blockLine[n]) + ")");
    } else {
      blockLine[n] = line;
      slot = static_cast<int>(n);
    }
  }

  // "reserved OFFSET = HH ...": bytes of one reserved range of the record or
  // of the protocol's slot.
  void Reserved(int line, std::string_view offsetText, std::string_view value) {
    uint64_t offset = 0;
    std::vector<uint8_t> bytes;
    std::string problem;
    if (!ParseUnsigned(Trim(offsetText), offset)) {
      Report(line, "expected reserved OFFSET = HH ..., with the offset of the first byte");
      return;
    }
    if (!ParseHex(value, bytes, problem)) {
      Report(line, Where() + "reserved." + Number(offset) + ": " + problem);
      return;
    }
    if (!StoreReserved(slot, offset, bytes, byteLine, line, problem))
      Report(line, Where() + problem);
  }

  void Line(int line, std::string_view raw) {
    const std::string_view s = Trim(raw);
    if (s.empty() || s[0] == '#') return;
    if (s[0] == '[') {
      Block(line, s);
      return;
    }
    const std::size_t eq = s.find('=');
    if (eq == std::string_view::npos) {
      Report(line, "expected NAME = VALUE, a protocol line such as [protocol 3] or a comment");
      return;
    }
    if (slot < 0) return;
    const std::string_view name = Trim(s.substr(0, eq));
    const std::string_view value = Trim(s.substr(eq + 1));
    const std::string key = Normalised(name);
    if (key == "format" && slot == 0) {
      if (formatLine != 0 || valuesSeen) {
        Report(line, "the format line belongs once at the start of the text");
      } else if (value != kConfigFormat1) {
        Report(line, "format " + QuoteInput(value) +
                         " is not known here (this tolver-text reads formats " +
                         std::string(kConfigFormat1) + " and " + Number(kConfigFormat) + ")");
      }
      formatLine = line;
      return;
    }
    valuesSeen = true;
    if (key.rfind("reserved", 0) == 0 && AsciiLower(name).rfind("reserved ", 0) == 0) {
      Reserved(line, name.substr(9), value);
      return;
    }
    const FieldInfo* r = FindByNormalisedName(slot, key);
    if (r == nullptr) {
      if (slot != 0 && FindByNormalisedName(0, key) != nullptr) {
        Report(line,
               "\"" + QuoteInput(name) +
                   "\" is no field of a protocol; write it before the first [protocol N] line");
      } else if (slot == 0 && FindByNormalisedName(1, key) != nullptr) {
        Report(line, "\"" + QuoteInput(name) +
                         "\" is a field of a protocol; write it under [protocol N]");
      } else {
        Report(line, "unknown field \"" + QuoteInput(name) + "\"");
      }
      return;
    }
    // The field as messages name it, made only for a message.
    auto [at, fresh] = fieldLine.try_emplace({slot, r}, line);
    if (!fresh) {
      Report(line,
             ConfigKey(*r, slot) + " is given twice (first on line " + Number(at->second) + ")");
      return;
    }
    std::string problem;
    if (!ApplyValue(*r, At(*r, slot), value, problem))
      Report(line, ConfigKey(*r, slot) + ": " + problem);
  }
};

}  // namespace

void ApplyOldText(std::string_view text, std::vector<Problem>& problems) {
  Importer importer{problems, 0, false, 0, {}, {}, {}};
  int line = 0;
  EachLine(text, [&](std::string_view s) {
    importer.Line(++line, s);
    return true;
  });
}

bool ReadsAsOldText(std::string_view text) {
  std::vector<Problem> problems;
  Importer importer{problems, 0, false, 0, {}, {}, {}};
  int line = 0;
  EachLine(text, [&](std::string_view s) {
    importer.Line(++line, s);
    return problems.empty();
  });
  return problems.empty();
}

}  // namespace text
