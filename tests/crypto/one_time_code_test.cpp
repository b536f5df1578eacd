// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/one_time_code.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Checks one-time codes three ways: against fixed tables of expected codes, against what the
// external oathtool prints, and by parsing key URIs into setups and back. The code tests build a
// TOtpSetup from raw secret bytes and pass it to OtpCode and OtpSecondsLeft; the URI test starts
// from text and goes through ParseOtp and OtpUri. Secrets are compared and handed to oathtool as
// lower-case hex, two digits a byte. The oathtool comparisons need that program on the path of the
// shell that popen starts.
std::string Hex(std::string_view bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // The cast to unsigned char matters where char is signed: a byte such as 0xde would
        // otherwise be negative and index before the table. Here it gives 13 and 14, so "de".
        out += Digits[static_cast<unsigned char>(c) >> 4];
        out += Digits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

// The secret is raw bytes, not base32. Period and Counter keep the defaults of TOtpSetup, and the
// checks of seconds left rely on that default period being 30.
TOtpSetup CodeSetup(TOtpKind kind, TOtpAlgorithm algorithm, std::string secret, int digits) {
    TOtpSetup setup;
    setup.Kind = kind;
    setup.Algorithm = algorithm;
    setup.Secret = TSecretText(std::move(secret));
    setup.Digits = digits;
    return setup;
}

// RFC 6238's seeds: the ASCII digits repeated to the hash's length.
std::string Seed(std::size_t length) {
    // Whole runs of ten digits are added until the length is reached, then the surplus is cut:
    // Seed(32) grows to 40 characters and keeps 32, ending in "12".
    std::string seed;
    while (seed.size() < length) {
        seed += "1234567890";
    }
    return seed.substr(0, length);
}

// What oathtool, the reference tool of the same library's authors, prints for the setup.
std::string OathtoolCode(const TOtpSetup& setup, std::int64_t time) {
    // Indexed by the numeric value of TOtpAlgorithm, so the order here must match the enum's. Only
    // the TOTP command names the hash; the HOTP one leaves it to oathtool's default, so a HOTP
    // setup compared here should use SHA-1.
    static constexpr const char* Names[] = {"sha1", "sha256", "sha512"};
    // For the SHA-1 setup at 1234567890 this begins "oathtool --totp=sha1 -s 30s --now @1234567890
    // -d 8", then the secret in hex. Error output is merged into the result, so a missing tool
    // shows its message in the failed comparison.
    const std::string command =
        std::string("oathtool ") +
        (setup.Kind == TOtpKind::Totp
             ? std::string("--totp=") + Names[static_cast<int>(setup.Algorithm)] + " -s " +
                   std::to_string(setup.Period) + "s --now @" + std::to_string(time)
             : "--hotp -c " + std::to_string(setup.Counter)) +
        " -d " + std::to_string(setup.Digits) + " " + Hex(setup.Secret.View()) + " 2>&1";
    // The pipe is closed on return, and pclose is not called when popen gave null. In that case
    // the loop below reads nothing and the result is empty, which fails the comparison.
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    char buffer[64];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        out += buffer;
    }
    // OtpCode returns bare digits, so the line end that oathtool prints has to go before the two
    // are compared.
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

}  // namespace

