// SPDX-License-Identifier: GPL-3.0-or-later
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

#include "base/base.h"
#include "config_ui/editors.h"
#include "platform/keys.h"
#include "screen/screen.h"

namespace config {

namespace keys = platform::keys;

// What Enter does on an item. Most items do what their field's kind asks;
// a command line has checks and a box of its own.
enum class Action : uint8_t {
  kEdit,           // by the kind: EditField on a text (a directory by its
                   // path rule: checked and stored as StoredPath gives it),
                   // a number (at most 65000), an address, the BBS program
                   // chooser, a toggle of a yes/no byte or OptionFlag, a
                   // hot-key (upper-cased, 0 when empty)
  kEditorCommand,  // command of the external editor, with its control-code box
  kCommand,        // protocol command line, with its control-code box
  kSubPage,        // opens another page
};

struct Page;

// One row of a page: a field of the schema, whose offset is relative to the
// page's base offset in the record (0 for the general pages, a slot for a
// protocol), or a sub-page with a label of its own.
struct PageItem {
  const FieldInfo* field;
  std::string_view help;  // row 25 while under the bar; empty for none
  Action action = Action::kEdit;
  std::string_view label = {};  // only for a sub-page
  const Page* subPage = nullptr;
};

constexpr PageItem SubPageItem(std::string_view label, const Page& page) {
  return {nullptr, "", Action::kSubPage, label, &page};
}

struct Page {
  std::string_view title;
  uint8_t left, top, right, bottom;
  uint8_t slot;  // the screen slot saved under the page
  uint8_t labelColumn;
  uint8_t valueColumn;  // labels are padded to end with ": " before it
  uint8_t firstRow;     // row of item 1; item n is on firstRow + n - 1
  std::span<const PageItem> items;
  uint8_t noteRow = 0;  // a fixed note under the items, one text per row
  std::span<const std::string_view> note{};
};

// Decided by the action alone: a sanitizer build's null checks make a
// comparison of a field pointer with nullptr no constant expression.
constexpr std::string_view ItemLabel(const PageItem& item) {
  return item.action == Action::kSubPage ? item.label : item.field->label;
}

// Every item of the page has a label that fits before the value column, a
// field with an editor for what it does, or a sub-page.
constexpr bool PageIsSound(const Page& page) {
  const std::size_t width = page.valueColumn - page.labelColumn - 2u;
  for (const PageItem& item : page.items) {
    if (ItemLabel(item).empty() || ItemLabel(item).size() > width) return false;
    if (item.action == Action::kSubPage) {
      if (item.subPage == nullptr) return false;
      continue;
    }
    const Kind kind = item.field->kind;
    if (item.action != Action::kEdit &&
        (kind != Kind::kText || item.field->path != PathRule::kNone))
      return false;
    if (kind == Kind::kReserved || kind == Kind::kSignature || kind == Kind::kProtocols ||
        kind == Kind::kColourPair || kind == Kind::kColourByte || kind == Kind::kPortAddresses ||
        kind == Kind::kPortIrqs)
      return false;
  }
  return true;
}

// Shows the page, runs its bar until Esc and restores the screen it found.
void RunPage(const Page& page, std::size_t base = 0);

// The bell of the soft checks.
void SoundBell();

// Writes lines at a column from a row on, one per row, in attribute 7;
// empty texts leave their row alone.
void WriteLines(uint8_t column, uint8_t firstRow, std::span<const std::string_view> lines);

}  // namespace config
