// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's own byte-wise stream cipher, in place: same length out as in, no header, no
// check. Its keystream comes from the block digest of a byte counter.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "crypto/digest.h"
#include "platform/files.h"

inline constexpr unsigned CipherEncrypt = 1;
inline constexpr unsigned CipherDecrypt = 2;
inline constexpr unsigned CipherFast = 4;
inline constexpr unsigned CipherSecure = 8;
// The speed table callers take their speed flag from: entry 0 fast, entry 1 secure.
inline constexpr unsigned CipherSpeeds[2] = {CipherFast, CipherSecure};

// Called with (bytes done, total) where its callers act: at every 32768th byte and at the last.
using TCipherProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;
inline constexpr std::uint64_t CipherProgressStep = 32768;
// Calls the progress procedure at those points for bytes (from, to] of `total`.
void ReportCipherProgress(const TCipherProgress& progress, std::uint64_t from, std::uint64_t to,
                          std::uint64_t total);

// Exactly one direction and exactly one speed; other bits do not count.
bool ValidCipherFlags(unsigned flags);

// Transforms the buffer in place; false, with the buffer untouched, for invalid flags or an
// empty buffer.
bool CipherBuffer(std::uint8_t* buffer, std::uint32_t length, const Digest128& key, unsigned flags,
                  const TCipherProgress& progress = {});

// How a file job brings its bytes to the disk.
enum class TFileWriting {
    // A transformed copy beside the file takes its place when complete: an interruption at any
    // moment leaves the original or the whole result.
    Beside,
    // Each block overwrites itself: no copy, but an interruption leaves a mix.
    InPlace,
};

// The same over a whole file (a symbolic link: its target). False, and the file untouched, when
// it is not a writable regular file, is empty, is 4 GiB or larger (the counter has 32 bits), or
// another process holds a lock on it; false too when reading or writing fails on the way, and
// then the file is untouched too unless it was written in place. Beside a file where no copy
// can be made, the refusal is one that NeedsInPlace names. The reason of a refusal goes to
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