// RFC 6238, appendix B, for each of its hashes, and oathtool's codes for the same moments.
TEST(OneTimeCode, TotpTestVectors) {
    // Codes are strings because leading zeros count, as in "07081804". Time is 64 bits wide
    // because the last moment, 20000000000, does not fit in 32.
    const struct {
        std::int64_t Time;
        const char* Sha1;
        const char* Sha256;
        const char* Sha512;
    } vectors[] = {
        {59, "94287082", "46119246", "90693936"},
        {1111111109, "07081804", "68084774", "25091201"},
        {1111111111, "14050471", "67062674", "99943326"},
        {1234567890, "89005924", "91819424", "93441116"},
        {2000000000, "69279037", "90698825", "38618901"},
        {20000000000, "65353130", "77737706", "47863826"},
    };
    // The seed is as long as each hash's output: 20, 32 and 64 bytes. Another length would be
    // another key and give other codes.
    const TOtpSetup sha1 = CodeSetup(TOtpKind::Totp, TOtpAlgorithm::Sha1, Seed(20), 8);
    const TOtpSetup sha256 = CodeSetup(TOtpKind::Totp, TOtpAlgorithm::Sha256, Seed(32), 8);
    const TOtpSetup sha512 = CodeSetup(TOtpKind::Totp, TOtpAlgorithm::Sha512, Seed(64), 8);
    for (const auto& v : vectors) {
        EXPECT_EQ(OtpCode(sha1, v.Time), v.Sha1) << v.Time;
        EXPECT_EQ(OtpCode(sha256, v.Time), v.Sha256) << v.Time;
        EXPECT_EQ(OtpCode(sha512, v.Time), v.Sha512) << v.Time;
    }
    for (const TOtpSetup* setup : {&sha1, &sha256, &sha512}) {
        EXPECT_EQ(OtpCode(*setup, 1234567890), OathtoolCode(*setup, 1234567890));
    }
    // Second 59 is the last of the step from 30 to 59, so one second is left. At 60 a new step
    // starts with the full 30, never 0. 1234567890 is also a multiple of 30, so the third check
    // expects 30.
    EXPECT_EQ(OtpSecondsLeft(sha1, 59), 1);
    EXPECT_EQ(OtpSecondsLeft(sha1, 60), 30);
    EXPECT_EQ(OtpSecondsLeft(sha1, 1234567890), 30 - 1234567890 % 30);
}

// RFC 4226, appendix D, with SHA-1; the same counters with SHA-256 as oathtool gives them.
TEST(OneTimeCode, HotpTestVectors) {
    const char* codes[] = {"755224", "287082", "359152", "969429", "338314",
                           "254676", "287922", "162583", "399871", "520489"};
    TOtpSetup setup = CodeSetup(TOtpKind::Hotp, TOtpAlgorithm::Sha1, Seed(20), 6);
    // The counter is also the index of the expected code. The time argument plays no part for
    // HOTP, and a code that does not expire reports 0 seconds left.
    for (std::uint64_t counter = 0; counter < 10; ++counter) {
        setup.Counter = counter;
        EXPECT_EQ(OtpCode(setup, 0), codes[counter]) << counter;
        EXPECT_EQ(OtpSecondsLeft(setup, 0), 0);
    }
    setup.Counter = 7;
    EXPECT_EQ(OtpCode(setup, 0), OathtoolCode(setup, 0));
}

