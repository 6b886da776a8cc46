// SPDX-License-Identifier: GPL-3.0-or-later
// The language file menu: lists the TOLVER<nn>.LNG files of the current
// directory beside the three ways into the entry editor (open the file under
// the bar, create a new file, open a file by its number).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/base.h"
#include "language_ui/editors.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "screen/screen.h"

namespace language {

namespace keys = platform::keys;

std::string LanguageFileName;

namespace {

constexpr int kMaxFiles = 20;
constexpr uint8_t kNameColumn = 8;
constexpr uint8_t kListTop = 3;  // row of entry 1

// The menu's list: the files found and the one under the bar (1-based).
struct Listing {
  std::vector<ListedFile> files;
  int cursor = 1;
  int Count() const { return static_cast<int>(files.size()); }
};

struct Label {
  uint8_t column;
  uint8_t row;
  uint8_t attr;
  const char* text;
};

// The right pane, drawn in table order (a hot letter over its brackets).
constexpr Label kMenuLabels[] = {
    {52, 4, 7, "[ ] New LNG-File"},
    {53, 4, 14, "N"},
    {52, 6, 7, "[ ] Read LNG-File"},
    {53, 6, 14, "R"},
    {52, 8, 14, "Cursor Up/Down"},
    {52, 10, 7, "[     ] to read"},
    {53, 10, 14, "ENTER"},
    {52, 21, 7, "LNG-Code:"},
    {62, 21, 3, kLanguageSignature.data()},  // the code that a file starts with
};

std::string NumberedFileName(const std::string& numberText) {
  return "TOLVER" + numberText + ".LNG";
}

void DrawCursorName(const Listing& l, uint8_t attr) {
  screen::WriteAt(kNameColumn, static_cast<uint8_t>(kListTop + l.cursor - 1), attr,
                  l.files[l.cursor - 1].fileName);
}

// Bell, a message on row 25, and a key to acknowledge it.
void ShowProblem(const std::string& message) {
  platform::Bell();
  screen::BlankCells(1, 25, 80, 0);
  screen::WriteAt(1, 25, 7, message);
  screen::ReadMenuKey();
}

void DrawMenuScreen(Listing& listing) {
  screen::DrawWindow(5, 2, 75, 23, 7, "", false);
  screen::DrawWindow(50, 2, 75, 23, 7, "", false);
  for (const Label& l : kMenuLabels) screen::WriteAt(l.column, l.row, l.attr, l.text);
  listing.files = ListLanguageFiles();
  for (int n = 1; n <= listing.Count(); ++n) {
    const ListedFile& f = listing.files[n - 1];
    uint8_t row = static_cast<uint8_t>(kListTop + n - 1);
    screen::WriteAt(kNameColumn, row, 7, f.fileName);
    screen::WriteAt(25, row, 5, f.description);
    screen::WriteAt(41, row, 3, f.signature);
  }
  listing.cursor = 1;
}

void CreateDialog() {
  screen::SaveScreen(2);
  screen::ShadeArea(1, 1, 80, 23, 6);
  screen::DrawWindow(25, 7, 55, 13, 7, "CREATE NEW FILE", false);
  screen::WriteAt(27, 9, 7, "LNG-No   : ");
  screen::WriteAt(27, 11, 7, "LNG-Desc : ");
  std::string number;
  screen::EditField(39, 9, 2, screen::DigitChars, false, "", number);
  if (base::StrToInt(number) != 0) {
    LanguageFileName = NumberedFileName(number);
    // Never replace an existing translation with the English texts.
    if (base::FileExists(LanguageFileName)) {
      ShowProblem("File " + LanguageFileName + " already exists !");
    } else {
      std::string description;
      screen::EditField(39, 11, 15, screen::TextChars, false, "", description);
      // A file that cannot be written is reported as a failed save is, so the
      // sysop is not left wondering why the editor did not open.
      if (CreateLanguageFile(LanguageFileName, description)) {
        EditLanguageFile(LanguageFileName);
      } else if (platform::dos::LastErrorKind() == platform::dos::ErrorKind::kNameTaken) {
        // Made by someone else while the description was typed.
        ShowProblem("File " + LanguageFileName + " already exists !");
      } else {
        ShowProblem("Error writing " + LanguageFileName + " !");
      }
    }
  }
  screen::RestoreScreen(2);
}

void ReadDialog() {
  screen::SaveScreen(2);
  screen::ShadeArea(1, 1, 80, 23, 6);
  screen::DrawWindow(25, 8, 55, 12, 7, "READ LNG FILE", true);
  screen::WriteAt(27, 10, 7, "Enter Language-No :");
  std::string number;
  screen::EditField(47, 10, 2, screen::DigitChars, false, "", number);
  if (base::StrToInt(number) != 0) {
    LanguageFileName = NumberedFileName(number);
    if (base::FileExists(LanguageFileName)) {
      EditLanguageFile(LanguageFileName);
    } else {
      platform::Bell();
    }
  } else {
    platform::Bell();
  }
  screen::RestoreScreen(2);
}

}  // namespace

std::vector<ListedFile> ListLanguageFiles() {
  std::vector<ListedFile> files;
  platform::dos::SearchRec rec;
  bool found = platform::dos::FindFirst(kFilePattern, platform::dos::kArchive, rec);
  while (static_cast<int>(files.size()) < kMaxFiles && found) {
    platform::dos::File f;
    platform::dos::Assign(f, rec.name);
    if (platform::dos::Reset(f, kLanguageSize)) {
      // A short file leaves the rest of the buffer zero.
      std::array<uint8_t, kLanguageSize> start{};
      std::size_t got = 0;
      platform::dos::ReadBlock(f, start.data(), start.size(), got);
      platform::dos::Close(f);
      files.push_back(
          {rec.name.substr(0, 12), GetSignature(start.data()), GetDescription(start.data())});
    }
    found = platform::dos::FindNext(rec);
  }
  platform::dos::FindClose(rec);
  return files;
}

void LanguageMenu() {
  BuildDefaultTexts();
  screen::SaveScreen(1);
  Listing listing;
  for (;;) {
    DrawMenuScreen(listing);
    uint8_t code = 0;
    // A file's row in the left pane, inside its frame.
    screen::BarList list{6, 49, kListTop, kNameColumn, 1, listing.Count(), {}};
    for (;;) {
      if (listing.Count() > 0) DrawCursorName(listing, 112);
      // One code: a letter acts as the extended key of its code (H as Up,
      // P as Down, R as Ins).
      int& cursor = listing.cursor;
      code = screen::ReadBarKey(list, cursor);
      code = base::AsciiUpCase(code);
      if (code == keys::kDown && listing.Count() > 0) {
        DrawCursorName(listing, 7);
        cursor = cursor == listing.Count() ? 1 : cursor + 1;
      } else if (code == keys::kUp && listing.Count() > 0) {
        DrawCursorName(listing, 7);
        cursor = cursor == 1 ? listing.Count() : cursor - 1;
      } else if (code == 'N') {
        CreateDialog();
        break;
      } else if (code == keys::kIns) {
        ReadDialog();
      } else if (code == keys::kEnter) {
        if (listing.Count() > 0) {
          screen::SaveScreen(2);
          LanguageFileName = listing.files[cursor - 1].fileName;
          EditLanguageFile(LanguageFileName);
          screen::RestoreScreen(2);
        }
        break;
      } else if (code == keys::kEsc) {
        break;
      }
    }
    if (code == keys::kEsc) break;
  }
  screen::RestoreScreen(1);
}

}  // namespace language
