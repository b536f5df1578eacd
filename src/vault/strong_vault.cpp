// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/strong_vault.h"

#include <cstring>

#include "core/errors.h"
#include "core/scope_exit.h"
#include "core/text_encoding.h"
#include "crypto/strong_stream.h"

namespace {

constexpr std::size_t FieldCount = 3;

[[noreturn]] void Damaged() {
    throw TVaultDamagedError(TText{TTextId::Extra(TExtraText::StrongVaultDamaged), {}});
}

void PutField(std::string& out, std::string_view field) {
    const auto size = static_cast<std::uint32_t>(field.size());
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>(static_cast<std::uint8_t>(size >> (8 * i)));
    }
    out += field;
}

// The next field of the payload at `at`; false when the payload ends inside it.
bool GetField(std::string_view payload, std::size_t& at, std::string_view& field) {
    if (payload.size() - at < 4) {
        return false;
    }
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) {
        size |= std::uint32_t{static_cast<std::uint8_t>(payload[at + static_cast<std::size_t>(i)])}
                << (8 * i);
    }
    at += 4;
    if (payload.size() - at < size) {
        return false;
    }
    field = payload.substr(at, size);
    at += size;
    return true;
}

}  // namespace

TVaultFormat VaultFormatOf(std::string_view bytes) {
    return LooksLikeMagic(bytes, StrongVaultMagic) ? TVaultFormat::Strong
                                                   : TVaultFormat::Compatible;
}

TStrongHeader ReadStrongVaultHeader(std::string_view bytes) {
    const auto damagedHeader = [] {
        return TVaultHeaderError(TText{TTextId::Extra(TExtraText::StrongVaultDamaged), {}});
    };
    if (bytes.size() < StrongHeaderSize || bytes.substr(0, StrongMagicSize) != StrongVaultMagic) {
        throw damagedHeader();
    }
    TStrongHeaderBytes headerBytes{};
    std::memcpy(headerBytes.data(), bytes.data(), headerBytes.size());
    TFileFailure why = TFileFailure::None;
    const std::optional<TStrongHeader> header =
        DecodeStrongHeader(headerBytes, StrongVaultVersion, why);
    if (!header) {
        if (why == TFileFailure::StrongLimits) {
            throw TVaultHeaderError(TText{TTextId::Extra(TExtraText::FileStrongLimits), {}});
        }
        throw damagedHeader();
    }
    return *header;
}

std::string SealStrongVault(const TStrongKey& key, const std::vector<TEntry>& records) {
    std::size_t size = 0;
    for (const TEntry& entry : records) {
        size += 4 * FieldCount + entry.Site.size() + entry.Login.size() + entry.Password.size();
    }
    std::string payload;
    payload.reserve(std::max<std::size_t>(size, 16));
    TMemoryLock lock(payload.data(), payload.capacity());
    const TScopeExit wipe([&payload] { WipeString(payload); });
    for (const TEntry& entry : records) {
        for (const std::string* field : {&entry.Site, &entry.Login, &entry.Password}) {
            if (field->size() > UINT32_MAX) {
                throw VeltraneError(TTextId::Message(TMessageId::EncryptionFailed));
            }
            PutField(payload, *field);
        }
    }
    TStrongHeader header = key.Header();
    header.Version = StrongVaultVersion;
    return StrongSealText(StrongVaultMagic, header, key, payload);
}

std::optional<std::vector<TEntry>> OpenStrongVault(std::string_view bytes,
                                                   const TStrongHeader& header,
                                                   const TStrongKey& key) {
    std::string payload;
    payload.reserve(std::max<std::size_t>(bytes.size(), 16));
    TMemoryLock lock(payload.data(), payload.capacity());
    const TScopeExit wipe([&payload] { WipeString(payload); });
    switch (StrongOpenText(bytes, header, key, payload)) {
        case TStrongOpenResult::WrongKey:
            return std::nullopt;
        case TStrongOpenResult::Damaged:
            Damaged();
        case TStrongOpenResult::Opened:
            break;
    }
    std::vector<TEntry> records;
    const std::string_view text = payload;
    std::size_t at = 0;
    while (at < text.size()) {
        std::string_view fields[FieldCount];
        for (std::string_view& field : fields) {
            // Every field this program writes is whole UTF-8: one that is not was never sealed
            // by it, and reading it as text would change it unseen.
            if (!GetField(text, at, field) || FirstBrokenUtf8(field)) {
                WipeEntries(records);
                Damaged();
            }
        }
        AppendRecordTo(records,
                       {std::string(fields[0]), std::string(fields[1]), std::string(fields[2])});
    }
    return records;
}
