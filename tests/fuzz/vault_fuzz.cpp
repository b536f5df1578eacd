// SPDX-License-Identifier: GPL-3.0-or-later
// The vault loader: any file's bytes give records or the loader's own error, and what it reads
// is saved and read back the same.

#include "core/errors.h"
#include "core/settings.h"
#include "fuzz_support.h"
#include "vault/vault_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TSettings settings = DefaultSettings();
    const TVaultKeys keys{settings.RecordKey, settings.FileKeyPhrase};
    TVaultContent vault;
    try {
        vault = DecodeVault(std::string(AsText(data, size)), keys);
    } catch (const VeltraneError&) {
        return 0;
    }
    try {
        TVaultText text = TVaultText::Decipher(std::string(AsText(data, size)), keys);
        FUZZ_CHECK(text.RecordCount() == vault.Entries.size());
        std::size_t index = 0;
        text.ForEachRecord([&](std::string_view site, std::string_view login,
                               std::string_view password) {
            FUZZ_CHECK(index < vault.Entries.size());
            const TCompatibleRecord& entry = vault.Entries[index++];
            FUZZ_CHECK(site == entry.Site && login == entry.Login && password == entry.Password);
        });
    } catch (const VeltraneError&) {
        FUZZ_CHECK(false);  // the two readers must agree on what is readable
    }
    // Records the format can carry are saved as they were read.
    std::string saved;
    try {
        saved = EncodeVault(vault, keys);
    } catch (const VeltraneError&) {
        return 0;
    }
    const TVaultContent again = DecodeVault(saved, keys);
    FUZZ_CHECK(again.MasterPassword.View() == vault.MasterPassword.View());
    FUZZ_CHECK(again.Entries == vault.Entries);
    return 0;
}
