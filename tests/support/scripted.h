// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted backend: keys, mouse reports and pastes from a list, display
// memory and bells inspectable. When the list runs out, NextInput throws
// ScriptEnded, which the
// test catches at its top (Run), so any procedure can be driven part way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"

namespace support {

struct ScriptEnded {};

// Scan codes of the extended keys.
// clang-format off
enum Scan : uint8_t {
  kAltX = 45, kAltC = 46, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75,
  kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83,
};
// clang-format on
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kBackspace = 8;

class ScriptedBackend : public platform::Backend {
 public:
  void Present(const uint8_t* cells, int column, int row, platform::CursorShape shape,
               std::span<const platform::DisplayScroll> moved) override;
  void Bell() override { ++bells; }
  platform::KeyEvent NextKey() override;
  platform::InputEvent NextInput() override;
  bool IsColour() override { return colour; }

  // Script building; each returns *this so calls chain.
  ScriptedBackend& Type(std::string_view cp437);  // ordinary keys, byte by byte
  ScriptedBackend& Key(uint8_t code);             // one ordinary key
  ScriptedBackend& Ext(uint8_t scan);             // one extended key
  ScriptedBackend& Repeat(uint8_t scan, int times);
  // A mouse report at a cell (1-based); Click is a left press and its release.
  ScriptedBackend& Mouse(platform::MouseEvent::Action action, int column, int row);
  ScriptedBackend& Click(int column, int row);
  ScriptedBackend& Paste(std::string_view cp437);

  // The script. An extended key with scan code 0 (no key has it) stands
  // for the next of `events`, a mouse report or a paste.
  std::vector<platform::KeyEvent> keys;
  std::vector<platform::InputEvent> events;
  std::size_t nextEvent = 0;
  std::size_t nextKey = 0;
  bool colour = true;
  int bells = 0;
  int presents = 0;
  // The cursor's cell at the last Present.
  int cursorColumn = 0;
  int cursorRow = 0;
  // Every cursor shape seen at a Present, and the scrolls it was told of.
  std::vector<platform::CursorShape> shapes;
  std::vector<std::vector<platform::DisplayScroll>> scrolls;
  // Called at each Present (before the key is delivered); tests may check
  // invariants here.
  std::function<void()> onPresent;
  // Set by Install; Run installs a backend that is not installed yet.
  bool installed = false;
};

// Install makes the backend current and puts the machine and the toolkit
// back to their start state. Run installs the backend unless Install was
// already called for it (so a test may prepare the screen first), then runs
// fn until it returns or the script ends; true when fn returned by itself.
bool Run(ScriptedBackend& backend, const std::function<void()>& fn);
void Install(ScriptedBackend& backend);

// The active display, decoded.
uint8_t CharAt(int column, int row);
uint8_t AttrAt(int column, int row);
// Raw CP437 bytes of the cells from..to of a row.
std::string RowBytes(int row, int from = 1, int to = 80);
// The same as UTF-8 glyphs (box drawing, shade and such readable in tests).
std::string RowText(int row, int from = 1, int to = 80);

// A fresh temporary directory that becomes the current directory for the
// lifetime of the object; the previous one comes back at its end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::vector<uint8_t> Read(const std::string& name) const;
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  bool Exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace support
