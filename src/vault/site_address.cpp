// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/site_address.h"

namespace {

constexpr std::string_view Http = "http://";
constexpr std::string_view Https = "https://";

}  // namespace

std::string SiteMenuText(std::string_view site) {
    std::string lowered(site);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    // One pass from left to right: what joins up around a removed prefix stays.
    std::string text;
    text.reserve(lowered.size());
    std::size_t from = 0;
    for (std::size_t at = lowered.find(Http); at != std::string::npos;
         at = lowered.find(Http, from)) {
        text.append(lowered, from, at - from);
        from = at + Http.size();
    }
    text.append(lowered, from);
    return text;
}

std::string SiteAddress(std::string_view menuText) {
    // The comparison is case-sensitive, which suits text from SiteMenuText because its capitals
    // are already lowered.
    if (menuText.starts_with(Https)) {
        return std::string(menuText);
    }
    return std::string(Http) + std::string(menuText);
}
