// The door's configuration: the 4000-byte record of TOLVER.CFG, its constant
// tables, loading, creating and saving, and the three editors that change it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace config {

constexpr std::size_t kConfigSize = 4000;

// The one configuration record of the run, kept as its file bytes.
extern std::array<uint8_t, kConfigSize> ConfigRecord;

// A field of the record: where it lies and how wide it is. For a short
// string `max` is its maximum length (the field is max + 1 bytes).
struct Field {
  std::size_t offset;
  std::size_t width;
  constexpr std::size_t max() const { return width - 1; }
  constexpr std::size_t end() const { return offset + width; }
};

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
constexpr std::size_t noSearching = 495;
constexpr std::size_t noAreaChange = 496;
constexpr std::size_t noMsgKilling = 497;
constexpr std::size_t noEchoInfo = 498;
constexpr std::size_t noDorinfo1 = 499;
constexpr std::size_t noNewMailScan = 500;
constexpr std::size_t noFileAttaches = 501;
constexpr std::size_t noGroupChange = 502;
constexpr std::size_t noTextUpload = 503;
constexpr std::size_t noMsgDownload = 504;
constexpr std::size_t noFreezeTasks = 505;
constexpr std::size_t noVerifyUser = 506;
constexpr std::size_t noTwoRowAreaList = 507;
constexpr std::size_t noWriting = 508;
constexpr std::size_t noReplying = 509;
constexpr std::size_t noTagging = 510;
constexpr std::size_t noDeluxeAreaChange = 511;
constexpr std::size_t noCreateMsgBase = 512;
constexpr std::size_t noCreateTInfo = 513;
constexpr std::size_t noClearScreen = 514;
constexpr std::size_t noAreaSearch = 515;
constexpr std::size_t noActiveMsgs = 516;
constexpr std::size_t noFossilInit = 517;
constexpr std::size_t noLightBar = 518;
constexpr std::size_t noFileLocking = 519;
constexpr std::size_t noEscExit = 520;
constexpr std::size_t noNetReplies = 521;
}  // namespace fields

// The layout tiles the record without gap or overlap.
constexpr Field kLayout[] = {
    fields::signature,        fields::reserved1,       fields::systemPath,
    fields::hudsonPath,       fields::editorCommand,   fields::reserved2,
    fields::bbsType,          fields::multiLine,       fields::reserved3,
    fields::comBase,          fields::reserved4,       fields::comIrq,
    fields::reserved5,        fields::textColour,      fields::statusLineColour,
    fields::headLineColour,   fields::infoLineColour,  fields::commandLineColour,
    fields::msgHeaderColour,  fields::morePromptColour, fields::areaNamesColour,
    fields::areaNosColour,    fields::quotedTextColour, fields::marksColour,
    fields::logFileName,      fields::reserved6,       fields::emailArea,
    fields::gateAddress,      fields::emailCosts,      fields::netmailWrite,
    fields::netmailReply,     fields::nodelistPath,    fields::optionFlags,
    fields::reserved7,        fields::sysOpName,       fields::toSysOpArea,
    fields::lightBarColour,   fields::activeMsgsColour, fields::areaNameColour,
    fields::highlightColour,  fields::maxMsgLength,    fields::attachPath,
    fields::quoteString,      fields::emailToLine,     fields::protocols,
};
constexpr bool LayoutTiles() {
  std::size_t at = 0;
  for (const Field& f : kLayout) {
    if (f.offset != at) return false;
    at = f.end();
  }
  return at == kConfigSize;
}
static_assert(LayoutTiles(), "configuration layout must cover 4000 bytes exactly");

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
static_assert(reserved.end() == kProtocolSize);
}  // namespace protocol
// Offset of slot n (1..10): 700 + 300 n.
constexpr std::size_t ProtocolOffset(int slot) { return 700 + kProtocolSize * slot; }
static_assert(ProtocolOffset(1) == fields::protocols.offset);
static_assert(ProtocolOffset(10) + kProtocolSize == kConfigSize);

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
inline uint8_t* FieldPtr(std::size_t offset) { return ConfigRecord.data() + offset; }

// Constant tables: nine names of 10 characters indexed by bbsType, and the
// four yes/no texts (0 "NO ", 1 "YES" for yes/no bytes; 2 "YES", 3 "NO " for
// OptionFlags).
extern const std::string_view BbsTypeNames[9];
extern const std::string_view YesNoTexts[4];

// Fills the record with a new configuration (every default).
void FillNewRecord();

// Loading, creating and saving TOLVER.CFG in the current directory.
bool LoadConfig();
bool CreateDefaultConfig();
bool SaveConfig();
bool CloseConfig();
// Why the last load, create or save failed (for the message after exit).
std::string_view LastFileError();

// The editors behind main-menu keys 1, 3 and 4.
void EditGeneralConfig();
void EditProtocols();
void EditColours();

// Splits an address typed as zone:net/node.point into its four numbers and
// returns it in normal form ("2:240/100.0"); a text that is no address gives
// 0:0/0.0.
std::string ParseNetAddress(std::string_view text, uint16_t& zone, uint16_t& net,
                            uint16_t& node, uint16_t& point);
// The boxes of control codes beside the external editor's command (general
// page) and beside the protocol command lines.
void ShowEditorCodes();
void ShowControlCodes();

}  // namespace config
