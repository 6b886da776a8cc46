// SPDX-License-Identifier: GPL-3.0-or-later
// The external protocols editor: the list of the ten protocol slots and,
// for the chosen slot, the EDIT PROTOCOL page.
#include "config_ui/editor_page.h"

namespace config {
namespace {

constexpr uint8_t kCheckMark = 251;

consteval const FieldInfo* F(Field f) { return ProtocolField(f); }

constexpr PageItem kProtocolItems[] = {
    {F(protocol::name), "Name of this protocol"},
    {F(protocol::hotKey), "Hotkey to activate this protocol from protocol menu"},
    {F(protocol::batch), "Does this protocol support batch transfers ?"},
    {F(protocol::available), "Available in protocol menu"},
    {F(protocol::changeDir), "Change to receiving directory"},
    {F(protocol::downloadCommand), "DOS command-line to start protocol in Download-Mode",
     Action::kCommand},
    {F(protocol::uploadCommand), "DOS command-line to start protocol in Upload-Mode",
     Action::kCommand},
};

//                     title            left top right bottom slot label value row
constexpr Page kProtocolPage{"EDIT PROTOCOL", 1, 7, 80, 17, 2, 3, 17, 9, kProtocolItems};
static_assert(PageIsSound(kProtocolPage));

constexpr std::string_view kControlCodes[] = {
    "Available Control Codes:",
    "",
    "*B = Baudrate",
    "*C = Comport",
    "*U = Username",
    "*N = Node-Number",
    "*F = Path+Filename",
    "*M = Swapping",
};

constexpr uint8_t kListColumn = 22;
constexpr uint8_t kNameColumn = 29;

uint8_t ListRow(int slot) { return static_cast<uint8_t>(slot + 6); }

std::string SlotName(int slot) { return GetString(SlotField(slot, protocol::name)); }

// The texts of a slot's list row: the marker (check mark and hot-key) and
// the name that the bar covers; a free slot has no marker.
void SlotTexts(int slot, std::string& marker, std::string& bar) {
  bar = SlotName(slot);
  if (bar.empty()) {
    marker.clear();
    bar = "[Unused]";
    return;
  }
  const std::size_t base = ProtocolOffset(slot);
  const uint8_t key = GetByte(base + protocol::hotKey.offset);
  marker = ListedAsAvailable(GetByte(base + protocol::available.offset))
               ? std::string{static_cast<char>(kCheckMark), ' '}
               : std::string("  ");
  marker += "[";
  marker += static_cast<char>(key == 0 ? ' ' : key);
  marker += "]";
}

void DrawSlot(int slot) {
  std::string marker, bar;
  SlotTexts(slot, marker, bar);
  const uint8_t row = ListRow(slot);
  screen::WriteAt(kListColumn, row, 7, marker);
  screen::WriteAt(kNameColumn, row, 7, bar);
}

}  // namespace

void EditProtocols() {
  screen::SaveScreen(1);
  screen::ShadeArea(20, 5, 61, 13, 6);
  screen::DrawWindow(20, 5, 60, 18, 7, "EXTERNAL PROTOCOLS", true);
  for (int slot = 1; slot <= static_cast<int>(kProtocolSlots); ++slot) DrawSlot(slot);

  int current = 1;
  screen::BarList list{21, 59, ListRow(1), kNameColumn, 1, static_cast<int>(kProtocolSlots), {}};
  uint8_t key;
  do {
    std::string marker, bar;
    SlotTexts(current, marker, bar);
    const uint8_t row = ListRow(current);
    screen::BlankCells(kListColumn, row, 37, 0);
    screen::WriteAt(kListColumn, row, 7, marker);
    screen::WriteAt(kNameColumn, row, 0x70, bar);
    key = screen::ReadBarKey(list, current);
    if (key == keys::kDown || key == keys::kUp) {
      screen::WriteAt(kNameColumn, row, 7, bar);
      const int slots = static_cast<int>(kProtocolSlots);
      current = key == keys::kDown ? current % slots + 1 : (current + slots - 2) % slots + 1;
    } else if (key == keys::kEnter) {
      RunPage(kProtocolPage, ProtocolOffset(current));
    }
  } while (key != keys::kEsc);
  screen::RestoreScreen(1);
}

void ShowControlCodes() {
  screen::DrawWindow(49, 2, 77, 13, 7, "INFO", false);
  WriteLines(52, 4, kControlCodes);
}

}  // namespace config
