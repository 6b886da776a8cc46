// SPDX-License-Identifier: GPL-3.0-or-later
// The INTERNET, NETMAILS, USER OPTIONS and SYSTEM OPTIONS pages, the
// address parser, and the bytes that reach the file.
#include <filesystem>

#include "support/editor_fixture.h"

namespace {

using fixture::Drive;
using fixture::Open;
using fixture::Script;
using fixture::Trimmed;
using support::AttrAt;
using support::CharAt;
using support::RowBytes;
using support::RowText;

uint16_t WordAt(std::size_t offset) {
  return static_cast<uint16_t>(config::ConfigRecord[offset] |
                               (config::ConfigRecord[offset + 1] << 8));
}

// GENERAL CONFIG items of the four pages.
constexpr int kInternet = 9;
constexpr int kNetmails = 10;
constexpr int kUserOptions = 11;
constexpr int kSystemOptions = 12;

class SubPages : public ::testing::Test {
 protected:
  // A test starts from a fresh record, but a loop over cases within one test does not. A loop
  // whose cases edit the record therefore calls FillNewRecord again itself.
  void SetUp() override { config::FillNewRecord(); }
  // Serves the tests that need a single run of the editor. The table tests build a backend for
  // each case, so that keys and the bell count of one case cannot leak into the next.
  support::ScriptedBackend b;
};

TEST_F(SubPages, InternetPageDrawn) {
  const uint16_t address[4] = {2, 240, 100, 5};
  // The address is four consecutive words: zone at 420, net at 422, node at 424 and point at 426.
  // The four different values would show up any swap between them.
  for (int i = 0; i < 4; ++i) config::SetWord(420 + 2 * i, address[i]);
  config::SetWord(418, 7);
  Open(b, kInternet);
  // The script holds no closing Esc, so the run ends with the page still open and the checks below
  // read the screen as it stood then.
  Drive(b, [] { config::EditGeneralConfig(); });
  EXPECT_EQ(CharAt(20, 2), 213);
  EXPECT_EQ(CharAt(75, 2), 184);
  EXPECT_EQ(CharAt(20, 9), 212);
  EXPECT_EQ(CharAt(75, 9), 190);
  EXPECT_EQ(RowText(2, 22, 31), " INTERNET ");
  EXPECT_EQ(Trimmed(RowText(4, 22, 74)), "EMail AreaNum : 7");
  EXPECT_EQ(Trimmed(RowText(5, 22, 74)), "Gate Address  : 2:240/100.5");
  EXPECT_EQ(Trimmed(RowText(6, 22, 74)), "EMAIL Costs   : 0");
  EXPECT_EQ(Trimmed(RowText(7, 22, 74)), "Msg TO: Line  : UUCP");
  // The bar covers columns 22 to 35, the 14 cells of the label. The colon at 36 keeps attribute 7,
  // and the value starts at column 38 in attribute 15.
  EXPECT_EQ(AttrAt(22, 4), 0x70);
  EXPECT_EQ(AttrAt(35, 4), 0x70);
  EXPECT_EQ(AttrAt(36, 4), 7);
  EXPECT_EQ(AttrAt(38, 5), 15);
  EXPECT_EQ(Trimmed(RowBytes(25)),
            "Must be a NETMAIL-Folder; AreaNum `0` means no INTERNET-EMail support");
  // The GENERAL CONFIG page stays under it with item 9 highlighted.
  EXPECT_EQ(AttrAt(3, 12), 0x70);
}

TEST_F(SubPages, InternetBarAndHelp) {
  const struct {
    Script keys;
    int row;
    std::string help;
  } cases[] = {
      {[](auto& k) { k.Ext(support::kDown); }, 5, "4d NetMail-Address of INTERNET-EMail Gateway"},
      {[](auto& k) { k.Type("PP"); }, 6, "EMAIL Costs `0` means don`t care"},
      {[](auto& k) { k.Ext(support::kUp); }, 7, "Usually `UUCP`"},
      {[](auto& k) { k.Repeat(support::kDown, 4); }, 4,
       "Must be a NETMAIL-Folder; AreaNum `0` means no INTERNET-EMail support"},
  };
  // The bar starts on row 4. A capital P steps down like the Down key, Up on the first row wraps
  // to row 7, and four Downs come back to row 4.
  for (const auto& c : cases) {
    support::ScriptedBackend k;
    Open(k, kInternet);
    c.keys(k);
    Drive(k, [] { config::EditGeneralConfig(); });
    // Checking all four rows proves that the old row lost the bar as well as that the new row got
    // it.
    for (int row = 4; row <= 7; ++row) EXPECT_EQ(AttrAt(22, row), row == c.row ? 0x70 : 7) << row;
    EXPECT_EQ(Trimmed(RowBytes(25)), c.help);
  }
}

TEST_F(SubPages, GateAddressEdits) {
  const struct {
    std::string typed;
    uint16_t zone, net, node, point;
    std::string shown;
  } cases[] = {
      {"2:240/100", 2, 240, 100, 0, "2:240/100.0"},
      {"240/100", 0, 0, 0, 0, "0:0/0.0"},
      {"2:/100", 0, 0, 0, 0, "0:0/0.0"},
      {"2:240/100.7", 2, 240, 100, 7, "2:240/100.7"},
      {"2:99999/5", 2, 0, 5, 0, "2:0/5.0"},
      {"2:240/.3", 2, 240, 0, 3, "2:240/0.3"},
      {"", 0, 0, 0, 0, "0:0/0.0"},
  };
  for (const auto& c : cases) {
    config::FillNewRecord();
    for (int i = 0; i < 4; ++i) config::SetWord(420 + 2 * i, 9);
    support::ScriptedBackend k;
    Open(k, kInternet);
    Open(k, 2);
    for (int i = 0; i < 7; ++i) k.Key(8);  // "9:9/9.9"
    k.Type(c.typed).Key(support::kEnter);
    Drive(k, [] { config::EditGeneralConfig(); });
    EXPECT_EQ(WordAt(420), c.zone) << c.typed;
    EXPECT_EQ(WordAt(422), c.net) << c.typed;
    EXPECT_EQ(WordAt(424), c.node) << c.typed;
    EXPECT_EQ(WordAt(426), c.point) << c.typed;
    EXPECT_EQ(RowText(5, 38, 60), c.shown + std::string(23 - c.shown.size(), ' ')) << c.typed;
    EXPECT_EQ(AttrAt(38, 5), 15);
    EXPECT_EQ(AttrAt(60, 5), 0) << "the rest of the field is blanked in attribute 0";
  }
  // 2:240/100 is stored as the eight bytes 02 00 F0 00 64 00 00 00.
  const uint8_t want[8] = {0x02, 0x00, 0xF0, 0x00, 0x64, 0x00, 0x00, 0x00};
  config::FillNewRecord();
  support::ScriptedBackend k;
  Open(k, kInternet);
  Open(k, 2);
  for (int i = 0; i < 7; ++i) k.Key(8);
  k.Type("2:240/100").Key(support::kEnter).Key(support::kEsc).Key(support::kEsc);
  EXPECT_TRUE(Drive(k, [] { config::EditGeneralConfig(); }));
  EXPECT_EQ(std::memcmp(config::ConfigRecord.data() + 420, want, 8), 0);
  EXPECT_EQ(WordAt(418), 0);  // emailArea before it
  EXPECT_EQ(WordAt(428), 0);  // emailCosts after it
}

TEST_F(SubPages, GateAddressEscKeepsTheAddress) {
  const uint16_t address[4] = {1, 2, 65535, 4};  // a word above 65000 as well
  for (int i = 0; i < 4; ++i) config::SetWord(420 + 2 * i, address[i]);
  Open(b, kInternet);
  Open(b, 2);
  // The field holds 1:2/655359 when Esc arrives. Storing that text would give node 0 and point 0,
  // since a number above 65000 does not parse, so the unchanged words prove that Esc drops the
  // text without parsing it.
  b.Key(8).Key(8).Type("9").Key(support::kEsc);
  Drive(b, [] { config::EditGeneralConfig(); });
  for (int i = 0; i < 4; ++i) EXPECT_EQ(WordAt(420 + 2 * i), address[i]) << i;
  EXPECT_EQ(Trimmed(RowText(5, 38, 60)), "1:2/65535.4");
}

// Calls the parser directly, without screen or record. A colon followed by a slash with something
// between them is required, otherwise all four numbers become 0. An empty zone, node or point
// alone counts as 0, as in :5/6. The highest number accepted is 65000; 65001 turns into 0. Leading
// zeros vanish from the returned text.
TEST(ParseNetAddress, Forms) {
  const struct {
    std::string text;
    uint16_t zone, net, node, point;
    std::string normal;
  } cases[] = {
      {"2:240/100", 2, 240, 100, 0, "2:240/100.0"},
      {"2:240/100.5", 2, 240, 100, 5, "2:240/100.5"},
      {"240/100", 0, 0, 0, 0, "0:0/0.0"},
      {"2:/100", 0, 0, 0, 0, "0:0/0.0"},
      {":/", 0, 0, 0, 0, "0:0/0.0"},
      {"1/2:3", 0, 0, 0, 0, "0:0/0.0"},
      {"1:2", 0, 0, 0, 0, "0:0/0.0"},
      {":5/6", 0, 5, 6, 0, "0:5/6.0"},
      {"1:2/", 1, 2, 0, 0, "1:2/0.0"},
      {"1:2/3.", 1, 2, 3, 0, "1:2/3.0"},
      {"1:2/3.4.5", 1, 2, 3, 0, "1:2/3.0"},
      {"1.5:2/3", 0, 2, 0, 0, "0:2/0.0"},
      {"65000:65001/7.8", 65000, 0, 7, 8, "65000:0/7.8"},
      {"002:0240/0100.00", 2, 240, 100, 0, "2:240/100.0"},
  };
  for (const auto& c : cases) {
    // The 9s show that the parser writes all four results even for text it rejects; a number it
    // skipped would still be 9 instead of 0.
    uint16_t zone = 9, net = 9, node = 9, point = 9;
    EXPECT_EQ(config::ParseNetAddress(c.text, zone, net, node, point), c.normal) << c.text;
    EXPECT_EQ(zone, c.zone) << c.text;
    EXPECT_EQ(net, c.net) << c.text;
    EXPECT_EQ(node, c.node) << c.text;
    EXPECT_EQ(point, c.point) << c.text;
  }
}

TEST_F(SubPages, InternetNumbersAndToLine) {
  const struct {
    const char* what;
    int item;
    std::size_t offset;
    uint32_t initial;
    Script keys;
    uint8_t want[4];
    std::size_t width;
    std::string shown;
  } cases[] = {
      {"email area", 1, 418, 0, [](auto& k) { k.Key(8).Type("123"); }, {0x7B, 0x00}, 2, "123"},
      {"costs take four bytes",
       3,
       428,
       7,
       [](auto& k) { k.Key(8).Type("65000"); },
       {0xE8, 0xFD, 0x00, 0x00},
       4,
       "65000"},
      {"costs above 65000",
       3,
       428,
       7,
       [](auto& k) { k.Key(8).Type("99999"); },
       {0x00, 0x00, 0x00, 0x00},
       4,
       "0"},
      // A stored cost too long for the field is typed afresh; the upper
      // word is cleared by the edit.
      {"long stored costs",
       3,
       428,
       0x12345678,
       [](auto& k) { k.Type("500"); },
       {0xF4, 0x01, 0x00, 0x00},
       4,
       "500"},
  };
  for (const auto& c : cases) {
    config::FillNewRecord();
    config::SetLong(428, 0);
    if (c.width == 4) config::SetLong(c.offset, c.initial);
    else config::SetWord(c.offset, static_cast<uint16_t>(c.initial));
    support::ScriptedBackend k;
    Open(k, kInternet);
    Open(k, c.item);
    c.keys(k);
    k.Key(support::kEnter);
    Drive(k, [] { config::EditGeneralConfig(); });
    EXPECT_EQ(std::memcmp(config::ConfigRecord.data() + c.offset, c.want, c.width), 0) << c.what;
    EXPECT_EQ(Trimmed(RowText(c.item + 3, 38, 74)), c.shown) << c.what;
  }
  // A cost of ten digits is shown whole before it is edited.
  config::FillNewRecord();
  config::SetLong(428, 4000000000u);
  support::ScriptedBackend k;
  Open(k, kInternet);
  Drive(k, [] { config::EditGeneralConfig(); });
  EXPECT_EQ(Trimmed(RowText(6, 38, 74)), "4000000000");

  // While it is edited, nothing of it shows beyond the 5-cell field; Esc
  // brings the stored cost back whole.
  const std::string fill = "▓▓▓▓▓";
  const struct {
    const char* what;
    Script keys;
    std::string shown;
  } longCosts[] = {
      {"editing", [](auto&) {}, fill + std::string(5, ' ')},
      {"typed", [](auto& e) { e.Type("12"); }, "12▓▓▓" + std::string(5, ' ')},
      {"after Esc", [](auto& e) { e.Key(support::kEsc); }, "4294967295"},
  };
  for (const auto& c : longCosts) {
    config::FillNewRecord();
    config::SetLong(428, 4294967295u);
    support::ScriptedBackend e;
    Open(e, kInternet);
    Open(e, 3);
    c.keys(e);
    Drive(e, [] { config::EditGeneralConfig(); });
    EXPECT_EQ(RowText(6, 38, 47), c.shown) << c.what;
    EXPECT_EQ(Trimmed(RowText(6, 48, 74)), "") << c.what;
    EXPECT_EQ(config::GetLong(428), 4294967295u) << c.what;
  }

  // The To: line takes NameChars without upper-casing, 36 at most.
  config::FillNewRecord();
  support::ScriptedBackend t;
  Open(t, kInternet);
  Open(t, 4);
  t.Type("-gate@x.y").Key(support::kEnter);
  Drive(t, [] { config::EditGeneralConfig(); });
  EXPECT_EQ(fixture::StringAt(963), "UUCP-gatex.y");
}

TEST_F(SubPages, NetmailsPage) {
  Open(b, kNetmails);
  Drive(b, [] { config::EditGeneralConfig(); });
  EXPECT_EQ(CharAt(1, 2), 213);
  EXPECT_EQ(CharAt(80, 12), 190);
  EXPECT_EQ(RowText(2, 3, 12), " NETMAILS ");
  EXPECT_EQ(Trimmed(RowText(4, 3, 79)), "Allow writing : NO");
  EXPECT_EQ(Trimmed(RowText(5, 3, 79)), "Allow replying: NO");
  EXPECT_EQ(Trimmed(RowText(6, 3, 79)), "NodeList-Path :");
  EXPECT_EQ(Trimmed(RowText(8, 3, 79)),
            "* If there is no Nodelist-Path THE TOLVER won`t make a Nodelist look-up");
  EXPECT_EQ(Trimmed(RowText(9, 3, 79)),
            "  otherwise THE TOLVER needs the files NODEIDX.??? and NODEINC.??? to");
  EXPECT_EQ(Trimmed(RowText(10, 3, 79)),
            "  check the destination address and costs for a netmail.");
  EXPECT_EQ(AttrAt(5, 8), 7);
  EXPECT_EQ(Trimmed(RowBytes(25)), "Allow User to write Netmails");

  const struct {
    Script keys;
    int row;
    std::string help;
  } bars[] = {
      {[](auto& k) { k.Ext(support::kDown); }, 5, "Allow User to reply to Netmails"},
      {[](auto& k) { k.Ext(support::kUp); }, 6, ""},
      {[](auto& k) { k.Repeat(support::kDown, 3); }, 4, "Allow User to write Netmails"},
  };
  for (const auto& c : bars) {
    support::ScriptedBackend k;
    Open(k, kNetmails);
    c.keys(k);
    Drive(k, [] { config::EditGeneralConfig(); });
    for (int row = 4; row <= 6; ++row) EXPECT_EQ(AttrAt(3, row), row == c.row ? 0x70 : 7) << row;
    EXPECT_EQ(Trimmed(RowBytes(25)), c.help);
  }
}

TEST_F(SubPages, NetmailToggles) {
  const struct {
    int item;
    std::size_t offset;
    uint8_t initial;
    uint8_t after;
    std::string shown;
  } cases[] = {
      {1, 432, 0, 1, "YES"},
      {1, 432, 1, 0, "NO "},
      {2, 433, 0, 1, "YES"},
      {2, 433, 3, 0, "NO "},
  };
  for (const auto& c : cases) {
    config::FillNewRecord();
    config::ConfigRecord[c.offset] = c.initial;
    support::ScriptedBackend k;
    Open(k, kNetmails);
    Open(k, c.item);
    Drive(k, [] { config::EditGeneralConfig(); });
    EXPECT_EQ(config::ConfigRecord[c.offset], c.after);
    EXPECT_EQ(config::ConfigRecord[c.offset == 432 ? 433 : 432], 0) << "the other toggle";
    EXPECT_EQ(RowText(c.item + 3, 19, 21), c.shown);
  }
  // A byte other than 0 and 1 reads as YES.
  config::FillNewRecord();
  config::ConfigRecord[433] = 9;
  support::ScriptedBackend k;
  Open(k, kNetmails);
  Drive(k, [] { config::EditGeneralConfig(); });
  EXPECT_EQ(RowText(5, 19, 21), "YES");
}

TEST_F(SubPages, NodelistPath) {
  support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "NODES");
  const struct {
    std::string initial;
    Script keys;
    std::string stored;
    int bells;
  } cases[] = {
      {"C:\\NL\\",
       [](auto& k) {
         for (int i = 0; i < 6; ++i) k.Key(8);
       },
       "", 0},
      {"", [](auto& k) { k.Type("nodes"); }, "NODES\\", 0},
      {"", [](auto& k) { k.Type("no des.x"); }, "NO DES.X\\", 1},
      {"", [](auto&) {}, "", 0},
  };
  for (const auto& c : cases) {
    fixture::ScopedEnv drive("RERARIZE_DRIVE_C", "");
    config::FillNewRecord();
    fixture::PutString(434, c.initial);
    support::ScriptedBackend k;
    Open(k, kNetmails);
    Open(k, 3);
    c.keys(k);
    k.Key(support::kEnter);
    Drive(k, [] { config::EditGeneralConfig(); });
    EXPECT_EQ(fixture::StringAt(434), c.stored) << c.initial;
    EXPECT_EQ(k.bells, c.bells) << c.stored;
    EXPECT_EQ(Trimmed(RowText(6, 19, 79)), c.stored);
  }
}

