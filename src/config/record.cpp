// SPDX-License-Identifier: GPL-3.0-or-later
// The content of a new configuration record.
#include <iterator>

#include "config/config.h"

namespace config {

namespace {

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

// A field's new value, as the schema gives it.
void PutNewValue(const FieldInfo& info) {
  const Field f = info.field;
  const NewValue& v = info.fresh;
  switch (info.kind) {
    case Kind::kSignature:
    case Kind::kText:
      if (!v.text.empty()) SetString(f, v.text);
      break;
    case Kind::kNumber:
    case Kind::kLong: SetNumber(f, v.number); break;
    case Kind::kBbsType: SetByte(f.offset, static_cast<uint8_t>(v.number)); break;
    case Kind::kColourPair: SetColourPair(f, v.colour); break;
    case Kind::kColourByte: SetByte(f.offset, v.colour.foreground); break;
    case Kind::kPortAddresses:
      for (std::size_t i = 0; i < v.ports.size(); ++i) SetWord(f.offset + 2 * i, v.ports[i]);
      break;
    case Kind::kPortIrqs:
      for (std::size_t i = 0; i < v.ports.size(); ++i)
        SetByte(f.offset + i, static_cast<uint8_t>(v.ports[i]));
      break;
    case Kind::kReserved:
    case Kind::kAddress:
    case Kind::kYesNo:
    case Kind::kOption:
    case Kind::kHotKey:
    case Kind::kProtocols: break;
  }
}

}  // namespace

void FillNewRecord() {
  ConfigRecord.fill(0);
  for (const FieldInfo& info : kConfigFields) PutNewValue(info);
  int slot = 1;
  for (const ProtocolDefault& p : kProtocolDefaults) {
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
