// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The cipher's keystream: the digest of each 4-byte counter, folded to one byte (the XOR of its
// four words, each taken mod 255). Vector paths compute many counters at once.

#include <cstddef>
#include <cstdint>

#include "crypto/cipher.h"
#include "crypto/digest.h"

// The folded digest of one counter, without the key's part.
std::uint8_t CounterKeystream(std::uint32_t counter, const Digest128& init);

// out[i] = CounterKeystream(first + i * step) for i below count, along the given path.
void KeystreamBytes(std::uint32_t first, std::size_t count, std::uint8_t* out,
                    const Digest128& init, TKeystreamPath path, std::uint32_t step = 1);