// Every OptionFlag: its page, its place, label, help line and offset.
struct OptionRow {
  int page;  // kUserOptions or kSystemOptions
  int item;
  // One byte per option, and it stores the denial: 0 is shown as YES and 1 as NO.
  std::size_t offset;
  // Padded to 20 characters, which puts the colon at column 72 on every row of both pages.
  std::string label;
  std::string help;
};

// The 27 rows use each offset from 495 to 521 once, but not in the order of the pages: item 1 of
// USER OPTIONS is at 510 and item 2 at 508. A new option needs its row here and a wider range in
// the loop that checks the bytes.
const OptionRow kOptionRows[] = {
    {kUserOptions, 1, 510, "Allow Tagging       ", "Allow User to use the tag-routines"},
    {kUserOptions, 2, 508, "Allow Writing       ", "Allow User to write messages"},
    {kUserOptions, 3, 509, "Allow Replying      ", "Allow User to reply to messages"},
    {kUserOptions, 4, 495, "Allow Searching     ", "Allow User to search tru messages"},
    {kUserOptions, 5, 496, "Allow Area-Change   ", "Allow User to change message areas"},
    {kUserOptions, 6, 497, "Allow Msg-Killing   ", "Allow User to kill their Mails"},
    {kUserOptions, 7, 502, "Allow MGroup-Change ", "Allow User to change message area groups"},
    {kUserOptions, 8, 503, "Allow MsgText Upload", "Allow User to upload a prepared message text"},
    {kUserOptions, 9, 504, "Allow Msg Download  ", "Allow User to download a message"},
    {kUserOptions, 10, 515, "Allow Area-Search   ",
     "Allow User to enter a search-string to find selected areanames"},
    {kUserOptions, 11, 520, "Allow ESC-Exit      ", "Allow User to exit/quit with ESC-Key"},
    {kUserOptions, 12, 521, "Echomail Net-Replies", "NOT BUILD IN YET !!!"},
    {kSystemOptions, 1, 498, "Append EchoInfo     ",
     "Append EchoInfo to EchoMails if set in BBS-Program"},
    {kSystemOptions, 2, 499, "Always DORINFO1.DEF ",
     "Only BBS-Typ `OTHER`; Always read DORINFO1.DEF instead DORINFOx.DEF (x=Node)"},
    {kSystemOptions, 3, 500, "Allow New-Mail-Scan ",
     "Allow New-Mail-Scan while changing message areas"},
    {kSystemOptions, 4, 501, "Allow File Attaches ",
     "Allow THE TOLVER to handle file attaches in local areas"},
    {kSystemOptions, 5, 505, "Allow freezing Tasks",
     "Allow THE TOLVER to freeze Tasks during critical program functions"},
    {kSystemOptions, 6, 506, "Allow verifying User",
     "Allow THE TOLVER to verify the username when entering a Local Message"},
    {kSystemOptions, 7, 512, "Allow creating MB   ",
     "Allow THE TOLVER to create a Msgbase if not exist already"},
    {kSystemOptions, 8, 513, "Allow creating TInfo",
     "Allow THE TOLVER to create NETMAIL.* and ECHOMAIL.* files"},
    {kSystemOptions, 9, 507, "2-Row Arealist      ",
     "THE TOLVER will display a 2-Row Area-/Grouplist instead of an 1-Row List"},
    {kSystemOptions, 10, 514, "Always clear screen ",
     "THE TOLVER will clear screen while changing summary pages"},
    {kSystemOptions, 11, 516, "Show Active Msgs    ",
     "Allow THE TOLVER to show number of active messages while changing areas"},
    {kSystemOptions, 12, 517, "Initialize Fossil   ",
     "Allow THE TOLVER to de/initialize the Fossil driver"},
    {kSystemOptions, 13, 511, "Area-Change De Lux  ", "NOT BUILD IN NOW !!!"},
    {kSystemOptions, 14, 518, "Use Light-Bar       ", ""},
    {kSystemOptions, 15, 519, "Allow File-Locking  ",
     "Allow THE TOLVER to lock MB-Files in a Multi-Line environment"},
};

