// The general configuration editor: the GENERAL CONFIG page and its four
// sub-pages, each a table of items run by RunPage.
#include "config/editor_page.h"

namespace config {
namespace {

using screen::AddressChars;
using screen::DirChars;
using screen::NameChars;
using screen::TextChars;

constexpr Field Flag(std::size_t offset) { return Field{offset, 1}; }

const PageItem kInternetItems[] = {
    {"EMail AreaNum ", "Must be a NETMAIL-Folder; AreaNum `0` means no INTERNET-EMail support",
     Action::kNumber, fields::emailArea},
    {"Gate Address  ", "4d NetMail-Address of INTERNET-EMail Gateway", Action::kAddress,
     fields::gateAddress},
    {"EMAIL Costs   ", "EMAIL Costs `0` means don`t care", Action::kNumber, fields::emailCosts},
    {"Msg TO: Line  ", "Usually `UUCP`", Action::kText, fields::emailToLine, &NameChars, false},
};

const PageItem kNetmailItems[] = {
    {"Allow writing ", "Allow User to write Netmails", Action::kToggle, fields::netmailWrite},
    {"Allow replying", "Allow User to reply to Netmails", Action::kToggle, fields::netmailReply},
    {"NodeList-Path ", "", Action::kNodelistPath, fields::nodelistPath, &TextChars, true},
};

constexpr std::string_view kNetmailNote[] = {
    "* If there is no Nodelist-Path THE TOLVER won`t make a Nodelist look-up",
    "  otherwise THE TOLVER needs the files NODEIDX.??? and NODEINC.??? to",
    "  check the destination address and costs for a netmail.",
};

const PageItem kUserOptionItems[] = {
    {"Allow Tagging       ", "Allow User to use the tag-routines", Action::kOption,
     Flag(fields::noTagging)},
    {"Allow Writing       ", "Allow User to write messages", Action::kOption,
     Flag(fields::noWriting)},
    {"Allow Replying      ", "Allow User to reply to messages", Action::kOption,
     Flag(fields::noReplying)},
    {"Allow Searching     ", "Allow User to search tru messages", Action::kOption,
     Flag(fields::noSearching)},
    {"Allow Area-Change   ", "Allow User to change message areas", Action::kOption,
     Flag(fields::noAreaChange)},
    {"Allow Msg-Killing   ", "Allow User to kill their Mails", Action::kOption,
     Flag(fields::noMsgKilling)},
    {"Allow MGroup-Change ", "Allow User to change message area groups", Action::kOption,
     Flag(fields::noGroupChange)},
    {"Allow MsgText Upload", "Allow User to upload a prepared message text", Action::kOption,
     Flag(fields::noTextUpload)},
    {"Allow Msg Download  ", "Allow User to download a message", Action::kOption,
     Flag(fields::noMsgDownload)},
    {"Allow Area-Search   ", "Allow User to enter a search-string to find selected areanames",
     Action::kOption, Flag(fields::noAreaSearch)},
    {"Allow ESC-Exit      ", "Allow User to exit/quit with ESC-Key", Action::kOption,
     Flag(fields::noEscExit)},
    {"Echomail Net-Replies", "NOT BUILD IN YET !!!", Action::kOption, Flag(fields::noNetReplies)},
};

const PageItem kSystemOptionItems[] = {
    {"Append EchoInfo     ", "Append EchoInfo to EchoMails if set in BBS-Program",
     Action::kOption, Flag(fields::noEchoInfo)},
    {"Always DORINFO1.DEF ",
     "Only BBS-Typ `OTHER`; Always read DORINFO1.DEF instead DORINFOx.DEF (x=Node)",
     Action::kOption, Flag(fields::noDorinfo1)},
    {"Allow New-Mail-Scan ", "Allow New-Mail-Scan while changing message areas", Action::kOption,
     Flag(fields::noNewMailScan)},
    {"Allow File Attaches ", "Allow THE TOLVER to handle file attaches in local areas",
     Action::kOption, Flag(fields::noFileAttaches)},
    {"Allow freezing Tasks", "Allow THE TOLVER to freeze Tasks during critical program functions",
     Action::kOption, Flag(fields::noFreezeTasks)},
    {"Allow verifying User",
     "Allow THE TOLVER to verify the username when entering a Local Message", Action::kOption,
     Flag(fields::noVerifyUser)},
    {"Allow creating MB   ", "Allow THE TOLVER to create a Msgbase if not exist already",
     Action::kOption, Flag(fields::noCreateMsgBase)},
    {"Allow creating TInfo", "Allow THE TOLVER to create NETMAIL.* and ECHOMAIL.* files",
     Action::kOption, Flag(fields::noCreateTInfo)},
    {"2-Row Arealist      ",
     "THE TOLVER will display a 2-Row Area-/Grouplist instead of an 1-Row List", Action::kOption,
     Flag(fields::noTwoRowAreaList)},
    {"Always clear screen ", "THE TOLVER will clear screen while changing summary pages",
     Action::kOption, Flag(fields::noClearScreen)},
    {"Show Active Msgs    ",
     "Allow THE TOLVER to show number of active messages while changing areas", Action::kOption,
     Flag(fields::noActiveMsgs)},
    {"Initialize Fossil   ", "Allow THE TOLVER to de/initialize the Fossil driver",
     Action::kOption, Flag(fields::noFossilInit)},
    {"Area-Change De Lux  ", "NOT BUILD IN NOW !!!", Action::kOption,
     Flag(fields::noDeluxeAreaChange)},
    {"Use Light-Bar       ", "", Action::kOption, Flag(fields::noLightBar)},
    {"Allow File-Locking  ", "Allow THE TOLVER to lock MB-Files in a Multi-Line environment",
     Action::kOption, Flag(fields::noFileLocking)},
};

//                    title             left top right bottom slot label value row
const Page kInternetPage{"INTERNET", 20, 2, 75, 9, 2, 22, 38, 4, kInternetItems};
const Page kNetmailPage{"NETMAILS", 1, 2, 80, 12, 2, 3, 19, 4, kNetmailItems, 8, kNetmailNote};
const Page kUserOptionPage{"USER OPTIONS", 50, 1, 80, 16, 2, 52, 74, 3, kUserOptionItems};
const Page kSystemOptionPage{"SYSTEM OPTIONS", 50, 1, 80, 19, 2, 52, 74, 3, kSystemOptionItems};

const PageItem kGeneralItems[] = {
    {"SysOp`s Name  ", "", Action::kText, fields::sysOpName, &NameChars, false},
    {"System-Path   ", "System-Path of the BBS-Program", Action::kDirectory, fields::systemPath,
     &DirChars, true},
    {"Hudson-Msgbase", "Where THE TOLVER finds the files MSG?????.BBS", Action::kDirectory,
     fields::hudsonPath, &DirChars, true},
    {"File-Attaches ", "Directory to store user file attaches", Action::kDirectory,
     fields::attachPath, &TextChars, true},
    {"Ext. Editor   ", "Path and Filename of the external Online-Editor", Action::kEditorCommand,
     fields::editorCommand, &TextChars, true},
    {"Log-FileName  ", "NO FileName means NO logging; NO Path means logging to Line-Path",
     Action::kText, fields::logFileName, &TextChars, true},
    {"BBS-Program   ", "", Action::kBbsType, fields::bbsType},
    {"MultiLine     ", "", Action::kToggle, fields::multiLine},
    {"InterNet      ", "", Action::kSubPage, {}, nullptr, false, &kInternetPage},
    {"Netmails      ", "", Action::kSubPage, {}, nullptr, false, &kNetmailPage},
    {"User Options  ", "", Action::kSubPage, {}, nullptr, false, &kUserOptionPage},
    {"System Options", "", Action::kSubPage, {}, nullptr, false, &kSystemOptionPage},
    {"Quote String  ", "Expected Message Quote String; `@` = Initials of person being quoted",
     Action::kText, fields::quoteString, &TextChars, false},
    {"MaxLen of Msg ", "Maximum length of a message text in bytes; `0` means don`t care",
     Action::kNumber, fields::maxMsgLength},
    {"To SysOp Area ",
     "Message Area for messages To SysOp; Must be a LOCAL-Folder; `0` means don`t care",
     Action::kNumber, fields::toSysOpArea},
};

const Page kGeneralPage{"GENERAL CONFIG", 1, 2, 80, 22, 1, 3, 19, 4, kGeneralItems};

constexpr std::string_view kEditorCodes[] = {
    "*B = Baudrate",    "*C = Comport",  "*U = Username", "*N = Node-Number",
    "*T = Timeleft",    "*S = ScreenLen", "*M = Swapping",
};

// The number in characters from..to (1-based, inclusive) of text; an empty
// range gives an empty text and so 0.
uint16_t PartNumber(std::string_view text, std::size_t from, std::size_t to) {
  const std::string_view part = to >= from ? text.substr(from - 1, to - from + 1) : std::string_view();
  return static_cast<uint16_t>(screen::StrToIntMax(part, 65000));
}

// 1-based position of the first c in text, 0 when there is none.
std::size_t Position(std::string_view text, char c) {
  const std::size_t at = text.find(c);
  return at == std::string_view::npos ? 0 : at + 1;
}

}  // namespace

void EditGeneralConfig() { RunPage(kGeneralPage); }

std::string ParseNetAddress(std::string_view text, uint16_t& zone, uint16_t& net, uint16_t& node,
                            uint16_t& point) {
  const std::size_t c = Position(text, ':');
  const std::size_t s = Position(text, '/');
  const std::size_t d = Position(text, '.');
  zone = net = node = point = 0;
  if (c != 0 && s != 0 && s > c + 1) {
    zone = PartNumber(text, 1, c - 1);
    net = PartNumber(text, c + 1, s - 1);
    if (d != 0) {
      node = PartNumber(text, s + 1, d - 1);
      point = PartNumber(text, d + 1, text.size());
    } else {
      node = PartNumber(text, s + 1, text.size());
    }
  }
  return screen::IntToStr(zone) + ":" + screen::IntToStr(net) + "/" + screen::IntToStr(node) +
         "." + screen::IntToStr(point);
}

// Draws over the page without saving it; EditEditorCommand saves slot 2 before the call and
// restores it after the edit.
void ShowEditorCodes() {
  screen::DrawWindow(49, 12, 77, 24, 7, "INFO", false);
  screen::WriteAt(52, 14, 7, "Available Control Codes:");
  WriteLines(52, 16, kEditorCodes);
}

}  // namespace config
