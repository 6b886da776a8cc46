// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of a new TOLVER.CFG, written out here by offset so that the
// record code is checked against an independent copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace expected {

// The offset is a by-value copy, so the caller's own value does not move. Nothing grows the
// vector: the bytes must fit between the offset and its end.
inline void Put(std::vector<uint8_t>& r, std::size_t at, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) r[at++] = b;
}

// A short string: length byte, then the characters.
inline void PutText(std::vector<uint8_t>& r, std::size_t at, std::string_view text) {
  // A single byte holds the length, so a text may have at most 255 characters. No terminator
  // follows it.
  r[at++] = static_cast<uint8_t>(text.size());
  for (char c : text) r[at++] = static_cast<uint8_t>(c);
}

struct Slot {
  std::size_t at;
  std::string_view name;
  uint8_t hotKey, batch, changeDir;
  std::string_view download, upload;
};

inline std::vector<uint8_t> NewRecord() {
  std::vector<uint8_t> r(4000, 0);
  Put(r, 0, {0x05, 'T', 'O', 'L', 'V', '4'});
  Put(r, 286, {2});                                               // bbsType
  Put(r, 299, {0xF8, 0x03, 0xF8, 0x02, 0xE8, 0x03, 0xE8, 0x02});  // comBase
  Put(r, 316, {4, 3, 4, 3});                                      // comIrq
  Put(r, 324, {0, 7, 7, 0, 7, 0, 1, 15, 6, 0, 0, 9, 6, 1});       // ColourPairs
  Put(r, 338, {3, 14, 5, 14});                                    // foreground bytes
  Put(r, 889, {7, 0, 13, 14, 11});                                // light bar .. highlight
  Put(r, 894, {0x10, 0x27});                                      // maxMsgLength 10000
  PutText(r, 957, "@> ");
  PutText(r, 963, "UUCP");
  const Slot slots[] = {
      {1000, "X-Modem (DSZ)", 'X', 0, 1, "C:\\PROT\\DSZ.COM port *C speed *B rx *F",
       "C:\\PROT\\DSZ.COM port *C speed *B sx *F"},
      {1300, "Y-Modem (DSZ)", 'Y', 1, 1, "C:\\PROT\\DSZ.COM port *C speed *B rb *F",
       "C:\\PROT\\DSZ.COM port *C speed *B sb *F"},
      {1600, "Z-Modem (DSZ)", 'Z', 1, 1, "C:\\PROT\\DSZ.COM port *C speed *B rz *F",
       "C:\\PROT\\DSZ.COM port *C speed *B sz *F"},
      {1900, "Z-Modem (PD ZModem)", 'P', 1, 0, "C:\\PROT\\ZM.EXE -f -c*C -b*B -o1 rz *F",
       "C:\\PROT\\ZM.EXE -f -c*C -b*B sz *F"},
      {2200, "Z-Modem (CE-XYZ)", 'C', 1, 0, "C:\\PROT\\CEXYZ.EXE /P*C /B*B /N*U /Rz *F",
       "C:\\PROT\\CEXYZ.EXE /P*C /B*B /N*U /Sz *F"},
      {2500, "Z-Modem (IceZModem)", 'I', 1, 0, "C:\\PROT\\IZM.EXE port *C speed *B rz *F",
       "C:\\PROT\\IZM.EXE port *C speed *B sz *F"},
      {2800, "Z-Modem (TXZM/Texas ZModem)", 'T', 1, 0, "C:\\PROT\\TXZM.EXE com*C -b*B -h -r *F",
       "C:\\PROT\\TXZM.EXE com*C -b*B -h -s *F"},
  };
  for (const Slot& s : slots) {
    PutText(r, s.at, s.name);
    Put(r, s.at + 31, {s.hotKey, s.batch, 1});  // hotKey, batch, available
    PutText(r, s.at + 34, s.download);
    PutText(r, s.at + 95, s.upload);
    Put(r, s.at + 156, {s.changeDir});
  }
  return r;
}

}  // namespace expected
