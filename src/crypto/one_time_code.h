// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One-time codes as the sites that offer two-factor sign-in give them: TOTP (RFC 6238) and
// HOTP (RFC 4226) over HMAC-SHA-1, -256 or -512, from an otpauth:// key URI or a bare base32
// secret. The codes come from liboath (oath-toolkit).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/secret_text.h"

enum class TOtpKind { Totp, Hotp };
enum class TOtpAlgorithm { Sha1, Sha256, Sha512 };

struct TOtpSetup {
    TOtpKind Kind = TOtpKind::Totp;
    TOtpAlgorithm Algorithm = TOtpAlgorithm::Sha1;
    int Digits = 6;             // 6 to 8
    int Period = 30;            // seconds, TOTP
    std::uint64_t Counter = 0;  // the next code's, HOTP
    TSecretText Secret;         // the key's bytes
    std::string Issuer;         // UTF-8, as the URI names it
    std::string Label;          // UTF-8: the account, without the issuer's prefix
};

// Why a text is not a setup that can be used.
enum class TOtpProblem {
    None,
    UnknownKind,       // otpauth:// neither totp nor hotp
    NoSecret,          // no secret parameter, or an empty one
    BadSecret,         // not base32
    UnknownAlgorithm,  // not SHA1, SHA256 or SHA512
    BadDigits,         // not 6, 7 or 8
    BadPeriod,         // not a whole number of seconds from 1 to 86400
    BadCounter,        // HOTP without a whole number counter
    BadEncoding,       // a percent-escape that is not one, or a text not in UTF-8
};

struct TOtpParse {
    std::optional<TOtpSetup> Setup;
    TOtpProblem Problem = TOtpProblem::None;
};

// An otpauth://totp/… or otpauth://hotp/… URI, or a bare base32 secret (spaces, lower case and
// missing padding allowed) for TOTP with SHA-1, 6 digits and 30 seconds. Parameters the
// format does not know (image, and the like) are passed over.
TOtpParse ParseOtp(std::string_view text);

// The setup as an otpauth:// URI that ParseOtp reads back the same, for a phone's app.
TSecretText OtpUri(const TOtpSetup& setup);

// The code for the Unix time (TOTP) or for the setup's counter (HOTP).
std::string OtpCode(const TOtpSetup& setup, std::int64_t unixTime);

// The seconds until a TOTP code changes, from 1 to its period; 0 for HOTP.
int OtpSecondsLeft(const TOtpSetup& setup, std::int64_t unixTime);
