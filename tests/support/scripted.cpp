// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/cp437.h"
#include "screen/screen.h"

namespace support {

void ScriptedBackend::Present(const uint8_t*, int column, int row, platform::CursorShape shape,
                              std::span<const platform::DisplayScroll> moved) {
  ++presents;
  cursorColumn = column;
  cursorRow = row;
  shapes.push_back(shape);
  scrolls.emplace_back(moved.begin(), moved.end());
  if (onPresent) onPresent();
}

platform::InputEvent ScriptedBackend::NextInput() {
  if (nextKey >= keys.size()) throw ScriptEnded{};
  const platform::KeyEvent key = keys[nextKey++];
  if (key.extended && key.code == 0 && nextEvent < events.size()) return events[nextEvent++];
  return {platform::InputEvent::Kind::kKey, key, {}, {}};
}

platform::KeyEvent ScriptedBackend::NextKey() {
  for (;;) {
    platform::InputEvent input = NextInput();
    if (input.kind == platform::InputEvent::Kind::kKey) return input.key;
  }
}

ScriptedBackend& ScriptedBackend::Mouse(platform::MouseEvent::Action action, int column, int row) {
  events.push_back({platform::InputEvent::Kind::kMouse, {}, {action, column, row}, {}});
  return Ext(0);
}

ScriptedBackend& ScriptedBackend::Click(int column, int row) {
  Mouse(platform::MouseEvent::Action::kLeft, column, row);
  return Mouse(platform::MouseEvent::Action::kRelease, column, row);
}

ScriptedBackend& ScriptedBackend::Paste(std::string_view cp437) {
  events.push_back({platform::InputEvent::Kind::kPaste, {}, {}, std::string(cp437)});
  return Ext(0);
}

ScriptedBackend& ScriptedBackend::Type(std::string_view cp437) {
  for (char c : cp437) keys.push_back({false, static_cast<uint8_t>(c)});
  return *this;
}

ScriptedBackend& ScriptedBackend::Key(uint8_t code) {
  keys.push_back({false, code});
  return *this;
}

ScriptedBackend& ScriptedBackend::Ext(uint8_t scan) {
  keys.push_back({true, scan});
  return *this;
}

ScriptedBackend& ScriptedBackend::Repeat(uint8_t scan, int times) {
  for (int i = 0; i < times; ++i) Ext(scan);
  return *this;
}

void Install(ScriptedBackend& backend) {
  platform::ResetMachine();
  platform::SetBackend(&backend);
  backend.installed = true;
  screen::ResetScreenState();
  screen::InitScreen();
}

bool Run(ScriptedBackend& backend, const std::function<void()>& fn) {
  // Also reinstalls when another backend has become current since, which resets the screen.
  if (!backend.installed || platform::CurrentBackend() != &backend) Install(backend);
  try {
    fn();
    // Only ScriptEnded is caught; other exceptions reach the caller.
    return true;
  } catch (const ScriptEnded&) {
    return false;
  }
}

uint8_t CharAt(int column, int row) {
  // Two bytes a cell, 160 a row, both coordinates from 1: column 3 of row 2 is byte 164, its
  // attribute 165.
  return platform::ActiveDisplay()[(row - 1) * 160 + (column - 1) * 2];
}

uint8_t AttrAt(int column, int row) {
  return platform::ActiveDisplay()[(row - 1) * 160 + (column - 1) * 2 + 1];
}

std::string RowBytes(int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s.push_back(static_cast<char>(CharAt(c, row)));
  return s;
}

std::string RowText(int row, int from, int to) {
  return platform::Cp437ToUtf8(RowBytes(row, from, to));
}

TempDir::TempDir() {
  previous_ = std::filesystem::current_path();
  std::string tmpl = (std::filesystem::temp_directory_path() / "rerarize-test-XXXXXX").string();
  // mkdtemp replaces the X's in tmpl itself, hence the mutable string.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Leaves the directory before deleting it; the error code keeps the destructor from throwing.
  std::filesystem::current_path(previous_, ec);
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> TempDir::Read(const std::string& name) const {
  // A file that cannot be opened reads as empty.
  std::ifstream in(path_ / name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void TempDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

bool TempDir::Exists(const std::string& name) const {
  return std::filesystem::exists(path_ / name);
}

}  // namespace support
