// SPDX-License-Identifier: GPL-3.0-or-later
// The lines that both commands print under their version: copyright,
// licence and warranty, in the form GNU programs use.
#pragma once

#include <string_view>

namespace base {

inline constexpr std::string_view kVersionNotice =
    "Copyright (C) 2026-2027 The RERARIZE authors\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace base
