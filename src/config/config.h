// SPDX-License-Identifier: GPL-3.0-or-later
// The door's configuration record: the 4000 bytes of TOLVER.CFG, their
// schema, what each kind of value means (how it is shown, stored, parsed and
// checked), the content of a new record and access to its fields. No screen
// and no file: the editors and tolver-text build on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "base/base.h"

namespace config {

constexpr std::size_t kConfigSize = 4000;

// The one configuration record of the run, kept as its file bytes.
extern std::array<uint8_t, kConfigSize> ConfigRecord;

// A field of the record: where it lies and how wide it is.
using Field = base::RecordPart;

// The layout, in record order.
namespace fields {
constexpr Field signature{0, 6};
constexpr Field reserved1{6, 82};
constexpr Field systemPath{88, 61};
constexpr Field hudsonPath{149, 61};
constexpr Field editorCommand{210, 61};
constexpr Field reserved2{271, 15};
constexpr Field bbsType{286, 1};
constexpr Field multiLine{287, 1};
constexpr Field reserved3{288, 11};
constexpr Field comBase{299, 8};  // 4 words: COM1..COM4
constexpr Field reserved4{307, 9};
constexpr Field comIrq{316, 4};  // 4 bytes: COM1..COM4
constexpr Field reserved5{320, 4};
constexpr Field textColour{324, 2};  // ColourPair: background, foreground
constexpr Field statusLineColour{326, 2};
constexpr Field headLineColour{328, 2};
constexpr Field infoLineColour{330, 2};
constexpr Field commandLineColour{332, 2};
constexpr Field msgHeaderColour{334, 2};
constexpr Field morePromptColour{336, 2};
constexpr Field areaNamesColour{338, 1};  // foreground byte
constexpr Field areaNosColour{339, 1};
constexpr Field quotedTextColour{340, 1};
constexpr Field marksColour{341, 1};
constexpr Field logFileName{342, 61};
constexpr Field reserved6{403, 15};
constexpr Field emailArea{418, 2};
constexpr Field gateAddress{420, 8};  // 4 words: zone, net, node, point
constexpr Field emailCosts{428, 4};   // 32-bit number
constexpr Field netmailWrite{432, 1};
constexpr Field netmailReply{433, 1};
constexpr Field nodelistPath{434, 61};
constexpr Field optionFlags{495, 27};
constexpr Field reserved7{522, 324};
constexpr Field sysOpName{846, 41};
constexpr Field toSysOpArea{887, 2};
constexpr Field lightBarColour{889, 2};  // ColourPair
constexpr Field activeMsgsColour{891, 1};
constexpr Field areaNameColour{892, 1};
constexpr Field highlightColour{893, 1};
constexpr Field maxMsgLength{894, 2};
constexpr Field attachPath{896, 61};
constexpr Field quoteString{957, 6};
constexpr Field emailToLine{963, 37};
constexpr Field protocols{1000, 3000};  // 10 ProtocolEntry slots of 300 bytes

// The OptionFlags, one byte each (0 shown as YES, 1 as NO).
constexpr Field noSearching{495, 1};
constexpr Field noAreaChange{496, 1};
constexpr Field noMsgKilling{497, 1};
constexpr Field noEchoInfo{498, 1};
constexpr Field noDorinfo1{499, 1};
constexpr Field noNewMailScan{500, 1};
constexpr Field noFileAttaches{501, 1};
constexpr Field noGroupChange{502, 1};
constexpr Field noTextUpload{503, 1};
constexpr Field noMsgDownload{504, 1};
constexpr Field noFreezeTasks{505, 1};
constexpr Field noVerifyUser{506, 1};
constexpr Field noTwoRowAreaList{507, 1};
constexpr Field noWriting{508, 1};
constexpr Field noReplying{509, 1};
constexpr Field noTagging{510, 1};
constexpr Field noDeluxeAreaChange{511, 1};
constexpr Field noCreateMsgBase{512, 1};
constexpr Field noCreateTInfo{513, 1};
constexpr Field noClearScreen{514, 1};
constexpr Field noAreaSearch{515, 1};
constexpr Field noActiveMsgs{516, 1};
constexpr Field noFossilInit{517, 1};
constexpr Field noLightBar{518, 1};
constexpr Field noFileLocking{519, 1};
constexpr Field noEscExit{520, 1};
constexpr Field noNetReplies{521, 1};
}  // namespace fields

// One ProtocolEntry of 300 bytes; offsets within the slot.
constexpr std::size_t kProtocolSlots = 10;
constexpr std::size_t kProtocolSize = 300;
namespace protocol {
constexpr Field name{0, 31};
constexpr Field hotKey{31, 1};
constexpr Field batch{32, 1};
constexpr Field available{33, 1};
constexpr Field downloadCommand{34, 61};
constexpr Field uploadCommand{95, 61};
constexpr Field changeDir{156, 1};
constexpr Field reserved{157, 143};
}  // namespace protocol
// Offset of slot n (1..10): 700 + 300 n.
constexpr std::size_t ProtocolOffset(int slot) { return 700 + kProtocolSize * slot; }
// A field of slot n (1..10) at its place in the record.
constexpr Field SlotField(int slot, Field f) {
  return Field{ProtocolOffset(slot) + f.offset, f.width};
}
static_assert(ProtocolOffset(1) == fields::protocols.offset);
static_assert(ProtocolOffset(10) + kProtocolSize == kConfigSize);

// The name of the file in the door directory (DOS rules: case does not
// matter).
constexpr std::string_view kFileName = "TOLVER.CFG";

// The signature that the record starts with, as a short string.
constexpr std::string_view kConfigSignature = "TOLV4";
static_assert(kConfigSignature.size() == fields::signature.max());
// True when record starts with the signature: its length byte, then its
// characters. Only the fields::signature.width bytes of the signature are
// read, so the start of any file can be asked.
bool HasSignature(const uint8_t* record);

// Values of the fields that hold more than one number.
// A netmail address: four words in the order zone, net, node, point.
struct NetAddress {
  uint16_t zone = 0, net = 0, node = 0, point = 0;
};

// A ColourPair field: the background byte, then the foreground byte.
struct ColourPair {
  uint8_t background = 0, foreground = 0;
};

// --- The schema -----------------------------------------------------------------
// What a field holds, and so how it is read, shown, edited and checked.
enum class Kind : uint8_t {
  kReserved,       // no meaning here; written back as read
  kSignature,      // the short string kConfigSignature
  kText,           // short string of at most width - 1 characters
  kNumber,         // word, in decimal; an editor stores at most 65000
  kLong,           // 32-bit number, the same limit in its editor
  kAddress,        // four words: zone, net, node, point
  kYesNo,          // yes/no byte: 1 YES, 0 NO
  kOption,         // OptionFlag, the inverted sense: 0 YES, 1 NO
  kColourPair,     // background byte 0-7, then foreground byte 0-15
  kColourByte,     // foreground byte 0-15, shown on the TEXT background
  kBbsType,        // index into BbsTypeNames; the chooser offers 1 to kChooserTypes
  kPortAddresses,  // four words: the I/O base of COM1 to COM4
  kPortIrqs,       // four bytes: the IRQ of COM1 to COM4
  kHotKey,         // one character byte, 0 for none
  kProtocols,      // the ten ProtocolEntry slots (kProtocolFields)
};

// The characters that the line editor takes for a text field.
enum class Chars : uint8_t { kNone, kText, kDir, kName };

// A text that is a directory: it is looked up when it is typed, and stored
// with one trailing backslash, an empty one as "\" (a directory) or as it is
// (an optional directory). See StoredPath.
enum class PathRule : uint8_t { kNone, kDirectory, kOptionalDirectory };

// What a new record holds in a field; what is not given is 0.
struct NewValue {
  uint32_t number = 0;                 // a number, a BBS type
  ColourPair colour = {};              // a colour (a ColourByte: its foreground)
  std::string_view text = {};          // a text
  std::array<uint16_t, 4> ports = {};  // COM1 to COM4: I/O bases or IRQs
};
constexpr NewValue NewNumber(uint32_t n) { return {n, {}, {}, {}}; }
constexpr NewValue NewColour(uint8_t foreground, uint8_t background = 0) {
  return {0, {background, foreground}, {}, {}};
}
constexpr NewValue NewText(std::string_view t) { return {0, {}, t, {}}; }
constexpr NewValue NewPorts(uint16_t com1, uint16_t com2, uint16_t com3, uint16_t com4) {
  return {0, {}, {}, {com1, com2, com3, com4}};
}

// One field of the schema: its name, where it lies, what it holds, its key
// in the text views (TOML, lower case with hyphens; an option by what its
// page asks, so that true means yes), and for a field with an editor the item's label
// (without the blanks that pad it on its page), its characters and whether
// they are stored upper-case; then what a load and a new record give it.
struct FieldInfo {
  std::string_view name;
  Field field;
  Kind kind;
  std::string_view textName;
  std::string_view label = {};
  Chars chars = Chars::kNone;
  bool upCase = false;
  // A colour that a load gives its new-record value (a ColourPair: its
  // background) when the file holds 0 (black) there.
  bool loadRepair = false;
  PathRule path = PathRule::kNone;
  NewValue fresh = {};
};

// The whole record in record order, each byte in exactly one field.
// clang-format off
inline constexpr FieldInfo kConfigFields[] = {
    {"signature", fields::signature, Kind::kSignature, "signature", {}, Chars::kNone, false, false, PathRule::kNone, NewText(kConfigSignature)},
    {"reserved1", fields::reserved1, Kind::kReserved, "reserved"},
    {"systemPath", fields::systemPath, Kind::kText, "system-path", "System-Path", Chars::kDir, true, false, PathRule::kDirectory},
    {"hudsonPath", fields::hudsonPath, Kind::kText, "hudson-msgbase", "Hudson-Msgbase", Chars::kDir, true, false, PathRule::kDirectory},
    {"editorCommand", fields::editorCommand, Kind::kText, "external-editor", "Ext. Editor", Chars::kText, true},
    {"reserved2", fields::reserved2, Kind::kReserved, "reserved"},
    {"bbsType", fields::bbsType, Kind::kBbsType, "bbs-program", "BBS-Program", Chars::kNone, false, false, PathRule::kNone, NewNumber(2)},
    {"multiLine", fields::multiLine, Kind::kYesNo, "multiline", "MultiLine"},
    {"reserved3", fields::reserved3, Kind::kReserved, "reserved"},
    {"comBase", fields::comBase, Kind::kPortAddresses, "com-port-addresses", {}, Chars::kNone, false, false, PathRule::kNone, NewPorts(0x3F8, 0x2F8, 0x3E8, 0x2E8)},
    {"reserved4", fields::reserved4, Kind::kReserved, "reserved"},
    {"comIrq", fields::comIrq, Kind::kPortIrqs, "com-port-irqs", {}, Chars::kNone, false, false, PathRule::kNone, NewPorts(4, 3, 4, 3)},
    {"reserved5", fields::reserved5, Kind::kReserved, "reserved"},
    {"textColour", fields::textColour, Kind::kColourPair, "text-colour", "TEXT", Chars::kNone, false, false, PathRule::kNone, NewColour(7, 0)},
    {"statusLineColour", fields::statusLineColour, Kind::kColourPair, "statusline-colour", "STATUSLINE", Chars::kNone, false, false, PathRule::kNone, NewColour(0, 7)},
    {"headLineColour", fields::headLineColour, Kind::kColourPair, "headline-colour", "HEADLINE", Chars::kNone, false, false, PathRule::kNone, NewColour(0, 7)},
    {"infoLineColour", fields::infoLineColour, Kind::kColourPair, "infoline-colour", "INFOLINE", Chars::kNone, false, false, PathRule::kNone, NewColour(15, 1)},
    {"commandLineColour", fields::commandLineColour, Kind::kColourPair, "commandline-colour", "COMMANDLINE", Chars::kNone, false, false, PathRule::kNone, NewColour(0, 6)},
    {"msgHeaderColour", fields::msgHeaderColour, Kind::kColourPair, "msg-header-colour", "MSG-HEADER", Chars::kNone, false, false, PathRule::kNone, NewColour(9, 0)},
    {"morePromptColour", fields::morePromptColour, Kind::kColourPair, "more-prompt-colour", "MORE PROMPT", Chars::kNone, false, false, PathRule::kNone, NewColour(1, 6)},
    {"areaNamesColour", fields::areaNamesColour, Kind::kColourByte, "area-names-colour", "AREA NAMES", Chars::kNone, false, false, PathRule::kNone, NewColour(3)},
    {"areaNosColour", fields::areaNosColour, Kind::kColourByte, "area-nos-colour", "AREA NOs", Chars::kNone, false, false, PathRule::kNone, NewColour(14)},
    {"quotedTextColour", fields::quotedTextColour, Kind::kColourByte, "quoted-text-colour", "QUOTED TEXT", Chars::kNone, false, false, PathRule::kNone, NewColour(5)},
    {"marksColour", fields::marksColour, Kind::kColourByte, "marks-colour", "MARKS", Chars::kNone, false, false, PathRule::kNone, NewColour(14)},
    {"logFileName", fields::logFileName, Kind::kText, "log-file-name", "Log-FileName", Chars::kText, true},
    {"reserved6", fields::reserved6, Kind::kReserved, "reserved"},
    {"emailArea", fields::emailArea, Kind::kNumber, "email-area", "EMail AreaNum"},
    {"gateAddress", fields::gateAddress, Kind::kAddress, "gate-address", "Gate Address"},
    {"emailCosts", fields::emailCosts, Kind::kLong, "email-costs", "EMAIL Costs"},
    {"netmailWrite", fields::netmailWrite, Kind::kYesNo, "allow-writing-netmails", "Allow writing"},
    {"netmailReply", fields::netmailReply, Kind::kYesNo, "allow-replying-to-netmails", "Allow replying"},
    {"nodelistPath", fields::nodelistPath, Kind::kText, "nodelist-path", "NodeList-Path", Chars::kText, true, false, PathRule::kOptionalDirectory},
    {"noSearching", fields::noSearching, Kind::kOption, "allow-searching", "Allow Searching"},
    {"noAreaChange", fields::noAreaChange, Kind::kOption, "allow-area-change", "Allow Area-Change"},
    {"noMsgKilling", fields::noMsgKilling, Kind::kOption, "allow-msg-killing", "Allow Msg-Killing"},
    {"noEchoInfo", fields::noEchoInfo, Kind::kOption, "append-echoinfo", "Append EchoInfo"},
    {"noDorinfo1", fields::noDorinfo1, Kind::kOption, "always-dorinfo1-def", "Always DORINFO1.DEF"},
    {"noNewMailScan", fields::noNewMailScan, Kind::kOption, "allow-new-mail-scan", "Allow New-Mail-Scan"},
    {"noFileAttaches", fields::noFileAttaches, Kind::kOption, "allow-file-attaches", "Allow File Attaches"},
    {"noGroupChange", fields::noGroupChange, Kind::kOption, "allow-mgroup-change", "Allow MGroup-Change"},
    {"noTextUpload", fields::noTextUpload, Kind::kOption, "allow-msgtext-upload", "Allow MsgText Upload"},
    {"noMsgDownload", fields::noMsgDownload, Kind::kOption, "allow-msg-download", "Allow Msg Download"},
    {"noFreezeTasks", fields::noFreezeTasks, Kind::kOption, "allow-freezing-tasks", "Allow freezing Tasks"},
    {"noVerifyUser", fields::noVerifyUser, Kind::kOption, "allow-verifying-user", "Allow verifying User"},
    {"noTwoRowAreaList", fields::noTwoRowAreaList, Kind::kOption, "2-row-arealist", "2-Row Arealist"},
    {"noWriting", fields::noWriting, Kind::kOption, "allow-writing", "Allow Writing"},
    {"noReplying", fields::noReplying, Kind::kOption, "allow-replying", "Allow Replying"},
    {"noTagging", fields::noTagging, Kind::kOption, "allow-tagging", "Allow Tagging"},
    {"noDeluxeAreaChange", fields::noDeluxeAreaChange, Kind::kOption, "area-change-de-lux", "Area-Change De Lux"},
    {"noCreateMsgBase", fields::noCreateMsgBase, Kind::kOption, "allow-creating-mb", "Allow creating MB"},
    {"noCreateTInfo", fields::noCreateTInfo, Kind::kOption, "allow-creating-tinfo", "Allow creating TInfo"},
    {"noClearScreen", fields::noClearScreen, Kind::kOption, "always-clear-screen", "Always clear screen"},
    {"noAreaSearch", fields::noAreaSearch, Kind::kOption, "allow-area-search", "Allow Area-Search"},
    {"noActiveMsgs", fields::noActiveMsgs, Kind::kOption, "show-active-msgs", "Show Active Msgs"},
    {"noFossilInit", fields::noFossilInit, Kind::kOption, "initialize-fossil", "Initialize Fossil"},
    {"noLightBar", fields::noLightBar, Kind::kOption, "use-light-bar", "Use Light-Bar"},
    {"noFileLocking", fields::noFileLocking, Kind::kOption, "allow-file-locking", "Allow File-Locking"},
    {"noEscExit", fields::noEscExit, Kind::kOption, "allow-esc-exit", "Allow ESC-Exit"},
    {"noNetReplies", fields::noNetReplies, Kind::kOption, "echomail-net-replies", "Echomail Net-Replies"},
    {"reserved7", fields::reserved7, Kind::kReserved, "reserved"},
    {"sysOpName", fields::sysOpName, Kind::kText, "sysop-name", "SysOp`s Name", Chars::kName},
    {"toSysOpArea", fields::toSysOpArea, Kind::kNumber, "to-sysop-area", "To SysOp Area"},
    {"lightBarColour", fields::lightBarColour, Kind::kColourPair, "lightbar-colour", "LIGHTBAR", Chars::kNone, false, true, PathRule::kNone, NewColour(0, 7)},
    {"activeMsgsColour", fields::activeMsgsColour, Kind::kColourByte, "active-msgs-colour", "ACTIVE MSGS", Chars::kNone, false, true, PathRule::kNone, NewColour(13)},
    {"areaNameColour", fields::areaNameColour, Kind::kColourByte, "area-name-colour", "AREA NAME", Chars::kNone, false, true, PathRule::kNone, NewColour(14)},
    {"highlightColour", fields::highlightColour, Kind::kColourByte, "highlight-colour", "HIGHLIGHT", Chars::kNone, false, true, PathRule::kNone, NewColour(11)},
    {"maxMsgLength", fields::maxMsgLength, Kind::kNumber, "max-message-length", "MaxLen of Msg", Chars::kNone, false, false, PathRule::kNone, NewNumber(10000)},
    {"attachPath", fields::attachPath, Kind::kText, "file-attaches", "File-Attaches", Chars::kText, true, false, PathRule::kDirectory},
    {"quoteString", fields::quoteString, Kind::kText, "quote-string", "Quote String", Chars::kText, false, false, PathRule::kNone, NewText("@> ")},
    {"emailToLine", fields::emailToLine, Kind::kText, "email-to-line", "Msg TO: Line", Chars::kName, false, false, PathRule::kNone, NewText("UUCP")},
    {"protocols", fields::protocols, Kind::kProtocols, "protocols"},
};
// clang-format on

// One protocol slot in slot order; offsets within the slot.
// clang-format off
inline constexpr FieldInfo kProtocolFields[] = {
    {"name", protocol::name, Kind::kText, "name", "Name", Chars::kText},
    {"hotKey", protocol::hotKey, Kind::kHotKey, "hot-key", "Hotkey", Chars::kName, true},
    {"batch", protocol::batch, Kind::kYesNo, "batch", "Batch"},
    {"available", protocol::available, Kind::kYesNo, "available", "Available"},
    {"downloadCommand", protocol::downloadCommand, Kind::kText, "download-command", "DL Cmd Line", Chars::kText},
    {"uploadCommand", protocol::uploadCommand, Kind::kText, "upload-command", "UL Cmd Line", Chars::kText},
    {"changeDir", protocol::changeDir, Kind::kYesNo, "change-dir", "Change Dir"},
    {"reserved", protocol::reserved, Kind::kReserved, "reserved"},
};
// clang-format on

// The width each kind must have (0: any; a text: at least its length byte).
constexpr bool WidthSuitsKind(const FieldInfo& f) {
  switch (f.kind) {
    case Kind::kText: return f.field.width >= 2 && f.field.width <= 256;
    case Kind::kSignature: return f.field.width == kConfigSignature.size() + 1;
    case Kind::kNumber:
    case Kind::kColourPair: return f.field.width == 2;
    case Kind::kLong:
    case Kind::kPortIrqs: return f.field.width == 4;
    case Kind::kAddress:
    case Kind::kPortAddresses: return f.field.width == 8;
    case Kind::kYesNo:
    case Kind::kOption:
    case Kind::kColourByte:
    case Kind::kBbsType:
    case Kind::kHotKey: return f.field.width == 1;
    case Kind::kProtocols: return f.field.width == kProtocolSlots * kProtocolSize;
    case Kind::kReserved: return true;
  }
  return false;
}

// The fields follow each other without gap or overlap from offset 0 to
// size, each as wide as its kind, each name and text name given once; the
// texts and the hot-key, and only they, name their characters; each key is
// a bare TOML key of lower-case letters, digits and hyphens; a new text
// fits its field, and only colours are repaired on loading.
template <std::size_t N>
constexpr bool SchemaTiles(const FieldInfo (&schema)[N], std::size_t size) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const FieldInfo& f = schema[i];
    if (f.field.offset != at || !WidthSuitsKind(f)) return false;
    const bool typed = f.kind == Kind::kText || f.kind == Kind::kHotKey;
    if (typed != (f.chars != Chars::kNone)) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (schema[j].name == f.name) return false;
      if (f.kind != Kind::kReserved && schema[j].textName == f.textName) return false;
    }
    if (f.textName.empty()) return false;
    for (char c : f.textName) {
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    if (f.fresh.text.size() >
        (f.kind == Kind::kText || f.kind == Kind::kSignature ? f.field.max() : 0))
      return false;
    if (f.loadRepair && f.kind != Kind::kColourPair && f.kind != Kind::kColourByte) return false;
    at = f.field.end();
  }
  return at == size;
}
static_assert(SchemaTiles(kConfigFields, kConfigSize),
              "the schema must cover the 4000 bytes exactly");
