// SPDX-License-Identifier: GPL-3.0-or-later
// The strong vault reader. The first byte picks what the rest is: a whole file, read for its
// header and opened under the harness's key; or the opened data itself, sealed under that key
// so the record reader meets any bytes. Either gives records or the reader's own error, and
// records read are sealed and read back the same.

#include "core/errors.h"
#include "crypto/strong_stream.h"
#include "fuzz_support.h"
#include "vault/strong_vault.h"

namespace {

// One key for the whole run, the cheapest Argon2id allows, with a salt of zeros.
const TStrongKey& Key() {
    static const std::unique_ptr<TStrongKey> key = [] {
        TStrongHeader header;
        header.Limits = {1, 8};
        header.Version = StrongVaultVersion;
        return TStrongKey::Derive("fuzz", header);
    }();
    return *key;
}

void CheckRoundTrip(const TVaultRecords& vault) {
    const std::string sealed = SealStrongVault(Key(), vault.Records, vault.Removals);
    const std::optional<TVaultRecords> again =
        OpenStrongVault(sealed, ReadStrongVaultHeader(sealed), Key());
    FUZZ_CHECK(again && again->Records == vault.Records && again->Removals == vault.Removals);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest = AsText(data + 1, size - 1);
    std::string file;
    // Sealed here, as either version: an empty version 2 lacks its counts.
    const auto version = static_cast<std::uint8_t>(1 + (data[0] / 2) % 2);
    if (data[0] % 2 == 0) {
        file = std::string(rest);
    } else {
        TStrongHeader header = Key().Header();
        header.Version = version;
        file = StrongSealText(StrongVaultMagic, header, Key(), rest);
    }
    const bool sealedHere = data[0] % 2 != 0;
    try {
        const TStrongHeader header = ReadStrongVaultHeader(file);
        FUZZ_CHECK(VaultFormatOf(file) == TVaultFormat::Strong);
        const std::optional<TVaultRecords> records = OpenStrongVault(file, header, Key());
        // What the key sealed it opens; what it did not, it never does.
        FUZZ_CHECK(records.has_value() == sealedHere);
        if (records) {
            CheckRoundTrip(*records);
        }
    } catch (const VeltraneError&) {
        // Sealed here, only the records themselves can be damaged, never the rest.
        FUZZ_CHECK(!sealedHere || !rest.empty() || version == 2);
    }
    return 0;
}
