// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The exact entropy of what the generator makes: the Shannon entropy of the distribution its
// results are drawn from, in bits.

#include <optional>
#include <string_view>

#include "generate/draw_entropy.h"

struct TGenerationRequest;

// A result of the request, where it is drawn at random and its distribution is known exactly;
// none for passwords from files, inversion, memorable words, and a settings that make nothing.
std::optional<double> GeneratorEntropy(const TGenerationRequest& request);
