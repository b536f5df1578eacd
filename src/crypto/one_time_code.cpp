// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/one_time_code.h"

#include <liboath/oath.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <mutex>

namespace {

// Reads a one-time code setup from text, writes it back as a URI and computes its current code
// through liboath. ParseOtp takes either an otpauth URI, which ParseUri splits into kind, label
// and query, or a bare base32 key. Parsing stops at the first problem and returns it in place of a
// setup. OtpUri goes the other way, and OtpCode and OtpSecondsLeft work from a finished setup
// whose ranges the parser has checked.
constexpr std::string_view Scheme = "otpauth://";

// The flag lets oath_init run once even when threads arrive together; functions here call this
// before their first liboath call.
void InitOath() {
    static std::once_flag once;
    std::call_once(once, [] { oath_init(); });
}

// The text with its %XX escapes decoded; nothing for a broken escape.
std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Unsigned, so that from_chars refuses a minus sign: "%-1" is a broken escape.
        unsigned value = 0;
        // Both digits must lie inside the text: "%41" at index 0 has size 3 and passes, "%4" has
        // size 2 and is refused.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const auto [end, error] =
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // from_chars stops quietly at the first character that is not hex, so "%4G" gives no error
        // but ends one character early; the end check catches it.
        if (error != std::errc() || end != text.data() + i + 3) {
            return std::nullopt;
        }
        out += static_cast<char>(value);
        // Skips the two digits; the loop's own step then passes the last of the three characters.
        i += 2;
    }
    return out;
}

std::string PercentEncoded(std::string_view text) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Unsigned, so that bytes from 128 up give table indexes 0 to 15 below instead of negative
        // ones. UTF-8 text is escaped byte by byte: C3 A9 becomes "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                           c == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += Digits[byte >> 4];
            out += Digits[byte & 15];
        }
    }
    return out;
}

// The key's bytes from base32, spaces and padding left out; nothing when it is not base32.
std::optional<TSecretText> Base32Secret(std::string_view text) {
    TSecretText cleaned;
    for (const char c : text) {
        if (c != ' ' && c != '=') {
            cleaned.Append(c);
        }
    }
    // Text of nothing but spaces and padding ends here, before liboath is asked.
    if (cleaned.Empty()) {
        return std::nullopt;
    }
    char* out = nullptr;
    std::size_t length = 0;
    InitOath();
    if (oath_base32_decode(cleaned.View().data(), cleaned.Size(), &out, &length) != OATH_OK ||
        length == 0) {
        std::free(out);
        return std::nullopt;
    }
    TSecretText secret(std::string(out, length));
    // The decoded key is overwritten before its buffer goes back to the heap, because free leaves
    // the bytes where they are.
    WipeMemory(out, length);
    std::free(out);
    return secret;
}

// The whole text must be the number: "6x", " 6", "+6" and an empty text are refused, and so is a
// value too large for int. Both bounds are allowed values.
std::optional<int> WholeNumber(std::string_view text, int least, int most) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

// Changes ASCII letters only, whatever the locale, so that comparisons with the fixed words here
// do not depend on it.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// One parameter of the URI's query into the setup; false, with the problem, when it is wrong.
bool TakeParameter(std::string_view name, const std::string& value, TOtpSetup& setup,
                   bool& hasCounter, TOtpProblem& problem) {
    // Names match in lower case only. An unknown name falls through to the final true and is
    // ignored, and a repeated one overwrites the earlier value.
    if (name == "secret") {
        std::optional<TSecretText> secret = Base32Secret(value);
        if (!secret) {
            problem = value.empty() ? TOtpProblem::NoSecret : TOtpProblem::BadSecret;
            return false;
        }
        setup.Secret = std::move(*secret);
    } else if (name == "issuer") {
        setup.Issuer = value;
    } else if (name == "algorithm") {
        const std::string upper = Upper(value);
        if (upper == "SHA1") {
            setup.Algorithm = TOtpAlgorithm::Sha1;
        } else if (upper == "SHA256") {
            setup.Algorithm = TOtpAlgorithm::Sha256;
        } else if (upper == "SHA512") {
            setup.Algorithm = TOtpAlgorithm::Sha512;
        } else {
            problem = TOtpProblem::UnknownAlgorithm;
            return false;
        }
    } else if (name == "digits") {
        const std::optional<int> digits = WholeNumber(value, 6, 8);
        if (!digits) {
            problem = TOtpProblem::BadDigits;
            return false;
        }
        setup.Digits = *digits;
    } else if (name == "period") {
        // The least period of 1 matters later: OtpSecondsLeft divides by it.
        const std::optional<int> period = WholeNumber(value, 1, 86400);
        if (!period) {
            problem = TOtpProblem::BadPeriod;
            return false;
        }
        setup.Period = *period;
    } else if (name == "counter") {
        std::uint64_t counter = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), counter);
        if (value.empty() || error != std::errc() || end != value.data() + value.size()) {
            problem = TOtpProblem::BadCounter;
            return false;
        }
        setup.Counter = counter;
        // Zero is a valid counter, so its presence needs a flag of its own.
        hasCounter = true;
    }
    return true;
}

