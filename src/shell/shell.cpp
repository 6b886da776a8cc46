// SPDX-License-Identifier: GPL-3.0-or-later
// The program shell: takes over the screen (keeping the DOS screen in slot 4),
// loads the configuration, runs the main menu and its save prompt, and gives
// DOS its screen, cursor shape and cursor row back.
#include "shell/shell.h"

#include <string>
#include <string_view>

#include "config_ui/editors.h"
#include "language_ui/editors.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "screen/screen.h"

namespace shell {

namespace keys = platform::keys;

namespace {

constexpr std::string_view kBanner = " RERARIZE V4.40 - set-up for THE TOLVER message door    ";
static_assert(kBanner.size() == 56, "the banner spans columns 13 to 68");

constexpr std::string_view kSaveFailedMessage = "Error writing TOLVER.CFG !";

// The main-menu window and its items, with the key that a click on one is.
struct MenuItem {
  uint8_t row;
  std::string_view text;
  uint8_t key;
};
constexpr MenuItem kMenuItems[] = {
    {6, "[1] General Config", '1'}, {7, "[2] Language Files", '2'}, {8, "[3] Ext. Protocols", '3'},
    {9, "[4] Colors", '4'},         {11, "ESC Exit", keys::kEsc},
};
constexpr uint8_t kMenuColumn = 22;

// What each menu key calls; Esc is handled by the loop itself.
struct MenuAction {
  uint8_t key;
  void (*run)();
};
constexpr MenuAction kMenuActions[] = {
    {'1', config::EditGeneralConfig},
    {'2', language::LanguageMenu},
    {'3', config::EditProtocols},
    {'4', config::EditColours},
};

void DrawDesktop() {
  screen::ShadeArea(1, 1, 80, 23, 6);
  screen::WriteAt(1, 24, 7, std::string(80, '\xC4'));
  screen::WriteAt(13, 15, 7, kBanner);
}

void DrawMainMenu() {
  screen::DrawWindow(20, 5, 60, 12, 7, "", true);
  for (const MenuItem& item : kMenuItems) screen::WriteAt(kMenuColumn, item.row, 7, item.text);
}

// The menu key of the item whose text a mouse press hit; 0 for none.
uint8_t ClickedMenuKey(const platform::MouseEvent& m) {
  if (m.action == platform::MouseEvent::Action::kRight) return keys::kEsc;
  if (m.action != platform::MouseEvent::Action::kLeft) return 0;
  for (const MenuItem& item : kMenuItems) {
    if (m.row == item.row && m.column >= kMenuColumn &&
        m.column < kMenuColumn + static_cast<int>(item.text.size())) {
      return item.key;
    }
  }
  return 0;
}

// Reads codes until one is a menu key (1 to 4 or Esc); everything else,
// the 0 of an extended key and its scan code included, is read over. A
// click on an item is its key; a paste is dropped with the bell.
uint8_t ReadMenuChoice() {
  for (;;) {
    const platform::InputEvent input = platform::ReadInput();
    uint8_t code = 0;
    if (input.kind == platform::InputEvent::Kind::kKey) code = input.key.code;
    if (input.kind == platform::InputEvent::Kind::kMouse) code = ClickedMenuKey(input.mouse);
    if (input.kind == platform::InputEvent::Kind::kPaste) platform::Bell();
    if (code == keys::kEsc) return code;
    for (const MenuAction& a : kMenuActions) {
      if (a.key == code) return code;
    }
  }
}

// The save prompt over the desktop pattern; the menu comes back after it.
// Returns the answer: Enter, 'Y', 'N' or Esc.
uint8_t AskSave() {
  uint8_t answer = keys::kEsc;
  screen::SaveScreen(3);
  screen::ShadeArea(20, 5, 61, 13, 6);
  screen::ConfirmSave(answer, true);
  screen::RestoreScreen(3);
  return answer;
}

// The main menu until the sysop leaves it; the configuration is written on
// Y or Enter. A save that fails keeps the menu open, so that no change is
// lost while the program ends as if it had been saved.
void RunMainMenu() {
  DrawMainMenu();
  for (;;) {
    platform::TextColor(7);
    platform::TextBackground(0);
    uint8_t key = ReadMenuChoice();
    if (key != keys::kEsc) {
      for (const MenuAction& a : kMenuActions) {
        if (a.key == key) a.run();
      }
      continue;
    }
    uint8_t answer = AskSave();
    if (answer == 'N') break;
    if (answer != keys::kEnter && answer != 'Y') continue;
    bool saved = config::SaveConfig();
    if (!saved && config::ConfigChangedMeanwhile()) {
      // Someone else changed the file since it was read: only on y is it
      // replaced; otherwise back to the menu, as after Esc at the prompt.
      if (!screen::ConfirmOverwrite(config::kFileName)) continue;
      saved = config::SaveConfig(true);
    }
    if (saved) break;
    platform::Bell();
    screen::BlankCells(1, 25, 80, 0);
    screen::WriteAt(1, 25, 7, kSaveFailedMessage);
  }
  config::CloseConfig();
}

}  // namespace

int RunProgram(std::string* problem) {
  if (problem != nullptr) problem->clear();

  platform::InitConsole();
  screen::InitScreen();
  int startRow = platform::WhereY();
  screen::SaveScreen(4);
  screen::HideCursor();
  platform::ClrScr();
  DrawDesktop();

  int code = 0;
  if (config::LoadConfig()) {
    RunMainMenu();
  } else if (!config::LastFileError().empty()) {
    // The configuration could not be read or written: a failure, not the
    // sysop's choice.
    code = 1;
    if (problem != nullptr) *problem = "rerarize: " + std::string(config::LastFileError());
  }
  // A refused file kept as TOLVER.BAK is told of first, whether the
  // program went on or not.
  if (problem != nullptr && !config::KeptFileNote().empty()) {
    std::string note = "rerarize: ";
    for (char c : config::KeptFileNote())
      note += c == '\n' ? std::string("\nrerarize: ") : std::string(1, c);
    *problem = problem->empty() ? note : note + "\n" + *problem;
  }

  screen::RestoreCursor();
  screen::RestoreScreen(4);
  platform::GotoXY(1, startRow);
  return code;
}

}  // namespace shell
