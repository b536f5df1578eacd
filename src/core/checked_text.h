// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Code page conversion that fails with the program's own error, kept apart from the conversions
// themselves, which the errors' texts use in turn.

#include <string>
#include <string_view>

// UTF-8 to code page 1251; a character that does not fit throws a VeltraneError naming it. For
// text that becomes a key, a stored record or a file name.
std::string Utf8ToCp1251OrThrow(std::string_view utf8);