static_assert(SchemaTiles(kProtocolFields, kProtocolSize), "the slot schema must cover 300 bytes");
// The option bytes lie in one block of 27.
static_assert(fields::noSearching.offset == fields::optionFlags.offset &&
              fields::noNetReplies.end() == fields::optionFlags.end());

// The schema row of a field of the record (or, for the slot schema, of a
// slot), found at compile time: a field that the schema lacks does not
// compile.
template <std::size_t N>
consteval const FieldInfo* SchemaOf(const FieldInfo (&schema)[N], Field f) {
  for (const FieldInfo& row : schema) {
    if (row.field.offset == f.offset && row.field.width == f.width) return &row;
  }
  throw "no such field in the schema";
}
consteval const FieldInfo* ConfigField(Field f) { return SchemaOf(kConfigFields, f); }
consteval const FieldInfo* ProtocolField(Field f) { return SchemaOf(kProtocolFields, f); }

// Little-endian access to the record.
uint8_t GetByte(std::size_t offset);
void SetByte(std::size_t offset, uint8_t value);
uint16_t GetWord(std::size_t offset);
void SetWord(std::size_t offset, uint16_t value);
uint32_t GetLong(std::size_t offset);
void SetLong(std::size_t offset, uint32_t value);
// A short-string field, cut to its maximum on reading.
std::string GetString(Field f);
void SetString(Field f, std::string_view s);
// A number field: a word, or a 32-bit number when the field is 4 bytes.
uint32_t GetNumber(Field f);
void SetNumber(Field f, uint32_t n);
NetAddress GetAddress(Field f);
void SetAddress(Field f, const NetAddress& a);
ColourPair GetColourPair(Field f);
void SetColourPair(Field f, const ColourPair& c);
inline uint8_t* FieldPtr(std::size_t offset) { return ConfigRecord.data() + offset; }