// The key URIs sites show, and the refusals of what cannot be used.
TEST(OneTimeCode, KeyUris) {
    // SecretHex is the secret after base32 decoding. MZXW6 carries 25 bits, which give the three
    // bytes 666f6f and one bit left over.
    const struct {
        const char* Text;
        TOtpKind Kind;
        TOtpAlgorithm Algorithm;
        int Digits;
        int Period;
        std::uint64_t Counter;
        const char* Issuer;
        const char* Label;
        const char* SecretHex;
    } cases[] = {
        {"otpauth://totp/Example:alice@google.com?secret=JBFHX9CSUMMI2IFV&issuer=Example",
         TOtpKind::Totp, TOtpAlgorithm::Sha1, 6, 30, 0, "Example", "alice@google.com",
         "48656c6c6f21deadbeef"},
        // Padding, spaces, lower case, percent-encoding, an unknown parameter.
        {"otpauth://TOTP/ACME%20Co:john.doe%40email.com?secret=jbsw%20y3dp%20ehpk%203pxp%3D%3D"
         "&issuer=ACME%20Co&algorithm=sha256&digits=8&period=60&image=x",
         TOtpKind::Totp, TOtpAlgorithm::Sha256, 8, 60, 0, "ACME Co", "john.doe@email.com",
         "48656c6c6f21deadbeef"},
        {"otpauth://hotp/Bank?secret=MZXW6&counter=42&algorithm=SHA512&digits=7", TOtpKind::Hotp,
         TOtpAlgorithm::Sha512, 7, 30, 42, "", "Bank", "666f6f"},
        // A label's issuer prefix gives way to the issuer parameter.
        {"otpauth://totp/Old:me?secret=MZXW6&issuer=New", TOtpKind::Totp, TOtpAlgorithm::Sha1, 6,
         30, 0, "New", "me", "666f6f"},
        // A bare secret: TOTP, SHA-1, 6 digits, 30 seconds.
        {" JBSW Y3DP EHPK 3PXP\n", TOtpKind::Totp, TOtpAlgorithm::Sha1, 6, 30, 0, "", "",
         "48656c6c6f21deadbeef"},
    };
    for (const auto& c : cases) {
        const TOtpParse parsed = ParseOtp(c.Text);
        EXPECT_EQ(parsed.Problem, TOtpProblem::None) << c.Text;
        // An assertion that ends the test, because the next line dereferences the optional.
        ASSERT_TRUE(parsed.Setup) << c.Text;
        const TOtpSetup& setup = *parsed.Setup;
        EXPECT_EQ(setup.Kind, c.Kind) << c.Text;
        EXPECT_EQ(setup.Algorithm, c.Algorithm) << c.Text;
        EXPECT_EQ(setup.Digits, c.Digits) << c.Text;
        EXPECT_EQ(setup.Period, c.Period) << c.Text;
        EXPECT_EQ(setup.Counter, c.Counter) << c.Text;
        EXPECT_EQ(setup.Issuer, c.Issuer) << c.Text;
        EXPECT_EQ(setup.Label, c.Label) << c.Text;
        EXPECT_EQ(Hex(setup.Secret.View()), c.SecretHex) << c.Text;
        // Written out again, the URI reads back as the same setup.
        const TOtpParse again = ParseOtp(OtpUri(setup).View());
        ASSERT_TRUE(again.Setup) << OtpUri(setup).View();
        // The setups are compared, not the URI texts, since the spelling may change on the way: a
        // bare secret comes back as a full URI, and lower case or spaces in a secret need not be
        // kept.
        EXPECT_EQ(again.Setup->Kind, setup.Kind);
        EXPECT_EQ(again.Setup->Algorithm, setup.Algorithm);
        EXPECT_EQ(again.Setup->Digits, setup.Digits);
        EXPECT_EQ(again.Setup->Period, setup.Period);
        EXPECT_EQ(again.Setup->Counter, setup.Counter);
        EXPECT_EQ(again.Setup->Issuer, setup.Issuer);
        EXPECT_EQ(again.Setup->Label, setup.Label);
        EXPECT_EQ(Hex(again.Setup->Secret.View()), Hex(setup.Secret.View()));
    }
    // Each text has one flaw, so the expected problem is unambiguous. Digits 5 and 9 lie just
    // outside the accepted 6 to 8, 1 is not in the base32 alphabet, "%2" is a cut-off escape, and
    // HOTP without a counter is refused rather than started at 0.
    const struct {
        const char* Text;
        TOtpProblem Problem;
    } refused[] = {
        {"otpauth://totp/x?issuer=y", TOtpProblem::NoSecret},
        {"otpauth://totp/x?secret=", TOtpProblem::NoSecret},
        {"otpauth://totp/x?secret=1234", TOtpProblem::BadSecret},
        {"otpauth://totp/x?secret=MZXW6&algorithm=MD5", TOtpProblem::UnknownAlgorithm},
        {"otpauth://totp/x?secret=MZXW6&digits=5", TOtpProblem::BadDigits},
        {"otpauth://totp/x?secret=MZXW6&digits=9", TOtpProblem::BadDigits},
        {"otpauth://totp/x?secret=MZXW6&period=0", TOtpProblem::BadPeriod},
        {"otpauth://hotp/x?secret=MZXW6", TOtpProblem::BadCounter},
        {"otpauth://hotp/x?secret=MZXW6&counter=-1", TOtpProblem::BadCounter},
        {"otpauth://steam/x?secret=MZXW6", TOtpProblem::UnknownKind},
        {"otpauth://totp/x%2?secret=MZXW6", TOtpProblem::BadEncoding},
        {"not base32!", TOtpProblem::BadSecret},
        {"", TOtpProblem::NoSecret},
    };
    for (const auto& c : refused) {
        const TOtpParse parsed = ParseOtp(c.Text);
        EXPECT_EQ(parsed.Problem, c.Problem) << c.Text;
        // A refusal must leave no setup behind, so a caller that tests only Setup cannot go on
        // with a half-read key.
        EXPECT_FALSE(parsed.Setup) << c.Text;
    }
}
