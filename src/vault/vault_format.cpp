// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/vault_format.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/errors.h"
#include "core/scope_exit.h"
#include "core/text_encoding.h"
#include "crypto/digest.h"

namespace {

// Turns a compatible vault into enciphered bytes and back, and checks that each record would
// survive the trip. The plain text is the master password's line, then a line per record: three
// fields joined by a separator and scrambled with the record key; the whole is then enciphered
// under a key hashed from the file key phrase. EncodeVault builds that text, and
// TVaultText::Decipher undoes it in place for DecodeVault. The record check builds a line as the
// save does and splits it as the load does, so the three must change together. The vector helpers
// move records without leaving old copies unwiped.
constexpr std::string_view LineEnd = "\r\n";

// A character refused in the site, the login and the password.
constexpr std::array<TRecordProblem, 3> CharacterProblems{TRecordProblem::SiteCharacter,
                                                          TRecordProblem::LoginCharacter,
                                                          TRecordProblem::PasswordCharacter};

// The line comes back without its line end. Callers add that after the scrambling, because the
// load looks for line ends before it unscrambles anything.
std::string RecordLine(const TCompatibleRecord& entry, std::string_view recordKey) {
    std::string line;
    // The exact size is reserved so that the string never grows while it holds plain text, which
    // would free an unwiped buffer.
    line.reserve(entry.Site.size() + entry.Login.size() + entry.Password.size() +
                 2 * RecordSeparator.size());
    line += entry.Site;
    line += RecordSeparator;
    line += entry.Login;
    line += RecordSeparator;
    line += entry.Password;
    ScrambleLine(line, recordKey, false);
    return line;
}

Digest128 FileKey(const TVaultKeys& keys) {
    return HashText(keys.FileKeyPhrase);
}

// A key derived for the vault, kept out of swap and wiped when it goes.
struct TLockedKey {
    explicit TLockedKey(const TVaultKeys& keys)
        : Key(FileKey(keys)), Lock(Key.data(), sizeof Key) {}
    // Key must stay declared before Lock: members are built in this order and destroyed in
    // reverse, so the lock is let go while the key's bytes still exist.
    Digest128 Key;
    TMemoryLock Lock;
};

}  // namespace

TVaultTime TFieldTimes::Last() const {
    return std::max({Site, Login, Password, Notes});
}

// Used instead of the vector's own reserve, which would free the old buffer as the moves left it.
// Short strings commonly keep their characters inside the object, so a move can leave them behind.
void ReserveRecords(std::vector<TEntry>& records, std::size_t count) {
    if (count <= records.capacity()) {
        return;
    }
    std::vector<TEntry> larger;
    // The count exceeds the old capacity, so the moves below cannot make this vector grow.
    larger.reserve(count);
    for (TEntry& entry : records) {
        larger.push_back(std::move(entry));
    }
    // The moved-from records are wiped, each string's inner buffer included, before the old
    // buffer goes.
    WipeEntries(records);
    records.swap(larger);
}

// The entry must not be an element of the same vector: growing would move it away and wipe it
// before it is appended. The caller's entry is wiped in the end and holds nothing to use.
void AppendRecordTo(std::vector<TEntry>& records, TEntry&& entry) {
    if (records.size() == records.capacity()) {
        // Grows before push_back has to, since push_back's own growth would skip the wiping.
        // Capacity goes from 0 to 16, then 32, 64 and so on.
        ReserveRecords(records, std::max<std::size_t>(16, 2 * records.capacity()));
    }
    records.push_back(std::move(entry));
    WipeEntry(entry);
}

std::size_t RemoveRecordsWhere(std::vector<TEntry>& records,
                               const std::function<bool(std::size_t, const TEntry&)>& picked) {
    std::vector<bool> going(records.size());
    std::size_t removed = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Every record is judged before one moves, so the callback sees original indexes and an
        // unchanged vector, and if it throws nothing is lost. Picking 1 and 3 of five records
        // keeps 0, 2 and 4 and returns 2.
        going[i] = picked(i, records[i]);
        removed += going[i] ? 1u : 0u;
    }
    if (removed == 0) {
        return 0;
    }
    // Shifting the rest down in place would leave a copy of every short text at the end.
    std::vector<TEntry> kept;
    kept.reserve(records.size() - removed);
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!going[i]) {
            kept.push_back(std::move(records[i]));
        }
    }
    // Covers both the removed records, still whole here, and the moved-from remains of the kept
    // ones.
    WipeEntries(records);
    records.swap(kept);
    return removed;
}