// zone:net/node.point in decimal.
std::string AddressText(const NetAddress& a);

// Fills the record with a new configuration: the schema's new values, and
// the protocols of a new record in slots 1 to 7.
void FillNewRecord();

// --- What each kind of value means ----------------------------------------------
// Every view of a value asks these rules: the editors' pages, show-config,
// export-cfg and import-cfg, and check.

// Yes/no bytes and OptionFlags. A yes/no byte means yes when it is anything
// but 0, as the door reads it; an OptionFlag only at 0.
constexpr bool MeansYes(Kind kind, uint8_t b) { return kind == Kind::kOption ? b == 0 : b != 0; }
// The byte that stores yes or no.
constexpr uint8_t YesNoByte(Kind kind, bool yes) { return (kind == Kind::kOption) != yes ? 1 : 0; }
// Enter on the item: 0 becomes 1, anything else 0.
constexpr uint8_t Toggled(uint8_t b) { return b == 0 ? 1 : 0; }
// What a page shows, 3 cells.
constexpr std::string_view YesNoText(bool yes) { return yes ? "YES" : "NO "; }
// The protocols list marks a slot as available only when its byte is
// exactly 1, though its page shows YES (and the door offers it) for any
// byte but 0.
constexpr bool ListedAsAvailable(uint8_t b) { return b == 1; }

