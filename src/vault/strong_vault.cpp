// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/strong_vault.h"

#include <sodium.h>

#include <array>
#include <cstring>

#include "core/errors.h"
#include "core/scope_exit.h"
#include "core/text_encoding.h"
#include "crypto/strong_stream.h"

namespace {

// The fewest bytes a record takes: an identity, its times, four empty texts and no earlier
// password. Version 2 has two times, version 3 one and a time for each text.
constexpr std::size_t MinimalRecordSize(std::uint8_t version) {
    // Beside the identity there are four 4-byte lengths and a history count of one byte, 17 in
    // all; version 2 adds 16 for its times and version 3 adds 40, giving 33 and 57. Record counts
    // are checked against this, so a value larger than the smallest real record would refuse good
    // vaults.
    return sizeof(TRecordId) + 4 * 4 + 1 + (version >= 3 ? 8 + 4 * 8 : 2 * 8);
}

[[noreturn]] void Damaged() {
    throw TVaultDamagedError(TText{TTextId::Extra(TExtraText::StrongVaultDamaged), {}});
}

template <class Number>
void PutNumber(std::string& out, Number value, int bytes) {
    const auto bits = static_cast<std::uint64_t>(value);
    for (int i = 0; i < bytes; ++i) {
        // The lowest byte goes first on any machine: 258 in 4 bytes is 02 01 00 00, and
        // TPayloadReader::Number puts it back the same way. Higher bytes that do not fit are
        // dropped without a sign, so callers check the range beforehand.
        out += static_cast<char>(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
}

void PutField(std::string& out, std::string_view field) {
    // The length is stored in 4 bytes; a longer field would get a cut length, and everything after
    // it would be misread.
    if (field.size() > UINT32_MAX) {
        throw VeltraneError(TTextId::Message(TMessageId::EncryptionFailed));
    }
    PutNumber(out, field.size(), 4);
    out += field;
}

// Reads the payload front to back; any read past its end is damage.
class TPayloadReader {
public:
    // The reader keeps a view and copies nothing: the payload must outlive it and the views that
    // Text and Since return.
    explicit TPayloadReader(std::string_view payload) : Payload_(payload) {}
    bool AtEnd() const { return At_ == Payload_.size(); }
    std::uint64_t Number(int bytes) {
        Need(static_cast<std::size_t>(bytes));
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            // The cast to an unsigned byte keeps a char above 127 from being widened as a negative
            // number, which would set the higher bits.
            value |= std::uint64_t{static_cast<std::uint8_t>(Payload_[At_++])} << (8 * i);
        }
        return value;
    }
    TVaultTime Time() { return static_cast<TVaultTime>(Number(8)); }
    std::size_t At() const { return At_; }
    // The raw bytes read since an earlier At(); the version 1 path derives a record's identity
    // from them.
    std::string_view Since(std::size_t from) const { return Payload_.substr(from, At_ - from); }
    TRecordId Id() {
        Need(sizeof(TRecordId));
        TRecordId id{};
        std::memcpy(id.data(), Payload_.data() + At_, id.size());
        At_ += id.size();
        return id;
    }
    // Every text this program writes is whole UTF-8: one that is not was never sealed by it, and
    // reading it as text would change it unseen.
    std::string_view Text() {
        const auto size = static_cast<std::size_t>(Number(4));
        Need(size);
        const std::string_view text = Payload_.substr(At_, size);
        At_ += size;
        if (FirstBrokenUtf8(text)) {
            Damaged();
        }
        return text;
    }

private:
    void Need(std::size_t size) const {
        // At_ never passes the end, so the subtraction cannot wrap, while a sum of At_ and a huge
        // damaged size could.
        if (Payload_.size() - At_ < size) {
            Damaged();
        }
    }
    std::string_view Payload_;
    std::size_t At_ = 0;
};

// Writes the version 3 layout. Nothing in the bytes names a field, so the order here and in the
// matching branch of ReadRecord must change together, and with a new version number.
void PutRecord(std::string& out, const TEntry& entry) {
    out.append(reinterpret_cast<const char*>(entry.Id.data()), entry.Id.size());
    PutNumber(out, entry.Created, 8);
    // The texts are paired by pointer: pairs of strings would make copies of the password that
    // nothing wipes.
    for (auto [at, text] :
         {std::pair{entry.Changed.Site, &entry.Site}, std::pair{entry.Changed.Login, &entry.Login},
          std::pair{entry.Changed.Password, &entry.Password},
          std::pair{entry.Changed.Notes, &entry.Notes}}) {
        PutNumber(out, at, 8);
        PutField(out, *text);
    }
    // Only the first PasswordHistoryLength entries are written, since ReadRecord takes a higher
    // count for damage. The count has a single byte, so that limit must not exceed 255.
    const std::size_t kept = std::min(entry.History.size(), PasswordHistoryLength);
    PutNumber(out, kept, 1);
    for (std::size_t i = 0; i < kept; ++i) {
        PutNumber(out, entry.History[i].ReplacedAt, 8);
        PutField(out, entry.History[i].Password);
    }
}

// Reads one record in the layout of its version. Below version 2 there are just three texts, and
// the entry comes back without identity or times, which OpenStrongVaultOf then fills in.
TEntry ReadRecord(TPayloadReader& reader, std::uint8_t version) {
    TEntry entry;
    if (version == 2) {
        entry.Id = reader.Id();
        entry.Created = reader.Time();
        // Version 2 has one change time for the whole record, so it is given to all the texts.
        entry.Changed.SetAll(reader.Time());
        for (std::string* text : {&entry.Site, &entry.Login, &entry.Password, &entry.Notes}) {
            *text = reader.Text();
        }
    } else if (version >= 3) {
        entry.Id = reader.Id();
        entry.Created = reader.Time();
        for (auto [at, text] : {std::pair{&entry.Changed.Site, &entry.Site},
                                std::pair{&entry.Changed.Login, &entry.Login},
                                std::pair{&entry.Changed.Password, &entry.Password},
                                std::pair{&entry.Changed.Notes, &entry.Notes}}) {
            *at = reader.Time();
            *text = reader.Text();
        }
    } else {
        for (std::string* text : {&entry.Site, &entry.Login, &entry.Password}) {
            *text = reader.Text();
        }
        // No history follows in this layout; reading a count here would eat the first byte of the
        // next record.
        return entry;
    }
    const auto count = static_cast<std::size_t>(reader.Number(1));
    if (count > PasswordHistoryLength) {
        Damaged();
    }
    entry.History.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The payload has the time before the password, but the struct takes the password first.
        // Braces evaluate from left to right, so the time needs a read of its own beforehand.
        const TVaultTime at = reader.Time();
        entry.History.push_back({std::string(reader.Text()), at});
    }
    return entry;
}

}  // namespace

