// export-cfg and import-cfg: TOLVER.CFG as a text of "name = value" lines in
// record order, and back. Names and rules come from the record's schema; an
// import takes a value the way the editors of RERARIZE would store it, and
// any value that repeats what the file holds, however odd, changes nothing.
//
// Bytes that no value can show are written so that they read back as they
// are: a text's bytes behind its length as "+ HH ..." after the closing
// quote, a byte outside its field's values as its number, reserved bytes as
// rows "reserved OFFSET = HH ...".
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "base/base.h"
#include "text/text.h"

namespace text {
namespace {

using config::Field;
using config::FieldInfo;
using config::Kind;

constexpr std::string_view kFormatVersion = "1";
constexpr std::size_t kHexRow = 16;
constexpr int kSlots = static_cast<int>(config::kProtocolSlots);
using config::kChooserTypes;

// A name as the import compares it: case, blanks, hyphens and underscores do
// not matter.
std::string Normalised(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '-' || c == '_') continue;
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
  }
  return out;
}

// The fields of the record (slot 0) or of a protocol slot, and where they lie.
std::span<const FieldInfo> SchemaOf(int slot) {
  if (slot == 0) return config::kConfigFields;
  return config::kProtocolFields;
}
std::size_t BaseOf(int slot) { return slot == 0 ? 0 : config::ProtocolOffset(slot); }
Field At(const FieldInfo& r, int slot) { return Field{BaseOf(slot) + r.field.offset, r.field.width}; }

uint8_t Byte(std::size_t offset) { return config::GetByte(offset); }

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  for (uint8_t b : bytes) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", b);
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

// The characters of a text field as stored: its length byte, cut to the
// field.
std::size_t StoredLength(Field f) { return std::min<std::size_t>(Byte(f.offset), f.max()); }

