// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/settings_defaults.h"
#include "core/text_encoding.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

// Each test writes small settings files into a temporary directory of its own and checks what the
// reader makes of them. Good input goes through Write and ReadSettingsFile to a comparison of
// fields; bad input goes through Write and ErrorOf to a comparison of the English error text.
// SetUp has to run first, since Write and the tests build their paths from Dir, and TearDown
// removes the whole tree. Other tests check which files are chosen, in what order they are laid
// over each other, and how the donation link is put together.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in this string's own buffer, so the string must
        // be writable and holds the real directory name only after the call.
        std::string pattern = (fs::temp_directory_path() / "veltrane-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
        SetMessageLanguage(TLanguage::English);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Write(const std::string& name, const std::string& text) {
        // Names such as "config/veltrane.ini" need their folder first; for a plain name the parent
        // is Dir itself, which already exists, and nothing happens.
        fs::create_directories((Dir / name).parent_path());
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before the path is returned. Opening it empties an earlier file, which lets tests use
        // one name such as "f.ini" several times.
        std::ofstream(Dir / name) << text;
        return (Dir / name).string();
    }

    // The error text in English, as UTF-8, or "" when reading succeeds.
    std::string ErrorOf(const std::string& path) {
        try {
            ReadSettingsFile(path);
        } catch (const VeltraneError& error) {
            // The message comes as code page bytes and the expected texts in this source are
            // UTF-8, hence the conversion. Other exception types are not caught here and fail the
            // test.
            return Cp1251ToUtf8(error.Text(TLanguage::English));
        }
        // A search in "" finds nothing, so a bad value that is wrongly accepted fails the checks
        // that look for a part of the message.
        return "";
    }

    fs::path Dir;
};

TEST_F(SettingsTest, FilesBesideTheProgramOrTheSystemsThenTheUsers) {
    EXPECT_EQ(DefaultSettings().SupportAddress, DefaultSupportAddress);
    const std::string d = Dir.string();
    // The places are the program's own folder, the user's folder and the system folders, the most
    // important of these first. Each ends in a slash. No file has been written yet, so the list of
    // files must be empty, not an error.
    TSettingsPlaces places{d + "/", d + "/config/", {d + "/first/", d + "/second/"}};
    EXPECT_EQ(SettingsFiles(places), std::vector<std::string>{});
    const std::string user = Write("config/veltrane.ini", "[contact]\nsupport = user\n");
    const std::string first = Write("first/veltrane.ini", "[contact]\nsupport = first\n");
    const std::string second =
        Write("second/veltrane.ini", "[contact]\nsupport = second\n[links]\nsite = s\n");
    // The least important system folder first, the user's last: its values win.
    EXPECT_EQ(SettingsFiles(places), (std::vector<std::string>{second, first, user}));
    // A portable copy's file beside it is its whole settings; an installed program has none.
    const std::string beside = Write("veltrane.ini", "");
    // The file beside the program is empty and still displaces the three others: that it exists
    // decides, not what it sets.
    EXPECT_EQ(SettingsFiles(places), std::vector<std::string>{beside});
    // Without a program folder the file beside it no longer counts, though it is still on the
    // disk.
    places.ExecutableDirectory.clear();
    EXPECT_EQ(SettingsFiles(places), (std::vector<std::string>{second, first, user}));
}

