// The 167 entries of a language file: where each field lies in the record,
// its maximum (1 for a hot-key byte), the built-in English text that a new
// file receives, its ColourMode and its built-in colour word.
#include <array>

#include "language/language.h"

namespace language {
namespace {

// Keeps the language-file entries in a constant table, proves while compiling that the table is
// consistent, and hands out single rows through EntryInfo. The row index is the entry number, so
// the order of the rows is part of the data: a row added, dropped or moved renumbers those behind
// it. FieldWidth turns a maximum into the bytes a field takes, FieldsLieBackToBack adds those
// widths up against the offsets, and EntriesAreSound looks at each row by itself. The
// static_asserts run both checks, so a table that fails them does not build. Nothing here changes
// at run time, and no call has to come first.
constexpr std::array<EntryLayout, kEntryCount + 1> kEntries{{
    /*   0 */ {0, 0, "", kNoColour, 0x0000},  // unused: entries count from 1
    // Commands Write to Tags with their hot-keys, key labels and list header
    /*   1 */ {   6, 12, "[^W^]rite", kNoColour, 0x0000},
    /*   2 */ {  19,  1, "W", kNoColour, 0x0000},
    /*   3 */ {  20, 12, "[^A^]reas", kNoColour, 0x0000},
    /*   4 */ {  33,  1, "A", kNoColour, 0x0000},
    /*   5 */ {  34, 12, "[^S^]earch", kNoColour, 0x0000},
    /*   6 */ {  47,  1, "S", kNoColour, 0x0000},
    /*   7 */ {  48, 12, "[^Q^]uit", kNoColour, 0x0000},
    /*   8 */ {  61,  1, "Q", kNoColour, 0x0000},
    /*   9 */ {  62, 12, "[^H^]elp", kNoColour, 0x0000},
    /*  10 */ {  75,  1, "H", kNoColour, 0x0000},
    /*  11 */ {  76, 12, "[^T^]ags", kNoColour, 0x0000},
    /*  12 */ {  89,  1, "T", kNoColour, 0x0000},
    /*  13 */ {  90, 12, "[^Cursor^]", kNoColour, 0x0000},
    /*  14 */ { 103, 12, "[^Enter^]", kNoColour, 0x0000},
    /*  15 */ { 116, 12, "[^Space^]", kNoColour, 0x0000},
    /*  16 */ { 129, 79, "Msg #  From                To                  Subject                    Date", kNoColour, 0x0000},
    // Commands Again to Download with their hot-keys, key label and two words
    /*  17 */ { 209, 12, "[^A^]gain", kNoColour, 0x0000},
    /*  18 */ { 222,  1, "A", kNoColour, 0x0000},
    /*  19 */ { 223, 12, "[^K^]ill", kNoColour, 0x0000},
    /*  20 */ { 236,  1, "K", kNoColour, 0x0000},
    /*  21 */ { 237, 12, "[^R^]eply", kNoColour, 0x0000},
    /*  22 */ { 250,  1, "R", kNoColour, 0x0000},
    /*  23 */ { 251, 12, "[^S^]top", kNoColour, 0x0000},
    /*  24 */ { 264,  1, "S", kNoColour, 0x0000},
    /*  25 */ { 265, 12, "[^H^]elp", kNoColour, 0x0000},
    /*  26 */ { 278,  1, "H", kNoColour, 0x0000},
    /*  27 */ { 279, 12, "[^F^]ile", kNoColour, 0x0000},
    /*  28 */ { 292,  1, "F", kNoColour, 0x0000},
    /*  29 */ { 293, 12, "[^D^]ownload", kNoColour, 0x0000},
    /*  30 */ { 306,  1, "D", kNoColour, 0x0000},
    /*  31 */ { 307, 12, "[^Cursor^]", kNoColour, 0x0000},
    /*  32 */ { 320, 12, "Reply", kNoColour, 0x0000},
    /*  33 */ {2051, 11, "Level", kNoColour, 0x0000},
    // Header labels and activity lines
    /*  34 */ { 333,  7, "Msg", kForeAndBack, 0x0300},
    /*  35 */ { 341,  7, "Date", kForeAndBack, 0x0300},
    /*  36 */ { 349,  7, "Rcvd", kForeAndBack, 0x0300},
    /*  37 */ { 357,  7, "From", kForeAndBack, 0x0300},
    /*  38 */ { 365,  7, "To", kForeAndBack, 0x0300},
    /*  39 */ { 373,  7, "Subject", kForeAndBack, 0x0300},
    /*  40 */ { 381,  7, "Address", kForeAndBack, 0x0300},
    /*  41 */ { 389, 60, "Posting Message.", kForeAndBack, 0x0F00},
    /*  42 */ { 450, 60, "Replying Message.", kForeAndBack, 0x0F00},
    /*  43 */ { 511, 60, "Searching messages according to a criteria.", kForeAndBack, 0x0F00},
    // Search menu (hot-keys in one block behind the texts) and search prompt
    /*  44 */ { 572, 30, "[^F^]rom name", kForeAndBack, 0x0000},
    /*  45 */ { 727,  1, "F", kNoColour, 0x0000},
    /*  46 */ { 603, 30, "[^T^]o name", kForeAndBack, 0x0000},
    /*  47 */ { 728,  1, "T", kNoColour, 0x0000},
    /*  48 */ { 634, 30, "[^S^]ubject", kForeAndBack, 0x0000},
    /*  49 */ { 729,  1, "S", kNoColour, 0x0000},
    /*  50 */ { 665, 30, "[^K^]eyword in text", kForeAndBack, 0x0000},
    /*  51 */ { 730,  1, "K", kNoColour, 0x0000},
    /*  52 */ { 696, 30, "[^R^]eset", kForeAndBack, 0x0000},
    /*  53 */ { 731,  1, "R", kNoColour, 0x0000},
    /*  54 */ { 732, 40, "Enter search-string:", kForeAndBack, 0x0500},
    // Tagging, with hot-keys
    /*  55 */ { 773, 75, "Tagging routines.", kForeAndBack, 0x0F00},
    /*  56 */ { 849, 75, "You have tagged no message(s). Use <^Space^> in summary to tag a message !", kForeAndBack, 0x0000},
    /*  57 */ { 925, 30, "[^R^]ead tags", kForeAndBack, 0x0000},
    /*  58 */ { 956,  1, "R", kNoColour, 0x0000},
    /*  59 */ { 957, 30, "[^S^]tore tags", kForeAndBack, 0x0000},
    /*  60 */ { 988,  1, "S", kNoColour, 0x0000},
    /*  61 */ { 989, 30, "[^D^]ownload tags", kForeAndBack, 0x0000},
    /*  62 */ {1020,  1, "D", kNoColour, 0x0000},
    /*  63 */ {1021, 30, "[^U^]nmark tags", kForeAndBack, 0x0000},
    /*  64 */ {1052,  1, "U", kNoColour, 0x0000},
    // Questions and messages
    /*  65 */ {1053, 40, "Set privat flag ? (^y^/^N^)", kForeAndBack, 0x0000},
    /*  66 */ {1094, 30, "Continue ? (^Y^/^n^)", kForeAndBack, 0x0000},
    /*  67 */ {1125, 60, "Sorry, its not possible to write a netmail !", kForeAndBack, 0x0E00},
    /*  68 */ {1186, 60, "Sorry, its not possible to reply a netmail !", kForeAndBack, 0x0E00},
    /*  69 */ {1247, 60, "This Area permits INTERNET-Email messages.", kForeAndBack, 0x0E00},
    /*  70 */ {1308, 40, "Saving message to disk ...", kForeAndBack, 0x0400},
    /*  71 */ {1349, 30, "Quoting Message ...", kForeAndBack, 0x0C00},
    /*  72 */ {1380, 40, "No further messages !", kForeAndBack, 0x0A00},
    /*  73 */ {1421, 30, "Message aborted.", kForeAndBack, 0x0E00},
    /*  74 */ {1452, 30, "Editor aborted.", kForeAndBack, 0x0E00},
    /*  75 */ {1483, 50, "MsgBase not found, unknown or incorrect !", kForeAndBack, 0x0E00},
    /*  76 */ {1534, 50, "Unable to lock msgbase !", kForeAndBack, 0x0E00},
    /*  77 */ {1585, 50, "This program requires ANSI !", kNoColour, 0x0000},
    // Marks for unreceived mail, cursor, tagged and new mail; keys for YES, NO, Nonstop
    /*  78 */ {1636,  1, "<", kNoColour, 0x0000},
    /*  79 */ {1637,  1, ">", kNoColour, 0x0000},
    /*  80 */ {1638,  1, "+", kNoColour, 0x0000},
    /*  81 */ {1639,  1, "*", kNoColour, 0x0000},
    /*  82 */ {1640,  1, "Y", kNoColour, 0x0000},
    /*  83 */ {1641,  1, "N", kNoColour, 0x0000},
    /*  84 */ {1642,  1, "=", kNoColour, 0x0000},
    // More prompt, results and message-base messages
    /*  85 */ {1643, 30, "-MORE (Y/n/=)-", kNoColour, 0x0000},
    /*  86 */ {1674, 20, "OK !", kForeAndBack, 0x0C00},
    /*  87 */ {1695, 20, "Error !", kForeAndBack, 0x0E00},
    /*  88 */ {1716, 20, "All", kNoColour, 0x0000},
    /*  89 */ {1737, 50, "Use an Alias ? (^y^/^N^)", kForeAndBack, 0x0000},
    /*  90 */ {1788, 50, "Error while writing in msgbase !", kForeAndBack, 0x0E00},
    /*  91 */ {1839, 50, "Sorry, you do not have read-access to this area !", kForeAndBack, 0x0E00},
    // Area type and access words (foreground only)
    /*  92 */ {1890,  9, "LocalMail", kForeOnly, 0x0400},
    /*  93 */ {1900,  9, "NetMail", kForeOnly, 0x0400},
    /*  94 */ {1910,  9, "EchoMail", kForeOnly, 0x0400},
    /*  95 */ {1920,  9, "InterNet", kForeOnly, 0x0400},
    /*  96 */ {1930,  9, "Newsgroup", kForeOnly, 0x0400},
    /*  97 */ {1940,  9, "Pub/Pvt", kForeOnly, 0x0500},
    /*  98 */ {1950,  9, "Private", kForeOnly, 0x0500},
    /*  99 */ {1960,  9, "Public", kForeOnly, 0x0500},
    /* 100 */ {1970,  9, "ReadOnly", kForeOnly, 0x0500},
    /* 101 */ {1980,  9, "NoReply", kForeOnly, 0x0500},
    // Areas and groups
    /* 102 */ {1990, 60, "I am working, please wait... Press ^ESC^ to stop !", kForeAndBack, 0x0200},
    /* 103 */ {2063, 60, "Message Areas:", kForeAndBack, 0x0F00},
    /* 104 */ {2124, 30, "Select Area:", kForeAndBack, 0x0F00},
    /* 105 */ {2155, 30, "Changed Area !", kForeAndBack, 0x0C00},
    /* 106 */ {2186, 30, "Invalid input !", kForeAndBack, 0x0E00},
    /* 107 */ {2217, 60, "Select Message Group Area ? (^y^/^N^)", kForeAndBack, 0x0000},
    /* 108 */ {2278, 40, "ALL AREAS", kNoColour, 0x0000},
    /* 109 */ {2319, 30, "Changed Group !", kForeAndBack, 0x0C00},
    /* 110 */ {2350, 35, "*SEARCH MODUS ON*", kForeAndBack, 0x0E00},
    /* 111 */ {2386,  8, "AREA:", kForeOnly, 0x0100},
    // Message attribute words
    /* 112 */ {2395, 11, "(^DELETED^)", kNoColour, 0x0000},
    /* 113 */ {2407, 11, "(LOCAL)", kNoColour, 0x0000},
    /* 114 */ {2419, 11, "(PRIVATE)", kNoColour, 0x0000},
    /* 115 */ {2431, 11, "(RECEIVED)", kNoColour, 0x0000},
    /* 116 */ {2443, 11, "(EXPORTED)", kNoColour, 0x0000},
    /* 117 */ {2455, 11, "(KILL/SENT)", kNoColour, 0x0000},
    /* 118 */ {2467, 11, "(CRASH)", kNoColour, 0x0000},
    /* 119 */ {2479, 11, "(FILE REQ)", kNoColour, 0x0000},
    /* 120 */ {2491, 11, "(^FILE^)", kNoColour, 0x0000},
    /* 121 */ {2503, 11, "(ECHOMAIL)", kNoColour, 0x0000},
    /* 122 */ {2515, 11, "(NETMAIL)", kNoColour, 0x0000},
    // Netmail and nodelist
    /* 123 */ {2527, 30, "Your Netmail-Credit:", kForeAndBack, 0x0400},
    /* 124 */ {2558, 60, "Sorry, not enough credit !", kForeAndBack, 0x0000},
    /* 125 */ {2619, 50, "Send this Netmail ? (^y^/^N^)", kForeAndBack, 0x0000},
    /* 126 */ {2670, 78, "Address not found in NODELIST ! Use ? or <Zone>:? or <Zone>:<Net>/? to list !", kForeAndBack, 0x0000},
    /* 127 */ {2749, 78, "Invalid Address ! Valid Address-Format <Zone>:<Net>/<Node>[.<Point>] !", kForeAndBack, 0x0000},
    /* 128 */ {2828, 78, "Status  Number  Name                                Location             Cost", kForeAndBack, 0x0900},
    /* 129 */ {2907, 10, "Address", kForeAndBack, 0x0400},
    /* 130 */ {2918, 10, "Mailbox", kForeAndBack, 0x0400},
    /* 131 */ {2929, 10, "Place", kForeAndBack, 0x0400},
    /* 132 */ {2940, 10, "Costs", kForeAndBack, 0x0400},
    /* 133 */ {2951, 50, "No Nodelist-LookUp available !", kForeAndBack, 0x0000},
    // Prompts, aliases, file transfer and file attaches
    /* 134 */ {3002, 40, "<PRESS ANY KEY TO CONTINUE>", kForeAndBack, 0x0500},
    /* 135 */ {3043, 60, "Reading summary, please wait...", kForeAndBack, 0x0E00},
    /* 136 */ {3104, 40, "Enter an Alias:", kForeAndBack, 0x0000},
    /* 137 */ {3145, 40, "Verifying User ...", kForeAndBack, 0x0000},
    /* 138 */ {3186, 70, "User not found ! Try again or <^Enter^> to quit.", kForeAndBack, 0x0000},
    /* 139 */ {3257, 60, "Creating file, please wait a moment ...", kForeAndBack, 0x0200},
    /* 140 */ {3318, 75, "Select your file transfer protocol:", kForeAndBack, 0x0F00},
    /* 141 */ {3394, 30, "Enter Hotkey:", kForeAndBack, 0x0200},
    /* 142 */ {3425, 42, "Filename      Size        Date            ", kForeAndBack, 0x0E00},
    /* 143 */ {3468, 60, "Upload a prepared message text ? (^y^/^N^)", kForeAndBack, 0x0000},
    /* 144 */ {3529, 60, "Add file attach to this message ? (^y^/^N^)", kForeAndBack, 0x0000},
    /* 145 */ {3590, 40, "Using Protocol:", kForeAndBack, 0x0300},
    /* 146 */ {3631, 75, "Ready to receive file(s). Please start uploading...", kForeAndBack, 0x0F00},
    /* 147 */ {3707, 75, "Ready to send file(s). Please start downloading...", kForeAndBack, 0x0F00},
    /* 148 */ {3783, 30, "Received text-file.", kForeAndBack, 0x0C00},
    /* 149 */ {3814, 30, "Received file(s).", kForeAndBack, 0x0C00},
    /* 150 */ {3845, 30, "Send file(s).", kForeAndBack, 0x0C00},
    /* 151 */ {3876, 40, "Message text too long !", kForeAndBack, 0x0E00},
    /* 152 */ {3917, 60, "File transfer abort and incomplete !", kForeAndBack, 0x0E00},
    /* 153 */ {3978, 40, "Try again ? (^y^/^N^)", kForeAndBack, 0x0000},
    /* 154 */ {4019, 30, "Enter path to move file:", kNoColour, 0x0000},
    /* 155 */ {4050, 30, "Enter path + filename:", kNoColour, 0x0000},
    /* 156 */ {4081, 40, "-> Copied file.", kForeAndBack, 0x0000},
    /* 157 */ {4122, 40, "-> Error copying file !", kForeAndBack, 0x0000},
    /* 158 */ {4163, 40, "-> Path not found !", kForeAndBack, 0x0000},
    /* 159 */ {4204, 40, "-> File not found !", kForeAndBack, 0x0000},
    /* 160 */ {4245, 75, "Aborted ! Error in file attach manager !", kForeAndBack, 0x0E00},
    /* 161 */ {4321, 60, "File(s) attached to this message:", kForeAndBack, 0x0200},
    /* 162 */ {4382, 60, "Delete file attach ? (^Y^/^n^)", kForeAndBack, 0x0000},
    /* 163 */ {4443, 60, "Unable to locate file attach !", kForeAndBack, 0x0E00},
    /* 164 */ {4504, 75, "There are tagged messages. Do you want to store for download ? (^Y^/^n^)", kForeAndBack, 0x0000},
    /* 165 */ {4580, 75, "There are stored messages. Do you want to download ? (^Y^/^n^)", kForeAndBack, 0x0000},
    /* 166 */ {4656, 60, "BoardNo not found or incorrect !", kForeAndBack, 0x0E00},
    /* 167 */ {4717, 60, "Enter Search-String or [^ENTER^] for complete area list:", kForeAndBack, 0x0000},
}};

// The entry fields fill 6..4777 back to back in entry order, except that
// entry 33 sits behind entry 102 and the five search-menu hot-keys form one
// block behind the five search-menu texts.
constexpr std::size_t kEntryFieldsBegin = parts::entryFields.offset;
// The end is exclusive: the last field begins at 4717 and takes 61 bytes, so this is 4778, one
// past the last byte used.
constexpr std::size_t kEntryFieldsEnd = parts::entryFields.end();

// Bytes that a field occupies in the record, as opposed to the longest text it may hold. The
// layout checks depend on this rule, so a new kind of field has to be added here first.
constexpr std::size_t FieldWidth(const EntryLayout& e) {
  // A one-character field is stored bare, while a longer one takes one byte more than its maximum.
  // Entry 1 with maximum 12 fills 13 bytes, 6 to 18, so entry 2 starts at 19; entry 2 with maximum
  // 1 fills only byte 19, so entry 3 starts at 20.
  return e.maxLength == 1 ? 1 : e.maxLength + 1u;
}

// Picks out the hot-keys whose place in the record does not follow their entry number. Other
// hot-keys, such as 58 or 60, directly follow their text and need no special case.
constexpr bool IsSearchHotKey(int n) {
  return n == 45 || n == 47 || n == 49 || n == 51 || n == 53;
}

// Walks the record in the order of its bytes, not of the entry numbers, and requires each field to
// begin exactly where the one before it ended. This rules out gaps and overlaps alike, and a wrong
// offset or a wrong maximum shows at the first field that no longer meets the running position.
constexpr bool FieldsLieBackToBack() {
  // The position the next field must have; it starts at 6, the offset of entry 1.
  std::size_t at = kEntryFieldsBegin;
  // Checks one entry against the running position and then moves past it. It changes the position
  // through the captured reference, so each entry must be taken exactly once and in record order.
  auto take = [&at](int n) {
    if (kEntries[n].offset != at) return false;
    at += FieldWidth(kEntries[n]);
    return true;
  };
  // Starts at 1 because row 0 is a placeholder without a field; its offset 0 would fail the
  // comparison at once.
  for (int n = 1; n <= kEntryCount; ++n) {
    // These six entries are taken further down, at the point where their bytes really lie. Taken
    // here as well, they would fail: entry 33 is at 2051, while the position after entry 32 is
    // 333.
    if (n == 33 || IsSearchHotKey(n)) continue;
    if (!take(n)) return false;
    // Entry 52 is the last search-menu text and ends at 696 + 31 = 727, which is where the block
    // of hot-keys begins.
    if (n == 52) {
      // The step of 2 passes over the texts 46 to 52 that lie between the hot-key numbers. The
      // five single bytes move the position from 727 to 732, the offset of entry 54.
      for (int k = 45; k <= 53; k += 2)
        if (!take(k)) return false;
    }
    // The test on n must stand first, since take moves the position whenever it succeeds. After
    // entry 102 the position is 1990 + 61 = 2051; entry 33 adds 12 and gives 2063, where entry 103
    // starts.
    if (n == 102 && !take(33)) return false;
  }
  // The loop only proves that the fields join up; this proves that they also fill the whole area.
  // A last field that is too long or too short has no successor to reveal it.
  return at == kEntryFieldsEnd;
}

// Checks what the offsets cannot show: that each row's own values fit together. Row 0 is left out
// because its empty text and zero maximum break these rules on purpose.
constexpr bool EntriesAreSound() {
  int hotKeys = 0;
  for (int n = 1; n <= kEntryCount; ++n) {
    const EntryLayout& e = kEntries[n];
    // A maximum of 0 would still get a width of 1 from FieldWidth but leave no room for a text.
    // The longest maximum in the table is 79, in entry 16.
    if (e.maxLength < 1 || e.maxLength > 80) return false;
    // The carets and brackets of the markup count towards the length: "[^W^]rite" uses 9 of its 12
    // characters. For a maximum of 1 the two conditions together demand exactly one character.
    if (e.defaultText.empty() || e.defaultText.size() > e.maxLength) return false;
    // The mode has to be checked along with the word, because 0x0000 does not by itself mean that
    // an entry has no colour: entry 1 has it with kNoColour, entry 44 with kForeAndBack.
    if (!ColourSuits(e.colourMode, e.colour)) return false;
    // Counts every one-byte field, so the marks 78 to 81 are included although they are not keys.
    if (e.maxLength == 1) ++hotKeys;
  }
  // The sum is 6 (entries 2 to 12), 7 (18 to 30), 5 (45 to 53), 4 (58 to 64) and 7 (78 to 84).
  // Adding or removing a one-byte entry means changing this number too.
  return hotKeys == 29;
}

// The checks below pin single offsets as plain numbers, so that an error in the walk itself, or a
// shift it would accept, is still noticed.
static_assert(FieldsLieBackToBack());
static_assert(EntriesAreSound());
static_assert(kEntries[33].offset == 2051);
// Five texts of 31 bytes each take 155 bytes, from 572 up to 727.
static_assert(kEntries[44].offset == 572 && kEntries[52].offset + FieldWidth(kEntries[52]) == 727);
static_assert(kEntries[45].offset == 727 && kEntries[53].offset == 731);
static_assert(kEntries[167].offset + FieldWidth(kEntries[167]) == kEntryFieldsEnd);
// Testing the first and the last entry ties both ends of the colour words to fixed places in the
// record.
static_assert(ColourWordOffset(1) == kColourWordsOffset && ColourWordOffset(kEntryCount) == 5812);
// The column headers keep their runs of blanks.
static_assert(kEntries[16].defaultText.size() == 78);
// One character below the maximum of 78, so a single blank lost or added inside the header stops
// the build.
static_assert(kEntries[128].defaultText.size() == 77);
// This header fills its field completely and ends in blanks, which an editor that trims inside the
// string would remove unseen.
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

}  // namespace language