// The bytes of a text field behind its characters, up to the last one that
// is not zero.
std::vector<uint8_t> Tail(Field f) {
  const std::size_t from = f.offset + 1 + StoredLength(f);
  std::size_t end = f.end();
  while (end > from && Byte(end - 1) == 0) --end;
  std::vector<uint8_t> tail;
  for (std::size_t i = from; i < end; ++i) tail.push_back(Byte(i));
  return tail;
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// A colour by name, a pair as FOREGROUND/BACKGROUND; a value outside the
// palette as numbers, which only keep it as read.
std::string ColourText(uint8_t fg, const uint8_t* bg) {
  if (fg > 15 || (bg != nullptr && *bg > 7)) {
    return Number(fg) + (bg != nullptr ? "/" + Number(*bg) : std::string());
  }
  return std::string(ColourName(fg)) + (bg != nullptr ? "/" + std::string(ColourName(*bg)) : "");
}

std::string List(Field f, std::size_t step) {
  std::string out;
  for (std::size_t i = 0; i < f.width; i += step) {
    if (i != 0) out += ", ";
    out += Number(step == 2 ? config::GetWord(f.offset + i) : Byte(f.offset + i));
  }
  return out;
}

// The value of a field in the text; note receives a comment for the line
// above it, or stays empty.
std::string Value(const FieldInfo& r, Field f, std::string& note) {
  switch (r.kind) {
    case Kind::kSignature:
    case Kind::kText: {
      std::string value = ShowText(config::GetString(f));
      const std::vector<uint8_t> tail = Tail(f);
      if (!tail.empty()) value += " + " + Hex(tail);
      if (Byte(f.offset) > f.max()) {
        note = "The file gives this text the length " + Number(Byte(f.offset)) +
               ", more than its maximum " + Number(f.max()) + "; it is shown cut to it.";
      }
      return value;
    }
    case Kind::kBbsType: {
      const uint8_t t = Byte(f.offset);
      if (config::IsChooserType(t)) return ShowText(config::BbsTypeName(t));
      note = t == 0 ? "No BBS program is chosen (RERARIZE shows blanks)."
                    : "The file holds " + Number(t) + ", which is no BBS program RERARIZE knows.";
      return Number(t);
    }
    case Kind::kYesNo:
    case Kind::kOption: {
      const uint8_t b = Byte(f.offset);
      if (!config::IsOddByte(r.kind, b)) return config::MeansYes(r.kind, b) ? "yes" : "no";
      const config::OddByteRule rule = config::OddBytes(r.kind);
      if (rule.repairedOnPageOpen) {
        note = "The file holds " + Number(b) + " here; RERARIZE makes it " +
               (config::MeansYes(r.kind, rule.repairedTo) ? "yes" : "no") +
               " when the option's page is opened.";
      } else {
        note = "The file holds " + Number(b) + " here, which RERARIZE shows as " +
               Trimmed(config::YesNoText(config::MeansYes(r.kind, b))) + ".";
      }
      return Number(b);
    }
    case Kind::kNumber:
    case Kind::kLong: {
      const uint32_t n = config::GetNumber(f);
      if (!config::IsStorableNumber(n)) {
        note = "More than " + Number(config::kNumberMax) + ", which the editor of RERARIZE cannot store.";
      }
      return Number(n);
    }
    case Kind::kAddress: return config::ShownValue(r, f);
    case Kind::kPortAddresses: return List(f, 2);
    case Kind::kPortIrqs: return List(f, 1);
    case Kind::kColourPair: {
      const config::ColourPair c = config::GetColourPair(f);
      if (config::RepairedColour(r) != 0 && c.background == 0) {
        note = "RERARIZE reads the black background as " + std::string(ColourName(config::RepairedColour(r))) +
               ".";
      }
      return ColourText(c.foreground, &c.background);
    }
    case Kind::kColourByte: {
      const uint8_t fg = Byte(f.offset);
      if (config::RepairedColour(r) != 0 && fg == 0) {
        note = "RERARIZE reads black here as " + std::string(ColourName(config::RepairedColour(r))) + ".";
      }
      return ColourText(fg, nullptr);
    }
    case Kind::kHotKey: return ShowText(config::HotKeyText(Byte(f.offset)));
    case Kind::kReserved:
    case Kind::kProtocols: break;
  }
  return {};
}

// Rows of 16 bytes of a reserved range that are not all zero, each named by
// the offset of its first byte (in the record, or in a protocol's slot).
void ExportReserved(std::string& out, const FieldInfo& r, int slot) {
  const std::size_t base = BaseOf(slot);
  for (std::size_t row = 0; row < r.field.width; row += kHexRow) {
    const std::size_t count = std::min(kHexRow, r.field.width - row);
    std::vector<uint8_t> bytes;
    bool zero = true;
    for (std::size_t i = 0; i < count; ++i) {
      bytes.push_back(Byte(base + r.field.offset + row + i));
      zero = zero && bytes.back() == 0;
    }
    if (!zero) out += "reserved " + Number(r.field.offset + row) + " = " + Hex(bytes) + "\n";
  }
}

void ExportFields(std::string& out, int slot) {
  for (const FieldInfo& r : SchemaOf(slot)) {
    if (r.kind == Kind::kProtocols) continue;
    if (r.kind == Kind::kReserved) {
      ExportReserved(out, r, slot);
      continue;
    }
    std::string note;
    const std::string value = Value(r, At(r, slot), note);
    if (!note.empty()) out += "# " + note + "\n";
    out += std::string(r.textName) + " = " + value + "\n";
  }
}

// --- Import -------------------------------------------------------------------

bool ParseUnsigned(std::string_view s, uint64_t& n) {
  if (s.empty() || s.size() > 10) return false;
  n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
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
      problem = "\"" + QuoteInput(token) + "\" is no byte (write two hexadecimal digits, such as 0A)";
      return false;
    }
    bytes.push_back(static_cast<uint8_t>(HexDigit(token[0]) * 16 + HexDigit(token[1])));
    s = Trim(s.substr(end));
  }
  return true;
}

