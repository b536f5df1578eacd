// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fixed list of 683 common passwords and words, in order, duplicates, inner and trailing
// spaces included. Only exact, whole-line equality counts.

#include <array>
#include <string_view>

inline constexpr std::size_t CommonPasswordCount = 683;

const std::array<std::string_view, CommonPasswordCount>& CommonPasswords();

bool IsCommonPassword(std::string_view line);
