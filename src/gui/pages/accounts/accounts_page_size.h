// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The accounts page's size, which its list, its panels and the search box share.

namespace AccountsPageSize {
inline constexpr int Width = 445;
inline constexpr int Height = 207;
inline constexpr int SearchHeight = 24;
}  // namespace AccountsPageSize