TVaultFormat VaultFormatOf(std::string_view bytes) {
    // Compatible is the answer for whatever lacks the magic, so it does not show that the bytes
    // are a vault at all.
    return LooksLikeMagic(bytes, StrongVaultMagic) ? TVaultFormat::Strong
                                                   : TVaultFormat::Compatible;
}

TStrongHeader ReadStrongVaultHeader(std::string_view bytes) {
    const auto damagedHeader = [] {
        return TVaultHeaderError(TText{TTextId::Extra(TExtraText::StrongVaultDamaged), {}});
    };
    // The size is tested before the copy below, which takes a whole header from the bytes without
    // a check.
    if (bytes.size() < StrongHeaderSize || bytes.substr(0, StrongMagicSize) != StrongVaultMagic) {
        throw damagedHeader();
    }
    TStrongHeaderBytes headerBytes{};
    std::memcpy(headerBytes.data(), bytes.data(), headerBytes.size());
    TFileFailure why = TFileFailure::None;
    const std::optional<TStrongHeader> header =
        DecodeStrongHeader(headerBytes, StrongVaultVersion, why);
    if (!header) {
        // A header refused for its limits gets a message of its own; any other refusal is reported
        // as damage.
        if (why == TFileFailure::StrongLimits) {
            throw TVaultHeaderError(TText{TTextId::Extra(TExtraText::FileStrongLimits), {}});
        }
        throw damagedHeader();
    }
    return *header;
}

