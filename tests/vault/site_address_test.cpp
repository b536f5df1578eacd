// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/site_address.h"

#include <gtest/gtest.h>

TEST(SiteAddress, MenuTextAndAddress) {
    struct TCase {
        std::string Site, MenuText, Address;
    };
    const TCase cases[] = {
        {"HTTP://Example.COM", "example.com", "http://example.com"},
        {"example.com", "example.com", "http://example.com"},
        // Only the ASCII capitals are lowered: a Cyrillic capital (code page 1251) stays.
        {"\xCF\xEE\xF7\xF2\xE0.RU", "\xCF\xEE\xF7\xF2\xE0.ru", "http://\xCF\xEE\xF7\xF2\xE0.ru"},
        {"a http://b HTTP://c", "a b c", "http://a b c"},
        // One pass: the prefix that forms where one was removed stays.
        {"hthttp://tp://x", "http://x", "http://http://x"},
        {"https://Bank.example/Login", "https://bank.example/login", "https://bank.example/login"},
        // Any other scheme is only ever a part of a web address.
        {"file:///usr/bin/xterm", "file:///usr/bin/xterm", "http://file:///usr/bin/xterm"},
        {"javascript:alert(1)", "javascript:alert(1)", "http://javascript:alert(1)"},
        {" HTTPS://x", " https://x", "http:// https://x"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(SiteMenuText(c.Site), c.MenuText) << c.Site;
        EXPECT_EQ(SiteAddress(SiteMenuText(c.Site)), c.Address) << c.Site;
    }
}
