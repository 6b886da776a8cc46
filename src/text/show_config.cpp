// show-config: every field of TOLVER.CFG by its name, in record order, with
// its value as the editors show it.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "config/config.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "text/text.h"

namespace text {
namespace {

using config::Field;
namespace fields = config::fields;

constexpr std::string_view kConfigSignature = "TOLV4";

enum class Kind {
  kString,       // short string
  kReserved,     // shown only when not all zero
  kBbsType,      // index into BbsTypeNames
  kYesNo,        // 0 NO, 1 YES
  kPortWords,    // 4 words in hexadecimal
  kBytes,        // bytes in decimal
  kColourPair,   // background byte, foreground byte
  kForeground,   // one foreground byte
  kWord,         // decimal
  kAddress,      // zone:net/node.point
  kLong,         // 32-bit decimal
  kOptionFlags,  // the 27 OptionFlags
  kProtocols,    // the ten ProtocolEntry slots
};

struct Row {
  std::string_view name;
  Field field;
  Kind kind;
  // For a colour that RERARIZE puts right when the file holds 0 (for a
  // ColourPair: the background): the value it takes; 0 for none.
  uint8_t loadRepair = 0;
};

// The whole record, in record order.
constexpr Row kRows[] = {
    {"signature", fields::signature, Kind::kString},
    {"reserved1", fields::reserved1, Kind::kReserved},
    {"systemPath", fields::systemPath, Kind::kString},
    {"hudsonPath", fields::hudsonPath, Kind::kString},
    {"editorCommand", fields::editorCommand, Kind::kString},
    {"reserved2", fields::reserved2, Kind::kReserved},
    {"bbsType", fields::bbsType, Kind::kBbsType},
    {"multiLine", fields::multiLine, Kind::kYesNo},
    {"reserved3", fields::reserved3, Kind::kReserved},
    {"comBase", fields::comBase, Kind::kPortWords},
    {"reserved4", fields::reserved4, Kind::kReserved},
    {"comIrq", fields::comIrq, Kind::kBytes},
    {"reserved5", fields::reserved5, Kind::kReserved},
    {"textColour", fields::textColour, Kind::kColourPair},
    {"statusLineColour", fields::statusLineColour, Kind::kColourPair},
    {"headLineColour", fields::headLineColour, Kind::kColourPair},
    {"infoLineColour", fields::infoLineColour, Kind::kColourPair},
    {"commandLineColour", fields::commandLineColour, Kind::kColourPair},
    {"msgHeaderColour", fields::msgHeaderColour, Kind::kColourPair},
    {"morePromptColour", fields::morePromptColour, Kind::kColourPair},
    {"areaNamesColour", fields::areaNamesColour, Kind::kForeground},
    {"areaNosColour", fields::areaNosColour, Kind::kForeground},
    {"quotedTextColour", fields::quotedTextColour, Kind::kForeground},
    {"marksColour", fields::marksColour, Kind::kForeground},
    {"logFileName", fields::logFileName, Kind::kString},
    {"reserved6", fields::reserved6, Kind::kReserved},
    {"emailArea", fields::emailArea, Kind::kWord},
    {"gateAddress", fields::gateAddress, Kind::kAddress},
    {"emailCosts", fields::emailCosts, Kind::kLong},
    {"netmailWrite", fields::netmailWrite, Kind::kYesNo},
    {"netmailReply", fields::netmailReply, Kind::kYesNo},
    {"nodelistPath", fields::nodelistPath, Kind::kString},
    {"optionFlags", fields::optionFlags, Kind::kOptionFlags},
    {"reserved7", fields::reserved7, Kind::kReserved},
    {"sysOpName", fields::sysOpName, Kind::kString},
    {"toSysOpArea", fields::toSysOpArea, Kind::kWord},
    {"lightBarColour", fields::lightBarColour, Kind::kColourPair, 7},
    {"activeMsgsColour", fields::activeMsgsColour, Kind::kForeground, 13},
    {"areaNameColour", fields::areaNameColour, Kind::kForeground, 14},
    {"highlightColour", fields::highlightColour, Kind::kForeground, 11},
    {"maxMsgLength", fields::maxMsgLength, Kind::kWord},
    {"attachPath", fields::attachPath, Kind::kString},
    {"quoteString", fields::quoteString, Kind::kString},
    {"emailToLine", fields::emailToLine, Kind::kString},
    {"protocols", fields::protocols, Kind::kProtocols},
};

constexpr bool RowsTileRecord() {
  std::size_t at = 0;
  for (const Row& r : kRows) {
    if (r.field.offset != at) return false;
    at = r.field.end();
  }
  return at == config::kConfigSize;
}
static_assert(RowsTileRecord(), "every byte of the record belongs to one listed field");

// The OptionFlags in record order with the label of their option page.
struct OptionRow {
  std::string_view name;
  std::size_t offset;
  std::string_view label;
};
constexpr OptionRow kOptions[] = {
    {"noSearching", fields::noSearching, "Allow Searching"},
    {"noAreaChange", fields::noAreaChange, "Allow Area-Change"},
    {"noMsgKilling", fields::noMsgKilling, "Allow Msg-Killing"},
    {"noEchoInfo", fields::noEchoInfo, "Append EchoInfo"},
    {"noDorinfo1", fields::noDorinfo1, "Always DORINFO1.DEF"},
    {"noNewMailScan", fields::noNewMailScan, "Allow New-Mail-Scan"},
    {"noFileAttaches", fields::noFileAttaches, "Allow File Attaches"},
    {"noGroupChange", fields::noGroupChange, "Allow MGroup-Change"},
    {"noTextUpload", fields::noTextUpload, "Allow MsgText Upload"},
    {"noMsgDownload", fields::noMsgDownload, "Allow Msg Download"},
    {"noFreezeTasks", fields::noFreezeTasks, "Allow freezing Tasks"},
    {"noVerifyUser", fields::noVerifyUser, "Allow verifying User"},
    {"noTwoRowAreaList", fields::noTwoRowAreaList, "2-Row Arealist"},
    {"noWriting", fields::noWriting, "Allow Writing"},
    {"noReplying", fields::noReplying, "Allow Replying"},
    {"noTagging", fields::noTagging, "Allow Tagging"},
    {"noDeluxeAreaChange", fields::noDeluxeAreaChange, "Area-Change De Lux"},
    {"noCreateMsgBase", fields::noCreateMsgBase, "Allow creating MB"},
    {"noCreateTInfo", fields::noCreateTInfo, "Allow creating TInfo"},
    {"noClearScreen", fields::noClearScreen, "Always clear screen"},
    {"noAreaSearch", fields::noAreaSearch, "Allow Area-Search"},
    {"noActiveMsgs", fields::noActiveMsgs, "Show Active Msgs"},
    {"noFossilInit", fields::noFossilInit, "Initialize Fossil"},
    {"noLightBar", fields::noLightBar, "Use Light-Bar"},
    {"noFileLocking", fields::noFileLocking, "Allow File-Locking"},
    {"noEscExit", fields::noEscExit, "Allow ESC-Exit"},
    {"noNetReplies", fields::noNetReplies, "Echomail Net-Replies"},
};
static_assert(std::size(kOptions) == fields::optionFlags.width);

// The fields of one protocol slot, in slot order.
struct SlotRow {
  std::string_view name;
  Field field;
  Kind kind;  // kString, kYesNo, kReserved, or kBytes for the hot-key
};
constexpr SlotRow kSlotRows[] = {
    {"name", config::protocol::name, Kind::kString},
    {"hotKey", config::protocol::hotKey, Kind::kBytes},
    {"batch", config::protocol::batch, Kind::kYesNo},
    {"available", config::protocol::available, Kind::kYesNo},
    {"downloadCommand", config::protocol::downloadCommand, Kind::kString},
    {"uploadCommand", config::protocol::uploadCommand, Kind::kString},
    {"changeDir", config::protocol::changeDir, Kind::kYesNo},
    {"reserved", config::protocol::reserved, Kind::kReserved},
};

constexpr int kNameWidth = 30;

void AddLine(std::string& out, std::string_view name, std::string_view value) {
  std::string line(name);
  if (line.size() < kNameWidth) line.resize(kNameWidth, ' ');
  else line += ' ';
  line += value;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out += line;
  out += '\n';
}

std::string Number(uint32_t n) { return std::to_string(n); }

std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string StringValue(Field f) {
  std::string value = ShowText(config::GetString(f));
  const uint8_t stored = config::GetByte(f.offset);
  if (stored > f.max()) {
    value += "  (stored length " + Number(stored) + ", more than " + Number(f.max()) + ")";
  }
  return value;
}

std::string YesNoValue(uint8_t b) {
  if (b <= 1) return Trimmed(config::YesNoTexts[b]);
  return "invalid (" + Number(b) + ")";
}

std::string ColourValue(uint8_t fg) {
  if (fg > 15) return "invalid (" + Number(fg) + ")";
  return std::string(ColourName(fg)) + " (" + Number(fg) + ")";
}

std::string ColourPairValue(uint8_t bg, uint8_t fg) {
  const std::string numbers = "(fg " + Number(fg) + ", bg " + Number(bg) + ")";
  if (fg > 15 || bg > 7) return "invalid " + numbers;
  return std::string(ColourName(fg)) + " on " + std::string(ColourName(bg)) + " " + numbers;
}

bool AllZero(std::size_t offset, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    if (config::GetByte(offset + i) != 0) return false;
  }
  return true;
}

// A reserved range that holds data: a head line and the rows of 16 bytes
// that are not all zero, each with the offset of its first byte.
void AddReserved(std::string& out, std::string_view name, Field f) {
  if (AllZero(f.offset, f.width)) return;
  std::size_t nonZero = 0;
  for (std::size_t i = 0; i < f.width; ++i) nonZero += config::GetByte(f.offset + i) != 0;
  AddLine(out, name,
          "offset " + Number(f.offset) + ", " + Number(f.width) + " bytes, " + Number(nonZero) +
              " not zero:");
  for (std::size_t row = 0; row < f.width; row += 16) {
    const std::size_t count = std::min<std::size_t>(16, f.width - row);
    if (AllZero(f.offset + row, count)) continue;
    char buf[8];
    std::string line = "  at " + Number(static_cast<uint32_t>(f.offset + row)) + ":";
    for (std::size_t i = 0; i < count; ++i) {
      std::snprintf(buf, sizeof buf, " %02X", config::GetByte(f.offset + row + i));
      line += buf;
    }
    out += line + "\n";
  }
}

std::string HotKeyValue(uint8_t key) {
  if (key == 0) return "none";
  return ShowText(std::string(1, static_cast<char>(key)));
}

void AddProtocols(std::string& out) {
  for (int slot = 1; slot <= static_cast<int>(config::kProtocolSlots); ++slot) {
    const std::size_t at = config::ProtocolOffset(slot);
    const std::string prefix = "protocols[" + Number(slot) + "]";
    const bool free = config::GetByte(at + config::protocol::name.offset) == 0;
    if (free && AllZero(at, config::kProtocolSize)) {
      AddLine(out, prefix, "[Unused]");
      continue;
    }
    for (const SlotRow& r : kSlotRows) {
      const Field f{at + r.field.offset, r.field.width};
      const std::string name = prefix + "." + std::string(r.name);
      switch (r.kind) {
        case Kind::kString: {
          std::string value = StringValue(f);
          if (free && r.field.offset == config::protocol::name.offset) value += "  [Unused]";
          AddLine(out, name, value);
          break;
        }
        case Kind::kBytes: AddLine(out, name, HotKeyValue(config::GetByte(f.offset))); break;
        case Kind::kYesNo: AddLine(out, name, YesNoValue(config::GetByte(f.offset))); break;
        default: AddReserved(out, name, f); break;
      }
    }
  }
}

void AddRow(std::string& out, const Row& r) {
  const Field f = r.field;
  switch (r.kind) {
    case Kind::kString: AddLine(out, r.name, StringValue(f)); break;
    case Kind::kReserved: AddReserved(out, r.name, f); break;
    case Kind::kBbsType: {
      const uint8_t t = config::GetByte(f.offset);
      std::string shown = t == 0 ? "none chosen" : t <= 8 ? Trimmed(config::BbsTypeNames[t]) : "unknown";
      AddLine(out, r.name, Number(t) + " (" + shown + ")");
      break;
    }
    case Kind::kYesNo: AddLine(out, r.name, YesNoValue(config::GetByte(f.offset))); break;
    case Kind::kPortWords: {
      std::string value;
      for (std::size_t i = 0; i < f.width; i += 2) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s0x%03X", i ? " " : "", config::GetWord(f.offset + i));
        value += buf;
      }
      AddLine(out, r.name, value + "  (COM1 to COM4)");
      break;
    }
    case Kind::kBytes: {
      std::string value;
      for (std::size_t i = 0; i < f.width; ++i) {
        value += (i ? " " : "") + Number(config::GetByte(f.offset + i));
      }
      AddLine(out, r.name, value + "  (COM1 to COM4)");
      break;
    }
    case Kind::kColourPair: {
      const uint8_t bg = config::GetByte(f.offset);
      const uint8_t fg = config::GetByte(f.offset + 1);
      std::string value = ColourPairValue(bg, fg);
      if (r.loadRepair != 0 && bg == 0) {
        value += ", read by RERARIZE as " + ColourPairValue(r.loadRepair, fg);
      }
      AddLine(out, r.name, value);
      break;
    }
    case Kind::kForeground: {
      const uint8_t fg = config::GetByte(f.offset);
      std::string value = ColourValue(fg);
      if (r.loadRepair != 0 && fg == 0) value += ", read by RERARIZE as " + ColourValue(r.loadRepair);
      AddLine(out, r.name, value);
      break;
    }
    case Kind::kWord: AddLine(out, r.name, Number(config::GetWord(f.offset))); break;
    case Kind::kAddress:
      AddLine(out, r.name,
              Number(config::GetWord(f.offset)) + ":" + Number(config::GetWord(f.offset + 2)) +
                  "/" + Number(config::GetWord(f.offset + 4)) + "." +
                  Number(config::GetWord(f.offset + 6)));
      break;
    case Kind::kLong: AddLine(out, r.name, Number(config::GetLong(f.offset))); break;
    case Kind::kOptionFlags:
      for (const OptionRow& o : kOptions) {
        const uint8_t flag = config::GetByte(o.offset);
        std::string value = flag <= 1 ? Trimmed(config::YesNoTexts[2 + flag])
                                      : "invalid (" + Number(flag) + ")";
        value.resize(std::max<std::size_t>(value.size(), 4), ' ');
        AddLine(out, o.name, value + " " + std::string(o.label));
      }
      break;
    case Kind::kProtocols: AddProtocols(out); break;
  }
}

}  // namespace