TEST_F(SubPages, EveryOptionTogglesItsOwnByte) {
  for (const OptionRow& o : kOptionRows) {
    config::FillNewRecord();
    support::ScriptedBackend k;
    Open(k, o.page);
    Open(k, o.item);
    Drive(k, [] { config::EditGeneralConfig(); });  // ends on the option page
    // The first option stands on row 3, one row higher than on the INTERNET and NETMAILS pages, so
    // the distance is 2 here and not 3.
    const int row = o.item + 2;
    const std::string where = o.label;
    // The flag started at 0, which is YES, so after one Enter the row has to read NO. The text
    // spans 25 columns: 20 of label and 5 of colon, blanks and value.
    EXPECT_EQ(RowText(row, 52, 76), o.label + ": NO ") << where;
    EXPECT_EQ(AttrAt(52, row), 0x70) << where;
    EXPECT_EQ(AttrAt(71, row), 0x70) << where;
    EXPECT_EQ(AttrAt(72, row), 7) << where;
    EXPECT_EQ(AttrAt(74, row), 15) << where;
    EXPECT_EQ(Trimmed(RowBytes(25)), o.help) << where;
    // The whole range is read after each toggle, so an option tied to the wrong offset fails
    // twice, at the byte it should have set and at the one it did set.
    for (std::size_t at = 495; at <= 521; ++at)
      EXPECT_EQ(config::ConfigRecord[at], at == o.offset ? 1 : 0) << where << " @" << at;

    // Enter again: back to 0, shown YES.
    support::ScriptedBackend again;
    // The record is deliberately not filled again: this run has to start from the 1 that the first
    // run stored.
    Open(again, o.page);
    Open(again, o.item);
    Drive(again, [] { config::EditGeneralConfig(); });
    EXPECT_EQ(config::ConfigRecord[o.offset], 0) << where;
    EXPECT_EQ(RowText(row, 74, 76), "YES") << where;
  }
}