std::string SealStrongVault(const TStrongKey& key, const std::vector<TEntry>& records,
                            const std::vector<TRemoval>& removals) {
    // The whole payload is measured before a byte is written, since a buffer that grew would leave
    // its locked memory and an unwiped copy behind. The 8 is for the two 4-byte counts, of records
    // and of removals.
    std::size_t size = 8 + removals.size() * (sizeof(TRecordId) + 8);
    for (const TEntry& entry : records) {
        size += MinimalRecordSize(StrongVaultVersion) + entry.Site.size() + entry.Login.size() +
                entry.Password.size() + entry.Notes.size();
        for (const TPastPassword& past : entry.History) {
            // A time, a length and the text: a past password of 10 bytes adds 22. Entries beyond
            // what PutRecord keeps are counted too, which only leaves spare room.
            size += 8 + 4 + past.Password.size();
        }
    }
    std::string payload;
    payload.reserve(std::max<std::size_t>(size, 16));
    // The lock is given the buffer's address, so it must follow the reserve, and the payload must
    // not reallocate afterwards. The wipe is declared after the lock and so runs before it ends,
    // while the memory is still locked.
    TMemoryLock lock(payload.data(), payload.capacity());
    const TScopeExit wipe([&payload] { WipeString(payload); });
    if (records.size() > UINT32_MAX || removals.size() > UINT32_MAX) {
        throw VeltraneError(TTextId::Message(TMessageId::EncryptionFailed));
    }
    PutNumber(payload, records.size(), 4);
    for (const TEntry& entry : records) {
        PutRecord(payload, entry);
    }
    PutNumber(payload, removals.size(), 4);
    for (const TRemoval& removal : removals) {
        payload.append(reinterpret_cast<const char*>(removal.Id.data()), removal.Id.size());
        PutNumber(payload, removal.RemovedAt, 8);
    }
    TStrongHeader header = key.Header();
    // The payload was just written in the current layout, and a reader picks its layout by this
    // number, so the version in the key's header must not be carried over.
    header.Version = StrongVaultVersion;
    return StrongSealText(StrongVaultMagic, header, key, payload);
}