// The label "Issuer:account" or "account", decoded; the issuer parameter wins over the prefix.
bool TakeLabel(std::string_view path, TOtpSetup& setup) {
    // Decoded before the colon is sought, so "Example%3Aalice" splits like "Example:alice".
    const std::optional<std::string> label = PercentDecoded(path);
    if (!label) {
        return false;
    }
    const std::size_t colon = label->find(':');
    if (colon == std::string::npos) {
        setup.Label = *label;
        return true;
    }
    // An empty issuer parameter counts as none, and the prefix is then used.
    if (setup.Issuer.empty()) {
        setup.Issuer = label->substr(0, colon);
    }
    std::size_t from = colon + 1;
    while (from < label->size() && (*label)[from] == ' ') {
        ++from;
    }
    setup.Label = label->substr(from);
    return true;
}

TOtpParse ParseUri(std::string_view text) {
    TOtpSetup setup;
    // ParseOtp has already matched the scheme, in any case of letters, so its length can be cut
    // off unchecked.
    std::string_view rest = text.substr(Scheme.size());
    const std::size_t slash = rest.find('/');
    // With no slash the whole rest is taken as the kind, so a query straight after "totp" makes
    // the kind unknown.
    const std::string kind = Upper(rest.substr(0, slash));
    if (kind == "TOTP") {
        setup.Kind = TOtpKind::Totp;
    } else if (kind == "HOTP") {
        setup.Kind = TOtpKind::Hotp;
    } else {
        return {std::nullopt, TOtpProblem::UnknownKind};
    }
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    const std::size_t question = rest.find('?');
    const std::string_view path = rest.substr(0, question);
    std::string_view query =
        question == std::string_view::npos ? std::string_view() : rest.substr(question + 1);
    bool hasCounter = false;
    TOtpProblem problem = TOtpProblem::None;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const std::size_t equals = pair.find('=');
        // The split is at the first equals sign, so padding at the end of a secret stays in the
        // value. A name without an equals sign gets an empty value, which "digits" refuses and
        // "issuer" accepts.
        const std::optional<std::string> value = PercentDecoded(
            equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        if (!value) {
            return {std::nullopt, TOtpProblem::BadEncoding};
        }
        if (!TakeParameter(pair.substr(0, equals), *value, setup, hasCounter, problem)) {
            return {std::nullopt, problem};
        }
    }
    // Must follow the query loop: the label's prefix becomes the issuer only if no parameter has
    // set one.
    if (!TakeLabel(path, setup)) {
        return {std::nullopt, TOtpProblem::BadEncoding};
    }
    // Base32Secret does not return an empty key, so an empty one here means that the query had no
    // secret parameter.
    if (setup.Secret.Empty()) {
        return {std::nullopt, TOtpProblem::NoSecret};
    }
    if (setup.Kind == TOtpKind::Hotp && !hasCounter) {
        return {std::nullopt, TOtpProblem::BadCounter};
    }
    return {std::move(setup), TOtpProblem::None};
}

}  // namespace

TOtpParse ParseOtp(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r')) {
        text.remove_suffix(1);
    }
    if (text.size() >= Scheme.size() && Upper(text.substr(0, Scheme.size())) == Upper(Scheme)) {
        return ParseUri(text);
    }
    if (text.empty()) {
        return {std::nullopt, TOtpProblem::NoSecret};
    }
    std::optional<TSecretText> secret = Base32Secret(text);
    if (!secret) {
        return {std::nullopt, TOtpProblem::BadSecret};
    }
    // A bare key says nothing about kind, digits or period, so the setup's defaults stand.
    TOtpSetup setup;
    setup.Secret = std::move(*secret);
    return {std::move(setup), TOtpProblem::None};
}