bool ReadConfigFile(std::string_view dosName, std::string& error) {
  const std::string name = QuoteText(dosName);
  platform::dos::File f;
  platform::dos::Assign(f, dosName);
  if (!platform::dos::Reset(f, config::kConfigSize)) {
    std::string why = platform::dos::LastErrorText();
    error = name + ": " + (why.empty() ? "cannot be opened" : why);
    return false;
  }
  config::ConfigRecord.fill(0);
  std::size_t got = 0;
  const bool read = platform::dos::ReadBlock(f, config::ConfigRecord.data(), config::kConfigSize, got);
  platform::dos::Close(f);
  if (!read) {
    error = name + ": " + platform::dos::LastErrorText();
    return false;
  }
  if (got < config::kConfigSize) {
    error = name + ": " + Number(static_cast<uint32_t>(got)) + " bytes, shorter than a configuration (" +
            Number(config::kConfigSize) + " bytes)";
    return false;
  }
  if (config::GetString(fields::signature) != kConfigSignature ||
      config::GetByte(fields::signature.offset) != kConfigSignature.size()) {
    error = name + ": not a configuration of the door (no signature " + std::string(kConfigSignature) + ")";
    return false;
  }
  return true;
}

std::string ListConfig() {
  std::string out;
  for (const Row& r : kRows) AddRow(out, r);
  return out;
}

}  // namespace text
