// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The three preset word lists of the memorable mode, in code page 1251. The third is Cyrillic
// and ends with one space, which the word splitting relies on.

#include <array>
#include <string>

const std::array<std::string, 3>& PresetWordLists();