// Adds the key's bytes to the text's, or subtracts them in reverse, repeating the key as needed.
// Each call starts the key afresh, so a line can be unscrambled without the lines before it. The
// length never changes, and an empty key leaves the text as it is.
void ScrambleLine(char* text, std::size_t length, std::string_view key, bool reverse) {
    const std::size_t m = key.size();
    if (m == 0) {
        return;
    }
    // The key is used from its second byte: "abc" runs b, c, a, b. The remainder keeps a one-byte
    // key in range by starting it at 0.
    std::size_t k = 1 % m;
    for (std::size_t j = 0; j < length; ++j) {
        const auto keyByte = static_cast<unsigned char>(key[k]);
        const auto byte = static_cast<unsigned char>(text[j]);
        // The sum is an int and the cast keeps its low 8 bits, so reversing is exact: 0xFA + 0x10
        // gives 0x0A, and 0x0A - 0x10 gives 0xFA again. A harmless byte can thus become a line
        // feed, which is why CheckRecordLine searches the scrambled line.
        text[j] = static_cast<char>(reverse ? byte - keyByte : byte + keyByte);
        if (++k == m) {
            k = 0;
        }
    }
}

void ScrambleLine(std::string& text, std::string_view key, bool reverse) {
    ScrambleLine(text.data(), text.size(), key, reverse);
}

std::size_t RecordLineEnd(std::string_view text, std::size_t start) {
    const std::size_t end = text.find(LineEnd, start);
    // A result equal to the text's size means that no line end was found, since a real one starts
    // at least two bytes earlier. Decipher relies on this to notice a line cut short.
    return end == std::string_view::npos ? text.size() : end;
}

// Splits at the first two separators only; the rest is the password, which may therefore contain
// separators itself. The fields are views into the caller's text.
TRecordFields SplitRecordLine(std::string_view line) {
    std::string_view parts[2];
    bool whole = true;
    for (std::string_view& part : parts) {
        const std::size_t at = line.find(RecordSeparator);
        if (at == std::string_view::npos) {
            // With no separator the field stays empty, and up to a separator's length is dropped
            // from the rest. The minimum matters because removing more than the view holds is
            // undefined.
            line.remove_prefix(std::min(line.size(), RecordSeparator.size()));
            whole = false;
        } else {
            part = line.substr(0, at);
            line.remove_prefix(at + RecordSeparator.size());
        }
    }
    return {parts[0], parts[1], line, whole};
}

