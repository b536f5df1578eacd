// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "cli/cli.h"
#include "cli/wiped_input.h"
#include "core/settings.h"
#include "crypto/strong.h"
#include "strength/weak_password.h"
#include "support/files.h"
#include "support/memory_scan.h"
#include "support/vault_folder.h"
#include "vault/vault_file.h"
#include "vault/vault_session.h"

namespace {

// Runs the vault commands of the command line tool end to end and checks exit codes, both output
// streams and the vault file itself. The fixture gives each test its own temporary directory and
// calls RunCli in-process, with the passwords fed as lines of standard input. Within a test the
// commands share one vault file, so their order matters: what one adds, removes or converts is
// what the next one reads. The last test starts the real program on a pseudo-terminal instead,
// since hidden input and Ctrl+C need a terminal.
struct TRun {
    int Code;
    std::string Out;
    std::string Err;
};

class VaultCliTest : public TVaultFolderTest {
protected:
    // `vault ACTION ...` on this test's vault, with `input` on standard input.
    TRun Run(std::vector<std::string> arguments, const std::string& input) {
        arguments.insert(arguments.begin(), "vault");
        arguments.insert(arguments.end(), {"--vault", Path});
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunCli(arguments, in, out, err, TLanguage::English);
        return {code, out.str(), err.str()};
    }

