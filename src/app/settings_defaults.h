#pragma once

// Built-in values of every setting; veltrane.ini may override each of them.

#include <string_view>

// The maker's support address, shown at the end of the read-only vault warning.
inline constexpr std::string_view DefaultSupportAddress = "support@veltrane.app";