TEST_F(SubPages, OptionPagesDrawnAndWrap) {
  const struct {
    int page;
    std::string title;
    int bottom;
    int count;
  } pages[] = {{kUserOptions, " USER OPTIONS ", 16, 12},
               {kSystemOptions, " SYSTEM OPTIONS ", 19, 15}};
  for (const auto& p : pages) {
    support::ScriptedBackend k;
    Open(k, p.page);
    Drive(k, [] { config::EditGeneralConfig(); });
    EXPECT_EQ(CharAt(50, 1), 213);
    EXPECT_EQ(CharAt(80, 1), 184);
    EXPECT_EQ(CharAt(50, p.bottom), 212);
    EXPECT_EQ(CharAt(80, p.bottom), 190);
    EXPECT_EQ(RowText(1, 52, 51 + static_cast<int>(p.title.size())), p.title);
    for (int n = 1; n <= p.count; ++n) EXPECT_EQ(RowText(n + 2, 72, 76), ": YES") << n;

    support::ScriptedBackend up;
    Open(up, p.page);
    up.Ext(support::kUp);
    Drive(up, [] { config::EditGeneralConfig(); });
    EXPECT_EQ(AttrAt(52, p.count + 2), 0x70) << p.title;
    EXPECT_EQ(AttrAt(52, 3), 7) << p.title;

    support::ScriptedBackend down;
    Open(down, p.page);
    down.Repeat(support::kDown, p.count).Type("p");
    Drive(down, [] { config::EditGeneralConfig(); });
    EXPECT_EQ(AttrAt(52, 3), 0x70) << p.title;
    EXPECT_EQ(AttrAt(52, p.count + 2), 7) << p.title;
  }
}