// A yes/no byte or an OptionFlag above 1 is no value the editors store. An
// OptionFlag's page puts it back to 0 (YES) when it opens; a yes/no byte is
// kept until it is toggled.
struct OddByteRule {
  uint8_t highest;          // the highest value the editors store
  bool repairedOnPageOpen;  // what is above it is set to repairedTo
  uint8_t repairedTo;
};
constexpr OddByteRule OddBytes(Kind kind) {
  switch (kind) {
    case Kind::kYesNo: return {1, false, 0};
    case Kind::kOption: return {1, true, 0};
    default: return {255, false, 0};
  }
}
constexpr bool IsOddByte(Kind kind, uint8_t b) { return b > OddBytes(kind).highest; }
// The byte after the page that shows it opened.
constexpr uint8_t OnPageOpen(Kind kind, uint8_t b) {
  const OddByteRule rule = OddBytes(kind);
  return rule.repairedOnPageOpen && b > rule.highest ? rule.repairedTo : b;
}

// BBS programs: nine names of 10 characters indexed by bbsType (0: none
// chosen), of which the chooser offers 1 to kChooserTypes.
inline constexpr std::string_view BbsTypeNames[] = {
    "          ", "RA 1.xx   ", "RA 2.0x   ", "RA 2.5x   ", "SBBS 1.17 ",
    "QBBS 2.76 ", "PB 2.0x   ", "PB 2.10   ", "OTHER     ",
};
constexpr uint8_t kChooserTypes = 8;
static_assert(kChooserTypes + 1 == std::size(BbsTypeNames));
constexpr bool IsChooserType(uint8_t t) { return t >= 1 && t <= kChooserTypes; }
constexpr bool IsKnownBbsType(uint8_t t) { return t < std::size(BbsTypeNames); }
// As a page shows it, 10 cells; a type outside the table reads "?" and its
// number.
std::string BbsTypeText(uint8_t type);
// The name of a chooser type without its padding ("RA 2.0x").
std::string BbsTypeName(uint8_t type);
// The chooser type of that name (case does not matter); 0 for none.
uint8_t BbsTypeNamed(std::string_view name);

