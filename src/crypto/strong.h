// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Strong file encryption: the key from the password with Argon2id, the data in authenticated
// chunks of XChaCha20-Poly1305 (libsodium's secret stream). A wrong password, a damaged,
// truncated or reordered file are all found before the file is touched.
//
// The file: the Strong header (strong_format.h) under the Strong magic text, then the sealed
// stream (strong_stream.h); an empty file has one empty chunk.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/secret_text.h"
#include "crypto/file_job.h"
#include "crypto/strong_format.h"
#include "platform/files.h"

// Whether the first bytes of a file are the Strong magic text, or nearly (LooksLikeMagic).
bool LooksLikeStrongMagic(std::string_view start);

// A password asked for when the job needs it: UTF-8 as typed.
using TPasswordSource = std::function<TSecretText()>;

// The file job's transforms (file_job.h). Encryption refuses a file that already has the Strong
// header (AlreadyStrong) unless `force`; decryption finds the refusals StrongDecryptFile names.
std::unique_ptr<TFileTransform> StrongEncryption(TPasswordSource password, bool force = false,
                                                 TStrongLimits limits = StrongLimits);
std::unique_ptr<TFileTransform> StrongDecryption(TPasswordSource password);

// Encrypts the file (a symbolic link: its target) through a copy beside it that takes its place
// when complete; the password is UTF-8, and its bytes as typed make the key. The file must be a
// writable regular file of any size; one that already has the Strong header is refused
// (AlreadyStrong) unless `force`. `limits` exists for tests, which need a quick derivation.
bool StrongEncryptFile(const std::string& path, std::string_view password,
                       const TCipherProgress& progress = {}, TFileProblem* problem = nullptr,
                       bool force = false, TStrongLimits limits = StrongLimits);

// Decrypts a Strong file the same way, with the password in UTF-8 (converted to the code page
// for a file of the first version, whose key came from those bytes). Nothing is written unless the
// header is sound, its limits within StrongLimits and the password right (StrongWrongPassword
// otherwise, or StrongLimits), and the copy takes the file's place only when every chunk was whole
// and the final one came last (StrongDamaged otherwise). A file without the header is NotStrong.
bool StrongDecryptFile(const std::string& path, std::string_view password,
                       const TCipherProgress& progress = {}, TFileProblem* problem = nullptr);

// Bytes in order, as a pipe gives them, and where they go: what a stream job reads and writes.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    // Up to `count` bytes: 0 at the end, nothing on a failure.
    virtual std::optional<std::size_t> Read(std::uint8_t* data, std::size_t count) = 0;
};
class TByteSink {
public:
    virtual ~TByteSink() = default;
    // All `count` bytes, or false on a failure.
    virtual bool Write(const std::uint8_t* data, std::size_t count) = 0;
};

// The same transforms for a stream whose length nobody knows beforehand (a pipe): a block is
// known to be the last only when the stream ends after it. Decryption writes each block only
// once every chunk of it is authenticated, so what reaches `out` is always what was sealed; a
// stream found cut short or damaged on the way is StrongDamaged, after the blocks before it were
// written. A source or sink that fails is ReadFailed or WriteFailed; it knows why.
TFileFailure StrongEncryptStream(TByteSource& in, TByteSink& out, TPasswordSource password,
                                 bool force = false, TStrongLimits limits = StrongLimits);
TFileFailure StrongDecryptStream(TByteSource& in, TByteSink& out, TPasswordSource password);
