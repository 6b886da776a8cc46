// SPDX-License-Identifier: GPL-3.0-or-later
// Each kind of value of TOLVER.CFG as the views show it: the page's text,
// the line of show-config and the line of export-cfg, from one record.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "support/text_fixture.h"

namespace {

using textfix::Tool;

// A show-config line: the name in 30 columns (or the name and a blank).
std::string Row(const std::string& name, const std::string& value) {
  std::string line = name;
  line.resize(std::max<std::size_t>(name.size() + 1, 30), ' ');
  return line + value;
}

bool HasLine(const std::string& text, const std::string& line) {
  const std::vector<std::string> lines = textfix::Lines(text);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void PutText(std::vector<uint8_t>& r, std::size_t offset, const std::string& s) {
  r[offset] = static_cast<uint8_t>(s.size());
  std::copy(s.begin(), s.end(), r.begin() + static_cast<std::ptrdiff_t>(offset) + 1);
}

TEST(ValueKinds, OneShownAndOneExportedLinePerKind) {
  using config::fields::gateAddress;
  const struct {
    const char* what;
    const config::FieldInfo* info;
    config::Field at;
    std::function<void(std::vector<uint8_t>&)> set;
    const char* page;  // what the field's page shows; null: no page shows it
    std::string shown;
    std::string exported;
  } cases[] = {
      {"signature", config::ConfigField(config::fields::signature), config::fields::signature,
       [](auto&) {}, nullptr, Row("signature", "\"TOLV4\""), "signature = \"TOLV4\""},
      {"text", config::ConfigField(config::fields::systemPath), config::fields::systemPath,
       [](auto& r) { PutText(r, 88, "C:\\BBS\\"); }, "C:\\BBS\\", Row("systemPath", "\"C:\\\\BBS\\\\\""),
       "system path = \"C:\\\\BBS\\\\\""},
      {"BBS type", config::ConfigField(config::fields::bbsType), config::fields::bbsType,
       [](auto& r) { r[286] = 3; }, "RA 2.5x   ", Row("bbsType", "3 (RA 2.5x)"),
       "bbs program = \"RA 2.5x\""},
      {"yes/no", config::ConfigField(config::fields::multiLine), config::fields::multiLine,
       [](auto& r) { r[287] = 1; }, "YES", Row("multiLine", "YES"), "multiline = yes"},
      {"odd yes/no", config::ConfigField(config::fields::multiLine), config::fields::multiLine,
       [](auto& r) { r[287] = 7; }, "YES", Row("multiLine", "YES (byte 7)"), "multiline = 7"},
      {"option", config::ConfigField(config::fields::noTagging), config::fields::noTagging,
       [](auto& r) { r[510] = 1; }, "NO ", Row("allow tagging", "NO"), "allow tagging = no"},
      {"odd option", config::ConfigField(config::fields::noTagging), config::fields::noTagging,
       [](auto& r) { r[510] = 5; }, nullptr,
       Row("allow tagging", "YES (byte 5, set to 0 when its page opens)"), "allow tagging = 5"},
      {"number", config::ConfigField(config::fields::maxMsgLength), config::fields::maxMsgLength,
       [](auto& r) { r[894] = 0xD0, r[895] = 0x07; }, "2000", Row("maxMsgLength", "2000"),
       "max message length = 2000"},
      {"long", config::ConfigField(config::fields::emailCosts), config::fields::emailCosts,
       [](auto& r) { std::fill(r.begin() + 428, r.begin() + 432, 0xFF); }, "4294967295",
       Row("emailCosts", "4294967295"), "email costs = 4294967295"},
      {"address", config::ConfigField(gateAddress), gateAddress,
       [](auto& r) {
         const uint8_t a[8] = {2, 0, 0xF0, 0, 100, 0, 5, 0};
         std::copy(a, a + 8, r.begin() + 420);
       },
       "2:240/100.5", Row("gateAddress", "2:240/100.5"), "gate address = 2:240/100.5"},
      {"port addresses", config::ConfigField(config::fields::comBase), config::fields::comBase,
       [](auto&) {}, nullptr, Row("comBase", "1016 760 1000 744  (COM1 to COM4)"),
       "com port addresses = 1016, 760, 1000, 744"},
      {"port IRQs", config::ConfigField(config::fields::comIrq), config::fields::comIrq, [](auto&) {},
       nullptr, Row("comIrq", "4 3 4 3  (COM1 to COM4)"), "com port irqs = 4, 3, 4, 3"},
      {"colour pair", config::ConfigField(config::fields::infoLineColour),
       config::fields::infoLineColour, [](auto&) {}, nullptr,
       Row("infoLineColour", "white on blue (fg 15, bg 1)"), "infoline colour = white/blue"},
      {"colour pair a load repairs", config::ConfigField(config::fields::lightBarColour),
       config::fields::lightBarColour, [](auto& r) { r[889] = 0, r[890] = 0; }, nullptr,
       Row("lightBarColour",
           "black on black (fg 0, bg 0), read by RERARIZE as black on light-grey (fg 0, bg 7)"),
       "lightbar colour = black/black"},
      {"colour byte", config::ConfigField(config::fields::areaNosColour),
       config::fields::areaNosColour, [](auto&) {}, nullptr, Row("areaNosColour", "yellow (14)"),
       "area nos colour = yellow"},
      {"hot-key", config::ProtocolField(config::protocol::hotKey),
       config::SlotField(1, config::protocol::hotKey), [](auto& r) { r[1031] = 'Q'; }, "Q",
       Row("protocols[1].hotKey", "\"Q\""), "hot key = \"Q\""},
      {"no hot-key", config::ProtocolField(config::protocol::hotKey),
       config::SlotField(1, config::protocol::hotKey), [](auto& r) { r[1031] = 0; }, " ",
       Row("protocols[1].hotKey", "none"), "hot key = \"\""},
      {"reserved", config::ConfigField(config::fields::reserved1), config::fields::reserved1,
       [](auto& r) { r[6] = 0xAB; }, nullptr, Row("reserved1", "offset 6, 82 bytes, 1 not zero:"),
       "reserved 6 = AB 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"protocols", config::ConfigField(config::fields::protocols), config::fields::protocols,
       [](auto&) {}, nullptr, Row("protocols[8]", "[Unused]"), "[protocol 8]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempDir dir;
    config::FillNewRecord();
    std::vector<uint8_t> file(config::ConfigRecord.begin(), config::ConfigRecord.end());
    c.set(file);
    dir.Write("TOLVER.CFG", file);
    std::copy(file.begin(), file.end(), config::ConfigRecord.begin());
    if (c.page != nullptr) {
      EXPECT_EQ(config::ShownValue(*c.info, c.at), c.page);
    }
    const textfix::Result shown = Tool({"show-config"});
    EXPECT_TRUE(HasLine(shown.out, c.shown)) << shown.out;
    const textfix::Result exported = Tool({"export-cfg"});
    EXPECT_TRUE(HasLine(exported.out, c.exported)) << exported.out;
  }
}

}  // namespace