// Numbers, and each part of an address: the editors store at most
// kNumberMax; a larger number, or a text that is no number, is stored as 0.
constexpr uint16_t kNumberMax = 65000;
constexpr bool IsStorableNumber(uint64_t n) { return n <= kNumberMax; }
std::string NumberText(uint32_t n);
uint32_t TypedNumber(std::string_view text);
// Splits an address typed as zone:net/node.point into its four numbers and
// returns it in normal form ("2:240/100.0"); a text that is no address gives
// 0:0/0.0.
std::string ParseNetAddress(std::string_view text, uint16_t& zone, uint16_t& net, uint16_t& node,
                            uint16_t& point);

// Colours: a foreground of the 16 of the palette, a background of the
// first 8.
constexpr uint8_t kForegrounds = 16;
constexpr uint8_t kBackgrounds = 8;
constexpr bool IsPaletteColour(ColourPair c) {
  return c.foreground < kForegrounds && c.background < kBackgrounds;
}
// The colour of a field, a ColourByte with a background of 0.
ColourPair GetColour(const FieldInfo& info, Field f);
// The colour that a load gives the field (a ColourPair: its background)
// when the file holds 0 there; 0 for none.
constexpr uint8_t RepairedColour(const FieldInfo& info) {
  if (!info.loadRepair) return 0;
  return info.kind == Kind::kColourPair ? info.fresh.colour.background
                                        : info.fresh.colour.foreground;
}
// What a load makes of the colour bytes.
void RepairColoursOnLoad();

