// SPDX-License-Identifier: GPL-3.0-or-later
// The general configuration editor: the GENERAL CONFIG page and its four
// sub-pages, each a table of items run by RunPage.
#include "config_ui/editor_page.h"

namespace config {
namespace {

consteval const FieldInfo* F(Field f) { return ConfigField(f); }

constexpr PageItem kInternetItems[] = {
    {F(fields::emailArea), "Must be a NETMAIL-Folder; AreaNum `0` means no INTERNET-EMail support"},
    {F(fields::gateAddress), "4d NetMail-Address of INTERNET-EMail Gateway"},
    {F(fields::emailCosts), "EMAIL Costs `0` means don`t care"},
    {F(fields::emailToLine), "Usually `UUCP`"},
};

constexpr PageItem kNetmailItems[] = {
    {F(fields::netmailWrite), "Allow User to write Netmails"},
    {F(fields::netmailReply), "Allow User to reply to Netmails"},
    {F(fields::nodelistPath), ""},
};

constexpr std::string_view kNetmailNote[] = {
    "* If there is no Nodelist-Path THE TOLVER won`t make a Nodelist look-up",
    "  otherwise THE TOLVER needs the files NODEIDX.??? and NODEINC.??? to",
    "  check the destination address and costs for a netmail.",
};

constexpr PageItem kUserOptionItems[] = {
    {F(fields::noTagging), "Allow User to use the tag-routines"},
    {F(fields::noWriting), "Allow User to write messages"},
    {F(fields::noReplying), "Allow User to reply to messages"},
    {F(fields::noSearching), "Allow User to search tru messages"},
    {F(fields::noAreaChange), "Allow User to change message areas"},
    {F(fields::noMsgKilling), "Allow User to kill their Mails"},
    {F(fields::noGroupChange), "Allow User to change message area groups"},
    {F(fields::noTextUpload), "Allow User to upload a prepared message text"},
    {F(fields::noMsgDownload), "Allow User to download a message"},
    {F(fields::noAreaSearch), "Allow User to enter a search-string to find selected areanames"},
    {F(fields::noEscExit), "Allow User to exit/quit with ESC-Key"},
    {F(fields::noNetReplies), "NOT BUILD IN YET !!!"},
};

constexpr PageItem kSystemOptionItems[] = {
    {F(fields::noEchoInfo), "Append EchoInfo to EchoMails if set in BBS-Program"},
    {F(fields::noDorinfo1),
     "Only BBS-Typ `OTHER`; Always read DORINFO1.DEF instead DORINFOx.DEF (x=Node)"},
    {F(fields::noNewMailScan), "Allow New-Mail-Scan while changing message areas"},
    {F(fields::noFileAttaches), "Allow THE TOLVER to handle file attaches in local areas"},
    {F(fields::noFreezeTasks),
     "Allow THE TOLVER to freeze Tasks during critical program functions"},
    {F(fields::noVerifyUser),
     "Allow THE TOLVER to verify the username when entering a Local Message"},
    {F(fields::noCreateMsgBase), "Allow THE TOLVER to create a Msgbase if not exist already"},
    {F(fields::noCreateTInfo), "Allow THE TOLVER to create NETMAIL.* and ECHOMAIL.* files"},
    {F(fields::noTwoRowAreaList),
     "THE TOLVER will display a 2-Row Area-/Grouplist instead of an 1-Row List"},
    {F(fields::noClearScreen), "THE TOLVER will clear screen while changing summary pages"},
    {F(fields::noActiveMsgs),
     "Allow THE TOLVER to show number of active messages while changing areas"},
    {F(fields::noFossilInit), "Allow THE TOLVER to de/initialize the Fossil driver"},
    {F(fields::noDeluxeAreaChange), "NOT BUILD IN NOW !!!"},
    {F(fields::noLightBar), ""},
    {F(fields::noFileLocking), "Allow THE TOLVER to lock MB-Files in a Multi-Line environment"},
};

//                        title             left top right bottom slot label value row
constexpr Page kInternetPage{"INTERNET", 20, 2, 75, 9, 2, 22, 38, 4, kInternetItems};
constexpr Page kNetmailPage{"NETMAILS", 1, 2, 80, 12, 2, 3, 19, 4, kNetmailItems, 8, kNetmailNote};
constexpr Page kUserOptionPage{"USER OPTIONS", 50, 1, 80, 16, 2, 52, 74, 3, kUserOptionItems};
constexpr Page kSystemOptionPage{"SYSTEM OPTIONS", 50, 1, 80, 19, 2, 52, 74, 3, kSystemOptionItems};

constexpr PageItem kGeneralItems[] = {
    {F(fields::sysOpName), ""},
    {F(fields::systemPath), "System-Path of the BBS-Program"},
    {F(fields::hudsonPath), "Where THE TOLVER finds the files MSG?????.BBS"},
    {F(fields::attachPath), "Directory to store user file attaches"},
    {F(fields::editorCommand), "Path and Filename of the external Online-Editor",
     Action::kEditorCommand},
    {F(fields::logFileName), "NO FileName means NO logging; NO Path means logging to Line-Path"},
    {F(fields::bbsType), ""},
    {F(fields::multiLine), ""},
    SubPageItem("InterNet", kInternetPage),
    SubPageItem("Netmails", kNetmailPage),
    SubPageItem("User Options", kUserOptionPage),
    SubPageItem("System Options", kSystemOptionPage),
    {F(fields::quoteString),
     "Expected Message Quote String; `@` = Initials of person being quoted"},
    {F(fields::maxMsgLength), "Maximum length of a message text in bytes; `0` means don`t care"},
    {F(fields::toSysOpArea),
     "Message Area for messages To SysOp; Must be a LOCAL-Folder; `0` means don`t care"},
};

constexpr Page kGeneralPage{"GENERAL CONFIG", 1, 2, 80, 22, 1, 3, 19, 4, kGeneralItems};

static_assert(PageIsSound(kInternetPage) && PageIsSound(kNetmailPage) &&
              PageIsSound(kUserOptionPage) && PageIsSound(kSystemOptionPage) &&
              PageIsSound(kGeneralPage));

constexpr std::string_view kEditorCodes[] = {
    "*B = Baudrate", "*C = Comport",   "*U = Username", "*N = Node-Number",
    "*T = Timeleft", "*S = ScreenLen", "*M = Swapping",
};

}  // namespace

void EditGeneralConfig() { RunPage(kGeneralPage); }

void ShowEditorCodes() {
  screen::DrawWindow(49, 12, 77, 24, 7, "INFO", false);
  screen::WriteAt(52, 14, 7, "Available Control Codes:");
  WriteLines(52, 16, kEditorCodes);
}

}  // namespace config