    // The same on another vault.
    TRun RunOn(const std::string& vault, std::vector<std::string> arguments,
               const std::string& input) {
        const std::string own = Path;
        Path = vault;
        TRun run = Run(std::move(arguments), input);
        Path = own;
        return run;
    }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = Dir + "/" + name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned. Binary mode keeps line ends as given; writing the same name again
        // replaces the file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(VaultCliTest, ARoundTripWithCyrillicText) {
    // No vault yet: the tool says where it looked and what makes one, before asking anything.
    const TRun missing = Run({"list"}, "");
    EXPECT_EQ(missing.Code, CliExitFailure);
    EXPECT_EQ(missing.Err,
              "veltrane-cli: " + Path +
                  ": there is no vault here; make one with: veltrane-cli vault create\n");
    EXPECT_EQ(Run({"create"}, "мастер\nмастер\n").Code, CliExitOk);
    struct stat info {};
    ASSERT_EQ(::stat(Path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(Run({"create"}, "м\nм\n").Code, CliExitFailure);  // never over an existing vault
    EXPECT_EQ(Run({"add", "--site", "почта", "--login", "Иван"}, "мастер\nпароль\n").Code,
              CliExitOk);
    EXPECT_EQ(Run({"add", "--site", "a\tb", "--login", "c\\d"}, "мастер\ne\nf\n").Code, CliExitOk);
    const TRun generated = Run({"add", "--site", "g", "--login", "h", "--generate", "-L", "12",
                                "--sets", "lower,digits", "--show"},
                               "мастер\n");
    EXPECT_EQ(generated.Code, CliExitOk);
    ASSERT_EQ(generated.Out.size(), 13u);
    EXPECT_EQ(Run({"add", "--site", "quiet", "--login", "h", "--generate"}, "мастер\n").Out, "");
    // By default a record's password is 20 characters without the space, which nothing the
    // program says calls weak; generate keeps the window's defaults.
    for (int i = 0; i < 5; ++i) {
        const std::string site = "d" + std::to_string(i);
        const TRun made =
            Run({"add", "--site", site, "--login", "h", "--generate", "--show"}, "мастер\n");
        ASSERT_EQ(made.Out.size(), 21u) << made.Err;
        EXPECT_EQ(made.Out.find(' '), std::string::npos) << made.Out;
        EXPECT_FALSE(TypedPasswordIsWeak(made.Out.substr(0, 20))) << made.Out;
        EXPECT_EQ(Run({"remove", "--site", site, "-q"}, "мастер\n").Code, CliExitOk);
    }

    const std::string password = generated.Out.substr(0, 12);
    const TRun list = Run({"list"}, "мастер\n");
    EXPECT_EQ(list.Code, CliExitOk);
    const std::string expected = "почта\tИван\tпароль\na\\tb\tc\\\\d\te\ng\th\t" + password + "\n";
    EXPECT_EQ(list.Out.substr(0, expected.size()), expected);
    const std::string names = "почта\tИван\na\\tb\tc\\\\d\ng\th\nquiet\th\n";
    EXPECT_EQ(Run({"list", "--no-passwords"}, "мастер\n").Out, names);

    // Counts go to standard error, so standard output carries only data; -q leaves them out.
    // Removing what is not there is an error.
    const TRun none = Run({"remove", "--site", "g", "--login", "nobody"}, "мастер\n");
    EXPECT_EQ(none.Code, CliExitFailure);
    EXPECT_EQ(none.Out, "");
    EXPECT_EQ(none.Err, "veltrane-cli: No record has this site and login.\n");
    EXPECT_EQ(Run({"show", "--site", "nowhere"}, "мастер\n").Err,
              "veltrane-cli: No record has this site.\n");
    // An action the command does not have is named, and so are the ones it has.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"search", "example"}, {"search", "--help"}}) {
        const TRun wrong = Run(words, "");
        EXPECT_EQ(wrong.Code, CliExitUsage);
        EXPECT_TRUE(wrong.Err.starts_with(
            "veltrane-cli: search is not an action of vault; the actions: create, list, "))
            << wrong.Err;
    }
    // A vault that exists is said to before a weak master password is called weak.
    const TRun again = Run({"create"}, "1\n1\n");
    EXPECT_EQ(again.Code, CliExitFailure);
    EXPECT_EQ(again.Err, "veltrane-cli: A vault already exists: " + Path + "\n");
    const TRun quiet = Run({"remove", "-q", "--site", "quiet"}, "мастер\n");
    EXPECT_EQ(quiet.Code, CliExitOk);
    EXPECT_EQ(quiet.Out + quiet.Err, "");
    EXPECT_EQ(Run({"list", "--no-passwords"}, "мастер\n").Out,
              "почта\tИван\na\\tb\tc\\\\d\ng\th\n");
    const std::string csv = Run({"export", "--csv"}, "мастер\n").Out;
    EXPECT_EQ(
        csv,
        "name,url,username,password,notes\r\nпочта,почта,Иван,пароль,\r\na\tb,a\tb,c\\d,e,\r\n"
        "g,g,h," +
            password + ",\r\n");

    // What was exported comes back in as it was, after a fresh start.
    const std::string file = Write("export.csv", csv);
    std::filesystem::remove(Path);
    Run({"create"}, "новый\nновый\n");
    EXPECT_EQ(Run({"import", "--csv", file}, "новый\n").Err, "Imported 3 record(s).\n");
    EXPECT_EQ(Run({"export", "--csv"}, "новый\n").Out, csv);
    // From a pipe: the master password's line, then the CSV text.
    std::filesystem::remove(Path);
    Run({"create"}, "новый\nновый\n");
    EXPECT_EQ(Run({"import", "--csv", "-"}, "новый\n" + csv).Err, "Imported 3 record(s).\n");
    EXPECT_EQ(Run({"export", "--csv"}, "новый\n").Out, csv);
}

// A line break inside a quoted CSV field, or a site given with one, stays in its field of a
// compatible vault: nothing is split off, nothing lost.
TEST_F(VaultCliTest, ALineBreakInAFieldNeverSplitsARecord) {
    const TSettings settings = DefaultSettings();
    SaveVaultFile(Path, "m", {}, {settings.RecordKey, settings.FileKeyPhrase});
    const std::string csv =
        Write("t.csv", "name,url,username,password\nbank.example,,me,\"first\r\nsecond\"\n");
    EXPECT_EQ(Run({"import", "--csv", csv}, "m\n").Err, "Imported 1 record(s).\n");
    EXPECT_EQ(Run({"add", "--site", "a\r\nb", "--login", "l"}, "m\np\n").Code, CliExitOk);
    EXPECT_EQ(Run({"list"}, "m\n").Out,
              "bank.example\tme\tfirst\\r\\nsecond\n"
              "a\\r\\nb\tl\tp\n");
    // A compatible vault is listed straight from its file's text; the session's records, which
    // a search lists, say the same in every form, and the wrong master password is refused.
    EXPECT_EQ(Run({"add", "--site", "почта\tи", "--login", "Иван\\"}, "m\nпароль \"x\"\n").Code,
              CliExitOk);
    for (const std::vector<std::string>& form : {std::vector<std::string>{},
                                                 {"--no-passwords"},
                                                 {"--json"},
                                                 {"--json", "--no-passwords"}}) {
        std::vector<std::string> list = {"list"};
        list.insert(list.end(), form.begin(), form.end());
        std::vector<std::string> searched = list;
        searched.insert(searched.end(), {"--search", ""});
        const TRun whole = Run(list, "m\n");
        EXPECT_EQ(whole.Code, CliExitOk);
        EXPECT_EQ(whole.Out, Run(searched, "m\n").Out) << form.size();
        EXPECT_NE(whole.Out.find("почта"), std::string::npos) << whole.Out;
    }
    const TRun wrong = Run({"list"}, "not m\n");
    EXPECT_EQ(wrong.Code, CliExitWrongPassword);
    EXPECT_EQ(wrong.Out, "");
}

#if !defined(__SANITIZE_ADDRESS__)
// The resident memory at its highest, in MiB, of `work` run in a child process of its own. The
// sanitizers' allocator holds memory of its own, so the figure means something only without it.
long PeakMiBOf(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    return usage.ru_maxrss / 1024;
}
#endif

// A CSV file that cannot be imported is refused by a message that names the file and the
// reason, never quotes a row that may be data, stays within 1000 bytes, and costs little
// memory whatever the file holds.
TEST_F(VaultCliTest, RefusedCsvFilesAreNamedShortlyAndNeverQuoted) {
    const TSettings settings = DefaultSettings();
    SaveVaultFile(Path, "m", {}, {settings.RecordKey, settings.FileKeyPhrase});
    const std::string huge = Dir + "/huge.csv";
    std::ofstream(huge, std::ios::binary).flush();
    std::filesystem::resize_file(huge, 300u << 20);
    const struct {
        std::string File;
        std::string Says;
    } cases[] = {
        {Write("h.csv", "gmail.com,me@gmail.com,Hunter2-secret\nx.com,me,Other-secret\n"),
         "h.csv: the first row is not the header row of an export this program knows"},
        {Write("long.csv", "url,username," + std::string(100000, 'p') + "\n"),
         "the columns url, username, " + std::string(32, 'p') + "\xE2\x80\xA6 are not"},
        {Write("ru.csv", "Сайт,Логин,password\nx,y,z\n"), "the columns Сайт, Логин, password"},
        {Write("line.csv", "url,username,password\n" + std::string(2u << 20, 'p')),
         "line.csv, line 2: the line is longer than 1 MiB"},
        {"/dev/zero", "/dev/zero, line 1: the line is longer than 1 MiB"},
        {huge, "huge.csv: the file is larger than 256 MiB"},
        {Dir + "/missing.csv", "Cannot read the file " + Dir + "/missing.csv: No such file"},
        {Dir, "Cannot read the file " + Dir + ": it is a folder"},
    };
    const std::string before = ReadFile(Path);
    for (const auto& c : cases) {
        const TRun run = Run({"import", "--csv", c.File}, "m\n");
        EXPECT_EQ(run.Code, CliExitFailure) << c.File;
        EXPECT_TRUE(run.Err.starts_with("veltrane-cli: ")) << run.Err;
        EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
        EXPECT_LE(run.Err.size(), 1000u) << c.File;
        EXPECT_EQ(run.Err.find("secret"), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.find("ppppppppppppppppppppppppppppppppp"), std::string::npos) << c.File;
    }
    EXPECT_EQ(ReadFile(Path), before);
#if !defined(__SANITIZE_ADDRESS__)
    // Refused before it is read, or as soon as a line is too long.
    for (const std::string& file : {huge, std::string("/dev/zero")}) {
        EXPECT_LT(PeakMiBOf([&] { Run({"import", "--csv", file}, "m\n"); }), 64) << file;
    }
#endif
    // CR alone ends a row, as old exports write them.
    Write("cr.csv", "name,url,username,password\rbank.example,,me,pw\r");
    EXPECT_EQ(Run({"import", "--csv", Dir + "/cr.csv"}, "m\n").Code, CliExitOk);
    EXPECT_EQ(Run({"list"}, "m\n").Out, "bank.example\tme\tpw\n");
}

// A file far larger than any vault is refused at once, before any key is derived.
TEST_F(VaultCliTest, AVaultFileLargerThanAnyVaultIsRefusedAtOnce) {
    std::ofstream(Path, std::ios::binary).flush();
    std::filesystem::resize_file(Path, 2ull << 30);
    const TRun run = Run({"list"}, "m\n");
    EXPECT_EQ(run.Code, CliExitFailure);
    EXPECT_NE(run.Err.find("The file is larger than 256 MiB"), std::string::npos) << run.Err;
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(PeakMiBOf([&] { Run({"list"}, "m\n"); }), 64);
#endif
}

// Damage anywhere in a strong header reads like a wrong password, for a vault and for a
// Strong file alike: exit 3, whichever byte it is, and the file stays as it was.
TEST_F(VaultCliTest, EveryDamagedHeaderByteIsExitThreeAndChangesNothing) {
    constexpr TStrongLimits quick{1, 8};
    {
        TVaultSession session(Path, {}, TVaultFormat::Strong, quick);
        session.Create(TSecretText(std::string("m")));
        session.Add({"s", "l", "p"});
        ASSERT_EQ(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
    }
    const std::string file = Write("file.bin", "data");
    ASSERT_TRUE(StrongEncryptFile(file, "pw", {}, nullptr, false, quick));
    const std::string vault = ReadFile(Path);
    const std::string sealed = ReadFile(file);
    for (std::size_t at = 0; at < StrongHeaderSize; ++at) {
        for (const int flip : {0x01, 0x80}) {
            std::string damaged = vault;
            damaged[at] = static_cast<char>(damaged[at] ^ flip);
            Write("veltra.vtk", damaged);
            EXPECT_EQ(Run({"list"}, "m\n").Code, CliExitWrongPassword) << "vault byte " << at;
            EXPECT_EQ(Run({"add", "--site", "x", "--login", "y"}, "m\np\n").Code,
                      CliExitWrongPassword)
                << "vault byte " << at;
            EXPECT_EQ(ReadFile(Path), damaged) << "vault byte " << at;

            damaged = sealed;
            damaged[at] = static_cast<char>(damaged[at] ^ flip);
            Write("file.bin", damaged);
            std::istringstream in("pw\n");
            std::ostringstream out;
            std::ostringstream err;
            EXPECT_EQ(RunCli({"decrypt", file}, in, out, err, TLanguage::English),
                      CliExitWrongPassword)
                << "file byte " << at << ": " << err.str();
            EXPECT_EQ(ReadFile(file), damaged) << "file byte " << at;
        }
    }
}

// Each action takes its own options only: one of another action's is a usage error that names
// it, before anything is read; and what the actions of their own do.
TEST_F(VaultCliTest, EachActionTakesItsOwnOptionsOnly) {
    ASSERT_EQ(Run({"create"}, "m\nm\n").Code, CliExitOk);
    ASSERT_EQ(Run({"add", "--site", "mail.example", "--login", "Anna"}, "m\np1\n").Code, CliExitOk);
    ASSERT_EQ(Run({"add", "--site", "mail.example", "--login", "bob"}, "m\np2\n").Code, CliExitOk);
    ASSERT_EQ(Run({"add", "--site", "почта.рф", "--login", "Иван"}, "m\np3\n").Code, CliExitOk);
    const std::string before = ReadFile(Path);
    const struct {
        std::vector<std::string> Arguments;
        std::string Named;
    } foreign[] = {
        {{"list", "--generate"}, "--generate"},
        {{"list", "--site", "x"}, "--site"},
        {{"list", "--to", "compatible"}, "--to"},
        {{"list", "-L", "5"}, "-L"},
        {{"list", "--csv"}, "--csv"},
        {{"show", "--site", "x", "--no-passwords"}, "--no-passwords"},
        {{"add", "--site", "x", "--login", "y", "--search", "x"}, "--search"},
        {{"remove", "--site", "x", "--generate"}, "--generate"},
        {{"export", "--csv", "--site", "x"}, "--site"},
        {{"import", "--csv", "f.csv", "--no-passwords"}, "--no-passwords"},
        {{"convert", "--to", "strong", "--login", "x"}, "--login"},
        {{"passwd", "--csv"}, "--csv"},
        {{"check", "--search", "x"}, "--search"},
        {{"create", "-q"}, "-q"},
    };
    for (const auto& c : foreign) {
        const TRun run = Run(c.Arguments, "m\n");
        EXPECT_EQ(run.Code, CliExitUsage) << c.Arguments.front() << ' ' << c.Named;
        EXPECT_NE(run.Err.find(c.Named), std::string::npos) << run.Err;
        EXPECT_EQ(run.Out, "");
    }
    EXPECT_EQ(ReadFile(Path), before);

    // The window's search, by the same function: any case, sites and logins.
    EXPECT_EQ(Run({"list", "--search", "ANNA"}, "m\n").Out, "mail.example\tAnna\tp1\n");
    EXPECT_EQ(Run({"list", "--search", "ПОЧТА", "--no-passwords"}, "m\n").Out, "почта.рф\tИван\n");
    EXPECT_EQ(Run({"list", "--search", "nothing"}, "m\n").Out, "");
    // One record, or the choice.
    EXPECT_EQ(Run({"show", "--site", "mail.example", "--login", "bob"}, "m\n").Out,
              "mail.example\tbob\tp2\n");
    const TRun several = Run({"show", "--site", "mail.example"}, "m\n");
    EXPECT_EQ(several.Code, CliExitFailure);
    EXPECT_EQ(several.Out, "");
    EXPECT_EQ(several.Err,
              "veltrane-cli: Several records have this site; name one with --login:\n"
              "mail.example\tAnna\nmail.example\tbob\n");
    EXPECT_EQ(Run({"show", "--site", "nowhere"}, "m\n").Code, CliExitFailure);
    // A second record of a site and login only with --replace, which changes the password.
    const TRun twice = Run({"add", "--site", "mail.example", "--login", "bob"}, "m\nnew\n");
    EXPECT_EQ(twice.Code, CliExitFailure);
    EXPECT_NE(twice.Err.find("--replace"), std::string::npos);
    EXPECT_EQ(ReadFile(Path), before);
    EXPECT_EQ(
        Run({"add", "--site", "mail.example", "--login", "bob", "--replace"}, "m\nnew\n").Code,
        CliExitOk);
    EXPECT_EQ(Run({"show", "--site", "mail.example", "--login", "bob"}, "m\n").Out,
              "mail.example\tbob\tnew\n");
    // Removing what is not there changes nothing and says so.
    const std::string replaced = ReadFile(Path);
    EXPECT_EQ(Run({"remove", "--site", "nowhere"}, "m\n").Code, CliExitFailure);
    EXPECT_EQ(ReadFile(Path), replaced);
    // The vault may be named before the action, and no action is list.
    std::istringstream in("m\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCli({"vault", "--vault", Path}, in, out, err, TLanguage::English), CliExitOk);
    EXPECT_EQ(out.str(), "mail.example\tAnna\tp1\nmail.example\tbob\tnew\nпочта.рф\tИван\tp3\n");
}

TEST_F(VaultCliTest, WrongPasswordsAndRefusedRecordsChangeNothing) {
    // A vault in the compatible format, with its limits.
    const TSettings settings = DefaultSettings();
    SaveVaultFile(Path, "m", {{"s", "l", "p"}}, {settings.RecordKey, settings.FileKeyPhrase});
    std::ifstream before(Path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(before), {}};

    const TRun wrong = Run({"list"}, "M\n");
    EXPECT_EQ(wrong.Code, CliExitWrongPassword);
    EXPECT_EQ(wrong.Err, "veltrane-cli: " + Path + ": Wrong master password.\n");
    EXPECT_EQ(wrong.Out, "");
    EXPECT_EQ(Run({"add", "--site", "x", "--login", "y"}, "M\np\n").Code, CliExitWrongPassword);
    // A record the format cannot carry is exit 1 whichever field holds the text, whether it
    // comes through add or import, and the message names the field, never the password.
    const struct {
        std::string Site, Login, Password, Says;
    } records[] = {
        {"a+node+b", "l", "p", "The site cannot contain \"+node+\"."},
        // Њ, which the record key turns into a line end: named by its place like the others.
        {"\xD0\x8A", "l", "p", "The site has a character at position 1"},
        {"s", "\xF0\x9F\x98\x80", "p", "The login has a character at position 1"},
        {"s", "l", "pa\xF0\x9F\x98\x80", "The password has a character at position 3"},
        {"s", "l", "p\xFF", "The password has a character at position 2"},  // not UTF-8
    };
    for (const auto& r : records) {
        const TRun added =
            Run({"add", "--site", r.Site, "--login", r.Login}, "m\n" + r.Password + "\n");
        EXPECT_EQ(added.Code, CliExitFailure) << r.Says;
        EXPECT_NE(added.Err.find(r.Says), std::string::npos) << added.Err;
        const std::string row = r.Site + ",," + r.Login + "," + r.Password + "\n";
        const TRun imported =
            Run({"import", "--csv", Write("r.csv", "name,url,username,password\n" + row)}, "m\n");
        EXPECT_EQ(imported.Code, CliExitFailure) << r.Says;
        EXPECT_NE(imported.Err.find("r.csv, line 2: "), std::string::npos) << imported.Err;
        EXPECT_NE(imported.Err.find(r.Says), std::string::npos) << imported.Err;
    }
    // One bad row refuses the whole import, and names its line.
    const std::string csv =
        Write("in.csv", "name,url,username,password\na,,b,c\n\"d\n\",,e,f\nx,y\n");
    const TRun refused = Run({"import", "--csv", csv}, "m\n");
    EXPECT_EQ(refused.Code, CliExitFailure);
    EXPECT_NE(refused.Err.find("in.csv, line 5: a row must have as many columns as the header"),
              std::string::npos)
        << refused.Err;
    EXPECT_EQ(Run({"import", "--csv", Write("q.csv", "a,b,c,\"d")}, "m\n").Code, CliExitFailure);

    std::ifstream after(Path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), bytes);
    EXPECT_EQ(Run({"export"}, "m\n").Code, CliExitUsage);  // --csv is needed
    EXPECT_EQ(Run({"list"}, "").Code, CliExitUsage);       // no master password at all
}

// A strong vault holds any text; converting keeps every record, refusing what the compatible
// format cannot carry; passwd leaves the old master password useless.
TEST_F(VaultCliTest, AStrongVaultConvertsAndChangesItsMasterPassword) {
    EXPECT_EQ(Run({"create"}, "мастер 🔑\nмастер 🔑\n").Code, CliExitOk);
    std::ifstream file(Path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}).substr(0, 16),
              std::string("VELTRANE VAULT\n\0", 16));
    const std::string odd = "a+node+b 漢字 😀";
    EXPECT_EQ(Run({"add", "--site", odd, "--login", odd}, "мастер 🔑\n" + odd + "\n").Code,
              CliExitOk);
    EXPECT_EQ(Run({"add", "--site", "почта", "--login", "Иван"}, "мастер 🔑\nпароль\n").Code,
              CliExitOk);
    const std::string all = odd + "\t" + odd + "\t" + odd + "\nпочта\tИван\tпароль\n";
    EXPECT_EQ(Run({"list"}, "мастер 🔑\n").Out, all);
    EXPECT_EQ(Run({"list"}, "мастер\n").Code, CliExitWrongPassword);