// A typed text as the line editor takes it: letters a to z upper-cased where
// the field asks for it, every character in the field's set, no more than
// its maximum; then a path as the general editor stores it.
bool TypedText(const FieldInfo& r, std::size_t max, std::string& text, std::string& problem) {
  if (r.upCase) {
    for (char& c : text) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  const base::CharSetId set = config::CharSetOf(r.chars);
  for (char c : text) {
    if (!base::InCharSet(set, static_cast<uint8_t>(c))) {
      problem = "the character " + ShowText(std::string(1, c)) +
                " cannot be typed into this field in RERARIZE";
      return false;
    }
  }
  if (text.size() > max) {
    problem = "the text has " + Number(text.size()) + " characters, more than its maximum " + Number(max);
    return false;
  }
  text = config::StoredPath(r.path, text, max);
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
  const bool textSame = text == config::GetString(f);
  const bool tailSame = !hasTail || tail == Tail(f);
  if (textSame && tailSame) return true;
  if (!textSame) {
    if (r.kind == Kind::kSignature) {
      problem = "the signature is always \"" + std::string(config::kConfigSignature) + "\"";
      return false;
    }
    if (!TypedText(r, f.max(), text, problem)) return false;
  }
  if (tailSame) {
    config::StoreText(f, text);
    return true;
  }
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
  const uint8_t stored = Byte(f.offset);
  uint64_t n = 0;
  if (ParseUnsigned(name, n)) {
    if (n == stored || (n <= kChooserTypes && config::IsChooserType(static_cast<uint8_t>(n)))) {
      config::SetByte(f.offset, static_cast<uint8_t>(n));
      return true;
    }
  } else {
    if (const uint8_t t = config::BbsTypeNamed(name); t != 0) {
      config::SetByte(f.offset, t);
      return true;
    }
  }
  problem = "\"" + QuoteInput(name) + "\" is none of the BBS programs of RERARIZE's chooser:";
  for (uint8_t t = 1; t <= kChooserTypes; ++t) {
    problem += (t == 1 ? " \"" : ", \"") + config::BbsTypeName(t) + "\"";
  }
  problem += " (or their numbers 1 to " + Number(kChooserTypes) + ")";
  return false;
}

bool ApplyNumber(Field f, std::string_view value, std::string& problem) {
  uint64_t n = 0;
  if (!ParseUnsigned(value, n)) {
    problem = "\"" + QuoteInput(value) + "\" is no number";
    return false;
  }
  if (n == config::GetNumber(f)) return true;
  if (!config::IsStorableNumber(n)) {
    problem = Number(n) + " is more than " + Number(config::kNumberMax) + ", the most RERARIZE stores";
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
  bool ok = shaped && ParseUnsigned(value.substr(0, colon), parts[0]) &&
            ParseUnsigned(value.substr(colon + 1, slash - colon - 1), parts[1]) &&
            ParseUnsigned(value.substr(slash + 1, dot == std::string_view::npos ? std::string_view::npos
                                                                                : dot - slash - 1),
                          parts[2]) &&
            (dot == std::string_view::npos || ParseUnsigned(value.substr(dot + 1), parts[3]));
  if (!ok) {
    problem = "\"" + QuoteInput(value) + "\" is no address zone:net/node.point (such as 2:240/100.0)";
    return false;
  }
  const config::NetAddress stored = config::GetAddress(f);
  if (parts[0] == stored.zone && parts[1] == stored.net && parts[2] == stored.node &&
      parts[3] == stored.point) {
    return true;
  }
  for (uint64_t p : parts) {
    if (!config::IsStorableNumber(p)) {
      problem = "a part of the address is " + Number(p) + ", more than " + Number(config::kNumberMax) +
                ", the most RERARIZE stores";
      return false;
    }
  }
  config::SetAddress(f, {static_cast<uint16_t>(parts[0]), static_cast<uint16_t>(parts[1]),
                         static_cast<uint16_t>(parts[2]), static_cast<uint16_t>(parts[3])});
  return true;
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

// One colour: a name or a number within max, or the number stored.
bool ParseOneColour(std::string_view token, int max, uint8_t stored, std::string_view what,
                    uint8_t& colour, std::string& problem) {
  const int c = ParseColour(Trim(token));
  if (c < 0) {
    problem = "unknown colour \"" + QuoteInput(Trim(token)) + "\"";
    return false;
  }
  if (c > max && c != stored) {
    problem = std::string(what) + " " + Number(static_cast<uint64_t>(c)) + " is out of range (0 to " +
              Number(static_cast<uint64_t>(max)) + ")";
    return false;
  }
  colour = static_cast<uint8_t>(c);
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
  if (!ParseOneColour(value.substr(0, slash), config::kForegrounds - 1, stored.foreground, "foreground",
                      c.foreground, problem)) {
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

bool ApplyHotKey(const FieldInfo& r, Field f, std::string_view value, std::string& problem) {
  std::string key;
  if (!QuotedValue(value, key, problem)) return false;
  if (key == config::HotKeyText(Byte(f.offset))) return true;
  if (key.size() > 1) {
    problem = "a hot key is one character, not " + Number(key.size());
    return false;
  }
  if (!key.empty() && !TypedText(r, 1, key, problem)) return false;
  config::SetByte(f.offset, config::HotKeyByte(key));
  return true;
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

const FieldInfo* FindByTextName(int slot, std::string_view name) {
  const std::string want = Normalised(name);
  for (const FieldInfo& r : SchemaOf(slot)) {
    if (r.kind == Kind::kReserved || r.kind == Kind::kProtocols) continue;
    if (Normalised(r.textName) == want) return &r;
  }
  return nullptr;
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

  std::string Where() const { return slot == 0 ? std::string() : "protocol " + Number(slot) + " "; }

  void Block(int line, std::string_view s) {
    const std::size_t close = s.find(']');
    const std::string_view inside = close == std::string_view::npos ? "" : Trim(s.substr(1, close - 1));
    uint64_t n = 0;
    slot = -1;
    if (close == std::string_view::npos || !Trim(s.substr(close + 1)).empty() ||
        AsciiLower(inside.substr(0, 9)) != "protocol " || !ParseUnsigned(Trim(inside.substr(9)), n)) {
      Report(line, "expected a protocol line such as [protocol 3]");
    } else if (n < 1 || n > static_cast<uint64_t>(kSlots)) {
      Report(line, "there is no protocol " + Number(n) + " (protocols run from 1 to " + Number(kSlots) + ")");
    } else if (blockLine[n] != 0) {
      Report(line, "protocol " + Number(n) + " appears twice (first on line " + Number(blockLine[n]) + ")");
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
      Report(line, Where() + "reserved " + Number(offset) + ": " + problem);
      return;
    }
    const FieldInfo* range = nullptr;
    for (const FieldInfo& r : SchemaOf(slot)) {
      if (r.kind == Kind::kReserved && offset >= r.field.offset && offset < r.field.end()) range = &r;
    }
    if (range == nullptr || bytes.empty() || offset + bytes.size() > range->field.end()) {
      std::string ranges;
      for (const FieldInfo& r : SchemaOf(slot)) {
        if (r.kind != Kind::kReserved) continue;
        ranges += (ranges.empty() ? "" : ", ") + Number(r.field.offset) + "-" + Number(r.field.end() - 1);
      }
      Report(line, Where() + "reserved " + Number(offset) + ": " +
                       (bytes.empty() ? std::string("no bytes given")
                                      : "the bytes must lie in one reserved range (" + ranges + ")"));
      return;
    }
    const std::size_t at = BaseOf(slot) + offset;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (byteLine[at + i] != 0) {
        Report(line, Where() + "reserved byte " + Number(offset + i) + " is given twice (first on line " +
                         Number(byteLine[at + i]) + ")");
        return;
      }
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      byteLine[at + i] = line;
      config::SetByte(at + i, bytes[i]);
    }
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
      } else if (value != kFormatVersion) {
        Report(line, "format " + QuoteInput(value) + " is not known here (this tolver-text reads format " +
                         std::string(kFormatVersion) + ")");
      }
      formatLine = line;
      return;
    }
    valuesSeen = true;
    if (key.rfind("reserved", 0) == 0 && AsciiLower(name).rfind("reserved ", 0) == 0) {
      Reserved(line, name.substr(9), value);
      return;
    }
    const FieldInfo* r = FindByTextName(slot, name);
    if (r == nullptr) {
      if (slot != 0 && FindByTextName(0, name) != nullptr) {
        Report(line, "\"" + QuoteInput(name) +
                         "\" is no field of a protocol; write it before the first [protocol N] line");
      } else if (slot == 0 && FindByTextName(1, name) != nullptr) {
        Report(line, "\"" + QuoteInput(name) + "\" is a field of a protocol; write it under [protocol N]");
      } else {
        Report(line, "unknown field \"" + QuoteInput(name) + "\"");
      }
      return;
    }
    const std::string shown = Where() + std::string(r->textName);
    auto [at, fresh] = fieldLine.try_emplace({slot, r}, line);
    if (!fresh) {
      Report(line, shown + " is given twice (first on line " + Number(at->second) + ")");
      return;
    }
    std::string problem;
    if (!ApplyValue(*r, At(*r, slot), value, problem)) Report(line, shown + ": " + problem);
  }
};

}  // namespace

std::string ExportConfig(std::string_view fileName) {
  const std::string name = QuoteText(fileName);
  std::string out;
  out += "# Configuration " + name + " of THE TOLVER as text, written by tolver-text.\n";
  out += "# Change the values, then read the text back with\n";
  out += "#   tolver-text import-cfg THIS-TEXT " + name + "\n";
  out += "# Only what differs from the file is written, so lines may be left out.\n";
  out += "# In quotes, \\\\ is a backslash and \\xHH the code page 437 byte HH; \"+ HH ...\"\n";
  out += "# behind a text gives the bytes that the file holds behind it. Colours are\n";
  out += "# FOREGROUND/BACKGROUND. \"reserved N = HH ...\" gives bytes from offset N that\n";
  out += "# no field covers (in a protocol: from offset N of its slot); a number in place\n";
  out += "# of a yes, a no or a name keeps an odd byte as read.\n";
  out += "format = " + std::string(kFormatVersion) + "\n\n";
  ExportFields(out, 0);
  for (int slot = 1; slot <= kSlots; ++slot) {
    out += "\n[protocol " + Number(static_cast<uint64_t>(slot)) + "]\n";
    if (config::GetByte(config::SlotField(slot, config::protocol::name).offset) == 0) {
      out += "# Free: no name (RERARIZE lists it as [Unused]).\n";
    }
    ExportFields(out, slot);
  }
  return out;
}

bool ApplyConfigText(std::string_view exported, std::vector<Problem>& problems, int& fieldsChanged) {
  problems.clear();
  fieldsChanged = 0;
  const auto before = config::ConfigRecord;
  Importer importer{problems, 0, false, 0, {}, {}, {}};
  if (exported.substr(0, 3) == "\xEF\xBB\xBF") exported.remove_prefix(3);  // a byte-order mark
  int line = 0;
  for (const std::string_view s : SplitLines(exported)) importer.Line(++line, s);
  if (!problems.empty()) {
    config::ConfigRecord = before;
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
      if (r.kind != Kind::kProtocols) fieldsChanged += changed(At(r, slot));
    }
  }
  return true;
}

}  // namespace text
