// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/vault_format.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "core/errors.h"
#include "core/settings_defaults.h"
#include "core/text_encoding.h"
#include "crypto/digest.h"
#include "support/documented_reader.h"

namespace {

const TVaultKeys Keys{std::string(DefaultRecordKey), std::string(DefaultFileKeyPhrase)};

TVaultContent Vault(std::string master, std::vector<TCompatibleRecord> entries) {
    return {TSecretText(std::move(master)), std::move(entries)};
}

// The deciphered plain text of a vault file.
std::string PlainText(std::string bytes) {
    CipherBuffer(reinterpret_cast<std::uint8_t*>(bytes.data()),
                 static_cast<std::uint32_t>(bytes.size()), HashText(Keys.FileKeyPhrase),
                 CipherSecure | CipherDecrypt);
    return bytes;
}

// A vault file whose plain text is exactly `text`.
std::string FileOf(std::string text) {
    CipherBuffer(reinterpret_cast<std::uint8_t*>(text.data()),
                 static_cast<std::uint32_t>(text.size()), HashText(Keys.FileKeyPhrase),
                 CipherSecure | CipherEncrypt);
    return text;
}

std::string Scrambled(std::string text) {
    ScrambleLine(text, Keys.RecordKey, false);
    return text;
}

TMessageId FailureOf(const std::string& bytes) {
    try {
        DecodeVault(bytes, Keys);
    } catch (const VeltraneError& error) {
        return static_cast<TMessageId>(error.Id().Index);
    }
    return TMessageId::CreatingPassword;
}

TEST(ScrambleLine, MovesEachByteByTheNextKeyByte) {
    std::string text = "abc";
    ScrambleLine(text, "", false);
    EXPECT_EQ(text, "abc");
    ScrambleLine(text, "\x01", false);
    EXPECT_EQ(text, "bcd");
    // The first byte pairs with the key's second byte; the key repeats from there.
    text = std::string("\x00\x00\x00\x00", 4);
    ScrambleLine(text, "\x01\x02\x03", false);
    EXPECT_EQ(text, std::string("\x02\x03\x01\x02", 4));
    // Modulo 256, and back again with the same key; the length never changes.
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes += static_cast<char>(b);
    }
    std::string round = bytes;
    ScrambleLine(round, "rtb_pol_wany", false);
    EXPECT_EQ(round.size(), bytes.size());
    EXPECT_NE(round, bytes);
    ScrambleLine(round, "rtb_pol_wany", true);
    EXPECT_EQ(round, bytes);
}

TEST(VaultFormat, TheFileIsThePlainTextEnciphered) {
    // One character of master password and no records: three bytes.
    const std::string tiny = EncodeVault(Vault("x", {}), Keys);
    EXPECT_EQ(tiny.size(), 3u);
    EXPECT_EQ(PlainText(tiny), "x\r\n");

    const TCompatibleRecord entry{"site", "login", "pass"};
    const std::string file = EncodeVault(Vault("master", {entry, {}}), Keys);
    EXPECT_EQ(PlainText(file), "master\r\n" + Scrambled("site+node+login+node+pass") + "\r\n" +
                                   Scrambled("+node++node+") + "\r\n");
    // Two saves of the same content are the same bytes.
    EXPECT_EQ(EncodeVault(Vault("master", {entry, {}}), Keys), file);
}

TEST(VaultFormat, RecordsComeBackInOrderAndWhole) {
    const std::vector<TCompatibleRecord> entries = {
        {*Utf8ToCp1251("почта"), *Utf8ToCp1251("Пользователь"), *Utf8ToCp1251("пароль")},
        {"", "", ""},
        {"a", "b", "x+node+y+node+"},  // the password may hold the separator
    };
    const TVaultContent back = DecodeVault(EncodeVault(Vault("m p", entries), Keys), Keys);
    EXPECT_EQ(back.MasterPassword.View(), "m p");
    EXPECT_EQ(back.Entries, entries);
    EXPECT_TRUE(DecodeVault(EncodeVault(Vault("m", {}), Keys), Keys).Entries.empty());
}

TEST(VaultFormat, DamagedLinesAreReadAsTheFormatReadsThem) {
    const std::string file =
        FileOf("m\r\n" + Scrambled("no separator here") + "\r\n" + Scrambled("site+node+rest") +
               "\r\n\r\n" + Scrambled("s+node+l+node+p"));  // the last line lacks its CR LF
    const TVaultContent back = DecodeVault(file, Keys);
    const std::vector<TCompatibleRecord> expected = {
        {"", "", " here"},  // no separator: the line less six bytes, and again
        {"site", "", ""},   // "rest" less six bytes
        {"", "", ""},       // an empty line
        {"s", "l", "p"},
    };
    EXPECT_EQ(back.Entries, expected);
}

