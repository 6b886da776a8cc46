// SPDX-License-Identifier: GPL-3.0-or-later
// The colours editor: fifteen colour items of the door's screens, each
// chosen in a colour picker.
#include "config_ui/editor_page.h"

namespace config {
namespace {

constexpr uint8_t kItemColumn = 12;

// A ColourPair (background byte, then foreground byte) is picked on the full
// grid; a foreground byte on the row of the TEXT background. The items show
// their fields' labels.
struct ColourItem {
  const FieldInfo* field;
  std::string_view help;
};

consteval const FieldInfo* F(Field f) { return ConfigField(f); }

constexpr ColourItem kColourItems[] = {
    {F(fields::textColour), "Default text color"},
    {F(fields::statusLineColour), ""},
    {F(fields::headLineColour),
     "eg: THE TOLVER V4.35  <1>  EchoMail  Public                  AREA: INTERUSER"},
    {F(fields::infoLineColour), "eg: Msg #            From            To            Subject"},
    {F(fields::commandLineColour),
     "eg: [W]rite [A]reas [S]earch [Curser Left/Right/Up/Down] [E]xit"},
    {F(fields::msgHeaderColour), ""},
    {F(fields::morePromptColour), "eg: -MORE(Y/N/=)-"},
    {F(fields::lightBarColour), "Color of Light-Bar"},
    {F(fields::areaNamesColour), "Color of Area Names while Area Change"},
    {F(fields::areaNosColour), "Color of Area Numbers while Area Change"},
    {F(fields::areaNameColour), "Color of Area Name in Head-Line"},
    {F(fields::quotedTextColour), ""},
    {F(fields::marksColour),
     "Color of Marks for current, unreaded, unreceived and tagged messages"},
    {F(fields::highlightColour), "Text color between ^ characters"},
    {F(fields::activeMsgsColour), "Color of Active Messages while Area Change"},
};

constexpr bool ItemsAreColours() {
  for (const ColourItem& item : kColourItems) {
    if (item.field->kind != Kind::kColourPair && item.field->kind != Kind::kColourByte)
      return false;
  }
  return true;
}
static_assert(ItemsAreColours());

constexpr std::size_t kItems = std::size(kColourItems);

uint8_t ItemRow(std::size_t index) { return static_cast<uint8_t>(index + 4); }

void PickItemColour(const ColourItem& item) {
  screen::SaveScreen(2);
  const std::size_t at = item.field->field.offset;
  if (item.field->kind == Kind::kColourPair) {
    screen::DrawWindow(40, 2, 57, 11, 7, "SELECT", false);
    screen::PickColour(41, 3, *FieldPtr(at), *FieldPtr(at + 1));
  } else {
    screen::DrawWindow(40, 2, 57, 4, 7, "SELECT", false);
    screen::PickForeground(41, 3, GetByte(fields::textColour.offset), *FieldPtr(at));
  }
  screen::RestoreScreen(2);
}

}  // namespace

void EditColours() {
  screen::SaveScreen(1);
  screen::DrawWindow(10, 2, 24, 20, 7, "COLORS", false);
  for (std::size_t i = 0; i < kItems; ++i)
    screen::WriteAt(kItemColumn, ItemRow(i), 7, kColourItems[i].field->label);

  std::size_t current = 0;
  screen::BarList list{11, 23, ItemRow(0), kItemColumn, 0, static_cast<int>(kItems), {}};
  uint8_t key;
  do {
    const ColourItem& item = kColourItems[current];
    const uint8_t row = ItemRow(current);
    screen::WriteAt(kItemColumn, row, 0x70, item.field->label);
    screen::BlankCells(1, 25, 80, 0);
    if (!item.help.empty()) screen::WriteAt(1, 25, 7, item.help);
    key = screen::ReadBarKey(list, static_cast<int>(current));
    if (key == keys::kDown || key == keys::kUp) {
      screen::WriteAt(kItemColumn, row, 7, item.field->label);
      current = key == keys::kDown ? (current + 1) % kItems : (current + kItems - 1) % kItems;
    } else if (key == keys::kEnter) {
      PickItemColour(item);
    }
  } while (key != keys::kEsc);
  screen::RestoreScreen(1);
}

}  // namespace config
