// Constant tables of the configuration record and the content of a new one.
#include <iterator>

#include "config/config.h"

namespace config {

// Holds the texts shown for coded bytes and the values a fresh record starts from. Stored bytes
// select entries of the two text tables, so reordering these would change what existing records
// mean. Each table pads its entries to one width, so a text drawn over another leaves nothing
// behind. FillNewRecord clears the record and then copies the default tables into it, relying on
// the compile-time checks for the protocol texts.
const std::string_view BbsTypeNames[9] = {
    "          ", "RA 1.xx   ", "RA 2.0x   ", "RA 2.5x   ", "SBBS 1.17 ",
    "QBBS 2.76 ", "PB 2.0x   ", "PB 2.10   ", "OTHER     ",
};

// Two pairs, each picked by whether the byte is 0: entries 0 and 1 serve kYesNo, where 0 is NO,
// and entries 2 and 3 serve kOption, where 0 is YES.
const std::string_view YesNoTexts[4] = {"NO ", "YES", "YES", "NO "};

namespace {

// Colours of a new record: ColourPairs as background, foreground; foreground
// bytes as one value.
struct ColourDefault {
  Field field;
  uint8_t first;
  uint8_t second;  // only for ColourPairs
};

constexpr ColourDefault kColourDefaults[] = {
    {fields::textColour, 0, 7},        {fields::statusLineColour, 7, 0},
    {fields::headLineColour, 7, 0},    {fields::infoLineColour, 1, 15},
    {fields::commandLineColour, 6, 0}, {fields::msgHeaderColour, 0, 9},
    {fields::morePromptColour, 6, 1},  {fields::areaNamesColour, 3, 0},
    {fields::areaNosColour, 14, 0},    {fields::quotedTextColour, 5, 0},
    {fields::marksColour, 14, 0},      {fields::lightBarColour, 7, 0},
    {fields::activeMsgsColour, 13, 0}, {fields::areaNameColour, 14, 0},
    {fields::highlightColour, 11, 0},
};

// The usual PC addresses of COM1 to COM4. The IRQ table below runs in step with them: ports 1 and
// 3 share 4, ports 2 and 4 share 3.
constexpr uint16_t kComBase[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr uint8_t kComIrq[4] = {4, 3, 4, 3};

// The protocols of a new record, slots 1 to 7; every one is available.
struct ProtocolDefault {
  std::string_view name;
  uint8_t hotKey;
  uint8_t batch;
  uint8_t changeDir;
  std::string_view downloadCommand;
  std::string_view uploadCommand;
};

constexpr ProtocolDefault kProtocolDefaults[] = {
    {"X-Modem (DSZ)", 'X', 0, 1, "C:\\PROT\\DSZ.COM port *C speed *B rx *F",
     "C:\\PROT\\DSZ.COM port *C speed *B sx *F"},
    {"Y-Modem (DSZ)", 'Y', 1, 1, "C:\\PROT\\DSZ.COM port *C speed *B rb *F",
     "C:\\PROT\\DSZ.COM port *C speed *B sb *F"},
    {"Z-Modem (DSZ)", 'Z', 1, 1, "C:\\PROT\\DSZ.COM port *C speed *B rz *F",
     "C:\\PROT\\DSZ.COM port *C speed *B sz *F"},
    {"Z-Modem (PD ZModem)", 'P', 1, 0, "C:\\PROT\\ZM.EXE -f -c*C -b*B -o1 rz *F",
     "C:\\PROT\\ZM.EXE -f -c*C -b*B sz *F"},
    {"Z-Modem (CE-XYZ)", 'C', 1, 0, "C:\\PROT\\CEXYZ.EXE /P*C /B*B /N*U /Rz *F",
     "C:\\PROT\\CEXYZ.EXE /P*C /B*B /N*U /Sz *F"},
    {"Z-Modem (IceZModem)", 'I', 1, 0, "C:\\PROT\\IZM.EXE port *C speed *B rz *F",
     "C:\\PROT\\IZM.EXE port *C speed *B sz *F"},
    {"Z-Modem (TXZM/Texas ZModem)", 'T', 1, 0, "C:\\PROT\\TXZM.EXE com*C -b*B -h -r *F",
     "C:\\PROT\\TXZM.EXE com*C -b*B -h -s *F"},
};

constexpr bool ProtocolDefaultsFit() {
  for (const ProtocolDefault& p : kProtocolDefaults) {
    if (p.name.size() > protocol::name.max() ||
        p.downloadCommand.size() > protocol::downloadCommand.max() ||
        p.uploadCommand.size() > protocol::uploadCommand.max())
      return false;
  }
  return true;
}
static_assert(ProtocolDefaultsFit(), "a default protocol text is longer than its field");
// FillNewRecord counts the slot up once per entry with no limit of its own, so this check is what
// keeps it within the slots.
static_assert(std::size(kProtocolDefaults) <= kProtocolSlots);

}  // namespace

void FillNewRecord() {
  // Whatever is not set below stays 0; slots 8 to 10 so get empty names, which the protocol list
  // shows as [Unused].
  ConfigRecord.fill(0);
  SetString(fields::signature, kConfigSignature);
  SetByte(fields::bbsType.offset, 2);
  for (std::size_t i = 0; i < 4; ++i) {
    // Addresses are words and IRQs are bytes, so the third port lands at comBase + 4 and comIrq +
    // 2.
    SetWord(fields::comBase.offset + 2 * i, kComBase[i]);
    SetByte(fields::comIrq.offset + i, kComIrq[i]);
  }
  for (const ColourDefault& c : kColourDefaults) {
    SetByte(c.field.offset, c.first);
    // The width tells a pair from a single byte; for a one-byte field the second value is left
    // out, since storing it would hit the byte after the field.
    if (c.field.width == 2) SetByte(c.field.offset + 1, c.second);
  }
  SetWord(fields::maxMsgLength.offset, 10000);
  SetWord(fields::toSysOpArea.offset, 0);
  SetString(fields::quoteString, "@> ");
  SetString(fields::emailToLine, "UUCP");
  int slot = 1;
  for (const ProtocolDefault& p : kProtocolDefaults) {
    // Protocol offsets count from the start of a slot, so each byte stored below adds this one;
    // the texts go through SlotField.
    const std::size_t at = ProtocolOffset(slot);
    SetString(SlotField(slot, protocol::name), p.name);
    SetByte(at + protocol::hotKey.offset, p.hotKey);
    SetByte(at + protocol::batch.offset, p.batch);
    SetByte(at + protocol::available.offset, 1);
    SetString(SlotField(slot, protocol::downloadCommand), p.downloadCommand);
    SetString(SlotField(slot, protocol::uploadCommand), p.uploadCommand);
    SetByte(at + protocol::changeDir.offset, p.changeDir);
    ++slot;
  }
}

}  // namespace config