// Tries the save and the load on one record and reports the first thing that would not come back.
TRecordCheck CheckRecordLine(const TCompatibleRecord& entry, std::string_view recordKey) {
    std::string line = RecordLine(entry, recordKey);
    const TScopeExit wipe([&line] { WipeString(line); });
    // Scrambling keeps every byte in its place, so offsets in the scrambled line are also offsets
    // in the plain fields. With a 4-byte site, the login starts 4 bytes plus one separator into
    // the line.
    const std::size_t loginAt = entry.Site.size() + RecordSeparator.size();
    const std::size_t passwordAt = loginAt + entry.Login.size() + RecordSeparator.size();
    // The length 3 is given because the text starts with a zero byte and would otherwise be taken
    // as empty. A lone carriage return or line feed is refused too, not just the pair.
    const std::size_t broken = line.find_first_of(std::string_view("\0\n\r", 3));
    if (broken != std::string::npos) {
        if (broken < entry.Site.size()) {
            return {TRecordProblem::SiteCharacter, broken};
        }
        if (broken >= loginAt && broken < loginAt + entry.Login.size()) {
            return {TRecordProblem::LoginCharacter, broken - loginAt};
        }
        if (broken >= passwordAt) {
            return {TRecordProblem::PasswordCharacter, broken - passwordAt};
        }
        // A separator's own byte: only a record key outside ASCII can do that.
        return {TRecordProblem::LineBreakByte, 0};
    }
    // Read back the way the load reads it: a site or login that ends in "+node" would lend the
    // separator its first bytes.
    line += LineEnd;
    // The search above left no carriage return or line feed in the line, so the end found is the
    // one just added, and only the record before it is unscrambled.
    const std::size_t end = RecordLineEnd(line, 0);
    ScrambleLine(line.data(), end, recordKey, true);
    const TRecordFields fields = SplitRecordLine(std::string_view(line).substr(0, end));
    // The site is compared first because an early separator shifts all that follows. Writing | for
    // the separator, site "a|b" with login "c" reads back as site "a" and login "b", and the site
    // is to blame.
    if (fields.Site != entry.Site) {
        return {TRecordProblem::SeparatorInSite, 0};
    }
    // Here the site came back whole, so the split went wrong at the login: "c|d" reads back as
    // "c", with "d" moved into the password.
    if (fields.Login != entry.Login || fields.Password != entry.Password) {
        return {TRecordProblem::SeparatorInLogin, 0};
    }
    return {};
}

// For callers that need no field or position: the three character problems become one, and the
// separator problems pass through.
TRecordProblem CheckRecord(const TCompatibleRecord& entry, std::string_view recordKey) {
    switch (const TRecordProblem problem = CheckRecordLine(entry, recordKey).Problem) {
        case TRecordProblem::SiteCharacter:
        case TRecordProblem::LoginCharacter:
        case TRecordProblem::PasswordCharacter:
            return TRecordProblem::LineBreakByte;
        default:
            return problem;
    }
}

TExtraText RecordProblemText(TRecordProblem problem) {
    switch (problem) {
        case TRecordProblem::SeparatorInSite:
            return TExtraText::RecordSeparatorInSite;
        case TRecordProblem::SeparatorInLogin:
            return TExtraText::RecordSeparatorInLogin;
        case TRecordProblem::SiteCharacter:
            return TExtraText::RecordSiteCharacter;
        case TRecordProblem::LoginCharacter:
            return TExtraText::RecordLoginCharacter;
        case TRecordProblem::PasswordCharacter:
            return TExtraText::RecordPasswordCharacter;
        case TRecordProblem::NotesCharacter:
            return TExtraText::RecordNotesCharacter;
        case TRecordProblem::LineBreakByte:
        // None has no text of its own and falls to the line-break one, so callers should ask only
        // about a real problem.
        case TRecordProblem::None:
            break;
    }
    return TExtraText::RecordLineBreakByte;
}

TRecordCheck CheckRecordText(const TEntry& utf8) {
    // The order must match CharacterProblems, which is read with the same index. The first broken
    // field in this order is the one reported.
    const std::array<const std::string*, 3> fields{&utf8.Site, &utf8.Login, &utf8.Password};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (const std::optional<std::size_t> at = FirstBrokenUtf8(*fields[i])) {
            return {CharacterProblems[i], *at};
        }
    }
    if (const std::optional<std::size_t> at = FirstBrokenUtf8(utf8.Notes)) {
        return {TRecordProblem::NotesCharacter, *at};
    }
    return {};
}

// Only the site, login and password are carried over. When nothing is returned, check says why; on
// success its problem is None.
std::optional<TCompatibleRecord> ToCompatibleRecord(const TEntry& utf8, std::string_view recordKey,
                                                    TRecordCheck& check) {
    TCompatibleRecord entry;
    const std::array<std::pair<const std::string*, std::string*>, 3> fields{
        {{&utf8.Site, &entry.Site},
         {&utf8.Login, &entry.Login},
         {&utf8.Password, &entry.Password}}};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        TEncodingProblem problem;
        std::optional<std::string> text = Utf8ToCp1251(*fields[i].first, &problem);
        if (!text) {
            check = {CharacterProblems[i], problem.Position};
            // Fields converted before the failing one already hold plain text here.
            WipeEntry(entry);
            return std::nullopt;
        }
        *fields[i].second = std::move(*text);
    }
    // Must follow the conversion, because the scrambled bytes depend on the Windows-1251 values.
    // That encoding has one byte per character, so byte positions found here also count
    // characters.
    check = CheckRecordLine(entry, recordKey);
    if (check.Problem != TRecordProblem::None) {
        WipeEntry(entry);
        return std::nullopt;
    }
    return entry;
}

