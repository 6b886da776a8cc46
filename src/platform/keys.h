// SPDX-License-Identifier: GPL-3.0-or-later
// The PC key codes that the program reads. A read of the keyboard gives the
// code of an ordinary key, or kExtended and, on the next read, the scan code
// of an extended key. Menus compare the one code alone, so a letter whose
// code equals a scan code acts like that key (P like Down, H like Up).
#pragma once

#include <cstdint>

namespace platform::keys {

// Codes of ordinary keys.
constexpr uint8_t kExtended = 0;  // an extended key's scan code follows
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;

// Scan codes of the extended keys.
constexpr uint8_t kAltX = 45;
constexpr uint8_t kAltC = 46;
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPgUp = 73;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPgDn = 81;
constexpr uint8_t kIns = 82;
constexpr uint8_t kDel = 83;

}  // namespace platform::keys