TEST(VaultFormat, TheFirstLineASaveNeverWritesIsFound) {
    const std::string whole = "m\r\n" + Scrambled("s+node+l+node+p") + "\r\n";
    const struct {
        std::string Text;
        std::optional<std::size_t> Line;
    } cases[] = {
        {whole, std::nullopt},
        {"\r\n", std::nullopt},  // an empty master password is no damage
        {whole + Scrambled("one+node+separator") + "\r\n", 3},
        {whole + "\r\n" + Scrambled("no separator") + "\r\n", 3},  // the empty line first
        {whole + Scrambled("s+node+l+node+p"), 3},                 // no final CR LF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TVaultText::Decipher(FileOf(c.Text), Keys).DamagedLine(), c.Line) << c.Text;
    }
    // Without a single line nothing can be read: a damage of its own kind, still entry 10.
    EXPECT_THROW(TVaultText::Decipher(FileOf("no line"), Keys), TVaultDamagedError);
}

TEST(VaultFormat, UnreadableTextEndsTheLoad) {
    EXPECT_EQ(FailureOf(""), TMessageId::DecryptionFailed);
    // A deciphered text without a single line.
    EXPECT_EQ(FailureOf(FileOf("no line")), TMessageId::DecryptionFailed);
    EXPECT_EQ(FailureOf(FileOf("\r\n")), TMessageId::CreatingPassword);  // an empty password
}

TEST(VaultFormat, RecordsTheFormatCannotCarryAreRefused) {
    EXPECT_EQ(CheckRecord({"a+node+b", "l", "p"}, Keys.RecordKey), TRecordProblem::SeparatorInSite);
    EXPECT_EQ(CheckRecord({"s", "+node+", "p"}, Keys.RecordKey), TRecordProblem::SeparatorInLogin);
    EXPECT_EQ(CheckRecord({"s", "l", "+node+"}, Keys.RecordKey), TRecordProblem::None);
    // A byte that the key turns into a line break: 256 - 't' (the key's second byte) is 140,
    // which scrambles to 0 at the first position.
    const TCompatibleRecord breaking{std::string(1, static_cast<char>(140)), "l", "p"};
    EXPECT_EQ(Scrambled(breaking.Site)[0], '\0');
    EXPECT_EQ(CheckRecord(breaking, Keys.RecordKey), TRecordProblem::LineBreakByte);
    try {
        EncodeVault(Vault("m", {{"s", "l", "p"}, breaking}), Keys);
        FAIL() << "a record that breaks its line was saved";
    } catch (const VeltraneError& error) {
        EXPECT_EQ(error.Id(), TTextId::Message(TMessageId::EncryptionFailed));
        ASSERT_TRUE(error.Cause().has_value());
        EXPECT_EQ(error.Cause()->Id, TTextId::Extra(TExtraText::RecordLineBreakByte));
    }
}

// A field's own line break is moved by the record key like any byte, so it never ends the
// record's line: the load finds the lines before it undoes the key.
TEST(VaultFormat, LineBreaksInsideAFieldStayInIt) {
    const std::vector<TCompatibleRecord> entries{
        {"bank.example", "me", "first\r\nsecond"},
        {"a\r\nb", "l\r\n", "\r\n"},
        {"cr\r", "\nlf", "\r\r\n\n"},
        {"s", "l", "p"},
    };
    for (const TCompatibleRecord& entry : entries) {
        EXPECT_EQ(CheckRecordLine(entry, Keys.RecordKey).Problem, TRecordProblem::None)
            << entry.Password;
    }
    const std::string file = EncodeVault(Vault("m", entries), Keys);
    EXPECT_EQ(DecodeVault(file, Keys).Entries, entries);
    const TVaultText text = TVaultText::Decipher(file, Keys);
    EXPECT_EQ(text.RecordCount(), entries.size());
    EXPECT_EQ(text.DamagedLine(), std::nullopt);
}