// Texts: the characters that can be typed into the field.
constexpr base::CharSetId CharSetOf(Chars chars) {
  switch (chars) {
    case Chars::kDir: return base::CharSetId::kDir;
    case Chars::kName: return base::CharSetId::kName;
    case Chars::kText:
    case Chars::kNone: break;
  }
  return base::CharSetId::kText;
}
// A text is stored only when it differs from what the field holds, so that
// a field whose length byte is damaged keeps its bytes unless it changes;
// the bytes behind the new length stay.
void StoreText(Field f, std::string_view text);
// A typed directory is looked up unless it is an empty optional one.
constexpr bool PathIsChecked(PathRule rule, std::string_view typed) {
  return rule == PathRule::kDirectory || (rule == PathRule::kOptionalDirectory && !typed.empty());
}
// A typed text as it is stored: a checked path with one trailing backslash,
// cut to max.
std::string StoredPath(PathRule rule, std::string_view typed, std::size_t max);

// A hot-key byte: 0 for none; the typed text's first character.
std::string HotKeyText(uint8_t key);
uint8_t HotKeyByte(std::string_view typed);

// What a page shows for a field at f: a text, a number, an address, a BBS
// type, YES or NO, a hot-key (a blank for none); empty for the kinds that
// no page item shows.
std::string ShownValue(const FieldInfo& info, Field f);

}  // namespace config
