// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "support/editor_fixture.h"
#include "support/expected_record.h"

namespace {

using fixture::Differences;

// Returns a copy, so the result does not follow later writes to the shared buffer.
std::vector<uint8_t> Record() {
  return std::vector<uint8_t>(config::ConfigRecord.begin(), config::ConfigRecord.end());
}

TEST(NewRecord, EveryByteAsDocumented) {
  config::ConfigRecord.fill(0xA5);  // nothing of an earlier content may survive
  config::FillNewRecord();
  std::vector<uint8_t> want = expected::NewRecord();
  ASSERT_EQ(Record().size(), 4000u);
  // Compared inside EXPECT_TRUE so that a failure prints the text from Differences and not two
  // dumps of 4000 bytes.
  EXPECT_TRUE(Record() == want) << Differences(Record(), want);
}

TEST(NewRecord, FreeProtocolSlotsAndOptionsAreZero) {
  config::FillNewRecord();
  // The protocol block starts at 1000 and a slot takes 300 bytes, so 3100 is where slot 7 begins,
  // counted from 0: 1000 + 7 * 300.
  for (std::size_t at = 3100; at < 4000; ++at) ASSERT_EQ(config::ConfigRecord[at], 0) << at;
  for (std::size_t at = 495; at <= 521; ++at) ASSERT_EQ(config::ConfigRecord[at], 0) << at;
  // 10000 is 0x2710, so the low byte 0x10 lies at 894 and the high byte 0x27 at 895.
  EXPECT_EQ(config::GetWord(894), 10000);
  EXPECT_EQ(config::ConfigRecord[894], 0x10);
  EXPECT_EQ(config::ConfigRecord[895], 0x27);
}

TEST(RecordAccess, GateAddressIsFourLittleEndianWords) {
  config::FillNewRecord();
  const uint16_t address[4] = {2, 240, 100, 0};  // zone, net, node, point
  for (int i = 0; i < 4; ++i) config::SetWord(420 + 2 * i, address[i]);
  const uint8_t want[8] = {0x02, 0x00, 0xF0, 0x00, 0x64, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(config::ConfigRecord.data() + 420, want, 8), 0);
  EXPECT_EQ(config::GetWord(422), 240);
  // The neighbours are untouched: emailArea before, emailCosts after.
  EXPECT_EQ(config::GetWord(418), 0);
  EXPECT_EQ(config::GetLong(428), 0u);
}

TEST(RecordAccess, LongIsLowWordFirst) {
  config::FillNewRecord();
  // The value needs more than 16 bits, so both words matter: low word 0xFDE8 gives E8 FD, high
  // word 0x0001 gives 01 00.
  config::SetLong(428, 0x0001FDE8);
  const uint8_t want[4] = {0xE8, 0xFD, 0x01, 0x00};
  EXPECT_EQ(std::memcmp(config::ConfigRecord.data() + 428, want, 4), 0);
  EXPECT_EQ(config::GetLong(428), 0x0001FDE8u);
}

TEST(RecordAccess, ColourPairIsBackgroundThenForeground) {
  config::FillNewRecord();
  config::SetColourPair(config::Field{326, 2}, {1, 14});  // STATUSLINE: yellow on blue
  EXPECT_EQ(config::ConfigRecord[326], 1);
  EXPECT_EQ(config::ConfigRecord[327], 14);
  // Written as raw bytes, so GetColourPair is tested without relying on SetColourPair.
  config::ConfigRecord[889] = 3;  // LIGHTBAR
  config::ConfigRecord[890] = 15;
  const config::ColourPair c = config::GetColourPair(config::Field{889, 2});
  EXPECT_EQ(c.background, 3);
  EXPECT_EQ(c.foreground, 15);
}

TEST(RecordAccess, StringKeepsTheBytesBehindItsLength) {
  config::FillNewRecord();
  uint8_t* f = config::ConfigRecord.data() + 846;  // sysOpName, max 40
  // Fills the length byte and all 40 text bytes, offsets 846 to 886, with distinct values; 887
  // already belongs to the next field.
  for (int i = 0; i <= 40; ++i) f[i] = static_cast<uint8_t>(0x40 + i);
  config::SetString(config::fields::sysOpName, "Bo");
  EXPECT_EQ(f[0], 2);
  EXPECT_EQ(f[1], 'B');
  EXPECT_EQ(f[2], 'o');
  EXPECT_EQ(f[3], 0x43);
  EXPECT_EQ(f[40], 0x40 + 40);
  EXPECT_EQ(config::ConfigRecord[887], 0) << "toSysOpArea must stay as it was";
  // A damaged length byte is read as the field's maximum, never past it.
  f[0] = 200;
  EXPECT_EQ(config::GetString(config::fields::sysOpName).size(), 40u);
  // A text longer than the field is cut to it.
  config::SetString(config::fields::quoteString, "ABCDEFGH");
  // The length byte at 957 and five characters end at 962, so "FGH" is dropped; a sixth character
  // would overwrite the length byte at 963.
  EXPECT_EQ(config::ConfigRecord[957], 5);
  EXPECT_EQ(config::ConfigRecord[963], 4) << "emailToLine's length byte must stay";
}

}  // namespace
