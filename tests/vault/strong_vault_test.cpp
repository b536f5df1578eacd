// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/strong_vault.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/settings_defaults.h"
#include "core/text_encoding.h"
#include "crypto/strong_stream.h"
#include "support/documented_reader.h"
#include "support/files.h"
#include "support/records.h"
#include "support/vault_folder.h"
#include "vault/vault_file.h"
#include "vault/vault_session.h"

namespace {

const TVaultKeys Keys{std::string(DefaultRecordKey), std::string(DefaultFileKeyPhrase)};
constexpr TStrongLimits QuickLimits{1, 8};

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

const std::vector<TEntry> Odd{
    {"https://почта.example", "иван@example", "пароль 漢字 😀"},
    {"a+node+b", "+node+\r\n\t", "+node+"},
    {"", "", ""},
};

// The fixture's master password and records, as docs/formats.md describes the file.
const std::string FixtureMaster = "Ключ 🔑";
const std::vector<TEntry> FixtureRecords{
    {"https://почта.example", "иван@example", "пароль 漢字 😀"},
    {"a+node+b", "line\r\nbreak", ""},
};

// A strong vault, read as docs/formats.md describes either version.
struct TDocumentedVault {
    std::vector<TEntry> Records;
    std::vector<TRemoval> Removals;
};
std::optional<TDocumentedVault> ReadVaultAsDocumented(const std::string& file,
                                                      const std::string& password) {
    if (file.size() < 17) {
        return std::nullopt;
    }
    const int version = file[16];
    const std::optional<std::string> opened =
        OpenAsDocumented(file, std::string_view("VELTRANE VAULT\n\0", 16), version, password);
    const std::optional<std::array<unsigned char, 32>> key = DocumentedKey(file, password);
    if (!opened || !key || version < 1 || version > 3) {
        return std::nullopt;
    }
    const std::string& data = *opened;
    std::size_t at = 0;
    bool whole = true;
    const auto take = [&](std::size_t size) {
        whole = whole && data.size() - at >= size;
        const std::string bytes = whole ? data.substr(at, size) : std::string();
        at += whole ? size : 0;
        return bytes;
    };
    const auto number = [&](std::size_t size) {
        const std::string bytes = take(size);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            value |= std::uint64_t{static_cast<std::uint8_t>(bytes[i])} << (8 * i);
        }
        return value;
    };
    const auto text = [&] { return take(number(4)); };
    const auto time = [&] { return static_cast<TVaultTime>(number(8)); };
    const auto id = [&] {
        const std::string bytes = take(16);
        TRecordId out{};
        std::copy(bytes.begin(), bytes.end(), out.begin());
        return out;
    };
    TDocumentedVault vault;
    if (version == 1) {
        for (std::uint32_t place = 0; whole && at < data.size(); ++place) {
            const std::size_t start = at;
            TEntry entry;
            entry.Site = text();
            entry.Login = text();
            entry.Password = text();
            // The identity the page gives a version 1 record, and its place as its times.
            const std::string message =
                "veltrane v1 record" +
                std::string{static_cast<char>(place & 255), static_cast<char>(place >> 8 & 255),
                            static_cast<char>(place >> 16 & 255), static_cast<char>(place >> 24)} +
                data.substr(start, at - start);
            crypto_generichash(entry.Id.data(), entry.Id.size(),
                               reinterpret_cast<const unsigned char*>(message.data()),
                               message.size(), key->data(), key->size());
            entry.Created = place;
            entry.Changed.SetAll(place);
            vault.Records.push_back(entry);
        }
    } else {
        for (std::uint64_t count = number(4); whole && count > 0; --count) {
            TEntry entry;
            entry.Id = id();
            entry.Created = time();
            if (version == 2) {
                entry.Changed.SetAll(time());
                entry.Site = text();
                entry.Login = text();
                entry.Password = text();
                entry.Notes = text();
            } else {
                entry.Changed.Site = time();
                entry.Site = text();
                entry.Changed.Login = time();
                entry.Login = text();
                entry.Changed.Password = time();
                entry.Password = text();
                entry.Changed.Notes = time();
                entry.Notes = text();
            }
            for (std::uint64_t past = number(1); whole && past > 0; --past) {
                const auto replaced = time();
                entry.History.push_back({text(), replaced});
            }
            vault.Records.push_back(entry);
        }
        for (std::uint64_t count = number(4); whole && count > 0; --count) {
            const TRecordId removed = id();
            vault.Removals.push_back({removed, time()});
        }
    }
    if (!whole || at != data.size()) {
        return std::nullopt;
    }
    return vault;
}
std::optional<std::vector<TEntry>> ReadAsDocumented(const std::string& file,
                                                    const std::string& password) {
    std::optional<TDocumentedVault> vault = ReadVaultAsDocumented(file, password);
    if (!vault) {
        return std::nullopt;
    }
    return vault->Records;
}

