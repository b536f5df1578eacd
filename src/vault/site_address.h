// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the accounts list's menu makes of a record's site: the text it shows after "Open website "
// and the address it hands to the system's browser.

#include <string>
#include <string_view>

// The site with ASCII capitals in small letters and every "http://" taken out; code page 1251.
std::string SiteMenuText(std::string_view site);

// The address to open for a menu text: "http://" in front, so no other scheme (a local file, a
// program's own scheme) is ever opened as such; a text that already begins with "https://" is
// opened as it stands.
std::string SiteAddress(std::string_view menuText);