TText RecordCheckText(const TRecordCheck& check) {
    switch (check.Problem) {
        case TRecordProblem::SiteCharacter:
        case TRecordProblem::LoginCharacter:
        case TRecordProblem::PasswordCharacter:
        // Positions count from 0 inside the program and from 1 in the message: position 0 is shown
        // as 1.
        case TRecordProblem::NotesCharacter:
            return TText{TTextId::Extra(RecordProblemText(check.Problem)),
                         {std::to_string(check.Position + 1)}};
        default:
            return TText{TTextId::Extra(RecordProblemText(check.Problem)), {}};
    }
}

std::string EncodeVault(const TVaultContent& vault, const TVaultKeys& keys,
                        const TCipherProgress& progress) {
    return EncodeVault(vault.MasterPassword.View(), vault.Entries, keys, progress);
}

std::string EncodeVault(std::string_view masterPassword,
                        const std::vector<TCompatibleRecord>& entries, const TVaultKeys& keys,
                        const TCipherProgress& progress) {
    std::string text;
    bool enciphered = false;
    // The plain text never outlives a failed save.
    const TScopeExit wipe([&text, &enciphered] {
        // This also runs on success, when the text may be the very object being returned. Without
        // the flag the finished vault would be wiped.
        if (!enciphered) {
            WipeString(text);
        }
    });
    // One buffer for the whole text: growing would give back copies of the master password.
    std::size_t size = masterPassword.size() + LineEnd.size();
    // Counts exactly what the loop below appends. An 8-byte master password and no records take 8
    // + 2 = 10 bytes.
    for (const TCompatibleRecord& entry : entries) {
        size += entry.Site.size() + entry.Login.size() + entry.Password.size() +
                2 * RecordSeparator.size() + LineEnd.size();
    }
    text.reserve(size);
    text += masterPassword;
    text += LineEnd;
    for (const TCompatibleRecord& entry : entries) {
        const TRecordProblem problem = CheckRecord(entry, keys.RecordKey);
        if (problem != TRecordProblem::None) {
            throw VeltraneError(TText{TTextId::Message(TMessageId::EncryptionFailed), {}},
                                TText{TTextId::Extra(RecordProblemText(problem)), {}});
        }
        std::string line = RecordLine(entry, keys.RecordKey);
        text += line;
        text += LineEnd;
        WipeString(line);
    }
    // The cipher takes a 32-bit length, so a longer text would be cut by the cast below.
    if (text.size() > UINT32_MAX) {
        throw VeltraneError(TTextId::Message(TMessageId::EncryptionFailed));
    }
    {
        // The inner block ends the key's life as soon as the cipher is done with it.
        TLockedKey key(keys);
        enciphered = CipherBuffer(reinterpret_cast<std::uint8_t*>(text.data()),
                                  static_cast<std::uint32_t>(text.size()), key.Key,
                                  CipherSecure | CipherEncrypt, progress);
    }
    if (!enciphered) {
        throw VeltraneError(TTextId::Message(TMessageId::EncryptionFailed));
    }
    return text;
}

TVaultDamagedError::TVaultDamagedError()
    : TVaultDamagedError(TText{TTextId::Extra(TExtraText::VaultDamaged), {"1"}}) {}

TVaultDamagedError::TVaultDamagedError(TText cause)
    : VeltraneError(TText{TTextId::Message(TMessageId::DecryptionFailed), {}}, std::move(cause)) {}