class StrongVaultTest : public TVaultFolderTest {
protected:
    // A strong vault of the odd records under "master".
    std::string Make(const std::vector<TEntry>& records = Odd) {
        std::filesystem::remove(Path);
        TVaultSession session(Path, Keys, TVaultFormat::Strong, QuickLimits);
        session.Create(TSecretText(std::string("master")));
        for (const TEntry& entry : records) {
            session.Add(entry);
        }
        EXPECT_EQ(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
        return ReadFile(Path);
    }

    // A strong vault under "master" whose opened data is `data`, as no save would write it.
    static std::string Sealed(std::string_view data) {
        const std::unique_ptr<TStrongKey> key =
            TStrongKey::Derive("master", NewStrongHeader(QuickLimits));
        TStrongHeader header = key->Header();
        header.Version = StrongVaultVersion;
        return StrongSealText(StrongVaultMagic, header, *key, data);
    }
};

TEST_F(StrongVaultTest, AnyTextComesBackAndNothingOfItIsInTheFile) {
    for (const std::vector<TEntry>& records : {Odd, std::vector<TEntry>{}}) {
        const std::string bytes = Make(records);
        EXPECT_EQ(bytes.find("node"), std::string::npos);
        EXPECT_EQ(bytes.find("master"), std::string::npos);
        EXPECT_EQ(Visible(ReadAsDocumented(bytes, "master")), records);
        TVaultSession session(Path, Keys);
        session.Load();
        EXPECT_EQ(session.Format(), TVaultFormat::Strong);
        EXPECT_TRUE(session.Records().empty());  // nothing before the sign-in
        EXPECT_FALSE(session.SignIn(TSecretText(std::string("Master"))));
        EXPECT_TRUE(session.Records().empty());
        ASSERT_TRUE(session.SignIn(TSecretText(std::string("master"))));
        EXPECT_EQ(Visible(session.Records()), records);
        EXPECT_EQ(ReadAsDocumented(bytes, "master"), session.Records());
        // A record the compatible format could not carry is still fine here.
        EXPECT_EQ(session.CheckRecord(Odd[1]).Problem, TRecordProblem::None);
    }
}

// The smallest records there are, many of them, and a vault of removals only.
TEST_F(StrongVaultTest, EmptyRecordsAndRemovalsComeBack) {
    const std::unique_ptr<TStrongKey> key =
        TStrongKey::Derive("master", NewStrongHeader(QuickLimits));
    std::vector<TEntry> records(1000);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].Id[0] = static_cast<std::uint8_t>(i);
        records[i].Id[1] = static_cast<std::uint8_t>(i >> 8);
    }
    const std::vector<TRemoval> removals{{records[0].Id, 5}, {records[1].Id, -1}};
    for (const std::vector<TEntry>& kept : {records, std::vector<TEntry>{}}) {
        const std::string sealed = SealStrongVault(*key, kept, removals);
        const std::optional<TVaultRecords> opened =
            OpenStrongVault(sealed, ReadStrongVaultHeader(sealed), *key);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->Records, kept);
        EXPECT_EQ(opened->Removals, removals);
    }
}

