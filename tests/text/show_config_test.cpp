// show-config: the fields of TOLVER.CFG by name, with their values.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/text_fixture.h"

namespace {

using textfix::Tool;

// name -> value of each "name   value" line (the name ends at the first two
// blanks; an option's name has blanks of its own); the lines that continue a
// reserved range ("  at N: ...") are kept under "+at N:".
std::map<std::string, std::string> Fields(const std::string& out, std::vector<std::string>* order) {
  std::map<std::string, std::string> m;
  for (const std::string& line : textfix::Lines(out)) {
    std::string name, value;
    if (line.rfind("  at ", 0) == 0) {
      const std::size_t colon = line.find(':');
      name = "+" + line.substr(2, colon - 1);
      value = line.substr(colon + 2);
    } else {
      std::size_t blank = line.find("  ");
      if (blank == std::string::npos && line.find(' ') == line.rfind(' ')) blank = line.find(' ');
      name = line.substr(0, blank);
      value = blank == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', blank));
    }
    m[name] = value;
    if (order) order->push_back(name);
  }
  return m;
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
      {"signature", "\"TOLV4\""},
      {"systemPath", "\"\""},
      {"bbsType", "2 (RA 2.0x)"},
      {"multiLine", "NO"},
      {"comBase", "1016 760 1000 744  (COM1 to COM4)"},
      {"comIrq", "4 3 4 3  (COM1 to COM4)"},
      {"textColour", "light-grey on black (fg 7, bg 0)"},
      {"infoLineColour", "white on blue (fg 15, bg 1)"},
      {"morePromptColour", "blue on brown (fg 1, bg 6)"},
      {"areaNosColour", "yellow (14)"},
      {"gateAddress", "0:0/0.0"},
      {"emailCosts", "0"},
      {"netmailReply", "NO"},
      {"allow searching", "YES"},
      {"echomail net-replies", "YES"},
      {"lightBarColour", "black on light-grey (fg 0, bg 7)"},
      {"highlightColour", "light-cyan (11)"},
      {"maxMsgLength", "10000"},
      {"quoteString", "\"@> \""},
      {"emailToLine", "\"UUCP\""},
      {"protocols[1].name", "\"X-Modem (DSZ)\""},
      {"protocols[1].hotKey", "\"X\""},
      {"protocols[1].batch", "NO"},
      {"protocols[1].changeDir", "YES"},
      {"protocols[2].batch", "YES"},
      {"protocols[4].changeDir", "NO"},
      {"protocols[7].downloadCommand", "\"C:\\\\PROT\\\\TXZM.EXE com*C -b*B -h -r *F\""},
      {"protocols[8]", "[Unused]"},
      {"protocols[10]", "[Unused]"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(f[name], value) << name;

  // Record order, and reserved ranges of zeros not shown.
  const std::vector<std::string> landmarks = {
      "signature", "systemPath", "bbsType", "comBase", "textColour", "marksColour",
      "logFileName", "emailArea", "nodelistPath", "allow searching", "echomail net-replies", "sysOpName",
      "lightBarColour", "emailToLine", "protocols[1].name", "protocols[7].changeDir", "protocols[10]"};
  std::size_t at = 0;
  for (const std::string& name : landmarks) {
    while (at < order.size() && order[at] != name) ++at;
    EXPECT_LT(at, order.size()) << name << " missing or out of order";
  }
  EXPECT_EQ(order.back(), "protocols[10]");
  EXPECT_EQ(r.out.find("reserved"), std::string::npos);
}

TEST(ShowConfig, OddValuesAreShownForWhatTheyAre) {
  support::TempDir dir;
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
  c[432] = 1;    // netmailWrite
  c[508] = 7;    // noWriting
  c[510] = 1;    // noTagging
  c[600] = 0xAB;  // reserved7
  textfix::PutShort(c, 846, "J\x94rg\x07");  // sysOpName
  c[889] = 0;  // lightBarColour: background 0, foreground 4
  c[890] = 4;
  c[893] = 0;     // highlightColour
  c[1457] = 1;    // reserved part of protocol slot 2 (1300 + 157)
  textfix::PutShort(c, 3400 + 34, "C:\\PROT\\X.EXE");  // slot 9: free, a command kept
  dir.Write("TOLVER.CFG", c);

  const textfix::Result r = Tool({"show-config", "TOLVER.CFG"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<std::string, std::string> f = Fields(r.out, nullptr);
  const std::pair<std::string, std::string> expected[] = {
      {"bbsType", "0 (none chosen)"},
      {"multiLine", "YES (byte 5)"},
      {"textColour", "invalid (fg 20, bg 0)"},
      {"gateAddress", "2:240/100.0"},
      {"emailCosts", "65541"},
      {"netmailWrite", "YES"},
      {"allow writing", "YES (byte 7, set to 0 when its page opens)"},
      {"allow tagging", "NO"},
      {"sysOpName", "\"J\xC3\xB6rg\\x07\""},
      {"lightBarColour",
       "red on black (fg 4, bg 0), read by RERARIZE as red on light-grey (fg 4, bg 7)"},
      {"highlightColour", "black (0), read by RERARIZE as light-cyan (11)"},
      {"reserved7", "offset 522, 324 bytes, 1 not zero:"},
      {"+at 586:", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 AB 00"},
      {"protocols[2].reserved", "offset 1457, 143 bytes, 1 not zero:"},
      {"+at 1457:", "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"protocols[9].name", "\"\"  [Unused]"},
      {"protocols[9].hotKey", "none"},
      {"protocols[9].downloadCommand", "\"C:\\\\PROT\\\\X.EXE\""},
      {"protocols[10]", "[Unused]"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(f[name], value) << name;
  // systemPath: cut to its 60 characters (all zero bytes here), with a note.
  EXPECT_NE(f["systemPath"].find("(stored length 70, more than 60)"), std::string::npos)
      << f["systemPath"];
  EXPECT_EQ(f.count("reserved1"), 0u);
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
  EXPECT_EQ(r.err, "tolver-text: TOLVER.CFG: 3999 bytes, shorter than a configuration (4000 bytes)\n");

  // Unsigned and longer than a record (a record's size is read with a
  // warning: old_config_test.cpp).
  c[5] = '5';
  c.push_back(0);
  dir.Write("TOLVER.CFG", c);
  r = Tool({"show-config"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tolver-text: TOLVER.CFG: not a configuration of the door (no signature TOLV4)\n");
}

TEST(ShowConfig, FileInAnotherDirectoryAndALongerFile) {
  support::TempDir dir;
  std::filesystem::create_directory("door");
  std::vector<uint8_t> c = textfix::NewConfigFile();
  c.resize(4100, 0x55);  // only the first record counts
  dir.Write("door/tolver.cfg", c);
  const textfix::Result r = Tool({"show-config", "door/TOLVER.CFG"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Fields(r.out, nullptr)["bbsType"], "2 (RA 2.0x)");
  EXPECT_EQ(std::filesystem::current_path(), dir.path());
  // A directory stands for its TOLVER.CFG, as for check.
  const textfix::Result d = Tool({"show-config", "door"});
  EXPECT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.out, r.out);
  EXPECT_EQ(std::filesystem::current_path(), dir.path());
}

}  // namespace
