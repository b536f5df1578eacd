// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The entropy of one draw from a character set, in bits: what the generator's exact entropy and
// the masks' both build on.

#include <string_view>

// One character drawn uniformly from the set's entries: entries listed twice count twice.
double DrawEntropy(std::string_view set);
