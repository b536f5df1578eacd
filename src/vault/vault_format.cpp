#include "vault/vault_format.h"

#include "core/errors.h"
#include "core/scope_exit.h"
#include "crypto/digest.h"

namespace {

constexpr std::string_view LineEnd = "\r\n";

std::string RecordLine(const TEntry& entry, std::string_view recordKey) {
    std::string line;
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

bool HoldsLineBreakByte(std::string_view line) {
    return line.find_first_of(std::string_view("\0\n\r", 3)) != std::string_view::npos;
}

// The text before the first separator, and what follows it; with no separator, nothing and the
// text less the separator's length.
std::pair<std::string, std::string> SplitAtSeparator(std::string_view text) {
    const std::size_t at = text.find(RecordSeparator);
    if (at == std::string_view::npos) {
        return {std::string(),
                std::string(text.substr(std::min(text.size(), RecordSeparator.size())))};
    }
    return {std::string(text.substr(0, at)), std::string(text.substr(at + RecordSeparator.size()))};
}

Digest128 FileKey(const TVaultKeys& keys) {
    return HashText(keys.FileKeyPhrase);
}

}  // namespace

void ScrambleLine(std::string& text, std::string_view key, bool reverse) {
    const std::size_t m = key.size();
    if (m == 0) {
        return;
    }
    std::size_t k = 1 % m;
    for (char& ch : text) {
        const auto keyByte = static_cast<unsigned char>(key[k]);
        const auto byte = static_cast<unsigned char>(ch);
        ch = static_cast<char>(reverse ? byte - keyByte : byte + keyByte);
        if (++k == m) {
            k = 0;
        }
    }
}

TRecordProblem CheckRecord(const TEntry& entry, std::string_view recordKey) {
    if (entry.Site.find(RecordSeparator) != std::string::npos) {
        return TRecordProblem::SeparatorInSite;
    }
    if (entry.Login.find(RecordSeparator) != std::string::npos) {
        return TRecordProblem::SeparatorInLogin;
    }
    std::string line = RecordLine(entry, recordKey);
    const bool broken = HoldsLineBreakByte(line);
    WipeString(line);
    return broken ? TRecordProblem::LineBreakByte : TRecordProblem::None;
}

TExtraText RecordProblemText(TRecordProblem problem) {
    switch (problem) {
        case TRecordProblem::SeparatorInSite:
            return TExtraText::RecordSeparatorInSite;
        case TRecordProblem::SeparatorInLogin:
            return TExtraText::RecordSeparatorInLogin;
        case TRecordProblem::LineBreakByte:
        case TRecordProblem::None:
            break;
    }
    return TExtraText::RecordLineBreakByte;
}

std::string EncodeVault(const TVaultContent& vault, const TVaultKeys& keys,
                        const TCipherProgress& progress) {
    std::string text;
    bool enciphered = false;
    // The plain text never outlives a failed save.
    const TScopeExit wipe([&text, &enciphered] {
        if (!enciphered) {
            WipeString(text);
        }
    });
    text += vault.MasterPassword.View();
    text += LineEnd;
    for (const TEntry& entry : vault.Entries) {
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
    if (text.size() > UINT32_MAX) {
        throw VeltraneError(TTextId::Message(TMessageId::EncryptionFailed));
    }
    Digest128 key = FileKey(keys);
    enciphered = CipherBuffer(reinterpret_cast<std::uint8_t*>(text.data()),
                              static_cast<std::uint32_t>(text.size()), key,
                              CipherSecure | CipherEncrypt, progress);
    WipeMemory(key.data(), sizeof key);
    if (!enciphered) {
        throw VeltraneError(TTextId::Message(TMessageId::EncryptionFailed));
    }
    return text;
}

TVaultContent DecodeVault(std::string bytes, const TVaultKeys& keys,
                          const TCipherProgress& progress) {
    const TScopeExit wipe([&bytes] { WipeString(bytes); });
    if (bytes.empty() || bytes.size() > UINT32_MAX) {
        throw VeltraneError(TTextId::Message(TMessageId::DecryptionFailed));
    }
    Digest128 key = FileKey(keys);
    const bool ciphered = CipherBuffer(reinterpret_cast<std::uint8_t*>(bytes.data()),
                                       static_cast<std::uint32_t>(bytes.size()), key,
                                       CipherSecure | CipherDecrypt, progress);
    WipeMemory(key.data(), sizeof key);
    const std::string_view text = bytes;
    std::size_t end = text.find(LineEnd);
    if (!ciphered || end == std::string_view::npos) {
        throw VeltraneError(TTextId::Message(TMessageId::DecryptionFailed));
    }
    TVaultContent vault;
    vault.MasterPassword = TSecretText(std::string(text.substr(0, end)));
    std::size_t start = end + LineEnd.size();
    // A text that does not end with CR LF still has its last line.
    while (start < text.size()) {
        end = text.find(LineEnd, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string line(text.substr(start, end - start));
        ScrambleLine(line, keys.RecordKey, true);
        auto [site, rest] = SplitAtSeparator(line);
        auto [login, password] = SplitAtSeparator(rest);
        WipeString(line);
        WipeString(rest);
        vault.Entries.push_back({std::move(site), std::move(login), std::move(password)});
        start = end + LineEnd.size();
    }
    return vault;
}
