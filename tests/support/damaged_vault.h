// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A vault file as no save writes it: the master password "m", then one record line with a
// single separator, "site+node+login", as a flipped byte or a hand edit leaves it. Its second
// line is the damaged one; it reads as the record ("site", "", "").

#include <cstdint>
#include <string>

#include "core/settings_defaults.h"
#include "crypto/cipher.h"
#include "crypto/digest.h"
#include "vault/vault_format.h"

inline std::string DamagedVaultBytes() {
    std::string line = "site+node+login";
    ScrambleLine(line, DefaultRecordKey, false);
    std::string bytes = "m\r\n" + line + "\r\n";
    CipherBuffer(reinterpret_cast<std::uint8_t*>(bytes.data()),
                 static_cast<std::uint32_t>(bytes.size()), HashText(DefaultFileKeyPhrase),
                 CipherSecure | CipherEncrypt);
    return bytes;
}