namespace {

// Opens the sealed bytes and parses the records. An empty result means a wrong key, while damage
// throws, so a caller can tell the two apart. With `release` given, the sealed bytes are freed
// before the records are built, so that both need not be in memory together.
std::optional<TVaultRecords> OpenStrongVaultOf(std::string_view bytes, const TStrongHeader& header,
                                               const TStrongKey& key, std::string* release) {
    std::string payload;
    payload.reserve(std::max<std::size_t>(bytes.size(), 16));
    TMemoryLock lock(payload.data(), payload.capacity());
    const TScopeExit wipe([&payload] { WipeString(payload); });
    switch (StrongOpenText(bytes, header, key, payload)) {
        case TStrongOpenResult::WrongKey:
            return std::nullopt;
        case TStrongOpenResult::Damaged:
            // Damaged never returns, so this case does not run on into Opened.
            Damaged();
        case TStrongOpenResult::Opened:
            break;
    }
    if (release != nullptr) {
        // `bytes` is a view of this very string and must not be read from here on. A wrong key or
        // a damaged seal leaves before this point, with the caller's string untouched.
        release->clear();
        release->shrink_to_fit();
    }
    TVaultRecords vault;
    try {
        TPayloadReader reader(payload);
        if (header.Version < 2) {
            // Version 1 stores no count: its records simply run to the end of the payload.
            for (std::uint32_t place = 0; !reader.AtEnd(); ++place) {
                const std::size_t start = reader.At();
                TEntry entry = ReadRecord(reader, header.Version);
                // This must follow ReadRecord, when Since(start) spans exactly the bytes of this
                // record. The same file and key then give the same identities each time it is
                // opened.
                entry.Id = VersionOneRecordId(key, place, reader.Since(start));
                // With no times in version 1, the place stands in for them: the third record gets
                // 2 throughout, so the times keep the order of the file.
                entry.Created = place;
                entry.Changed.SetAll(place);
                AppendRecordTo(vault.Records, std::move(entry));
            }
            return vault;
        }
        const auto records = static_cast<std::size_t>(reader.Number(4));
        // A record takes at least MinimalRecordSize bytes: a count beyond that is damage, not
        // a reservation.
        if (records > payload.size() / MinimalRecordSize(header.Version)) {
            Damaged();
        }
        ReserveRecords(vault.Records, records);
        for (std::size_t i = 0; i < records; ++i) {
            AppendRecordTo(vault.Records, ReadRecord(reader, header.Version));
        }
        const auto removals = static_cast<std::size_t>(reader.Number(4));
        // A removal takes an identity and 8 bytes of time, so a count the payload could not hold
        // is refused before memory is reserved for it.
        if (removals > payload.size() / (sizeof(TRecordId) + 8)) {
            Damaged();
        }
        vault.Removals.reserve(removals);
        for (std::size_t i = 0; i < removals; ++i) {
            const TRecordId id = reader.Id();
            vault.Removals.push_back({id, reader.Time()});
        }
        // Bytes left over mean the counts do not agree with the content, so the vault is refused
        // rather than opened in part.
        if (!reader.AtEnd()) {
            Damaged();
        }
    } catch (...) {
        // The records read so far hold passwords, and unwinding would free them unwiped. The
        // payload itself is wiped by the scope exit.
        WipeEntries(vault.Records);
        throw;
    }
    return vault;
}

}  // namespace

std::optional<TVaultRecords> OpenStrongVault(std::string_view bytes, const TStrongHeader& header,
                                             const TStrongKey& key) {
    return OpenStrongVaultOf(bytes, header, key, nullptr);
}

// Once the seal has opened, the caller's `bytes` is empty, even if parsing then throws.
std::optional<TVaultRecords> OpenStrongVaultReleasing(std::string& bytes,
                                                      const TStrongHeader& header,
                                                      const TStrongKey& key) {
    return OpenStrongVaultOf(bytes, header, key, &bytes);
}

// Makes an identity for a version 1 record, which stores none: a keyed BLAKE2b hash of a label,
// the record's place and its raw bytes. The place keeps two equal records apart. Changing the
// label, the order of the parts or their encoding would give the records of existing vaults new
// identities.
TRecordId VersionOneRecordId(const TStrongKey& key, std::uint32_t place, std::string_view record) {
    static constexpr std::string_view Label = "veltrane v1 record";
    std::array<unsigned char, 4> placeBytes{};
    for (std::size_t i = 0; i < placeBytes.size(); ++i) {
        // The lowest byte goes first on any machine, so place 5 is hashed as 05 00 00 00 and a
        // vault gets the same identities everywhere.
        placeBytes[i] = static_cast<unsigned char>(place >> (8 * i));
    }
    crypto_generichash_state state;
    // The output length enters the hash itself, so it must equal the size given to
    // crypto_generichash_final.
    crypto_generichash_init(&state, key.Bytes(), StrongKeySize, sizeof(TRecordId));
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(Label.data()),
                              Label.size());
    crypto_generichash_update(&state, placeBytes.data(), placeBytes.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(record.data()),
                              record.size());
    TRecordId id{};
    crypto_generichash_final(&state, id.data(), id.size());
    // The state was set up from the vault's key. A plain memset before the return could be
    // optimised away; sodium_memzero is not.
    sodium_memzero(&state, sizeof state);
    return id;
}
