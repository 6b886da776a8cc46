// The item pages that the configuration editors share: a framed window with
// one labelled item per row, a highlight bar moved with Down and Up, and an
// action per item on Enter. A page is a constant table; RunPage is the one
// loop over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "config/config.h"
#include "screen/screen.h"

namespace config {

// What Enter does on an item, and so how its value is shown.
enum class Action : uint8_t {
  kText,           // EditField on a short string
  kDirectory,      // path edit with the directory check and trailing backslash
  kNodelistPath,   // the same, but an empty path stays empty and is not checked
  kEditorCommand,  // command of the external editor, with its control-code box
  kBbsType,        // the BBS program chooser
  kToggle,         // yes/no byte: 0 becomes 1, anything else 0
  kOption,         // OptionFlag: the same toggle, shown inverted
  kNumber,         // decimal text of a word or 32-bit number, at most 65000
  kAddress,        // zone:net/node.point of four words
  kSubPage,        // opens another page
  kHotKey,         // one upper-cased character, 0 when empty
  kCommand,        // protocol command line, with its control-code box
};

struct Page;

// One row of a page. The field's offset is relative to the page's base
// offset in the record (0 for the general pages, a slot for a protocol).
struct PageItem {
  std::string_view label;  // blank-padded; drawn followed by ": "
  std::string_view help;   // row 25 while under the bar; empty for none
  Action action;
  Field field{0, 0};
  const screen::CharSet* chars = nullptr;
  bool upCase = false;
  const Page* subPage = nullptr;
};

struct Page {
  std::string_view title;
  uint8_t left, top, right, bottom;
  uint8_t slot;  // the screen slot saved under the page
  uint8_t labelColumn;
  uint8_t valueColumn;
  uint8_t firstRow;  // row of item 1; item n is on firstRow + n - 1
  std::span<const PageItem> items;
  uint8_t noteRow = 0;  // a fixed note under the items, one text per row
  std::span<const std::string_view> note{};
};

// Shows the page, runs its bar until Esc and restores the screen it found.
void RunPage(const Page& page, std::size_t base = 0);

// The text a page shows for a BBS type, 10 cells wide; a type outside the
// table reads "?" and its number.
std::string BbsTypeText(uint8_t type);

// Decimal text of an unsigned number.
std::string DecimalText(uint32_t n);

// The bell of the soft checks.
void SoundBell();

// Writes lines at a column from a row on, one per row, in attribute 7;
// empty texts leave their row alone.
void WriteLines(uint8_t column, uint8_t firstRow, std::span<const std::string_view> lines);

}  // namespace config
