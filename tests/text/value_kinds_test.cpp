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

// A show-config line: the key in 30 columns (or the key and a blank), then
// "= " and the value.
std::string Row(const std::string& key, const std::string& value) {
  std::string line = key;
  line.resize(std::max<std::size_t>(key.size() + 1, 30), ' ');
  return line + "= " + value;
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
       [](auto&) {}, nullptr, Row("signature", "'TOLV4'"), "signature = 'TOLV4'"},
      {"text", config::ConfigField(config::fields::systemPath), config::fields::systemPath,
       [](auto& r) { PutText(r, 88, "C:\\BBS\\"); }, "C:\\BBS\\", Row("system-path", "'C:\\BBS\\'"),
       "system-path = 'C:\\BBS\\'"},
      {"text with a control byte", config::ConfigField(config::fields::sysOpName),
       config::fields::sysOpName, [](auto& r) { PutText(r, 846, "Ann\x07"); }, "Ann\x07",
       Row("sysop-name", "\"Ann\\u0007\""), "sysop-name = \"Ann\\u0007\""},
      {"BBS type", config::ConfigField(config::fields::bbsType), config::fields::bbsType,
       [](auto& r) { r[286] = 3; }, "RA 2.5x   ", Row("bbs-program", "'RA 2.5x'"),
       "bbs-program = 'RA 2.5x'"},
      {"yes/no", config::ConfigField(config::fields::multiLine), config::fields::multiLine,
       [](auto& r) { r[287] = 1; }, "YES", Row("multiline", "true"), "multiline = true"},
      {"odd yes/no", config::ConfigField(config::fields::multiLine), config::fields::multiLine,
       [](auto& r) { r[287] = 7; }, "YES",
       Row("multiline", "7  # The file holds 7 here, which RERARIZE reads as true."),
       "multiline = 7"},
      {"option", config::ConfigField(config::fields::noTagging), config::fields::noTagging,
       [](auto& r) { r[510] = 1; }, "NO ", Row("allow-tagging", "false"), "allow-tagging = false"},
      {"odd option", config::ConfigField(config::fields::noTagging), config::fields::noTagging,
       [](auto& r) { r[510] = 5; }, nullptr,
       Row("allow-tagging",
           "5  # The file holds 5 here; RERARIZE makes it true when the option's page is opened."),
       "allow-tagging = 5"},
      {"number", config::ConfigField(config::fields::maxMsgLength), config::fields::maxMsgLength,
       [](auto& r) { r[894] = 0xD0, r[895] = 0x07; }, "2000", Row("max-message-length", "2000"),
       "max-message-length = 2000"},
      {"long", config::ConfigField(config::fields::emailCosts), config::fields::emailCosts,
       [](auto& r) { std::fill(r.begin() + 428, r.begin() + 432, 0xFF); }, "4294967295",
       Row("email-costs",
           "4294967295  # More than 65000, which the editor of RERARIZE cannot store."),
       "email-costs = 4294967295"},
      {"address", config::ConfigField(gateAddress), gateAddress,
       [](auto& r) {
         const uint8_t a[8] = {2, 0, 0xF0, 0, 100, 0, 5, 0};
         std::copy(a, a + 8, r.begin() + 420);
       },
       "2:240/100.5", Row("gate-address", "'2:240/100.5'"), "gate-address = '2:240/100.5'"},
      {"port addresses", config::ConfigField(config::fields::comBase), config::fields::comBase,
       [](auto&) {}, nullptr, Row("com-port-addresses", "[0x3F8, 0x2F8, 0x3E8, 0x2E8]"),
       "com-port-addresses = [0x3F8, 0x2F8, 0x3E8, 0x2E8]"},
      {"port IRQs", config::ConfigField(config::fields::comIrq), config::fields::comIrq,
       [](auto&) {}, nullptr, Row("com-port-irqs", "[4, 3, 4, 3]"), "com-port-irqs = [4, 3, 4, 3]"},
      {"colour pair", config::ConfigField(config::fields::infoLineColour),
       config::fields::infoLineColour, [](auto&) {}, nullptr,
       Row("infoline-colour", "'white/blue'"), "infoline-colour = 'white/blue'"},
      {"colour pair a load repairs", config::ConfigField(config::fields::lightBarColour),
       config::fields::lightBarColour, [](auto& r) { r[889] = 0, r[890] = 0; }, nullptr,
       Row("lightbar-colour", "'black/black'  # RERARIZE reads it as 'black/light-grey'."),
       "lightbar-colour = 'black/black'"},
      {"colour byte", config::ConfigField(config::fields::areaNosColour),
       config::fields::areaNosColour, [](auto&) {}, nullptr, Row("area-nos-colour", "'yellow'"),
       "area-nos-colour = 'yellow'"},
      {"colour outside the palette", config::ConfigField(config::fields::textColour),
       config::fields::textColour, [](auto& r) { r[324] = 9, r[325] = 30; }, nullptr,
       Row("text-colour", "'30/9'"), "text-colour = '30/9'"},
      {"hot-key", config::ProtocolField(config::protocol::hotKey),
       config::SlotField(1, config::protocol::hotKey), [](auto& r) { r[1031] = 'Q'; }, "Q",
       Row("protocol.1.hot-key", "'Q'"), "hot-key = 'Q'"},
      {"no hot-key", config::ProtocolField(config::protocol::hotKey),
       config::SlotField(1, config::protocol::hotKey), [](auto& r) { r[1031] = 0; }, " ",
       Row("protocol.1.hot-key", "''"), "hot-key = ''"},
      {"reserved", config::ConfigField(config::fields::reserved1), config::fields::reserved1,
       [](auto& r) { r[6] = 0xAB; }, nullptr,
       Row("reserved.6",
           "[0xAB, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, "
           "0x00, 0x00]"),
       "reserved.6 = [0xAB, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, "
       "0x00, 0x00, 0x00, 0x00]"},
      {"protocols", config::ConfigField(config::fields::protocols), config::fields::protocols,
       [](auto&) {}, nullptr, "# protocol.8: [Unused]", "[protocol.8]"},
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
