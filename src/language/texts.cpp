// SPDX-License-Identifier: GPL-3.0-or-later
// The 167 entries of a language file: where each field lies in the record,
// its maximum, the built-in English text that a new file receives, its
// ColourMode and built-in colour word, and what it is for: a text, the
// hot-key of the command before it, a mark or an answer key. The help lines
// and the rule for a text given to an entry follow from these columns.
#include <array>
#include <string>

#include "base/base.h"
#include "language/language.h"

namespace language {
namespace {

// The rows of the table by role.
constexpr EntryLayout Text(uint16_t offset, uint8_t max, std::string_view text,
                           uint8_t mode = kNoColour, uint16_t colour = 0,
                           std::string_view note = {}) {
  return {offset, max, text, mode, colour, Role::kText, KeyGroup::kNone, note};
}
constexpr EntryLayout HotKey(uint16_t offset, std::string_view key, KeyGroup menu) {
  return {offset, 1, key, kNoColour, 0, Role::kHotKey, menu, {}};
}
constexpr EntryLayout Mark(uint16_t offset, std::string_view mark, std::string_view purpose) {
  return {offset, 1, mark, kNoColour, 0, Role::kMark, KeyGroup::kMarks, purpose};
}
constexpr EntryLayout AnswerKey(uint16_t offset, std::string_view key, std::string_view answer) {
  return {offset, 1, key, kNoColour, 0, Role::kAnswerKey, KeyGroup::kAnswerKeys, answer};
}

// clang-format off
constexpr std::array<EntryLayout, kEntryCount + 1> kEntries{{
    /*   0 */ Text(0, 0, ""),  // unused: entries count from 1
    // Commands Write to Tags with their hot-keys, key labels and list header
    /*   1 */ Text(   6, 12, "[^W^]rite"),
    /*   2 */ HotKey(  19, "W", KeyGroup::kMainCommands),
    /*   3 */ Text(  20, 12, "[^A^]reas"),
    /*   4 */ HotKey(  33, "A", KeyGroup::kMainCommands),
    /*   5 */ Text(  34, 12, "[^S^]earch"),
    /*   6 */ HotKey(  47, "S", KeyGroup::kMainCommands),
    /*   7 */ Text(  48, 12, "[^Q^]uit"),
    /*   8 */ HotKey(  61, "Q", KeyGroup::kMainCommands),
    /*   9 */ Text(  62, 12, "[^H^]elp"),
    /*  10 */ HotKey(  75, "H", KeyGroup::kMainCommands),
    /*  11 */ Text(  76, 12, "[^T^]ags"),
    /*  12 */ HotKey(  89, "T", KeyGroup::kMainCommands),
    /*  13 */ Text(  90, 12, "[^Cursor^]"),
    /*  14 */ Text( 103, 12, "[^Enter^]"),
    /*  15 */ Text( 116, 12, "[^Space^]"),
    /*  16 */ Text( 129, 79, "Msg #  From                To                  Subject                    Date"),
    // Commands Again to Download with their hot-keys, key label and two words
    /*  17 */ Text( 209, 12, "[^A^]gain"),
    /*  18 */ HotKey( 222, "A", KeyGroup::kMessageCommands),
    /*  19 */ Text( 223, 12, "[^K^]ill"),
    /*  20 */ HotKey( 236, "K", KeyGroup::kMessageCommands),
    /*  21 */ Text( 237, 12, "[^R^]eply"),
    /*  22 */ HotKey( 250, "R", KeyGroup::kMessageCommands),
    /*  23 */ Text( 251, 12, "[^S^]top"),
    /*  24 */ HotKey( 264, "S", KeyGroup::kMessageCommands),
    /*  25 */ Text( 265, 12, "[^H^]elp"),
    /*  26 */ HotKey( 278, "H", KeyGroup::kMessageCommands),
    /*  27 */ Text( 279, 12, "[^F^]ile"),
    /*  28 */ HotKey( 292, "F", KeyGroup::kMessageCommands),
    /*  29 */ Text( 293, 12, "[^D^]ownload"),
    /*  30 */ HotKey( 306, "D", KeyGroup::kMessageCommands),
    /*  31 */ Text( 307, 12, "[^Cursor^]"),
    /*  32 */ Text( 320, 12, "Reply"),
    /*  33 */ Text(2051, 11, "Level"),
    // Header labels and activity lines
    /*  34 */ Text( 333,  7, "Msg", kForeAndBack, 0x0300),
    /*  35 */ Text( 341,  7, "Date", kForeAndBack, 0x0300),
    /*  36 */ Text( 349,  7, "Rcvd", kForeAndBack, 0x0300),
    /*  37 */ Text( 357,  7, "From", kForeAndBack, 0x0300),
    /*  38 */ Text( 365,  7, "To", kForeAndBack, 0x0300),
    /*  39 */ Text( 373,  7, "Subject", kForeAndBack, 0x0300),
    /*  40 */ Text( 381,  7, "Address", kForeAndBack, 0x0300),
    /*  41 */ Text( 389, 60, "Posting Message.", kForeAndBack, 0x0F00),
    /*  42 */ Text( 450, 60, "Replying Message.", kForeAndBack, 0x0F00),
    /*  43 */ Text( 511, 60, "Searching messages according to a criteria.", kForeAndBack, 0x0F00),
    // Search menu (hot-keys in one block behind the texts) and search prompt
    /*  44 */ Text( 572, 30, "[^F^]rom name", kForeAndBack, 0x0000),
    /*  45 */ HotKey( 727, "F", KeyGroup::kSearchMenu),
    /*  46 */ Text( 603, 30, "[^T^]o name", kForeAndBack, 0x0000),
    /*  47 */ HotKey( 728, "T", KeyGroup::kSearchMenu),
    /*  48 */ Text( 634, 30, "[^S^]ubject", kForeAndBack, 0x0000),
    /*  49 */ HotKey( 729, "S", KeyGroup::kSearchMenu),
    /*  50 */ Text( 665, 30, "[^K^]eyword in text", kForeAndBack, 0x0000),
    /*  51 */ HotKey( 730, "K", KeyGroup::kSearchMenu),
    /*  52 */ Text( 696, 30, "[^R^]eset", kForeAndBack, 0x0000),
    /*  53 */ HotKey( 731, "R", KeyGroup::kSearchMenu),
    /*  54 */ Text( 732, 40, "Enter search-string:", kForeAndBack, 0x0500),
    // Tagging, with hot-keys
    /*  55 */ Text( 773, 75, "Tagging routines.", kForeAndBack, 0x0F00),
    /*  56 */ Text( 849, 75, "You have tagged no message(s). Use <^Space^> in summary to tag a message !", kForeAndBack, 0x0000),
    /*  57 */ Text( 925, 30, "[^R^]ead tags", kForeAndBack, 0x0000),
    /*  58 */ HotKey( 956, "R", KeyGroup::kTaggingMenu),
    /*  59 */ Text( 957, 30, "[^S^]tore tags", kForeAndBack, 0x0000),
    /*  60 */ HotKey( 988, "S", KeyGroup::kTaggingMenu),
    /*  61 */ Text( 989, 30, "[^D^]ownload tags", kForeAndBack, 0x0000),
    /*  62 */ HotKey(1020, "D", KeyGroup::kTaggingMenu),
    /*  63 */ Text(1021, 30, "[^U^]nmark tags", kForeAndBack, 0x0000),
    /*  64 */ HotKey(1052, "U", KeyGroup::kTaggingMenu),
    // Questions and messages
    /*  65 */ Text(1053, 40, "Set privat flag ? (^y^/^N^)", kForeAndBack, 0x0000),
    /*  66 */ Text(1094, 30, "Continue ? (^Y^/^n^)", kForeAndBack, 0x0000),
    /*  67 */ Text(1125, 60, "Sorry, its not possible to write a netmail !", kForeAndBack, 0x0E00),
    /*  68 */ Text(1186, 60, "Sorry, its not possible to reply a netmail !", kForeAndBack, 0x0E00),
    /*  69 */ Text(1247, 60, "This Area permits INTERNET-Email messages.", kForeAndBack, 0x0E00),
    /*  70 */ Text(1308, 40, "Saving message to disk ...", kForeAndBack, 0x0400),
    /*  71 */ Text(1349, 30, "Quoting Message ...", kForeAndBack, 0x0C00),
    /*  72 */ Text(1380, 40, "No further messages !", kForeAndBack, 0x0A00),
    /*  73 */ Text(1421, 30, "Message aborted.", kForeAndBack, 0x0E00),
    /*  74 */ Text(1452, 30, "Editor aborted.", kForeAndBack, 0x0E00),
    /*  75 */ Text(1483, 50, "MsgBase not found, unknown or incorrect !", kForeAndBack, 0x0E00),
    /*  76 */ Text(1534, 50, "Unable to lock msgbase !", kForeAndBack, 0x0E00),
    /*  77 */ Text(1585, 50, "This program requires ANSI !"),
    // Marks for unreceived mail, cursor, tagged and new mail; keys for YES, NO, Nonstop
    /*  78 */ Mark(1636, "<", "unreceived-mail mark"),
    /*  79 */ Mark(1637, ">", "cursor mark"),
    /*  80 */ Mark(1638, "+", "Tagged-Mail mark"),
    /*  81 */ Mark(1639, "*", "NewMail mark"),
    /*  82 */ AnswerKey(1640, "Y", "YES"),
    /*  83 */ AnswerKey(1641, "N", "NO"),
    /*  84 */ AnswerKey(1642, "=", "Nonstop"),
    // More prompt, results and message-base messages
    /*  85 */ Text(1643, 30, "-MORE (Y/n/=)-"),
    /*  86 */ Text(1674, 20, "OK !", kForeAndBack, 0x0C00),
    /*  87 */ Text(1695, 20, "Error !", kForeAndBack, 0x0E00),
    /*  88 */ Text(1716, 20, "All", kNoColour, 0x0000, "for `ToUser` in local messages."),
    /*  89 */ Text(1737, 50, "Use an Alias ? (^y^/^N^)", kForeAndBack, 0x0000),
    /*  90 */ Text(1788, 50, "Error while writing in msgbase !", kForeAndBack, 0x0E00),
    /*  91 */ Text(1839, 50, "Sorry, you do not have read-access to this area !", kForeAndBack, 0x0E00),
    // Area type and access words (foreground only)
    /*  92 */ Text(1890,  9, "LocalMail", kForeOnly, 0x0400),
    /*  93 */ Text(1900,  9, "NetMail", kForeOnly, 0x0400),
    /*  94 */ Text(1910,  9, "EchoMail", kForeOnly, 0x0400),
    /*  95 */ Text(1920,  9, "InterNet", kForeOnly, 0x0400),
    /*  96 */ Text(1930,  9, "Newsgroup", kForeOnly, 0x0400),
    /*  97 */ Text(1940,  9, "Pub/Pvt", kForeOnly, 0x0500),
    /*  98 */ Text(1950,  9, "Private", kForeOnly, 0x0500),
    /*  99 */ Text(1960,  9, "Public", kForeOnly, 0x0500),
    /* 100 */ Text(1970,  9, "ReadOnly", kForeOnly, 0x0500),
    /* 101 */ Text(1980,  9, "NoReply", kForeOnly, 0x0500),
    // Areas and groups
    /* 102 */ Text(1990, 60, "I am working, please wait... Press ^ESC^ to stop !", kForeAndBack, 0x0200),
    /* 103 */ Text(2063, 60, "Message Areas:", kForeAndBack, 0x0F00),
    /* 104 */ Text(2124, 30, "Select Area:", kForeAndBack, 0x0F00),
    /* 105 */ Text(2155, 30, "Changed Area !", kForeAndBack, 0x0C00),
    /* 106 */ Text(2186, 30, "Invalid input !", kForeAndBack, 0x0E00),
    /* 107 */ Text(2217, 60, "Select Message Group Area ? (^y^/^N^)", kForeAndBack, 0x0000),
    /* 108 */ Text(2278, 40, "ALL AREAS"),
    /* 109 */ Text(2319, 30, "Changed Group !", kForeAndBack, 0x0C00),
    /* 110 */ Text(2350, 35, "*SEARCH MODUS ON*", kForeAndBack, 0x0E00),
    /* 111 */ Text(2386,  8, "AREA:", kForeOnly, 0x0100),
    // Message attribute words
    /* 112 */ Text(2395, 11, "(^DELETED^)"),
    /* 113 */ Text(2407, 11, "(LOCAL)"),
    /* 114 */ Text(2419, 11, "(PRIVATE)"),
    /* 115 */ Text(2431, 11, "(RECEIVED)"),
    /* 116 */ Text(2443, 11, "(EXPORTED)"),
    /* 117 */ Text(2455, 11, "(KILL/SENT)"),
    /* 118 */ Text(2467, 11, "(CRASH)"),
    /* 119 */ Text(2479, 11, "(FILE REQ)"),
    /* 120 */ Text(2491, 11, "(^FILE^)"),
    /* 121 */ Text(2503, 11, "(ECHOMAIL)"),
    /* 122 */ Text(2515, 11, "(NETMAIL)"),
    // Netmail and nodelist
    /* 123 */ Text(2527, 30, "Your Netmail-Credit:", kForeAndBack, 0x0400),
    /* 124 */ Text(2558, 60, "Sorry, not enough credit !", kForeAndBack, 0x0000),
    /* 125 */ Text(2619, 50, "Send this Netmail ? (^y^/^N^)", kForeAndBack, 0x0000),
    /* 126 */ Text(2670, 78, "Address not found in NODELIST ! Use ? or <Zone>:? or <Zone>:<Net>/? to list !", kForeAndBack, 0x0000),
    /* 127 */ Text(2749, 78, "Invalid Address ! Valid Address-Format <Zone>:<Net>/<Node>[.<Point>] !", kForeAndBack, 0x0000),
    /* 128 */ Text(2828, 78, "Status  Number  Name                                Location             Cost", kForeAndBack, 0x0900),
    /* 129 */ Text(2907, 10, "Address", kForeAndBack, 0x0400),
    /* 130 */ Text(2918, 10, "Mailbox", kForeAndBack, 0x0400),
    /* 131 */ Text(2929, 10, "Place", kForeAndBack, 0x0400),
    /* 132 */ Text(2940, 10, "Costs", kForeAndBack, 0x0400),
    /* 133 */ Text(2951, 50, "No Nodelist-LookUp available !", kForeAndBack, 0x0000),
    // Prompts, aliases, file transfer and file attaches
    /* 134 */ Text(3002, 40, "<PRESS ANY KEY TO CONTINUE>", kForeAndBack, 0x0500),
    /* 135 */ Text(3043, 60, "Reading summary, please wait...", kForeAndBack, 0x0E00),
    /* 136 */ Text(3104, 40, "Enter an Alias:", kForeAndBack, 0x0000),
    /* 137 */ Text(3145, 40, "Verifying User ...", kForeAndBack, 0x0000),
    /* 138 */ Text(3186, 70, "User not found ! Try again or <^Enter^> to quit.", kForeAndBack, 0x0000),
    /* 139 */ Text(3257, 60, "Creating file, please wait a moment ...", kForeAndBack, 0x0200),
    /* 140 */ Text(3318, 75, "Select your file transfer protocol:", kForeAndBack, 0x0F00),
    /* 141 */ Text(3394, 30, "Enter Hotkey:", kForeAndBack, 0x0200),
    /* 142 */ Text(3425, 42, "Filename      Size        Date            ", kForeAndBack, 0x0E00),
    /* 143 */ Text(3468, 60, "Upload a prepared message text ? (^y^/^N^)", kForeAndBack, 0x0000),
    /* 144 */ Text(3529, 60, "Add file attach to this message ? (^y^/^N^)", kForeAndBack, 0x0000),
    /* 145 */ Text(3590, 40, "Using Protocol:", kForeAndBack, 0x0300),
    /* 146 */ Text(3631, 75, "Ready to receive file(s). Please start uploading...", kForeAndBack, 0x0F00),
    /* 147 */ Text(3707, 75, "Ready to send file(s). Please start downloading...", kForeAndBack, 0x0F00),
    /* 148 */ Text(3783, 30, "Received text-file.", kForeAndBack, 0x0C00),
    /* 149 */ Text(3814, 30, "Received file(s).", kForeAndBack, 0x0C00),
    /* 150 */ Text(3845, 30, "Send file(s).", kForeAndBack, 0x0C00),
    /* 151 */ Text(3876, 40, "Message text too long !", kForeAndBack, 0x0E00),
    /* 152 */ Text(3917, 60, "File transfer abort and incomplete !", kForeAndBack, 0x0E00),
    /* 153 */ Text(3978, 40, "Try again ? (^y^/^N^)", kForeAndBack, 0x0000),
    /* 154 */ Text(4019, 30, "Enter path to move file:"),
    /* 155 */ Text(4050, 30, "Enter path + filename:"),
    /* 156 */ Text(4081, 40, "-> Copied file.", kForeAndBack, 0x0000),
    /* 157 */ Text(4122, 40, "-> Error copying file !", kForeAndBack, 0x0000),
    /* 158 */ Text(4163, 40, "-> Path not found !", kForeAndBack, 0x0000),
    /* 159 */ Text(4204, 40, "-> File not found !", kForeAndBack, 0x0000),
    /* 160 */ Text(4245, 75, "Aborted ! Error in file attach manager !", kForeAndBack, 0x0E00),
    /* 161 */ Text(4321, 60, "File(s) attached to this message:", kForeAndBack, 0x0200),
    /* 162 */ Text(4382, 60, "Delete file attach ? (^Y^/^n^)", kForeAndBack, 0x0000),
    /* 163 */ Text(4443, 60, "Unable to locate file attach !", kForeAndBack, 0x0E00),
    /* 164 */ Text(4504, 75, "There are tagged messages. Do you want to store for download ? (^Y^/^n^)", kForeAndBack, 0x0000),
    /* 165 */ Text(4580, 75, "There are stored messages. Do you want to download ? (^Y^/^n^)", kForeAndBack, 0x0000),
    /* 166 */ Text(4656, 60, "BoardNo not found or incorrect !", kForeAndBack, 0x0E00),
    /* 167 */ Text(4717, 60, "Enter Search-String or [^ENTER^] for complete area list:", kForeAndBack, 0x0000),
}};
// clang-format on

// The entry fields fill 6..4777 back to back in entry order, except that
// entry 33 sits behind entry 102 and the five search-menu hot-keys form one
// block behind the five search-menu texts.
constexpr std::size_t kEntryFieldsBegin = parts::entryFields.offset;
// The end is exclusive: the last field begins at 4717 and takes 61 bytes, so this is 4778, one
// past the last byte used.
constexpr std::size_t kEntryFieldsEnd = parts::entryFields.end();

constexpr bool IsSearchHotKey(int n) { return n == 45 || n == 47 || n == 49 || n == 51 || n == 53; }

constexpr bool FieldsLieBackToBack() {
  std::size_t at = kEntryFieldsBegin;
  auto take = [&at](int n) {
    if (kEntries[n].offset != at) return false;
    at += kEntries[n].FieldWidth();
    return true;
  };
  for (int n = 1; n <= kEntryCount; ++n) {
    if (n == 33 || IsSearchHotKey(n)) continue;
    if (!take(n)) return false;
    if (n == 52) {
      for (int k = 45; k <= 53; k += 2)
        if (!take(k)) return false;
    }
    if (n == 102 && !take(33)) return false;
  }
  return at == kEntryFieldsEnd;
}

// A character entry holds one character in a field of one byte and belongs
// to a group; a hot-key follows the text of its command, which highlights
// the key; only a text entry has a colour.
constexpr bool EntriesAreSound() {
  int characters = 0;
  for (int n = 1; n <= kEntryCount; ++n) {
    const EntryLayout& e = kEntries[n];
    if (e.maxLength < 1 || e.maxLength > 80) return false;
    if (e.defaultText.empty() || e.defaultText.size() > e.maxLength) return false;
    if (!ColourSuits(e.colourMode, e.colour)) return false;
    if (!e.IsCharacter()) {
      if (e.group != KeyGroup::kNone) return false;
      continue;
    }
    ++characters;
    if (e.maxLength != 1 || e.colourMode != kNoColour || e.group == KeyGroup::kNone) return false;
    if ((e.role == Role::kHotKey) == !e.purpose.empty()) return false;
    if (e.role == Role::kHotKey) {
      const EntryLayout& owner = kEntries[HotKeyOwner(n)];
      if (owner.role != Role::kText ||
          Highlighted(owner.defaultText) != e.defaultText.substr(0, 1)) {
        return false;
      }
    }
  }
  return characters == 29;
}

static_assert(FieldsLieBackToBack());
static_assert(EntriesAreSound());
static_assert(kEntries[33].offset == 2051);
static_assert(kEntries[44].offset == 572 && kEntries[52].offset + kEntries[52].FieldWidth() == 727);
static_assert(kEntries[45].offset == 727 && kEntries[53].offset == 731);
static_assert(kEntries[167].offset + kEntries[167].FieldWidth() == kEntryFieldsEnd);
static_assert(ColourWordOffset(1) == kColourWordsOffset && ColourWordOffset(kEntryCount) == 5812);
// The column headers keep their runs of blanks.
static_assert(kEntries[16].defaultText.size() == 78);
static_assert(kEntries[128].defaultText.size() == 77);
static_assert(kEntries[142].defaultText.size() == 42);

}  // namespace

// Returns a reference into the constant table, so it stays valid for the whole run and the caller
// neither frees nor changes it.
const EntryLayout& EntryInfo(int entry) {
  // Numbers such as -1, 0 or 168 get the placeholder row instead of reading outside the array. A
  // caller can tell it by its maximum of 0, which EntriesAreSound forbids for the real entries.
  if (entry < 1 || entry > kEntryCount) return kEntries[0];
  // No "- 1" is needed, as the placeholder at index 0 makes index and entry number the same.
  return kEntries[entry];
}

std::string_view KeyGroupName(KeyGroup group) {
  switch (group) {
    case KeyGroup::kNone: break;
    case KeyGroup::kMainCommands: return "the main command line";
    case KeyGroup::kMessageCommands: return "the message command line";
    case KeyGroup::kSearchMenu: return "the search menu";
    case KeyGroup::kTaggingMenu: return "the tagging menu";
    case KeyGroup::kMarks: return "the marks";
    case KeyGroup::kAnswerKeys: return "the answer keys";
  }
  return "";
}

std::string HelpLine(int entry) {
  const EntryLayout& e = EntryInfo(entry);
  switch (e.role) {
    case Role::kText: {
      std::string line = "Expect string with max. length " + std::to_string(e.maxLength);
      if (!e.purpose.empty()) line += " " + std::string(e.purpose);
      return line;
    }
    case Role::kHotKey: return "Expect Hot-Key for string above.";
    case Role::kMark:
    case Role::kAnswerKey: return "Expect Hot-Key for " + std::string(e.purpose) + ".";
  }
  return "";
}

TextFault StoreEntryText(int entry, std::string_view given, std::string& stored) {
  const EntryLayout& e = EntryInfo(entry);
  if (given.empty()) return TextFault::kEmpty;
  if (e.IsCharacter()) {
    if (given.size() != 1) return TextFault::kNotOneCharacter;
    stored = base::UpCaseStr(given);
    return TextFault::kNone;
  }
  if (given.size() > e.maxLength) return TextFault::kTooLong;
  stored = std::string(given);
  return TextFault::kNone;
}

}  // namespace language