TEST_F(SettingsTest, TheRunningProgramReadsXdgConfigDirsThenTheUsersFile) {
    const std::string d = Dir.string();
    Write("config/veltrane/veltrane.ini", "[contact]\nsupport = user\n");
    Write("etc/veltrane/veltrane.ini", "[contact]\nsupport = system\n[links]\nsite = s\n");
    // Sets a variable and returns its earlier value, or nullopt if it was not set, which differs
    // from being set to "".
    const auto with = [](const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid once the variable changes.
        std::optional<std::string> kept = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv(name, value.c_str(), 1);
        return kept;
    };
    const std::optional<std::string> config = with("XDG_CONFIG_HOME", d + "/config");
    // Holds two entries: "relative" is dropped because it is not an absolute path, and the slash
    // at the end of the other must not be doubled in the result.
    const std::optional<std::string> dirs = with("XDG_CONFIG_DIRS", "relative:" + d + "/etc/");
    EXPECT_EQ(SystemConfigDirectories(), std::vector<std::string>{d + "/etc/veltrane/"});
    // Both files set the support address and the user's wins; the site stands in the system file
    // alone and comes through.
    const TSettings settings = LoadSettings();
    EXPECT_EQ(settings.SupportAddress, "user");
    EXPECT_EQ(settings.SiteAddress, "s");
    ::unsetenv("XDG_CONFIG_DIRS");
    EXPECT_EQ(SystemConfigDirectories(), std::vector<std::string>{"/etc/xdg/veltrane/"});
    // The environment belongs to the whole process, so later tests would see these changes. The
    // checks above are EXPECT, not ASSERT, so a failed one still lets this loop run.
    for (const auto& [name, value] :
         {std::pair{"XDG_CONFIG_HOME", config}, std::pair{"XDG_CONFIG_DIRS", dirs}}) {
        // A variable that was not set before is removed again, not left as an empty one.
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
}

TEST_F(SettingsTest, ValuesOverrideDefaultsAsCodePageText) {
    const std::string path =
        Write("veltrane.ini", "; comment\n[contact]\nsupport = помощь@example.org\n");
    EXPECT_EQ(Cp1251ToUtf8(ReadSettingsFile(path).SupportAddress), "помощь@example.org");
    // An empty file is valid and leaves the default in place.
    EXPECT_EQ(ReadSettingsFile(Write("empty.ini", "")).SupportAddress, DefaultSupportAddress);
}

TEST_F(SettingsTest, DigestInitWords) {
    EXPECT_EQ(DefaultSettings().DigestInit, DefaultDigestInit);
    // The words are hexadecimal without a prefix, in capital or small letters, so ABCDEF01 is read
    // as 0xABCDEF01.
    const std::string path = Write("d.ini", "[crypto]\ndigest_init = 1 2 ABCDEF01 ffffffff\n");
    EXPECT_EQ(ReadSettingsFile(path).DigestInit,
              (std::array<std::uint32_t, 4>{1, 2, 0xABCDEF01u, 0xFFFFFFFFu}));
    // Too few words, too many, one of nine digits (0x100000000 is one more than 32 bits hold), and
    // one that is no number.
    for (const char* bad : {"1 2 3", "1 2 3 4 5", "1 2 3 100000000", "1 2 3 x"}) {
        const std::string file =
            Write("bad.ini", std::string("[crypto]\ndigest_init = ") + bad + "\n");
        EXPECT_NE(ErrorOf(file).find("digest_init must be"), std::string::npos) << bad;
    }
}

TEST_F(SettingsTest, VaultKeysAndPath) {
    EXPECT_EQ(DefaultSettings().RecordKey, "rtb_pol_wany");
    EXPECT_EQ(DefaultSettings().FileKeyPhrase, "rtb_pol_wany47");
    EXPECT_EQ(DefaultSettings().VaultPath, "");
    // One file shows both treatments: the four letters of the key become four code page bytes,
    // while the path keeps its UTF-8 bytes.
    const TSettings read = ReadSettingsFile(
        Write("v.ini", "[vault]\nrecord_key = ключ\nfile_key_phrase = k2\npath = /д/v.vtk\n"));
    EXPECT_EQ(read.RecordKey, "\xEA\xEB\xFE\xF7");  // code page text, as the format needs it
    EXPECT_EQ(read.FileKeyPhrase, "k2");
    EXPECT_EQ(read.VaultPath, "/д/v.vtk");  // a path stays the system's own bytes
    EXPECT_FALSE(read.CompatibleVaults);    // new vaults are strong unless asked
    EXPECT_TRUE(
        ReadSettingsFile(Write("f.ini", "[vault]\nformat = compatible\n")).CompatibleVaults);
    EXPECT_FALSE(ReadSettingsFile(Write("f.ini", "[vault]\nformat = strong\n")).CompatibleVaults);
    // The format's name must match in case too; "Strong" is an error and does not fall back to a
    // default.
    EXPECT_NE(ErrorOf(Write("f.ini", "[vault]\nformat = Strong\n"))
                  .find("the vault format must be strong or compatible"),
              std::string::npos);
}

TEST_F(SettingsTest, LinksAndTheDonationAddress) {
    EXPECT_EQ(DonationAddress(DefaultSettings()),
              "https://www.paypal.com/cgi-bin/webscr?cmd=_xclick&business=donate@veltrane.app"
              "&item_name=Support+Veltrane");
    const TSettings read = ReadSettingsFile(
        Write("l.ini",
              "[links]\nsite = https://example.org\npayment_site = https://pay.example\n"
              "donation_account = a&b=c d@example.org\n"));
    EXPECT_EQ(read.SiteAddress, "https://example.org");
    // A link the file does not set keeps its default, even when others in the same section are
    // set.
    EXPECT_EQ(read.FacebookAddress, DefaultSettings().FacebookAddress);
    // An account can only ever be the one value it names.
    EXPECT_EQ(DonationAddress(read),
              "https://pay.example/cgi-bin/webscr?cmd=_xclick&business=a%26b%3Dc%20d@example.org"
              "&item_name=Support+Veltrane");
}

TEST_F(SettingsTest, CountsOfTime) {
    EXPECT_EQ(DefaultSettings().ClipboardClearSeconds, 30);
    EXPECT_EQ(DefaultSettings().LockAfterMinutes, 10);
    struct TCount {
        const char* Section;
        const char* Name;
        const char* Most;
        const char* OverMost;
        // A pointer to the member lets one loop check both settings; the expression .*count.Field
        // below picks the field out of the settings read.
        int TSettings::*Field;
    };
    // The largest values are a day in seconds (24 * 60 * 60 = 86400) and a week in minutes (7 * 24
    // * 60 = 10080).
    for (const TCount& count :
         {TCount{"clipboard", "clear_seconds", "86400", "86401", &TSettings::ClipboardClearSeconds},
          TCount{"vault", "lock_after_minutes", "10080", "10081", &TSettings::LockAfterMinutes}}) {
        const std::string line = std::string("[") + count.Section + "]\n" + count.Name + " = ";
        // Both ends of the range are allowed. The limit is kept as text for the file, and atoi
        // gives the number to compare with.
        for (const auto& [text, value] :
             {std::pair{"0", 0}, std::pair{count.Most, std::atoi(count.Most)}}) {
            EXPECT_EQ(ReadSettingsFile(Write("c.ini", line + text + "\n")).*count.Field, value)
                << count.Name << " " << text;
        }
        // Below the range, just above it, with trailing letters, empty, and too long even for 64
        // bits: the last must be refused, not wrapped round to some allowed number.
        for (const char* bad : {"-1", count.OverMost, "10s", "", "99999999999999999999"}) {
            EXPECT_NE(ErrorOf(Write("bad.ini", line + bad + "\n"))
                          .find(std::string(count.Name) + " must be"),
                      std::string::npos)
                << count.Name << " " << bad;
        }
    }
}

TEST_F(SettingsTest, ShowPasswords) {
    EXPECT_FALSE(DefaultSettings().ShowPasswords);
    EXPECT_TRUE(ReadSettingsFile(Write("s.ini", "[vault]\nshow_passwords = true\n")).ShowPasswords);
    EXPECT_FALSE(
        ReadSettingsFile(Write("s.ini", "[vault]\nshow_passwords = false\n")).ShowPasswords);
    // Just the exact small-letter words count; an empty value is an error, not a request for the
    // default.
    for (const char* bad : {"yes", "1", "", "True"}) {
        EXPECT_NE(ErrorOf(Write("bad.ini", std::string("[vault]\nshow_passwords = ") + bad + "\n"))
                      .find("show_passwords must be true or false"),
                  std::string::npos)
            << bad;
    }
}

TEST_F(SettingsTest, ProblemsNameTheFileAndLine) {
    const std::string unknown = Write("a.ini", "[contact]\nsuport = x\n");
    // Lines are counted from 1 and the section header is one of them; the setting is named as
    // section.name.
    EXPECT_EQ(ErrorOf(unknown),
              "Error in the settings file " + unknown + ", line 2: unknown setting contact.suport");
    const std::string syntax = Write("b.ini", "[contact]\nsupport = x\nno equals sign\n");
    EXPECT_EQ(ErrorOf(syntax), "Error in the settings file " + syntax +
                                   ", line 3: a line must be [section] or name = value");
    // The four bytes are U+1F600, which code page 1251 cannot hold, so the value is refused, not
    // stored with a substitute.
    const std::string emoji = Write("c.ini", "[contact]\nsupport = \xF0\x9F\x98\x80\n");
    EXPECT_NE(ErrorOf(emoji).find("line 2: The character U+1F600"), std::string::npos);
    const std::string missing = (Dir / "missing.ini").string();
    EXPECT_EQ(ErrorOf(missing),
              "Cannot read the settings file " + missing + ": No such file or directory");
}

TEST_F(SettingsTest, LinesOfAnyLengthAndTheRightLine) {
    // A long value is read whole, not split into a second line that sets something else.
    const std::string longValue(5000, 'a');
    const std::string crafted =
        Write("long.ini", "[contact]\nsupport = " + longValue + "\n[crypto]\n");
    EXPECT_EQ(ReadSettingsFile(crafted).SupportAddress, longValue);
    // The text after the 300 letters belongs to the same line, so its equals sign is part of the
    // support value and the digest words keep their defaults.
    const std::string split = Write(
        "split.ini", "[contact]\nsupport = " + std::string(300, 'x') + "digest_init = 0 0 0 0\n");
    EXPECT_EQ(ReadSettingsFile(split).DigestInit, DefaultSettings().DigestInit);
    // The first wrong line is the one named, whatever follows it.
    const std::string twoErrors =
        Write("two.ini", "; comment\n[contact]\nno equals\n\n[x]\ny = 1\n");
    EXPECT_EQ(ErrorOf(twoErrors), "Error in the settings file " + twoErrors +
                                      ", line 3: a line must be [section] or name = value");
    // A zero byte cannot cut a value short.
    const std::string zero =
        Write("zero.ini", std::string("[clipboard]\nclear_seconds = 1\0x\n", 32));
    // The length 32 is given because a string built from the literal alone would end at the zero
    // byte: 12 bytes for the header line and 20 for the next. The line is refused instead of being
    // read as 1.
    EXPECT_NE(ErrorOf(zero).find("line 2: a line must be"), std::string::npos);
    const std::string laterValue = Write("three.ini", "[x]\ny = 1\n[contact]\nbroken\n");
    EXPECT_NE(ErrorOf(laterValue).find("line 2: unknown setting x.y"), std::string::npos);
    // Comments, a byte-order mark, CR LF line ends and inline comments are all read as such.
    const std::string windows =
        Write("w.ini", "\xEF\xBB\xBF# a\r\n[contact]\r\nsupport = s@x.org ; who answers\r\n");
    EXPECT_EQ(ReadSettingsFile(windows).SupportAddress, "s@x.org");
}

TEST_F(SettingsTest, NothingFromTheFileSteersTheTerminal) {
    // ESC [2J clears a terminal's screen and byte 7 rings its bell. Both stand in names, which the
    // error repeats, so they must come out as visible text such as \x1B.
    const std::string control = Write("ctl.ini", "[a\x1b[2J]\nk\x07 = 1\n");
    const std::string error = ErrorOf(control);
    EXPECT_EQ(error.find('\x1b'), std::string::npos);
    EXPECT_EQ(error.find('\x07'), std::string::npos);
    EXPECT_NE(error.find("unknown setting a\\x1B[2J.k\\x07"), std::string::npos) << error;
}

TEST_F(SettingsTest, OnlyRegularFilesOfAFewKeysAreRead) {
    const std::string fifo = (Dir / "fifo.ini").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Refused at once: nothing waits for a writer.
    EXPECT_EQ(ErrorOf(fifo), "Cannot read the settings file " + fifo + ": Not a regular file.");
    EXPECT_EQ(ErrorOf(Dir.string()),
              "Cannot read the settings file " + Dir.string() + ": Not a regular file.");
    // One byte over 1 MiB. The content is a single comment line, so size is the reason for the
    // refusal.
    const std::string huge = Write("huge.ini", std::string((1 << 20) + 1, ';'));
    EXPECT_EQ(ErrorOf(huge), "Cannot read the settings file " + huge + ": it is larger than 1 MiB");
}

}  // namespace