// The opening that lets the file's bytes go keeps them whole for a key that does not open
// them, and releases them once it has the records.
TEST_F(StrongVaultTest, ReleasingKeepsTheBytesForAWrongKey) {
    const TStrongHeader header = NewStrongHeader(QuickLimits);
    const std::unique_ptr<TStrongKey> key = TStrongKey::Derive("master", header);
    const std::unique_ptr<TStrongKey> other = TStrongKey::Derive("other", header);
    const std::string sealed = SealStrongVault(*key, Odd, {});
    std::string bytes = sealed;
    EXPECT_FALSE(OpenStrongVaultReleasing(bytes, ReadStrongVaultHeader(bytes), *other));
    EXPECT_EQ(bytes, sealed);
    const std::optional<TVaultRecords> opened =
        OpenStrongVaultReleasing(bytes, ReadStrongVaultHeader(sealed), *key);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->Records, Odd);
    EXPECT_TRUE(bytes.empty());
}

// Every save seals with a fresh stream header under the key the sign-in derived.
TEST_F(StrongVaultTest, EverySaveHasAFreshNonce) {
    const std::string first = Make();
    TVaultSession session(Path, Keys);
    session.Load();
    ASSERT_TRUE(session.SignIn(TSecretText(std::string("master"))));
    session.Add({"x", "y", "z"});
    ASSERT_EQ(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
    session.Remove(3);
    ASSERT_EQ(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
    const std::string second = ReadFile(Path);
    EXPECT_EQ(first.substr(0, 45), second.substr(0, 45));  // the same salt and limits
    EXPECT_NE(first.substr(45, 24), second.substr(45, 24));
    EXPECT_EQ(Visible(ReadAsDocumented(second, "master")), Odd);
    // Loaded again while signed in: opened at once with the same key.
    session.Load();
    EXPECT_TRUE(session.SignedIn());
    EXPECT_EQ(Visible(session.Records()), Odd);
}

// Damage anywhere is refused, the file stays as it is, and nothing can be saved over it.
TEST_F(StrongVaultTest, DamageIsRefusedAndNeverWrittenOver) {
    const std::string whole = Make();
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Damaged;  // told as damage; otherwise it reads as a wrong master password
    };
    const auto flip = [&whole](std::size_t at) {
        std::string bytes = whole;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x40);
        return bytes;
    };
    const Case cases[] = {
        {"magic", flip(3), true},
        {"version", flip(16), true},
        {"passes", flip(18), true},
        {"memory", flip(22), false},
        {"salt", flip(30), false},
        {"chunk size", flip(42), false},
        {"stream header", flip(50), false},
        {"proof", flip(75), false},
        {"records", flip(90), true},
        {"last tag", flip(whole.size() - 1), true},
        {"cut by one", whole.substr(0, whole.size() - 1), true},
        // Cut within the proof: nothing checks the header, which reads as a wrong password.
        {"cut to the header", whole.substr(0, 69), false},
        {"added to", whole + "x", true},
        {"a chunk added", whole + whole.substr(86), true},
        // Sealed right, but with data no save writes.
        {"a field not UTF-8", Make({{"s", "l", "p\xFF"}}), true},
        {"data ending between fields", Sealed(std::string("\x01\0\0\0s", 5)), true},
        // Version 2's own: its counts, its history's bound, its notes, its end.
        {"no counts", Sealed(""), true},
        {"more records than the data holds", Sealed(std::string("\xff\xff\xff\x7f\0\0\0\0", 8)),
         true},
        {"data after the removals", Sealed(std::string(8, '\0') + "x"), true},
        {"eleven earlier passwords",
         Sealed(std::string("\x01\0\0\0", 4) + std::string(48, '\0') + "\x0b" +
                std::string(11 * 12, '\0') + std::string(4, '\0')),
         true},
        {"notes not UTF-8",
         Sealed(std::string("\x01\0\0\0", 4) + std::string(44, '\0') +
                std::string("\x01\0\0\0\xff", 5) + std::string(5, '\0')),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(Path, c.Bytes);
        TVaultSession session(Path, Keys);
        bool damaged = false;
        bool signedIn = false;
        try {
            session.Load();
            signedIn = session.SignIn(TSecretText(std::string("master")));
        } catch (const VeltraneError& error) {
            damaged = true;
            EXPECT_EQ(error.Id(), TTextId::Message(TMessageId::DecryptionFailed));
        }
        EXPECT_FALSE(signedIn);
        EXPECT_EQ(damaged, c.Damaged);
        session.Add({"s", "l", "p"});
        EXPECT_EQ(session.SaveAtClose({true, true}, 0).Outcome, TSaveOutcome::Failed);
        EXPECT_EQ(ReadFile(Path), c.Bytes);
    }
}

// One rule for a vault cut short, at every length of its first 86 bytes and just past them: a
// wrong master password or a damaged header (exit 3) up to 85 bytes, damage (exit 4) from 86.
TEST_F(StrongVaultTest, ACutInTheFirst86BytesReadsAsAWrongPassword) {
    const std::string whole = Make();
    for (std::size_t length = 16; length <= 87; ++length) {
        SCOPED_TRACE(length);
        WriteFile(Path, whole.substr(0, length));
        TVaultSession session(Path, Keys);
        bool header = false;
        bool damaged = false;
        try {
            EXPECT_FALSE(session.LoadAndSignIn(TSecretText(std::string("master"))));
        } catch (const TVaultHeaderError&) {
            header = true;
        } catch (const TVaultDamagedError&) {
            damaged = true;
        }
        EXPECT_EQ(damaged, length >= 86);
        EXPECT_EQ(header, length < 69);
    }
}

// A Strong file is not a vault, nor a vault a Strong file.
TEST_F(StrongVaultTest, AStrongFileIsNoVault) {
    std::string bytes = Make();
    bytes.replace(0, 16, StrongMagic);
    WriteFile(Path, bytes);
    TVaultSession session(Path, Keys);
    try {
        session.Load();
        FAIL() << "a Strong file was read as a vault";
    } catch (const VeltraneError& error) {
        ASSERT_TRUE(error.Cause().has_value());
        EXPECT_EQ(error.Cause()->Id, TTextId::Extra(TExtraText::VaultIsStrongFile));
    }
    EXPECT_FALSE(LooksLikeMagic(StrongVaultMagic, StrongMagic));
}

// The compatible and strong formats convert into each other with every record as it was.
TEST_F(StrongVaultTest, ConvertingBothWaysKeepsTheRecords) {
    const std::vector<TEntry> records{{"почта", "Иван", "пароль"}, {"s", "", "p"}};
    SaveVaultFile(
        Path, "\xEC",
        {{"\xEF\xEE\xF7\xF2\xE0", "\xC8\xE2\xE0\xED", "\xEF\xE0\xF0\xEE\xEB\xFC"}, {"s", "", "p"}},
        Keys);
    const std::string compatible = ReadFile(Path);
    for (const TVaultFormat to : {TVaultFormat::Strong, TVaultFormat::Compatible}) {
        TVaultSession session(Path, Keys);
        session.Load();
        ASSERT_TRUE(session.SignIn(TSecretText(std::string("м"))));
        EXPECT_EQ(Visible(session.Records()), records);
        session.ChangeMaster(TVaultMaster::Make(TSecretText(std::string("м")), to, QuickLimits));
        ASSERT_EQ(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
        EXPECT_EQ(VaultFormatOf(ReadFile(Path)), to);
    }
    // Back where it started, byte for byte: the compatible format has no nonce.
    EXPECT_EQ(ReadFile(Path), compatible);
}

// A strong vault's line breaks survive a conversion to the compatible format and back.
TEST_F(StrongVaultTest, LineBreaksSurviveConvertingBothWays) {
    const std::vector<TEntry> records{{"bank\r\n.example", "me\r\n", "first\r\nsecond"}};
    {
        TVaultSession session(Path, Keys, TVaultFormat::Strong, QuickLimits);
        session.Create(TSecretText(std::string("m")));
        session.Add(records[0]);
        ASSERT_EQ(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
    }
    for (const TVaultFormat to : {TVaultFormat::Compatible, TVaultFormat::Strong}) {
        TVaultSession session(Path, Keys);
        session.Load();
        ASSERT_TRUE(session.SignIn(TSecretText(std::string("m"))));
        EXPECT_EQ(Visible(session.Records()), records);
        session.ChangeMaster(TVaultMaster::Make(TSecretText(std::string("m")), to, QuickLimits));
        ASSERT_EQ(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
        EXPECT_EQ(VaultFormatOf(ReadFile(Path)), to);
    }
    TVaultSession session(Path, Keys);
    session.Load();
    ASSERT_TRUE(session.SignIn(TSecretText(std::string("m"))));
    EXPECT_EQ(Visible(session.Records()), records);
}

// The fixed vault in the tests' data opens, through the program and through the document.
TEST(StrongVaultFixture, OpensAsDocumented) {
    const std::string path = std::string(VELTRANE_TEST_DATA) + "/strong_vault_v1.vtk";
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.substr(16, 9), std::string("\x01\x03\0\0\0\0\0\x02\0", 9));
    const std::optional<std::vector<TEntry>> documented = ReadAsDocumented(bytes, FixtureMaster);
    ASSERT_TRUE(documented);
    EXPECT_EQ(Visible(*documented), FixtureRecords);
    // The identities docs/formats.md gives as the known answer, the same at every read.
    EXPECT_EQ(HexText((*documented)[0].Id), "98ed5cbb41b54f44af7291cf6ee2c302");
    EXPECT_EQ(HexText((*documented)[1].Id), "c91ed8d4c9c21f0d311859faf94abc1a");
    for (int read = 0; read < 2; ++read) {
        TVaultSession session(path, Keys);
        session.Load();
        ASSERT_TRUE(session.SignIn(TSecretText(std::string(FixtureMaster))));
        EXPECT_EQ(session.Records(), *documented);
    }
}

// The version 2 fixture: what docs/formats.md lists of it, through the program and through the
// document alike; its next save writes version 3, each text keeping its own time.
TEST(StrongVaultFixture, VersionTwoOpensAsDocumented) {
    const std::string path = std::string(VELTRANE_TEST_DATA) + "/strong_vault_v2.vtk";
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.substr(16, 9), std::string("\x02\x03\0\0\0\0\0\x02\0", 9));
    const std::optional<TDocumentedVault> documented = ReadVaultAsDocumented(bytes, FixtureMaster);
    ASSERT_TRUE(documented);
    TEntry mail{"https://почта.example",
                "иван@example",
                "пароль 漢字 😀",
                "коды: 1234\n5678",
                {{"первый", 1798880311195}}};
    mail.Id = {0xcd, 0x2c, 0x80, 0xae, 0x1d, 0x99, 0x73, 0x99,
               0x24, 0xa1, 0x5f, 0xf2, 0x0f, 0x0b, 0x33, 0x08};
    mail.Created = 1798880311000;
    mail.Changed.SetAll(1798880311195);
    TEntry odd{"a+node+b", "line\r\nbreak", ""};
    odd.Id = {0x6e, 0x4a, 0x93, 0x18, 0xcf, 0x38, 0x2c, 0x0a,
              0x9f, 0x73, 0x23, 0x29, 0xf6, 0x07, 0xbc, 0xf7};
    odd.Created = 1798880311393;
    odd.Changed.SetAll(1798880311393);
    EXPECT_EQ(documented->Records, (std::vector<TEntry>{mail, odd}));
    ASSERT_EQ(documented->Removals.size(), 1u);
    EXPECT_EQ(documented->Removals[0].RemovedAt, 1798880311778);

    const std::string copy =
        (std::filesystem::temp_directory_path() / ("veltrane-v2-" + std::to_string(getpid())))
            .string();
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    {
        TVaultSession session(copy, Keys);
        session.Load();
        ASSERT_TRUE(session.SignIn(TSecretText(std::string(FixtureMaster))));
        EXPECT_EQ(session.Records(), documented->Records);
        EXPECT_EQ(session.Removals(), documented->Removals);
        // A change saves it again; the removal is not yet 90 days old by the session's clock.
        session.SetClock([] { return TVaultTime{1798880400000}; });
        session.SetNotes(1, "n");
        ASSERT_EQ(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
    }
    const std::optional<TDocumentedVault> again =
        ReadVaultAsDocumented(ReadFile(copy), FixtureMaster);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Records[0], mail);
    EXPECT_EQ(again->Records[1].Notes, "n");
    // Only the notes changed, and only they carry the time of the change.
    EXPECT_EQ(again->Records[1].Changed.Notes, 1798880400000);
    EXPECT_EQ(again->Records[1].Changed.Password, 1798880311393);
    EXPECT_EQ(ReadFile(copy)[16], 3);
    EXPECT_EQ(again->Removals, documented->Removals);
    std::filesystem::remove(copy);
    std::filesystem::remove(copy + ".lock");
}

// The version 3 fixture: what docs/formats.md lists of it, through the program and through the
// document alike, each text with its own change time.
TEST(StrongVaultFixture, VersionThreeOpensAsDocumented) {
    const std::string path = std::string(VELTRANE_TEST_DATA) + "/strong_vault_v3.vtk";
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.substr(16, 9), std::string("\x03\x03\0\0\0\0\0\x02\0", 9));
    const std::optional<TDocumentedVault> documented = ReadVaultAsDocumented(bytes, FixtureMaster);
    ASSERT_TRUE(documented);
    TEntry mail{"https://почта.example",
                "иван@example",
                "пароль 漢字 😀",
                "коды: 1234\n5678",
                {{"первый", 1799104963812}}};
    mail.Created = 1799104963620;
    mail.Changed = {1799104963620, 1799104963620, 1799104963812, 1799104964002};
    TEntry odd{"a+node+b", "line\r\nbreak", ""};
    odd.Created = 1799104964181;
    odd.Changed.SetAll(1799104964181);
    ASSERT_EQ(documented->Records.size(), 2u);
    EXPECT_EQ(HexText(documented->Records[0].Id), "c0b3873a601b205feba7c7c62d9af3cf");
    EXPECT_EQ(HexText(documented->Records[1].Id), "8f65d76107e6c7ea82f6676fea3b6464");
    mail.Id = documented->Records[0].Id;
    odd.Id = documented->Records[1].Id;
    EXPECT_EQ(documented->Records, (std::vector<TEntry>{mail, odd}));
    ASSERT_EQ(documented->Removals.size(), 1u);
    EXPECT_EQ(documented->Removals[0].RemovedAt, 1799104964549);
    TVaultSession session(path, Keys);
    ASSERT_TRUE(session.LoadAndSignIn(TSecretText(std::string(FixtureMaster))));
    EXPECT_EQ(session.Records(), documented->Records);
    EXPECT_EQ(session.Removals(), documented->Removals);
}

// A version 1 vault's records have the same identities on every machine, so its upgrades
// (version 3, at the next save) and the version 1 copy itself merge without a record twice;
// its removals reach the other copies and are forgotten after 90 days.
TEST(StrongVaultFixture, VersionOneUpgradesOnEveryMachineAlike) {
    const std::string dir = MakeTempFolder("veltrane-v1");
    const std::string fixture = std::string(VELTRANE_TEST_DATA) + "/strong_vault_v1.vtk";
    const std::string here = dir + "/here.vtk";
    const std::string there = dir + "/there.vtk";
    std::filesystem::copy_file(fixture, here);
    std::filesystem::copy_file(fixture, there);
    const TSecretText master{std::string(FixtureMaster)};
    TVaultTime now = 1798880311000;
    {
        TVaultSession session(there, Keys);
        ASSERT_TRUE(session.LoadAndSignIn(master));
        ASSERT_EQ(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
    }
    TVaultSession session(here, Keys);
    session.SetClock([&now] { return now; });
    ASSERT_TRUE(session.LoadAndSignIn(master));
    const std::vector<TEntry> read = session.Records();
    for (const std::string& copy : {fixture, there}) {
        std::optional<TVaultRecords> other = session.OpenCopy(copy);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->Records, read) << copy;
        const TMergeReport report = session.MergeFrom(*other);
        EXPECT_TRUE(report.Empty()) << copy;
        EXPECT_FALSE(report.Differs) << copy;
        EXPECT_FALSE(session.Changed()) << copy;
    }
    session.Add({"added", "", ""});
    session.Remove(0);
    ASSERT_EQ(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
    std::optional<TDocumentedVault> saved = ReadVaultAsDocumented(ReadFile(here), FixtureMaster);
    ASSERT_TRUE(saved);
    EXPECT_EQ(ReadFile(here)[16], 3);
    EXPECT_EQ(saved->Records, session.Records());
    EXPECT_EQ(Visible(saved->Records), (std::vector<TEntry>{FixtureRecords[1], {"added", "", ""}}));
    EXPECT_EQ(saved->Records[0], read[1]);
    EXPECT_EQ(saved->Records[1].Created, now);
    // The removal names the version 1 record, and takes it from the other machine's upgrade.
    ASSERT_EQ(saved->Removals.size(), 1u);
    EXPECT_EQ(saved->Removals[0].Id, read[0].Id);
    {
        TVaultSession other(there, Keys);
        ASSERT_TRUE(other.LoadAndSignIn(master));
        std::optional<TVaultRecords> mine = other.OpenCopy(here);
        ASSERT_TRUE(mine);
        const TMergeReport report = other.MergeFrom(*mine);
        EXPECT_EQ(report.Removed, (std::vector<TRecordName>{{read[0].Site, read[0].Login}}));
        EXPECT_EQ(report.Added, (std::vector<TRecordName>{{"added", ""}}));
        EXPECT_EQ(other.Records(), session.Records());
    }
    now += RemovalKeptFor + 1000;
    session.Add({"later", "", ""});
    ASSERT_EQ(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
    EXPECT_TRUE(session.Removals().empty());
    std::filesystem::remove_all(dir);
}

// The known answers docs/formats.md gives for the two fixtures: the key each password derives.
TEST(StrongFixtures, DeriveTheDocumentedKeys) {
    const struct {
        const char* Name;
        std::string Password;
        std::string Key;
    } cases[] = {
        {"strong_file_v2.bin", "пароль 漢字 🔑",
         "c7b18a11a8eae491ddfc7fc73ecb91119d6ba60c8cdc3565ba64dbd31c4370f6"},
        {"strong_vault_v1.vtk", FixtureMaster,
         "aa5ebc22296d2a257df9649022cbdc499a9a37ef8de2883ebfd1526de7278064"},
        {"strong_vault_v2.vtk", FixtureMaster,
         "0e25f4529c6af489edba3799c89c5913601b64a3528ed60cd4dae2e10941890c"},
        {"strong_vault_v3.vtk", FixtureMaster,
         "251c861cc8276941345108427a045ee0b56af219fba1742dd83b0b9bd34085b8"},
    };
    for (const auto& c : cases) {
        const std::optional<std::array<unsigned char, 32>> key =
            DocumentedKey(ReadFile(std::string(VELTRANE_TEST_DATA) + "/" + c.Name), c.Password);
        ASSERT_TRUE(key) << c.Name;
        EXPECT_EQ(HexText(*key), c.Key) << c.Name;
    }
}

}  // namespace