// Works in the buffer it is given and records where lines end instead of copying fields out.
// Damage in the first line throws; damage in a record is only noted, and reading goes on.
TVaultText TVaultText::Decipher(std::string bytes, const TVaultKeys& keys,
                                const TCipherProgress& progress) {
    TVaultText vault;
    vault.Text_ = std::move(bytes);
    std::string& text = vault.Text_;
    if (text.empty() || text.size() > UINT32_MAX) {
        throw VeltraneError(TTextId::Message(TMessageId::DecryptionFailed));
    }
    // Still enciphered here: a short text moves out of the string object into a buffer of its
    // own, which is locked before anything in it is deciphered.
    text.reserve(std::max<std::size_t>(text.size(), 16));
    // Covers the buffer's whole capacity. The text must not grow after this, as a new buffer would
    // be outside the lock.
    vault.Lock_ = TMemoryLock(text.data(), text.capacity());
    {
        TLockedKey key(keys);
        if (!CipherBuffer(reinterpret_cast<std::uint8_t*>(text.data()),
                          static_cast<std::uint32_t>(text.size()), key.Key,
                          CipherSecure | CipherDecrypt, progress)) {
            throw VeltraneError(TTextId::Message(TMessageId::DecryptionFailed));
        }
    }
    vault.MasterEnd_ = RecordLineEnd(text, 0);
    // Without a line end there is no telling where the master password stops, so nothing after it
    // can be read either.
    if (vault.MasterEnd_ == text.size()) {
        throw TVaultDamagedError();
    }
    // Every record line is found, unscrambled where it lies, once, and checked for what a save
    // never writes.
    std::size_t line = 1;
    std::size_t start = vault.MasterEnd_ + LineEnd.size();
    while (start < text.size()) {
        ++line;
        const std::size_t end = RecordLineEnd(text, start);
        // The end is found while the line is still scrambled and kept for later. Unscrambled
        // fields may themselves contain a line break, so a second search could stop too early. The
        // size check above makes the offset fit 32 bits.
        vault.LineEnds_.push_back(static_cast<std::uint32_t>(end));
        ScrambleLine(text.data() + start, end - start, keys.RecordKey, true);
        const bool whole = end < text.size() &&
                           SplitRecordLine(std::string_view(text).substr(start, end - start)).Whole;
        // Only the first damaged line is kept. The line's end is stored all the same, so it still
        // counts as a record.
        if (!whole && !vault.DamagedLine_) {
            vault.DamagedLine_ = line;
        }
        start = end + LineEnd.size();
    }
    return vault;
}

TVaultText::~TVaultText() {
    // The lock refers to the text's buffer, so it is released while that buffer still exists.
    Lock_.Release();
    WipeString(Text_);
}

std::size_t TVaultText::RecordCount() const {
    return LineEnds_.size();
}

// Splits each line again from the stored ends, stepping over line ends just as Decipher did. The
// visitor's views point into this object's text, so it must copy what it keeps. A damaged line is
// visited too, with whatever fields the split yields.
void TVaultText::ForEachRecord(const TRecordVisitor& visit) const {
    const std::string_view text = Text_;
    std::size_t start = MasterEnd_ + LineEnd.size();
    for (const std::uint32_t end : LineEnds_) {
        const TRecordFields fields = SplitRecordLine(text.substr(start, end - start));
        visit(fields.Site, fields.Login, fields.Password);
        start = end + LineEnd.size();
    }
}

TVaultContent DecodeVault(std::string bytes, const TVaultKeys& keys,
                          const TCipherProgress& progress) {
    TVaultText text = TVaultText::Decipher(std::move(bytes), keys, progress);
    TVaultContent vault;
    vault.MasterPassword = TSecretText(std::string(text.MasterPassword()));
    // Reserved in full so that adding records never moves them and leaves old copies behind.
    vault.Entries.reserve(text.RecordCount());
    text.ForEachRecord(
        [&vault](std::string_view site, std::string_view login, std::string_view password) {
            // The fields are copied because the text they point into is wiped when this function
            // returns.
            vault.Entries.push_back({std::string(site), std::string(login), std::string(password)});
        });
    return vault;
}
