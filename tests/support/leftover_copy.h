// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// A copy with a name, as a file system without unnamed files makes and a kill before its rename
// leaves, is "<name>.<FNV-1a of the whole name, 16 hex digits>.<6 letters>.veltrane-copy", the
// name cut to keep the whole within 255 bytes.
inline std::string LeftoverName(const std::string& name, const std::string& letters) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char ch : name) {
        hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return name.substr(0, 255 - 38) + "." + digits + "." + letters + ".veltrane-copy";
}