// What the format cannot carry exactly is refused by the field and the character's place: a
// byte that the key turns into 0, 10 or 13, or a site or login that ends in "+node", which
// would lend the separator its first bytes.
TEST(VaultFormat, ARecordThatWouldNotComeBackIsRefusedByItsFieldAndPlace) {
    // The byte that the key moves to 0 at position `at` of the record's line.
    const auto breaking = [](std::size_t at) {
        const auto key =
            static_cast<unsigned char>(Keys.RecordKey[(at + 1) % Keys.RecordKey.size()]);
        return std::string(1, static_cast<char>(256 - key));
    };
    const struct {
        TCompatibleRecord Entry;
        TRecordCheck Check;
    } cases[] = {
        {{"ab" + breaking(2), "l", "p"}, {TRecordProblem::SiteCharacter, 2}},
        {{"s", breaking(7), "p"}, {TRecordProblem::LoginCharacter, 0}},
        {{"s", "l", "pp" + breaking(16)}, {TRecordProblem::PasswordCharacter, 2}},
        {{"a+node", "l", "p"}, {TRecordProblem::SeparatorInSite, 0}},
        {{"s", "a+node", "p"}, {TRecordProblem::SeparatorInLogin, 0}},
        {{"s", "l", "a+node"}, {TRecordProblem::None, 0}},
    };
    for (const auto& c : cases) {
        const TRecordCheck check = CheckRecordLine(c.Entry, Keys.RecordKey);
        EXPECT_EQ(check.Problem, c.Check.Problem) << c.Entry.Site << ' ' << c.Entry.Login;
        EXPECT_EQ(check.Position, c.Check.Position) << c.Entry.Site << ' ' << c.Entry.Login;
    }
}

TEST(VaultFormat, ProgressAtEveryStepAndTheLastByte) {
    const std::vector<TCompatibleRecord> many(5000, TCompatibleRecord{"site", "login", "password"});
    std::vector<std::uint64_t> points;
    const std::string file =
        EncodeVault(Vault("m", many), Keys, [&points](std::uint64_t done, std::uint64_t total) {
            EXPECT_TRUE(done % CipherProgressStep == 0 || done == total);
            points.push_back(done);
        });
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.back(), file.size());
    EXPECT_EQ(points.size(), file.size() / CipherProgressStep + 1);
}

// The fixture made with the default keys opens by the page alone, reads the same in the program,
// and is what the program writes for its records; the page's examples of lines a save never
// writes read alike in both.
TEST(CompatibleVaultFixture, OpensAsDocumented) {
    std::ifstream in(std::string(VELTRANE_TEST_DATA) + "/compatible_vault.dat", std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(file.size(), 115u);
    const std::vector<TCompatibleRecord> records = {
        {"example.com", "alice", "s3cret+node+plus"},
        {*Utf8ToCp1251("почта.рф"), *Utf8ToCp1251("борис"), *Utf8ToCp1251("пароль")},
        {"empty password", "", ""},
    };
    const std::optional<TDocumentedCompatibleVault> documented = ReadCompatibleAsDocumented(file);
    ASSERT_TRUE(documented);
    EXPECT_EQ(documented->Master, "master");
    ASSERT_EQ(documented->Records.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::array<std::string, 3> fields = {records[i].Site, records[i].Login,
                                                   records[i].Password};
        EXPECT_EQ(documented->Records[i], fields) << i;
    }
    const TVaultContent read = DecodeVault(file, Keys);
    EXPECT_EQ(read.MasterPassword.View(), "master");
    EXPECT_EQ(read.Entries, records);
    EXPECT_EQ(EncodeVault(Vault("master", records), Keys), file);

    const struct {
        std::string Line;
        std::array<std::string, 3> Fields;
    } damaged[] = {
        {"ab+node+cdefghijk", {"ab", "", "ijk"}},
        {"abcdefghijklmnopq", {"", "", "mnopq"}},
        {"abcdefghijkl", {"", "", ""}},
        {"", {"", "", ""}},
    };
    for (const auto& c : damaged) {
        const std::string bytes = FileOf("m\r\n" + Scrambled(c.Line) + "\r\n");
        const std::optional<TDocumentedCompatibleVault> page = ReadCompatibleAsDocumented(bytes);
        ASSERT_TRUE(page) << c.Line;
        EXPECT_EQ(page->Records, (std::vector<std::array<std::string, 3>>{c.Fields})) << c.Line;
        const std::vector<TCompatibleRecord> program = DecodeVault(bytes, Keys).Entries;
        EXPECT_EQ(program,
                  (std::vector<TCompatibleRecord>{{c.Fields[0], c.Fields[1], c.Fields[2]}}))
            << c.Line;
    }
    EXPECT_FALSE(ReadCompatibleAsDocumented(FileOf("master")));
    EXPECT_THROW(DecodeVault(FileOf("master"), Keys), TVaultDamagedError);
}

}  // namespace
