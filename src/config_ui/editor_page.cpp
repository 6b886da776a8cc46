// SPDX-License-Identifier: GPL-3.0-or-later
// The shared page loop of the configuration editors and the actions of its
// items.
#include "config_ui/editor_page.h"

#include <algorithm>

#include "platform/pc.h"

namespace config {
namespace {

constexpr uint8_t kLabelAttr = 7;
constexpr uint8_t kValueAttr = 15;
constexpr uint8_t kBarAttr = 0x70;
constexpr uint8_t kArrow = 26;  // the right arrow of code page 437
constexpr uint8_t kNumberWidth = 5;
constexpr uint8_t kAddressWidth = 23;

Field At(const PageItem& item, std::size_t base) {
  if (item.field == nullptr) return Field{0, 0};
  return Field{base + item.field->field.offset, item.field->field.width};
}

const screen::CharSet& CharsOf(const PageItem& item) {
  return screen::CharSetOf(CharSetOf(item.field->chars));
}

bool UpCase(const PageItem& item) { return item.field->upCase; }

// The label as the page draws it, padded to end before the ": " that
// precedes the value column.
std::string PaddedLabel(const Page& page, const PageItem& item) {
  std::string label(ItemLabel(item));
  label.resize(page.valueColumn - page.labelColumn - 2u, ' ');
  return label;
}

uint8_t RowOf(const Page& page, std::size_t index) {
  return static_cast<uint8_t>(page.firstRow + index);
}

std::string ValueText(const PageItem& item, std::size_t base) {
  if (item.action == Action::kSubPage) return std::string(1, static_cast<char>(kArrow));
  return ShownValue(*item.field, At(item, base));
}

// A program named by a command is looked up; a missing one only rings.
void CheckProgram(std::string_view program) {
  base::ShortString dir, name, ext;
  base::SplitPath(program, dir, name, ext);
  if (!base::FileExists(dir + name + ext)) SoundBell();
}

void EditDirectory(const PageItem& item, Field f, uint8_t column, uint8_t row) {
  std::string path = GetString(f);
  screen::EditField(column, row, static_cast<uint8_t>(f.max()), CharsOf(item), UpCase(item), path,
                    path);
  const PathRule rule = item.field->path;
  if (PathIsChecked(rule, path) && !base::DirExists(base::StripBackslash(path))) SoundBell();
  path = StoredPath(rule, path, f.max());
  StoreText(f, path);
  // Removing a second trailing backslash shortens the text; blank the field
  // first so that no character of the typed text stays beside the stored one.
  screen::BlankCells(column, row, static_cast<uint8_t>(f.max()), kValueAttr);
  screen::WriteAt(column, row, kValueAttr, path);
}

// A command line, with its box of control codes over the page while it is
// typed (in screen slot `slot`); the program that it names is looked up:
// the whole line, or only its first word.
void EditCommandLine(const PageItem& item, Field f, uint8_t column, uint8_t row, uint8_t slot,
                     void (*showCodes)(), bool programIsFirstWord) {
  screen::SaveScreen(slot);
  showCodes();
  std::string command = GetString(f);
  screen::EditField(column, row, static_cast<uint8_t>(f.max()), CharsOf(item), UpCase(item),
                    command, command);
  StoreText(f, command);
  CheckProgram(programIsFirstWord ? command.substr(0, command.find(' ')) : command);
  screen::RestoreScreen(slot);
  screen::BlankCells(column, row, static_cast<uint8_t>(f.max()), kValueAttr);
  screen::WriteAt(column, row, kValueAttr, command);
}

void EditNumber(Field f, uint8_t column, uint8_t row) {
  const uint32_t old = GetNumber(f);
  std::string text = NumberText(old);
  // A stored number too long for the field (only a 32-bit one can be) is
  // typed afresh: its whole old text is blanked before the edit, so that no
  // digit of it stays beside the field, and again afterwards.
  const std::size_t shown = std::max<std::size_t>(text.size(), kNumberWidth);
  if (text.size() > kNumberWidth) {
    text.clear();
    screen::BlankCells(column, row, static_cast<uint8_t>(shown), kLabelAttr);
  }
  const uint8_t key =
      screen::EditField(column, row, kNumberWidth, screen::DigitChars, false, text, text);
  // Esc keeps the stored number, even one above the limit.
  const uint32_t n = key == keys::kEsc ? old : TypedNumber(text);
  SetNumber(f, n);
  screen::WriteAt(column, row, kLabelAttr, std::string(shown, ' '));
  screen::WriteAt(column, row, kValueAttr, NumberText(n));
}

void EditAddress(Field f, uint8_t column, uint8_t row) {
  std::string text = AddressText(GetAddress(f));
  const uint8_t key =
      screen::EditField(column, row, kAddressWidth, screen::AddressChars, false, text, text);
  // Esc keeps the stored address as it is, even a part above 65000 that a
  // new parse of its text would turn into 0.
  if (key != keys::kEsc) {
    NetAddress a;
    text = ParseNetAddress(text, a.zone, a.net, a.node, a.point);
    SetAddress(f, a);
  }
  screen::BlankCells(column, row, kAddressWidth, 0);
  screen::WriteAt(column, row, kValueAttr, text);
}

void ChooseBbsType(Field f, uint8_t column, uint8_t row) {
  screen::SaveScreen(2);
  screen::DrawWindow(60, 1, 80, 12, 7, "BBS-PROGRAM", false);
  for (uint8_t n = 1; n <= kChooserTypes; ++n)
    screen::WriteAt(62, n + 2, kLabelAttr, BbsTypeNames[n]);
  const uint8_t stored = GetByte(f.offset);
  uint8_t chosen = IsChooserType(stored) ? stored : 1;
  screen::BarList list{61, 79, 3, 62, 1, kChooserTypes, {}};
  uint8_t key;
  do {
    screen::WriteAt(62, chosen + 2, kBarAttr, BbsTypeNames[chosen]);
    key = screen::ReadBarKey(list, chosen);
    if (key == keys::kDown || key == keys::kUp) {
      screen::WriteAt(62, chosen + 2, kLabelAttr, BbsTypeNames[chosen]);
      if (key == keys::kDown) chosen = chosen == kChooserTypes ? 1 : chosen + 1;
      else chosen = chosen == 1 ? kChooserTypes : chosen - 1;
    }
  } while (key != keys::kEnter && key != keys::kEsc);
  screen::RestoreScreen(2);
  SetByte(f.offset, chosen);
  screen::WriteAt(column, row, kValueAttr, BbsTypeText(chosen));
}

// Enter on an item that does what its field's kind asks.
void EditByKind(const PageItem& item, std::size_t base, uint8_t column, uint8_t row) {
  const Field f = At(item, base);
  switch (item.field->kind) {
    case Kind::kText: {
      if (item.field->path != PathRule::kNone) {
        EditDirectory(item, f, column, row);
        break;
      }
      std::string text = GetString(f);
      screen::EditField(column, row, static_cast<uint8_t>(f.max()), CharsOf(item), UpCase(item),
                        text, text);
      StoreText(f, text);
      break;
    }
    case Kind::kBbsType: ChooseBbsType(f, column, row); break;
    case Kind::kYesNo:
    case Kind::kOption:
      SetByte(f.offset, Toggled(GetByte(f.offset)));
      screen::WriteAt(column, row, kValueAttr, ValueText(item, base));
      break;
    case Kind::kNumber:
    case Kind::kLong: EditNumber(f, column, row); break;
    case Kind::kAddress: EditAddress(f, column, row); break;
    case Kind::kHotKey: {
      std::string text = HotKeyText(GetByte(f.offset));
      screen::EditField(column, row, 1, CharsOf(item), UpCase(item), text, text);
      SetByte(f.offset, HotKeyByte(text));
      break;
    }
    default: break;
  }
}

void ActOn(const Page& page, const PageItem& item, std::size_t base, uint8_t row) {
  const Field f = At(item, base);
  const uint8_t column = page.valueColumn;
  switch (item.action) {
    case Action::kEdit: EditByKind(item, base, column, row); break;
    case Action::kEditorCommand:
      EditCommandLine(item, f, column, row, 2, ShowEditorCodes, true);
      break;
    case Action::kCommand: EditCommandLine(item, f, column, row, 3, ShowControlCodes, false); break;
    case Action::kSubPage: RunPage(*item.subPage, base); break;
  }
}

}  // namespace

void SoundBell() { platform::Bell(); }

void WriteLines(uint8_t column, uint8_t firstRow, std::span<const std::string_view> lines) {
  uint8_t row = firstRow;
  for (std::string_view line : lines) {
    if (!line.empty()) screen::WriteAt(column, row, kLabelAttr, line);
    ++row;
  }
}

void RunPage(const Page& page, std::size_t base) {
  screen::SaveScreen(page.slot);
  screen::DrawWindow(page.left, page.top, page.right, page.bottom, 7, page.title, false);
  const std::size_t count = page.items.size();
  for (std::size_t i = 0; i < count; ++i) {
    const PageItem& item = page.items[i];
    screen::WriteAt(page.labelColumn, RowOf(page, i), kLabelAttr, PaddedLabel(page, item) + ": ");
  }
  WriteLines(page.labelColumn, page.noteRow, page.note);
  // A byte that the kind puts back when its page opens (an OptionFlag
  // above 1) is put back.
  for (const PageItem& item : page.items) {
    if (item.action == Action::kSubPage) continue;
    const Field f = At(item, base);
    const uint8_t b = GetByte(f.offset);
    if (OnPageOpen(item.field->kind, b) != b) SetByte(f.offset, OnPageOpen(item.field->kind, b));
  }
  for (std::size_t i = 0; i < count; ++i)
    screen::WriteAt(page.valueColumn, RowOf(page, i), kValueAttr, ValueText(page.items[i], base));

  std::size_t current = 0;
  // An item is its row inside the window's frame.
  screen::BarList list{static_cast<uint8_t>(page.left + 1),
                       static_cast<uint8_t>(page.right - 1),
                       page.firstRow,
                       page.labelColumn,
                       0,
                       static_cast<int>(count),
                       {}};
  uint8_t key;
  do {
    const PageItem& item = page.items[current];
    const uint8_t row = RowOf(page, current);
    const std::string label = PaddedLabel(page, item);
    screen::WriteAt(page.labelColumn, row, kBarAttr, label);
    screen::BlankCells(1, 25, 80, 0);
    if (!item.help.empty()) screen::WriteAt(1, 25, kLabelAttr, item.help);
    key = screen::ReadBarKey(list, static_cast<int>(current));
    if (key == keys::kDown || key == keys::kUp) {
      screen::WriteAt(page.labelColumn, row, kLabelAttr, label);
      current = key == keys::kDown ? (current + 1) % count : (current + count - 1) % count;
    } else if (key == keys::kEnter) {
      ActOn(page, item, base, row);
    }
  } while (key != keys::kEsc);
  screen::RestoreScreen(page.slot);
}

}  // namespace config
