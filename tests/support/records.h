// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Records as every format holds them: the site, login and password, without what only the
// strong vault keeps (identity, times, notes, history), for comparing with a list of texts.

#include <optional>
#include <vector>

#include "vault/vault_format.h"

inline std::vector<TEntry> Visible(const std::vector<TEntry>& records) {
    std::vector<TEntry> out;
    for (const TEntry& entry : records) {
        out.push_back({entry.Site, entry.Login, entry.Password});
    }
    return out;
}
inline std::optional<std::vector<TEntry>> Visible(
    const std::optional<std::vector<TEntry>>& records) {
    if (!records) {
        return std::nullopt;
    }
    return Visible(*records);
}