TSecretText OtpUri(const TOtpSetup& setup) {
    // Indexed by the value of TOtpAlgorithm, so the order here must follow that enum.
    static constexpr std::array<const char*, 3> Algorithms = {"SHA1", "SHA256", "SHA512"};
    // What is no secret first, so that the secret is copied once, into a string that never
    // moves and is wiped when it goes.
    std::string head = std::string(Scheme) + (setup.Kind == TOtpKind::Totp ? "totp/" : "hotp/");
    if (!setup.Issuer.empty()) {
        head += PercentEncoded(setup.Issuer) + ':';
    }
    head += PercentEncoded(setup.Label) + "?secret=";
    std::string tail;
    if (!setup.Issuer.empty()) {
        tail += "&issuer=" + PercentEncoded(setup.Issuer);
    }
    tail += std::string("&algorithm=") + Algorithms[static_cast<std::size_t>(setup.Algorithm)] +
            "&digits=" + std::to_string(setup.Digits);
    tail += setup.Kind == TOtpKind::Totp ? "&period=" + std::to_string(setup.Period)
                                         : "&counter=" + std::to_string(setup.Counter);
    char* base32 = nullptr;
    std::size_t length = 0;
    InitOath();
    oath_base32_encode(setup.Secret.View().data(), setup.Secret.Size(), &base32, &length);
    std::string_view secret(base32 != nullptr ? base32 : "", base32 != nullptr ? length : 0);
    // Padding is dropped because an equals sign also separates names from values in the query;
    // Base32Secret reads the key without it.
    while (!secret.empty() && secret.back() == '=') {
        secret.remove_suffix(1);
    }
    std::string uri;
    // The full length is reserved up front, so the three appends below need no second buffer that
    // would hold part of the key.
    ReserveWiping(uri, head.size() + secret.size() + tail.size());
    AppendWiping(uri, head);
    AppendWiping(uri, secret);
    AppendWiping(uri, tail);
    // Only now, since the secret view points into this buffer. The length still counts the padding
    // cut from the view, so the whole encoding is wiped.
    if (base32 != nullptr) {
        WipeMemory(base32, length);
        std::free(base32);
    }
    return TSecretText(std::move(uri));
}

std::string OtpCode(const TOtpSetup& setup, std::int64_t unixTime) {
    InitOath();
    const int flags = setup.Algorithm == TOtpAlgorithm::Sha256   ? OATH_TOTP_HMAC_SHA256
                      : setup.Algorithm == TOtpAlgorithm::Sha512 ? OATH_TOTP_HMAC_SHA512
                                                                 : 0;
    // HOTP is TOTP with a step of one second at the counter's moment: liboath's HOTP knows
    // SHA-1 only, its TOTP all three.
    const bool totp = setup.Kind == TOtpKind::Totp;
    // With a step of 1 and a start of 0, counter 5 gives step number 5 / 1 = 5. For TOTP with a
    // period of 30, second 59 falls in step 59 / 30 = 1.
    const auto moment =
        static_cast<time_t>(totp ? unixTime : static_cast<std::int64_t>(setup.Counter));
    // Room for the longest code the parser allows, 8 digits, and its terminating zero.
    char code[16] = {};
    const int result = oath_totp_generate2(setup.Secret.View().data(), setup.Secret.Size(), moment,
                                           totp ? static_cast<unsigned>(setup.Period) : 1, 0,
                                           static_cast<unsigned>(setup.Digits), flags, code);
    // An empty string tells the caller that liboath could not make a code.
    return result == OATH_OK ? std::string(code) : std::string();
}

int OtpSecondsLeft(const TOtpSetup& setup, std::int64_t unixTime) {
    // A HOTP code depends on its counter and does not run out with time.
    if (setup.Kind != TOtpKind::Totp) {
        return 0;
    }
    // The remainder takes the sign of the time, so the period is added and the remainder taken
    // again: for -10 and 30, -10 becomes 20, leaving 10 seconds. The result runs from 1 to the
    // period; at second 60 a new code has its full 30.
    const std::int64_t into = ((unixTime % setup.Period) + setup.Period) % setup.Period;
    return static_cast<int>(setup.Period - into);
}
