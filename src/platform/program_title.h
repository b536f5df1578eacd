// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's title: the window's and its boxes' title, the version block's product name and
// the heading of a saved list.
inline constexpr char ProgramTitle[] = "Veltrane Viriroza";
