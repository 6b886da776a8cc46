// SPDX-License-Identifier: GPL-3.0-or-later
// show-config: the fields of TOLVER.CFG by name, with their values.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/text_fixture.h"

namespace {

using textfix::Tool;

// key -> value of each "key = value" line (the value with its comment); a
// comment line is kept under itself.
std::map<std::string, std::string> Fields(const std::string& out, std::vector<std::string>* order) {
  std::map<std::string, std::string> m;
  for (const std::string& line : textfix::Lines(out)) {
    std::string name = line, value;
    const std::size_t eq = line.find(" = ");
    if (line.rfind("#", 0) != 0 && eq != std::string::npos) {
      name = line.substr(0, line.find(' '));
      value = line.substr(eq + 3);
    }
    m[name] = value;
    if (order) order->push_back(name);
  }
  return m;
}

std::string Zeros(int n) {
  std::string out = "[";
  for (int i = 0; i < n; ++i) out += i ? ", 0x00" : "0x00";
  return out + "]";
}

TEST(ShowConfig, NewRecordFieldByField) {
  support::TempDir dir;
  dir.Write("TOLVER.CFG", textfix::NewConfigFile());
  const textfix::Result r = Tool({"show-config"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> order;
  std::map<std::string, std::string> f = Fields(r.out, &order);

  const std::pair<std::string, std::string> expected[] = {
      {"signature", "'TOLV4'"},
      {"system-path", "''"},
      {"bbs-program", "'RA 2.0x'"},
      {"multiline", "false"},
      {"com-port-addresses", "[0x3F8, 0x2F8, 0x3E8, 0x2E8]"},
      {"com-port-irqs", "[4, 3, 4, 3]"},
      {"text-colour", "'light-grey/black'"},
      {"infoline-colour", "'white/blue'"},
      {"more-prompt-colour", "'blue/brown'"},
      {"area-nos-colour", "'yellow'"},
      {"gate-address", "'0:0/0.0'"},
      {"email-costs", "0"},
      {"allow-replying-to-netmails", "false"},
      {"allow-searching", "true"},
      {"echomail-net-replies", "true"},
      {"lightbar-colour", "'black/light-grey'"},
      {"highlight-colour", "'light-cyan'"},
      {"max-message-length", "10000"},
      {"quote-string", "'@> '"},
      {"email-to-line", "'UUCP'"},
      {"protocol.1.name", "'X-Modem (DSZ)'"},
      {"protocol.1.hot-key", "'X'"},
      {"protocol.1.batch", "false"},
      {"protocol.1.change-dir", "true"},
      {"protocol.2.batch", "true"},
      {"protocol.4.change-dir", "false"},
      {"protocol.7.download-command", "'C:\\PROT\\TXZM.EXE com*C -b*B -h -r *F'"},
      {"# protocol.8: [Unused]", ""},
      {"# protocol.10: [Unused]", ""},
  };
  for (const auto& [name, value] : expected) {
    ASSERT_EQ(f.count(name), 1u) << name << "\n" << r.out;
    EXPECT_EQ(f[name], value) << name;
  }
  // The values in a column.
  EXPECT_NE(r.out.find("\nsystem-path                   = ''\n"), std::string::npos) << r.out;

  // Record order, and reserved ranges of zeros not shown.
  const std::vector<std::string> landmarks = {"signature",
                                              "system-path",
                                              "bbs-program",
                                              "com-port-addresses",
                                              "text-colour",
                                              "marks-colour",
                                              "log-file-name",
                                              "email-area",
                                              "nodelist-path",
                                              "allow-searching",
                                              "echomail-net-replies",
                                              "sysop-name",
                                              "lightbar-colour",
                                              "email-to-line",
                                              "protocol.1.name",
                                              "protocol.7.change-dir",
                                              "# protocol.10: [Unused]"};
  std::size_t at = 0;
  for (const std::string& name : landmarks) {
    while (at < order.size() && order[at] != name) ++at;
    EXPECT_LT(at, order.size()) << name << " missing or out of order";
  }
  EXPECT_EQ(order.back(), "# protocol.10: [Unused]");
  EXPECT_EQ(r.out.find("reserved"), std::string::npos);
}

// Odd bytes of a sysop's file, shown in the forms of the export.
std::vector<uint8_t> OddFile() {
  std::vector<uint8_t> c = textfix::NewConfigFile();
  c[88] = 70;  // systemPath: a length above its maximum of 60
  c[286] = 0;  // bbsType
  c[287] = 5;  // multiLine
  c[324] = 0;  // textColour: background 0, foreground 20
  c[325] = 20;
  const uint8_t gate[8] = {0x02, 0x00, 0xF0, 0x00, 0x64, 0x00, 0x00, 0x00};
  std::copy(gate, gate + 8, c.begin() + 420);
  c[428] = 5;  // emailCosts 0x00010005
  c[430] = 1;
  c[432] = 1;                                // netmailWrite
  c[508] = 7;                                // noWriting
  c[510] = 1;                                // noTagging
  c[600] = 0xAB;                             // reserved7
  textfix::PutShort(c, 846, "J\x94rg\x07");  // sysOpName
  c[855] = 0x42;                             // a byte behind it
  c[889] = 0;                                // lightBarColour: background 0, foreground 4
  c[890] = 4;
  c[893] = 0;   // highlightColour
  c[1457] = 1;  // reserved part of protocol slot 2 (1300 + 157)
  textfix::PutShort(c, 3400 + 34, "C:\\PROT\\X.EXE");  // slot 9: free, a command kept
  return c;
}

TEST(ShowConfig, OddValuesAreShownForWhatTheyAre) {
  support::TempDir dir;
  dir.Write("TOLVER.CFG", OddFile());
  const textfix::Result r = Tool({"show-config", "TOLVER.CFG"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<std::string, std::string> f = Fields(r.out, nullptr);
  const std::pair<std::string, std::string> expected[] = {
      {"bbs-program", "0  # No BBS program is chosen (RERARIZE shows blanks)."},
      {"multiline", "5  # The file holds 5 here, which RERARIZE reads as true."},
      {"text-colour", "'20/0'"},
      {"gate-address", "'2:240/100.0'"},
      {"email-costs", "65541  # More than 65000, which the editor of RERARIZE cannot store."},
      {"allow-writing-netmails", "true"},
      {"allow-writing",
       "7  # The file holds 7 here; RERARIZE makes it true when the option's page is opened."},
      {"allow-tagging", "false"},
      {"sysop-name", "\"J\xC3\xB6rg\\u0007\""},
      {"behind.sysop-name", "[0x00, 0x00, 0x00, 0x42]"},
      {"lightbar-colour", "'red/black'  # RERARIZE reads it as 'red/light-grey'."},
      {"highlight-colour", "'black'  # RERARIZE reads it as 'light-cyan'."},
      {"reserved.586", Zeros(14).substr(0, 14 * 6 - 1) + ", 0xAB, 0x00]"},
      {"protocol.2.reserved.157", "[0x01, " + Zeros(15).substr(1)},
      {"protocol.9.name", "''  # [Unused]"},
      {"protocol.9.hot-key", "''"},
      {"protocol.9.download-command", "'C:\\PROT\\X.EXE'"},
      {"# protocol.10: [Unused]", ""},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(f[name], value) << name;
  // systemPath: cut to its 60 characters (all zero bytes here), with a note.
  std::string cut = "\"";
  for (int i = 0; i < 60; ++i) cut += "\\u0000";
  EXPECT_EQ(f["system-path"],
            cut +
                "\"  # The file gives this text the length 70, more than its maximum 60; it is "
                "shown cut to it.")
      << f["system-path"];
  EXPECT_EQ(f.count("reserved.6"), 0u);
}

// Any line of show-config can be pasted into an import text: the whole
// listing reads back as the file it shows.
TEST(ShowConfig, ItsLinesImportBackUnchanged) {
  support::TempDir dir;
  std::vector<std::vector<uint8_t>> files = {textfix::NewConfigFile(), OddFile()};
  for (uint32_t seed = 1; seed <= 6; ++seed) files.push_back(support::BusyConfigFile(seed * 7877u));
  for (const std::vector<uint8_t>& file : files) {
    dir.Write("TOLVER.CFG", file);
    const textfix::Result shown = Tool({"show-config"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const textfix::Result back = Tool({"import-cfg", "-"}, shown.out);
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out, "TOLVER.CFG: no changes\n");
    EXPECT_EQ(dir.Read("TOLVER.CFG"), file);
  }
}

TEST(ShowConfig, FilesThatAreNoConfigurationAreRefused) {
  support::TempDir dir;
  textfix::Result r = Tool({"show-config"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "tolver-text: TOLVER.CFG: No such file or directory\n");

  std::vector<uint8_t> c = textfix::NewConfigFile();
  dir.Write("TOLVER.CFG", std::vector<uint8_t>(c.begin(), c.begin() + 3999));
  r = Tool({"show-config"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tolver-text: TOLVER.CFG: 3999 bytes, shorter than a configuration (4000 bytes)\n");

  // Unsigned and longer than a record (a record's size is read with a
  // warning: old_config_test.cpp).
  c[5] = '5';
  c.push_back(0);
  dir.Write("TOLVER.CFG", c);
  r = Tool({"show-config"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tolver-text: TOLVER.CFG: not a configuration of the door (no signature TOLV4)\n");
}

TEST(ShowConfig, FileInAnotherDirectoryAndALongerFile) {
  support::TempDir dir;
  std::filesystem::create_directory("door");
  std::vector<uint8_t> c = textfix::NewConfigFile();
  c.resize(4100, 0x55);  // only the first record counts
  dir.Write("door/tolver.cfg", c);
  const textfix::Result r = Tool({"show-config", "door/TOLVER.CFG"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Fields(r.out, nullptr)["bbs-program"], "'RA 2.0x'");
  EXPECT_EQ(std::filesystem::current_path(), dir.path());
  // A directory stands for its TOLVER.CFG, as for check.
  const textfix::Result d = Tool({"show-config", "door"});
  EXPECT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.out, r.out);
  EXPECT_EQ(std::filesystem::current_path(), dir.path());
}

}  // namespace
