// SPDX-License-Identifier: GPL-3.0-or-later
// Records made up from the input, saved and read back: in the compatible format every record
// its check lets through comes back exactly and a refused one is never written; in the strong
// format every record of UTF-8 text comes back, whatever it holds.

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>

#include "core/errors.h"
#include "core/settings.h"
#include "core/text_encoding.h"
#include "fuzz_support.h"
#include "vault/strong_vault.h"
#include "vault/vault_format.h"

namespace {

// The strong vault's key, derived once at the least cost.
const TStrongKey& Key() {
    static const std::unique_ptr<TStrongKey> key =
        TStrongKey::Derive("master", NewStrongHeader({1, 8}));
    return *key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TSettings settings = DefaultSettings();
    const TVaultKeys keys{settings.RecordKey, settings.FileKeyPhrase};
    FuzzedDataProvider input(data, size);
    // A master password comes from one line: it holds no CR LF.
    std::string master = input.ConsumeRandomLengthString(64);
    if (master.find("\r\n") != std::string::npos) {
        return 0;
    }
    std::vector<TEntry> records;
    while (input.remaining_bytes() > 0 && records.size() < 64) {
        TEntry entry;
        entry.Site = input.ConsumeRandomLengthString(64);
        entry.Login = input.ConsumeRandomLengthString(64);
        entry.Password = input.ConsumeRandomLengthString(64);
        entry.Notes = input.ConsumeRandomLengthString(64);
        records.push_back(std::move(entry));
    }

    // Any UTF-8 text comes back; a field that is not UTF-8, which no save writes, is damage.
    bool utf8 = true;
    for (const TEntry& entry : records) {
        utf8 = utf8 && CheckRecordText(entry).Problem == TRecordProblem::None &&
               !FirstBrokenUtf8(entry.Notes);
    }
    const std::string sealed = SealStrongVault(Key(), records);
    try {
        const std::optional<TVaultRecords> opened =
            OpenStrongVault(sealed, ReadStrongVaultHeader(sealed), Key());
        FUZZ_CHECK(utf8 && opened && opened->Records == records);
    } catch (const TVaultDamagedError&) {
        FUZZ_CHECK(!utf8);
    }

    // The same bytes as code page 1251 text, which every byte is.
    std::vector<TCompatibleRecord> compatible;
    bool carried = true;
    for (const TEntry& entry : records) {
        compatible.push_back({entry.Site, entry.Login, entry.Password});
        carried = carried && CheckRecord(compatible.back(), keys.RecordKey) == TRecordProblem::None;
    }
    std::string saved;
    try {
        saved = EncodeVault(master, compatible, keys);
    } catch (const VeltraneError&) {
        FUZZ_CHECK(!carried);  // refused only for a record the check refuses
        return 0;
    }
    FUZZ_CHECK(carried);
    const TVaultContent back = DecodeVault(saved, keys);
    FUZZ_CHECK(back.MasterPassword.View() == master);
    FUZZ_CHECK(back.Entries == compatible);
    FUZZ_CHECK(!TVaultText::Decipher(saved, keys).DamagedLine());
    return 0;
}