// Opening an option page sets each of its flags that is neither 0 nor 1 back to 0, without any
// edit. A stored 1 is kept. The NETMAILS flags behave otherwise: there a 9 is shown as YES.
TEST_F(SubPages, OutOfRangeOptionsResetWhenTheirPageOpens) {
  config::ConfigRecord[510] = 7;    // noTagging, USER OPTIONS item 1
  config::ConfigRecord[509] = 1;    // noReplying, item 3
  config::ConfigRecord[521] = 255;  // noNetReplies, item 12
  config::ConfigRecord[498] = 9;    // noEchoInfo, SYSTEM OPTIONS item 1
  Open(b, kUserOptions);
  Drive(b, [] { config::EditGeneralConfig(); });
  EXPECT_EQ(config::ConfigRecord[510], 0);
  EXPECT_EQ(config::ConfigRecord[509], 1);
  EXPECT_EQ(config::ConfigRecord[521], 0);
  EXPECT_EQ(config::ConfigRecord[498], 9) << "another page's flag is left alone";
  EXPECT_EQ(RowText(3, 74, 76), "YES");
  EXPECT_EQ(RowText(5, 74, 76), "NO ");
  EXPECT_EQ(RowText(14, 74, 76), "YES");

  support::ScriptedBackend k;
  // Runs on the same record, so byte 498 still holds 9 until this page is opened.
  Open(k, kSystemOptions);
  Drive(k, [] { config::EditGeneralConfig(); });
  EXPECT_EQ(config::ConfigRecord[498], 0);
}

