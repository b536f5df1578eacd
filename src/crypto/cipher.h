// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's own byte-wise stream cipher, in place: same length out as in, no header, no
// check. Its keystream comes from the block digest of a byte counter.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crypto/digest.h"
#include "crypto/file_job.h"

inline constexpr unsigned CipherEncrypt = 1;
inline constexpr unsigned CipherDecrypt = 2;
inline constexpr unsigned CipherFast = 4;
inline constexpr unsigned CipherSecure = 8;
// The speed table callers take their speed flag from: entry 0 fast, entry 1 secure.
inline constexpr unsigned CipherSpeeds[2] = {CipherFast, CipherSecure};

// Exactly one direction and exactly one speed; other bits do not count.
bool ValidCipherFlags(unsigned flags);

// Transforms the buffer in place; false, with the buffer untouched, for invalid flags or an
// empty buffer.
bool CipherBuffer(std::uint8_t* buffer, std::uint32_t length, const Digest128& key, unsigned flags,
                  const TCipherProgress& progress = {});

// The file job's transform for these modes (file_job.h): it refuses a file that is empty, is
// 4 GiB or larger (the counter has 32 bits), or, when decrypting, has the Strong header. `key`
// is asked for once the file passed those checks.
std::unique_ptr<TFileTransform> CompatTransform(unsigned flags, std::function<Digest128()> key);

// A whole file through that transform, with a key at hand; the reason of a refusal goes to
// `problem` when given.
bool CipherFile(const std::string& path, const Digest128& key, unsigned flags,
                const TCipherProgress& progress = {}, TFileProblem* problem = nullptr,
                TFileWriting writing = TFileWriting::Beside);

// The literal byte-by-byte routine, one digest call per keystream word: the reference every
// faster path is checked against.
bool CipherBufferReference(std::uint8_t* buffer, std::uint32_t length, const Digest128& key,
                           unsigned flags);

// The ways the secure keystream can be computed; the fastest the processor offers is used.
enum class TKeystreamPath { Scalar, Sse2, Avx2, Avx512 };
std::vector<TKeystreamPath> AvailableKeystreamPaths();
// Bytes [first, first + count) of the counter sequence, transformed in place along one path.
void CipherSpan(std::uint8_t* data, std::size_t count, std::uint32_t first, const Digest128& key,
                unsigned flags, TKeystreamPath path);