    // The master password itself cannot be kept in the code page: the user's mistake.
    EXPECT_EQ(Run({"convert", "--to", "compatible"}, "мастер 🔑\n").Code, CliExitUsage);
    EXPECT_EQ(Run({"passwd"}, "мастер 🔑\nмастер\nмастер\n").Code, CliExitOk);
    EXPECT_EQ(Run({"list"}, "мастер 🔑\n").Code, CliExitWrongPassword);
    const TRun refused = Run({"convert", "--to", "compatible"}, "мастер\n");
    EXPECT_EQ(refused.Code, CliExitFailure);
    EXPECT_NE(refused.Err.find("The record a+node+b"), std::string::npos) << refused.Err;
    EXPECT_EQ(Run({"list"}, "мастер\n").Out, all);  // unchanged, still strong
    Run({"remove", "--site", odd}, "мастер\n");
    EXPECT_EQ(Run({"convert", "--to", "compatible"}, "мастер\n").Code, CliExitOk);
    const TSettings settings = DefaultSettings();
    const TVaultContent compatible =
        LoadVaultFile(Path, {settings.RecordKey, settings.FileKeyPhrase});
    EXPECT_EQ(compatible.MasterPassword.View(), "\xEC\xE0\xF1\xF2\xE5\xF0");
    EXPECT_EQ(compatible.Entries,
              (std::vector<TCompatibleRecord>{
                  {"\xEF\xEE\xF7\xF2\xE0", "\xC8\xE2\xE0\xED", "\xEF\xE0\xF0\xEE\xEB\xFC"}}));
    EXPECT_EQ(Run({"passwd"}, "мастер\nновый\nновый\n").Code, CliExitOk);
    EXPECT_EQ(Run({"convert", "--to", "strong"}, "новый\n").Code, CliExitOk);
    EXPECT_EQ(Run({"list"}, "новый\n").Out, "почта\tИван\tпароль\n");
    EXPECT_EQ(Run({"convert"}, "новый\n").Code, CliExitUsage);  // --to is needed
}

// A master password the warning calls weak is said to be so on standard error, at creation and
// at a change, and the work goes on; a strong one goes by without a word.
TEST_F(VaultCliTest, AWeakMasterPasswordIsWarnedOf) {
    const std::string warning =
        "Warning: this master password is weak: whoever gets the vault file could guess it.\n";
    const TRun weak = Run({"create"}, "m\nm\n");
    EXPECT_EQ(weak.Code, CliExitOk);
    EXPECT_NE(weak.Err.find(warning), std::string::npos) << weak.Err;
    const std::string strong = "correct horse battery staple 1911";
    const TRun changed = Run({"passwd"}, "m\n" + strong + "\n" + strong + "\n");
    EXPECT_EQ(changed.Code, CliExitOk);
    EXPECT_EQ(changed.Err.find("weak"), std::string::npos) << changed.Err;
    const TRun back = Run({"passwd"}, strong + "\nqwerty\nqwerty\n");
    EXPECT_EQ(back.Code, CliExitOk);
    EXPECT_NE(back.Err.find(warning), std::string::npos) << back.Err;
    EXPECT_EQ(Run({"list"}, "qwerty\n").Code, CliExitOk);
}

// Each password manager's export, found by its header row: the site is the address where the
// row has one, else its title.
TEST_F(VaultCliTest, ImportsTheExportsOfOtherPasswordManagers) {
    Run({"create"}, "m\nm\n");
    // Each manager's own header, with notes, which come in, and columns the vault has no place
    // for, which are named with how many records had something in them.
    struct Case {
        const char* Name;
        std::string Csv;
        std::string NotKept;
        std::string BankNotes;
    };
    const Case cases[] = {
        {"KeePassXC",
         "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
         "\"Last Modified\",\"Created\"\n"
         "\"Root\",\"Mail\",\"ann\",\"p1\",\"https://mail.example\",\"\",\"otpauth://totp/"
         "x?secret=JBSWY3DP\",\"0\",\"2027-01-01T10:00:00Z\",\"2026-12-01T10:00:00Z\"\n"
         "\"Root/Work\",\"Bank\",\"bob\",\"p2\",\"\",\"codes: 1234, 5678\nkeep safe\",\"\",\"0\","
         "\"\",\"\"\n",
         "Not imported, as the vault has no place for them: Group (1 record(s)), TOTP (1 "
         "record(s)).\n",
         "codes: 1234, 5678\\nkeep safe"},
        {"Bitwarden",
         "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
         "login_password,login_totp\n"
         ",1,login,Mail,,,0,https://mail.example,ann,p1,JBSWY3DP\n"
         "Work,,login,Bank,recovery 42,,0,,bob,p2,\n",
         "Not imported, as the vault has no place for them: folder (1 record(s)), favorite (1 "
         "record(s)), login_totp (1 record(s)).\n",
         "recovery 42"},
        {"Firefox",
         "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\",\"guid\","
         "\"timeCreated\",\"timeLastUsed\",\"timePasswordChanged\"\n"
         "\"https://mail.example\",\"ann\",\"p1\",,\"\",\"{1}\",\"1\",\"1\",\"1\"\n"
         "\"Bank\",\"bob\",\"p2\",,\"\",\"{2}\",\"1\",\"1\",\"1\"\n",
         "", ""},
        {"Chrome",
         "name,url,username,password,note\r\n"
         "mail.example,https://mail.example,ann,p1,\r\n"
         "Bank,,bob,p2,pin 0000\r\n",
         "", "pin 0000"},
    };
    for (const Case& c : cases) {
        Run({"remove", "--site", "https://mail.example"}, "m\n");
        Run({"remove", "--site", "Bank"}, "m\n");
        const TRun imported = Run({"import", "--csv", Write("in.csv", c.Csv)}, "m\n");
        EXPECT_EQ(imported.Err, "Imported 2 record(s).\n" + c.NotKept) << c.Name;
        EXPECT_EQ(Run({"list"}, "m\n").Out, "https://mail.example\tann\tp1\nBank\tbob\tp2\n")
            << c.Name;
        EXPECT_EQ(Run({"show", "--site", "Bank"}, "m\n").Out,
                  "Bank\tbob\tp2" + (c.BankNotes.empty() ? "" : "\t" + c.BankNotes) + "\n")
            << c.Name;
    }
    // What export writes, import reads back, notes and all.
    const std::string exported = Run({"export", "--csv"}, "m\n").Out;
    EXPECT_NE(exported.find("Bank,Bank,bob,p2,pin 0000\r\n"), std::string::npos) << exported;
    Run({"remove", "--site", "Bank"}, "m\n");
    Run({"remove", "--site", "https://mail.example"}, "m\n");
    EXPECT_EQ(Run({"import", "--csv", Write("back.csv", exported)}, "m\n").Err,
              "Imported 2 record(s).\n");
    EXPECT_EQ(Run({"show", "--site", "Bank"}, "m\n").Out, "Bank\tbob\tp2\tpin 0000\n");
    // In Russian, each field's count reads in Russian too.
    {
        Run({"remove", "--site", "Bank"}, "m\n");
        Run({"remove", "--site", "https://mail.example"}, "m\n");
        std::istringstream in("m\n");
        std::ostringstream out;
        std::ostringstream err;
        RunCli({"vault", "import", "--csv", Write("ru.csv", cases[0].Csv), "--vault", Path}, in,
               out, err, TLanguage::Russian);
        EXPECT_EQ(err.str(),
                  "Загружено записей: 2.\nНе импортировано, так как в хранилище для них нет "
                  "места: Group (записей: 1), TOTP (записей: 1).\n");
    }
    // A row without a password comes in with an empty one.
    Run({"import", "--csv", Write("in.csv", "url,username,password\nx,y,\n")}, "m\n");
    EXPECT_NE(Run({"list"}, "m\n").Out.find("x\ty\t\n"), std::string::npos);
    const TRun unknown =
        Run({"import", "--csv", Write("odd.csv", "site,user,secret\na,b,c\n")}, "m\n");
    EXPECT_EQ(unknown.Code, CliExitFailure);
    // None of its columns is one that an export has: it may be data, and is not shown.
    EXPECT_EQ(unknown.Err.find("secret"), std::string::npos) << unknown.Err;
    EXPECT_NE(unknown.Err.find("the first row is not the header row"), std::string::npos)
        << unknown.Err;
}

// Ctrl+C at the hidden prompt ends the tool, and the terminal has its echo again, whatever the
// shell around it would restore.
// One line per finding, escaped as list escapes, in the vault's order; never a password.
TEST_F(VaultCliTest, CheckNamesEveryRecordWhosePasswordToChange) {
    Run({"create"}, "m\nm\n");
    const std::string strong = "Zq7#mW2!xR9$kL4@";
    // One record for each finding, two sharing a password, and one with nothing to report.
    const struct {
        std::string Site, Login, Password;
    } records[] = {
        {"empty.example", "ann", ""},        {"common.example", "bob", "qwerty"},
        {"one.example", "cat", strong},      {"two\texample", "dan", strong},
        {"weak.example", "eve", "abcdabcd"}, {"fine.example", "fay", "Tg5$wQ8!pL2#vN6&"},
    };
    for (const auto& r : records) {
        ASSERT_EQ(
            Run({"add", "--site", r.Site, "--login", r.Login}, "m\n" + r.Password + "\n").Code,
            CliExitOk);
    }
    const TRun check = Run({"check"}, "m\n");
    EXPECT_EQ(check.Code, CliExitOk);
    // A password can have several findings, each on its own line: qwerty is both common and weak.
    // An empty one is reported only as empty, and reuse is reported for every record that shares
    // the password, not just the later one.
    EXPECT_EQ(check.Out,
              "empty.example\tann\tempty\n"
              "common.example\tbob\tcommon\n"
              "common.example\tbob\tweak\n"
              "one.example\tcat\treused\n"
              "two\\texample\tdan\treused\n"
              "weak.example\teve\tweak\n");
    EXPECT_EQ(check.Err, "");

    // Removing one of the two records that share a password is enough: one.example stays and is no
    // longer reused.
    for (const char* site : {"empty.example", "common.example", "two\texample", "weak.example"}) {
        Run({"remove", "-q", "--site", site}, "m\n");
    }
    const TRun healthy = Run({"check"}, "m\n");
    EXPECT_EQ(healthy.Code, CliExitOk);
    EXPECT_EQ(healthy.Out, "");
    EXPECT_EQ(Run({"check"}, "M\n").Code, CliExitWrongPassword);
}

TEST(HiddenPrompt, CtrlCGivesTheTerminalItsEchoBack) {
    int terminal = -1;
    int side = -1;
    // The test writes and reads at terminal as a user would, and keeps side open itself so that it
    // can still ask for the terminal's settings after the program has ended.
    ASSERT_EQ(::openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
    const pid_t child = ::fork();
    // The child needs a session of its own before it can take side as its controlling terminal.
    // Without that, the Ctrl+C byte would not reach it as a signal.
    if (child == 0) {
        ::setsid();
        ::ioctl(side, TIOCSCTTY, 0);
        // Standard input, output and error all become the terminal. Should execl fail, _exit ends
        // the child without running the test program's own exit handlers.
        for (int fd = 0; fd <= 2; ++fd) {
            ::dup2(side, fd);
        }
        // Any file that is there, so the master password is asked for.
        ::execl(VELTRANE_CLI_PROGRAM, VELTRANE_CLI_PROGRAM, "vault", "list", "--vault", "/dev/null",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Waits for the prompt, then for the echo to be off.
    std::string shown;
    termios state{};
    // Bounds the wait, so a program that never prompts fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Both conditions are needed, since the prompt's text and the echo going off are separate
    // events. The settings are asked for only once the prompt has been seen.
    while (std::chrono::steady_clock::now() < deadline &&
           (shown.find("Master password: ") == std::string::npos ||
            (::tcgetattr(side, &state) == 0 && (state.c_lflag & ECHO) != 0))) {
        pollfd ready{terminal, POLLIN, 0};
        // The short timeout lets the loop look at the echo again even when no more output comes.
        if (::poll(&ready, 1, 50) > 0) {
            char buffer[256];
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n > 0) {
                // The prompt may arrive in pieces, so the search runs over everything read so far.
                shown.append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    ASSERT_EQ(::tcgetattr(side, &state), 0);
    // Also catches a wait that ran out; what the terminal had shown is printed with the failure.
    ASSERT_EQ(state.c_lflag & ECHO, 0u) << shown;
    // Byte 3 is Ctrl+C. The terminal itself turns it into SIGINT for the foreground program.
    ASSERT_EQ(::write(terminal, "\x03", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The program must die of SIGINT itself, not exit with a code, so that whoever started it can
    // tell it was interrupted.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    // Read after waitpid, so this is the state the program left behind and not one it was still
    // changing.
    ASSERT_EQ(::tcgetattr(side, &state), 0);
    EXPECT_NE(state.c_lflag & ECHO, 0u);
    ::close(terminal);
    ::close(side);
}

}  // namespace

// Notes and earlier passwords through the tool: add with notes, replace, history, and a
// conversion that would lose them refused unless asked for.
TEST_F(VaultCliTest, NotesAndEarlierPasswords) {
    Run({"create"}, "m\nm\n");
    EXPECT_EQ(
        Run({"add", "--site", "bank", "--login", "me", "--notes", "codes:\n1 2 3"}, "m\nfirst\n")
            .Code,
        CliExitOk);
    EXPECT_EQ(Run({"show", "--site", "bank"}, "m\n").Out, "bank\tme\tfirst\tcodes:\\n1 2 3\n");
    // Sites in any script reach the messages as they are.
    Run({"add", "--site", "почта", "--login", "я"}, "m\np\n");
    const TRun none = Run({"history", "--site", "почта"}, "m\n");
    EXPECT_EQ(none.Code, CliExitOk);
    EXPECT_EQ(none.Out, "");
    EXPECT_EQ(none.Err, "No earlier passwords for почта.\n");
    Run({"remove", "--site", "почта"}, "m\n");
    Run({"add", "--site", "bank", "--login", "me", "--replace"}, "m\nsecond\n");
    Run({"add", "--site", "bank", "--login", "me", "--replace"}, "m\nthird\n");
    // The notes stay through a replaced password.
    EXPECT_EQ(Run({"show", "--site", "bank"}, "m\n").Out, "bank\tme\tthird\tcodes:\\n1 2 3\n");
    const std::string history = Run({"history", "--site", "bank"}, "m\n").Out;
    // Each line: when (2027-01-02T10:15:00Z), a TAB, the password.
    std::vector<std::string> passwords;
    std::istringstream lines(history);
    for (std::string line; std::getline(lines, line);) {
        ASSERT_GT(line.size(), 21u) << line;
        EXPECT_EQ(line.substr(4, 1) + line.substr(7, 1) + line.substr(10, 1) + line.substr(19, 2),
                  "--TZ\t")
            << line;
        passwords.push_back(line.substr(21));
    }
    EXPECT_EQ(passwords, (std::vector<std::string>{"second", "first"})) << history;

    const TRun refused = Run({"convert", "--to", "compatible"}, "m\n");
    EXPECT_EQ(refused.Code, CliExitFailure);
    EXPECT_NE(refused.Err.find("bank me has notes or earlier passwords"), std::string::npos)
        << refused.Err;
    EXPECT_EQ(Run({"convert", "--to", "compatible", "--drop-extras"}, "m\n").Code, CliExitOk);
    EXPECT_EQ(Run({"show", "--site", "bank"}, "m\n").Out, "bank\tme\tthird\n");
    const TRun noNotes = Run({"add", "--site", "x", "--login", "y", "--notes", "n"}, "m\np\n");
    EXPECT_EQ(noNotes.Code, CliExitFailure);
    EXPECT_EQ(noNotes.Err,
              "veltrane-cli: The vault is in the compatible format, which keeps no "
              "notes; nothing is written.\n");
}

// Where a command's output waits for its reader, nothing is written; the first write runs
// `waiting` instead, as the tool stands then.
class TWaitingOutput : public std::streambuf {
public:
    explicit TWaitingOutput(std::function<void()> waiting) : Waiting_(std::move(waiting)) {}

protected:
    std::streamsize xsputn(const char*, std::streamsize count) override {
        Wait();
        return count;
    }
    int_type overflow(int_type ch) override {
        Wait();
        return traits_type::not_eof(ch);
    }

private:
    void Wait() {
        if (Waiting_) {
            Waiting_();
            Waiting_ = nullptr;
        }
    }
    std::function<void()> Waiting_;
};

// A list, show or export that waits on its reader holds no copy of the master password: not
// the typed text, not the input's buffer it came through.
TEST_F(VaultCliTest, AWaitingCommandHoldsNoMasterPassword) {
    if (!MemoryScanApplies) {
        GTEST_SKIP() << "the sanitizer's allocator keeps what is freed";
    }
    const TMarker master(19);
    {
        TVaultSession writer(Path, {DefaultSettings().RecordKey, DefaultSettings().FileKeyPhrase},
                             TVaultFormat::Strong, {1, 8});
        writer.Create(TSecretText(master.Plain()));
        writer.Add({"site", "login", "password"});
        ASSERT_EQ(writer.Save({}, 0).Outcome, TSaveOutcome::Saved);
    }
    for (const char* action : {"list", "show", "export"}) {
        bool given = false;
        TWipedInput source([&](char* data, std::size_t count) -> std::optional<std::size_t> {
            std::string line = master.Plain();
            if (given || line.size() + 1 > count) {
                WipeString(line);
                return 0;
            }
            given = true;
            std::copy(line.begin(), line.end(), data);
            data[line.size()] = '\n';
            const std::size_t size = line.size() + 1;
            WipeString(line);
            return size;
        });
        std::istream in(&source);
        std::optional<std::size_t> copies;
        TWaitingOutput waiting([&] { copies = CopiesInMemory(master); });
        std::ostream out(&waiting);
        std::ostringstream err;
        std::vector<std::string> arguments{"vault", action, "--vault", Path};
        if (std::string_view(action) == "show") {
            arguments.insert(arguments.end(), {"--site", "site"});
        } else if (std::string_view(action) == "export") {
            arguments.push_back("--csv");
        }
        EXPECT_EQ(RunCli(arguments, in, out, err, TLanguage::English), CliExitOk) << err.str();
        ASSERT_TRUE(copies) << action;
        EXPECT_EQ(*copies, 0u) << action;
    }
}

// Every refused vault names its file, then what is wrong with it as the system or the format
// says it, in the tool's language, with the exit code of its kind.
TEST_F(VaultCliTest, EveryRefusedVaultNamesItsFile) {
    std::filesystem::create_directory(Dir + "/folder");
    Write("empty.vtk", "");
    Write("cut.vtk", std::string("VELTRANE VAULT\n\0\x03", 17));
    const std::string good = Dir + "/good.vtk";
    ASSERT_EQ(RunOn(good, {"create"}, "m\nm\n").Code, CliExitOk);
    const struct {
        std::string Path;
        int Code;
        const char* English;
        const char* Russian;
    } cases[] = {
        {Dir + "/folder", CliExitFailure, "Not a regular file.", "Это не обычный файл."},
        {Dir + "/empty.vtk", CliExitFailure, "The file is empty.", "Файл пуст."},
        {Dir + "/cut.vtk", CliExitWrongPassword, "", ""},
        {good, CliExitWrongPassword, "Wrong master password.", "Неверный мастер-пароль."},
    };
    for (const auto& c : cases) {
        for (const TLanguage language : {TLanguage::English, TLanguage::Russian}) {
            std::istringstream in("wrong\n");
            std::ostringstream out;
            std::ostringstream err;
            const int code = RunCli({"vault", "list", "--vault", c.Path}, in, out, err, language);
            EXPECT_EQ(code, c.Code) << c.Path;
            const std::string said = err.str();
            EXPECT_TRUE(said.starts_with("veltrane-cli: " + c.Path + ": ")) << said;
            EXPECT_NE(said.find(language == TLanguage::English ? c.English : c.Russian),
                      std::string::npos)
                << said;
        }
    }
}

// The version 1 fixture and its upgrade merge both ways, twice each, without a record twice;
// a merge that brings nothing writes nothing (the same bytes, the same file), and --dry-run
// tells what a merge would do and writes nothing.
TEST_F(VaultCliTest, MergesOfNothingWriteNothing) {
    const std::string fixture = std::string(VELTRANE_TEST_DATA) + "/strong_vault_v1.vtk";
    const std::string old = Dir + "/old.vtk";
    std::filesystem::copy_file(fixture, old);
    std::filesystem::copy_file(fixture, Path);
    const std::string master = "Ключ 🔑\n";
    // The upgrade: any change saves version 3.
    ASSERT_EQ(Run({"edit", "--site", "a+node+b", "--notes", "n"}, master).Code, CliExitOk);
    ASSERT_EQ(ReadFile(Path)[16], 3);
    const auto count = [&](const std::string& vault) {
        const std::string list = RunOn(vault, {"list"}, master).Out;
        return std::count(list.begin(), list.end(), '\n');
    };
    for (int round = 0; round < 2; ++round) {
        const std::string before = ReadFile(Path);
        struct stat was {};
        ASSERT_EQ(::stat(Path.c_str(), &was), 0);
        const TRun merged = Run({"merge", old}, master);
        EXPECT_EQ(merged.Code, CliExitOk) << merged.Err;
        EXPECT_EQ(merged.Out, "");
        EXPECT_EQ(merged.Err, "The copies hold the same accounts; nothing to merge.\n");
        struct stat is {};
        ASSERT_EQ(::stat(Path.c_str(), &is), 0);
        EXPECT_EQ(is.st_ino, was.st_ino);
        EXPECT_EQ(ReadFile(Path), before);
        EXPECT_EQ(count(Path), 2);
        // And the old copy takes the upgrade's notes, but no record twice.
        EXPECT_EQ(RunOn(old, {"merge", Path}, master).Out,
                  round == 0 ? "changed\ta+node+b\tline\\r\\nbreak\n" : "");
        EXPECT_EQ(count(old), 2);
    }
    EXPECT_EQ(Run({"merge", Path}, master).Err,
              "The copies hold the same accounts; nothing to merge.\n");

    // A copy with something new: --dry-run prints it and leaves the vault as it was.
    const std::string copy = Dir + "/copy.vtk";
    std::filesystem::copy_file(Path, copy);
    ASSERT_EQ(RunOn(copy, {"add", "--site", "new", "--login", "me"}, master + "p\n").Code,
              CliExitOk);
    const std::string before = ReadFile(Path);
    const TRun dry = Run({"merge", "--dry-run", copy}, master);
    EXPECT_EQ(dry.Code, CliExitOk);
    EXPECT_EQ(dry.Out, "added\tnew\tme\n");
    EXPECT_EQ(ReadFile(Path), before);
    EXPECT_EQ(Run({"merge", copy}, master).Out, "added\tnew\tme\n");
    EXPECT_NE(ReadFile(Path), before);
}

// edit changes only what it is told; records of one site and login are told apart, and one is
// chosen by its identity; nothing changes or goes that the command did not name.
TEST_F(VaultCliTest, EditsAndRecordsOfOneSiteAndLogin) {
    Run({"create"}, "m\nm\n");
    Run({"add", "--site", "mail", "--login", "me", "--notes", "old"}, "m\np1\n");
    const TRun nothing = Run({"edit", "--site", "mail"}, "m\n");
    EXPECT_EQ(nothing.Code, CliExitUsage);
    EXPECT_EQ(Run({"edit", "--site", "mail", "--notes", "new"}, "m\n").Code, CliExitOk);
    EXPECT_EQ(Run({"show", "--site", "mail"}, "m\n").Out, "mail\tme\tp1\tnew\n");
    EXPECT_EQ(Run({"edit", "--site", "mail", "--password"}, "m\np2\n").Code, CliExitOk);
    EXPECT_EQ(Run({"edit", "--site", "mail", "--new-login", "you"}, "m\n").Code, CliExitOk);
    EXPECT_EQ(Run({"show", "--site", "mail"}, "m\n").Out, "mail\tyou\tp2\tnew\n");
    EXPECT_EQ(Run({"history", "--site", "mail"}, "m\n").Out.substr(20), "\tp1\n");

    // A second mail/you, as a merge of two machines leaves: each command names it, or refuses.
    const std::string copy = Dir + "/copy.vtk";
    Run({"remove", "--site", "mail"}, "m\n");
    std::filesystem::copy_file(Path, copy);
    Run({"add", "--site", "mail", "--login", "you"}, "m\nhere\n");
    RunOn(copy, {"add", "--site", "mail", "--login", "you"}, "m\nthere\n");
    ASSERT_EQ(Run({"merge", copy}, "m\n").Code, CliExitOk);
    const std::string before = ReadFile(Path);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"show", "--site", "mail", "--login", "you"},
          {"history", "--site", "mail", "--login", "you"},
          {"remove", "--site", "mail", "--login", "you"},
          {"edit", "--site", "mail", "--login", "you", "--notes", "x"},
          {"add", "--site", "mail", "--login", "you", "--replace"}}) {
        const TRun refused = Run(command, "m\nnew\n");
        EXPECT_EQ(refused.Code, CliExitFailure) << command[0];
        EXPECT_TRUE(refused.Err.starts_with(
            "veltrane-cli: Several records have this site and login; name one with --id:\n"
            "mail\tyou\t20"))
            << refused.Err;
        EXPECT_EQ(ReadFile(Path), before) << command[0];
    }
    const TRun several = Run({"show", "--site", "mail", "--login", "you"}, "m\n");
    const std::size_t line = several.Err.find('\n') + 1;
    const std::string first = several.Err.substr(line, several.Err.find('\n', line) - line);
    const std::string id = first.substr(first.rfind('\t') + 1);
    ASSERT_EQ(id.size(), 8u) << several.Err;
    const std::string chosen = Run({"show", "--site", "mail", "--id", id}, "m\n").Out;
    EXPECT_TRUE(chosen == "mail\tyou\there\n" || chosen == "mail\tyou\tthere\n") << chosen;
    EXPECT_EQ(Run({"remove", "--site", "mail", "--id", id}, "m\n").Code, CliExitOk);
    const std::string left = Run({"list"}, "m\n").Out;
    EXPECT_EQ(std::count(left.begin(), left.end(), '\n'), 1) << left;
    EXPECT_NE(left, chosen);
    EXPECT_EQ(Run({"show", "--site", "mail", "--id", "zz"}, "m\n").Err,
              "veltrane-cli: No record of this site has an identity that starts with zz.\n");
}

// Two copies changed apart come together: what the other brought is printed, and the result
// holds both sides' changes; a copy that does not open leaves the vault as it was.
TEST_F(VaultCliTest, MergesAnotherCopy) {
    Run({"create"}, "m\nm\n");
    Run({"add", "--site", "mail", "--login", "ann"}, "m\np1\n");
    Run({"add", "--site", "bank", "--login", "bob"}, "m\np2\n");
    const std::string copy = Dir + "/veltra.sync-conflict-20270102-101500-ABCDEF.vtk";
    std::filesystem::copy_file(Path, copy);
    const std::string vault = Path;
    // The other machine: a new record, a changed password, a removal.
    Path = copy;
    Run({"add", "--site", "shop", "--login", "cy"}, "m\np3\n");
    Run({"add", "--site", "mail", "--login", "ann", "--replace"}, "m\nq1\n");
    Run({"remove", "--site", "bank"}, "m\n");
    Path = vault;
    Run({"add", "--site", "news", "--login", "dee"}, "m\np4\n");

    const TRun merged = Run({"merge", copy}, "m\n");
    EXPECT_EQ(merged.Code, CliExitOk) << merged.Err;
    EXPECT_EQ(merged.Out, "added\tshop\tcy\nchanged\tmail\tann\nremoved\tbank\tbob\n");
    // In the order the records were made, on whichever machine.
    EXPECT_EQ(Run({"list"}, "m\n").Out, "mail\tann\tq1\nshop\tcy\tp3\nnews\tdee\tp4\n");
    EXPECT_NE(Run({"history", "--site", "mail"}, "m\n").Out.find("\tp1\n"), std::string::npos);
    const TRun again = Run({"merge", copy}, "m\n");
    EXPECT_EQ(again.Out, "");
    EXPECT_EQ(again.Err, "The copies hold the same accounts; nothing to merge.\n");

    // Another master password: asked for, and a wrong one changes nothing.
    const std::string before = ReadFile(Path);
    Path = copy;
    Run({"passwd"}, "m\nother\nother\n");
    Path = vault;
    const TRun wrong = Run({"merge", copy}, "m\nnope\n");
    EXPECT_EQ(wrong.Code, CliExitFailure);
    EXPECT_EQ(wrong.Err, "veltrane-cli: " + copy +
                             " does not open with that master password; nothing is written.\n");
    EXPECT_EQ(ReadFile(Path), before);
    // Its master password has no line: said so, not how the input ended.
    const TRun unasked = Run({"merge", copy}, "m\n");
    EXPECT_EQ(unasked.Code, CliExitFailure);
    EXPECT_EQ(unasked.Err, "veltrane-cli: " + copy +
                               " opens with another master password: give it on the line after "
                               "the vault's; nothing is written.\n");
    EXPECT_EQ(Run({"merge", copy}, "m\nother\n").Code, CliExitOk);
    const TRun missing = Run({"merge", Dir + "/none.vtk"}, "m\n");
    EXPECT_EQ(missing.Code, CliExitFailure);
    EXPECT_EQ(ReadFile(Path).size(), before.size());
    // An empty vault of another master password is called what it is.
    const std::string empty = Dir + "/empty.vtk";
    ASSERT_EQ(RunOn(empty, {"create"}, "e\ne\n").Code, CliExitOk);
    EXPECT_EQ(Run({"merge", empty}, "m\ne\n").Err,
              "The other copy holds no accounts; nothing to merge.\n");
}

// merge without OTHER takes the copies a sync program left beside the vault, removes the ones
// it merged once saved, and names the ones it leaves alone.
TEST_F(VaultCliTest, MergesTheCopiesBesideTheVault) {
    Run({"create"}, "m\nm\n");
    Run({"add", "--site", "mail", "--login", "ann"}, "m\np1\n");
    EXPECT_EQ(Run({"merge"}, "m\n").Err,
              "No copies a sync program left lie beside " + Path + "; nothing to merge.\n");
    const std::string good = Dir + "/veltra.sync-conflict-20270102-101500-AAAAAA.vtk";
    const std::string other = Dir + "/veltra (conflicted copy 2027-01-02).vtk";
    const std::string folder = Dir + "/veltra.sync-conflict-20270102-101500-BBBBBB.vtk";
    std::filesystem::copy_file(Path, good);
    RunOn(good, {"add", "--site", "shop", "--login", "cy"}, "m\np2\n");
    RunOn(other, {"create"}, "o\no\n");
    std::filesystem::create_directory(folder);
    const TRun dry = Run({"merge", "--dry-run"}, "m\n");
    EXPECT_EQ(dry.Out, "added\tshop\tcy\n");
    EXPECT_TRUE(std::filesystem::exists(good));
    const TRun merged = Run({"merge"}, "m\n");
    EXPECT_EQ(merged.Code, CliExitOk);
    EXPECT_EQ(merged.Out, "added\tshop\tcy\n");
    EXPECT_EQ(merged.Err, other + " is left as it is: it opens with another master password.\n" +
                              folder + " is left as it is: it is not a regular file.\n");
    EXPECT_FALSE(std::filesystem::exists(good));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(Run({"list"}, "m\n").Out, "mail\tann\tp1\nshop\tcy\tp2\n");
}

// An action that only reads takes no lock, so it runs while another program saves; one that
// may write waits for the lock and gives up, changing nothing.
TEST_F(VaultCliTest, OnlyTheActionsThatWriteTakeTheLock) {
    ASSERT_EQ(Run({"create"}, "m\nm\n").Code, CliExitOk);
    ASSERT_EQ(Run({"add", "--site", "s", "--login", "l", "--notes", "n"}, "m\np\n").Code,
              CliExitOk);
    const std::string csv = Write("in.csv", "name,url,username,password\nx,,y,z\n");
    const std::string before = ReadFile(Path);
    const int holder = ::open((Path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const struct {
        std::vector<std::string> Arguments;
        std::string Input;
        bool Writes;
    } cases[] = {
        {{"list"}, "m\n", false},
        {{"list", "--search", "s"}, "m\n", false},
        {{"show", "--site", "s"}, "m\n", false},
        {{"export", "--csv"}, "m\n", false},
        {{"check"}, "m\n", false},
        {{"history", "--site", "s"}, "m\n", false},
        {{"merge", "--dry-run"}, "m\n", false},
        {{"add", "--site", "t", "--login", "l"}, "m\np\n", true},
        {{"edit", "--site", "s", "--notes", "o"}, "m\n", true},
        {{"remove", "--site", "s"}, "m\n", true},
        {{"import", "--csv", csv}, "m\n", true},
        {{"convert", "--to", "compatible", "--drop-extras"}, "m\n", true},
        {{"passwd"}, "m\nKx8#mP2qLw9$vN4t\nKx8#mP2qLw9$vN4t\n", true},
        {{"merge"}, "m\n", true},
    };
    for (const auto& c : cases) {
        const TRun run = Run(c.Arguments, c.Input);
        EXPECT_EQ(run.Code, c.Writes ? CliExitFailure : CliExitOk) << c.Arguments[0] << run.Err;
        if (c.Writes) {
            EXPECT_EQ(run.Err,
                      "veltrane-cli: " + Path + ": The vault is in use by another program.\n")
                << c.Arguments[0];
        }
    }
    // Another vault's lock is its own.
    EXPECT_EQ(RunOn(Dir + "/new.vtk", {"create"}, "m\nm\n").Code, CliExitOk);
    EXPECT_EQ(ReadFile(Path), before);
    ::close(holder);
}