// Sends one key script through load, edit, save and close, then compares the complete file. The
// bar keeps its place between edits, so each Downs counts from the item handled last: 1, then 6,
// 8, 9 and 14. A new item on GENERAL CONFIG would shift these counts.
TEST_F(SubPages, EditsReachTheFileAndNothingElseChanges) {
  support::TempDir dir;
  const std::vector<uint8_t> original = fixture::PatternRecord();
  dir.Write("TOLVER.CFG", original);

  Open(b, 1);  // SysOp`s Name: the stored length byte is above 40
  // The name field holds 40 characters at most, so 40 backspaces empty it whatever the stored
  // length byte claims.
  for (int i = 0; i < 40; ++i) b.Key(8);
  b.Type("Bob").Key(support::kEnter);
  fixture::Downs(b, 5);  // Log-FileName: opened and left with Esc
  // This field is opened and left again without a change, and the expected bytes below list no
  // edit for it.
  b.Key(support::kEnter).Key(support::kEsc);
  fixture::Downs(b, 2);  // MultiLine
  b.Key(support::kEnter);
  b.Ext(support::kDown).Key(support::kEnter);  // INTERNET
  Open(b, 2);
  // 23 is the full width of an address, enough backspaces for any four words the pattern may hold.
  for (int i = 0; i < 23; ++i) b.Key(8);
  b.Type("2:240/100").Key(support::kEnter).Key(support::kEsc);
  fixture::Downs(b, 5);  // MaxLen of Msg
  b.Key(support::kEnter);
  for (int i = 0; i < 5; ++i) b.Key(8);
  b.Type("2000").Key(support::kEnter).Key(support::kEsc);
  bool saved = false;
  EXPECT_TRUE(Drive(b, [&] {
    // A failed ASSERT leaves only this lambda, not the test. The variable saved then stays false,
    // and the ASSERT after the run stops the test before the file is compared.
    ASSERT_TRUE(config::LoadConfig());
    config::EditGeneralConfig();
    saved = config::SaveConfig();
    config::CloseConfig();
  }));
  ASSERT_TRUE(saved);

  // The expected file is a copy of the original with only the edited bytes changed, so any other
  // byte the editor or the save touches is reported.
  std::vector<uint8_t> want = original;
  // sysOpName at 846: length 3, "Bob"; the bytes behind keep what they held.
  want[846] = 3;
  want[847] = 'B';
  want[848] = 'o';
  want[849] = 'b';
  want[287] = 0;  // multiLine was non-zero
  const uint8_t gate[8] = {0x02, 0x00, 0xF0, 0x00, 0x64, 0x00, 0x00, 0x00};
  std::copy(gate, gate + 8, want.begin() + 420);
  // 2000 is 0x07D0 and the low byte comes first, so D0 is at 894 and 07 at 895.
  want[894] = 0xD0;  // maxMsgLength 2000
  want[895] = 0x07;
  const std::vector<uint8_t> got = dir.Read("TOLVER.CFG");
  // Comparing the vectors also compares their lengths, so a file that grew or shrank fails too.
  EXPECT_TRUE(got == want) << fixture::Differences(got, want);
}

}  // namespace
