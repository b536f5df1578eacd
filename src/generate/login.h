// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Logins: a first and a second syllable part from fixed tables, an optional number below a
// bound, all lower case.

#include <string>
#include <vector>

#include "generate/random_password.h"

// The bound of the login's number, and where it starts.
inline constexpr TRange LoginNumberLimits{1, 99999};
inline constexpr int DefaultLoginNumberLimit = 50;

struct TLoginSettings {
    bool Latin = true;
    bool Number = true;
    int NumberMax = DefaultLoginNumberLimit;  // the number is 0 to NumberMax - 1; at least 1
};

struct TLoginTables {
    std::vector<std::string> LatinFirst;      // 123 entries
    std::vector<std::string> LatinSecond;     // 89
    std::vector<std::string> CyrillicFirst;   // 38
    std::vector<std::string> CyrillicSecond;  // 45
};

// The four tables in code page 1251.
const TLoginTables& LoginTables();

std::string GenerateLogin(const TLoginSettings& settings);
