// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether the program's warning calls a text that a person chose weak.

#include <string_view>

// A UTF-8 text is weak when its rating is below Average or it is a common password, or when
// the pattern estimate gives it fewer than WeakBelowBits bits. A character the code page lacks
// counts as one unknown character, which only ever makes a text look weaker.
bool TypedPasswordIsWeak(std::string_view utf8);
