// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/word_lists.h"

#include <string_view>

#include "core/checked_text.h"
#include "core/text_encoding.h"

// Gives the preset texts from one array built on the first call and kept from then on; if the
// conversion to code page 1251 throws, the next call builds it again.
const std::array<std::string, 3>& PresetWordLists() {
    static const std::array<std::string, 3> lists = {
        "man take just make time hand tell two eye other more around face something good leave "
        "very happen maybe under talk another mean",
        "cyber tornado best god super man very spyder anti shot big speed max",
        Utf8ToCp1251OrThrow("супер аноним барсик геймер гуру инет "),
    };
    return lists;
}
