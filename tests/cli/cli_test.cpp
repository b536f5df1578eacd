// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "cli/password_input.h"
#include "core/random.h"
#include "core/text_encoding.h"
#include "crypto/strong.h"
#include "crypto/strong_stream.h"
#include "generate/charsets.h"
#include "support/run_folder.h"

namespace {

// Drives the command-line tool and checks its exit code, standard output and standard error, which
// TRun keeps apart. RunTool and RunWithInput call RunCli in-process on string streams, the second
// also with input, a terminal and a language; the fake terminals stand for a user who types
// passwords. The file tests write their inputs under RunFolder(), run a command and read the bytes
// back. RateFromFile starts the built tool as a child instead, because an endless input has to be
// met under a memory limit and an alarm.
struct TRun {
    int Code;
    std::string Out;
    std::string Err;
};

// Standard input is empty here, so a command that needs a password or text from it finds the end
// at once. The system argument is the language used when the arguments have no --lang.
TRun RunTool(std::vector<std::string> arguments, TLanguage system = TLanguage::English) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunCli(arguments, in, out, err, system);
    return {code, out.str(), err.str()};
}

// The default NoTerminal() makes the tool take passwords from the input text as from a pipe. Pass
// a fake terminal to test the hidden prompts instead.
TRun RunWithInput(std::vector<std::string> arguments, const std::string& input,
                  TTerminal& terminal = NoTerminal(), TLanguage language = TLanguage::English) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunCli(arguments, in, out, err, language, terminal);
    return {code, out.str(), err.str()};
}

// Splits at line feeds. A final line counts with or without its line end, empty text gives no
// lines, and "\n\n" gives two empty ones, so the size is the number of lines printed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(Cli, GenerateDefaults) {
    const TRun run = RunTool({"generate"});
    EXPECT_EQ(run.Code, CliExitOk) << run.Err;
    // Eight characters, the default length, and one line end. The check is an ASSERT because the
    // substr and back() below rely on this size.
    ASSERT_EQ(run.Out.size(), 9u);
    EXPECT_EQ(run.Out.back(), '\n');
    // The default pool is the look-alike-free digits, capitals and symbols with the lower-case
    // letters. Drawing a character from outside these four sets fails the test.
    const std::string pool = std::string(ReducedDigitSet) + std::string(LowerLatinSet) +
                             std::string(ReducedUpperLatinSet) + std::string(ReducedSymbolSet);
    for (const char ch : run.Out.substr(0, 8)) {
        EXPECT_NE(pool.find(ch), std::string::npos) << ch;
    }
}

TEST(Cli, CountLengthAndSetsInBothOptionForms) {
    const TRun run =
        RunTool({"generate", "-n", "500", "--length=16", "--sets=digits", "--all-characters"});
    ASSERT_EQ(run.Code, CliExitOk) << run.Err;
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 500u);
    // Collects 500 x 16 = 8000 digits, so that a digit absent from all of them by chance is
    // practically ruled out and looking for '0' is a dependable check.
    std::string seen;
    for (const std::string& line : lines) {
        ASSERT_EQ(line.size(), 16u);
        seen += line;
    }
    // Without the look-alike option all ten digits occur; with it, only 3, 4, 7, 8 and 9.
    EXPECT_EQ(seen.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_NE(seen.find('0'), std::string::npos);
    const TRun reduced = RunTool({"generate", "--count", "200", "--sets", "digits"});
    // The output is searched unsplit, which is why the line feed is among the allowed characters.
    EXPECT_EQ(reduced.Out.find_first_not_of("34789\n"), std::string::npos);
}

TEST(Cli, CyrillicIsOneByteInsideAndUtf8Outside) {
    const TRun run = RunTool({"generate", "-L", "10", "--sets", "upper-cyrillic,lower-cyrillic"});
    ASSERT_EQ(run.Code, CliExitOk) << run.Err;
    // The ten letters take 20 bytes in UTF-8 but one byte each in CP1251, so with the line end 11
    // bytes must come back. The length option thus counts characters, not output bytes.
    const std::optional<std::string> bytes = Utf8ToCp1251(run.Out);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), 11u);
    for (const char ch : bytes->substr(0, 10)) {
        // In CP1251 the letters from А to я fill 0xC0 to 0xFF, while Ё (0xA8) and ё (0xB8) lie
        // below. The bound therefore also shows that these two are not drawn.
        EXPECT_GE(static_cast<unsigned char>(ch), 0xC0u);
    }
    const TRun other = RunTool({"generate", "--sets", "none", "--other", "ж", "-L", "3"});
    EXPECT_EQ(other.Out, "жжж\n");
}

// The allowed range depends on the mode: --wifi starts at 8 and takes 63, while the normal mode
// already refuses 51. A length of 7 would be fine without --wifi.
TEST(Cli, WifiLengths) {
    EXPECT_EQ(Lines(RunTool({"generate", "--wifi"}).Out).at(0).size(), 8u);
    EXPECT_EQ(Lines(RunTool({"generate", "--wifi", "-L", "63"}).Out).at(0).size(), 63u);
    EXPECT_EQ(RunTool({"generate", "--wifi", "-L", "7"}).Code, CliExitUsage);
    EXPECT_EQ(RunTool({"generate", "-L", "51"}).Code, CliExitUsage);
}

TEST(Cli, WrongInputGetsOneLineAndCodeTwo) {
    // Values just outside a range (0 and 100000 for the count), a missing value, contradictory or
    // unknown set names, a character outside CP1251, unknown options and commands, and no
    // arguments. In each case nothing may reach standard output, where a script would take it for
    // a password.
    const std::vector<std::vector<std::string>> cases = {
        {"generate", "--count", "0"},
        {"generate", "-n", "100000"},
        {"generate", "-n", "ten"},
        {"generate", "-L", "0"},
        {"generate", "--length"},
        {"generate", "--sets", "none,digits"},
        {"generate", "--sets", "digits,greek"},
        {"generate", "--sets", ""},
        {"generate", "--other", "\xF0\x9F\x98\x80"},
        {"generate", "--bogus"},
        {"generate", "--lang", "de"},
        {"frobnicate"},
        {},
    };
    for (const auto& arguments : cases) {
        const TRun run = RunTool(arguments);
        EXPECT_EQ(run.Code, CliExitUsage) << ::testing::PrintToString(arguments);
        EXPECT_EQ(run.Out, "") << ::testing::PrintToString(arguments);
        EXPECT_EQ(Lines(run.Err).size(), 1u) << run.Err;
        // rfind with position 0 can match at the very start alone, so this is a "starts with"
        // test.
        EXPECT_EQ(run.Err.rfind("veltrane-cli: ", 0), 0u) << run.Err;
    }
    EXPECT_NE(RunTool({"generate", "-L", "0"}).Err.find("--length"), std::string::npos);
    EXPECT_NE(RunTool({"generate", "--sets", "digits,greek"}).Err.find("greek"), std::string::npos);
}

// A word that names no command is said to be none, with the commands; without one the tool
// asks for one; and CLI11's own words, of the help and of a mistake, are in the user's language.
TEST(Cli, CommandsAndTheParsersWordsInTheUsersLanguage) {
    // The expected messages hold this list word for word, so a new, renamed or reordered command
    // has to be changed here too.
    const std::string commands = "generate, file-password, digest, encrypt, decrypt, rate, vault";
    EXPECT_EQ(RunTool({"bogus"}).Err,
              "veltrane-cli: bogus is not a command; the commands: " + commands + "\n");
    EXPECT_EQ(RunTool({}).Err, "veltrane-cli: A command is required: " + commands + "\n");
    // The language comes from the system argument here. The two calls below pass --lang instead,
    // which must take effect even though the rest of the command line fails to parse.
    const TRun russian = RunTool({"bogus"}, TLanguage::Russian);
    EXPECT_EQ(russian.Code, CliExitUsage);
    EXPECT_EQ(russian.Err, "veltrane-cli: bogus — не команда; команды: " + commands + "\n");
    EXPECT_EQ(RunTool({"--lang", "ru", "vault", "list", "--bogus"}).Err,
              "veltrane-cli: Здесь не ожидались аргументы: --bogus\n");
    EXPECT_EQ(RunTool({"--lang", "ru", "vault", "show"}).Err,
              "veltrane-cli: Нужен параметр --site\n");
    // Each kind of mistake the parser finds, in Russian.
    const struct {
        std::vector<std::string> Arguments;
        std::string Says;
    } mistakes[] = {
        {{"generate", "--count", "0"}, "--count: 0 — не число от 1 до 99999"},
        {{"generate", "--count", "abc"}, "--count: abc — не число от 1 до 99999"},
        {{"generate", "--length", "abc"}, "--length: значение abc не подходит"},
        {{"generate", "--mode", "bogus"},
         "--mode: bogus — не одно из {invert,login,mask,memorable,normal,serial,wifi}"},
        {{"generate", "--count"}, "--count: не хватает значения"},
        {{"encrypt", "--fast", "--secure", "x"}, "--fast и --secure нельзя указывать вместе"},
        {{"--lang", "xx", "generate"}, "--lang: xx — не одно из {en,ru}"},
    };
    // The whole of standard error is compared, so an English remnant or a second line from the
    // parser would also fail.
    for (const auto& mistake : mistakes) {
        const TRun run = RunTool(mistake.Arguments, TLanguage::Russian);
        EXPECT_EQ(run.Code, CliExitUsage) << mistake.Says;
        EXPECT_EQ(run.Err, "veltrane-cli: " + mistake.Says + "\n");
    }
    for (const std::vector<std::string>& help : {std::vector<std::string>{"--help"},
                                                 {"rate", "--help"},
                                                 {"vault", "--help"},
                                                 {"generate", "--help"},
                                                 {"encrypt", "--help"}}) {
        const std::string text = RunTool(help, TLanguage::Russian).Out;
        // Headings, type names and phrases the parser library would print by itself. One of them
        // in the Russian help means that a piece of its text was left untranslated.
        for (const char* english :
             {"Usage:", "Options:", "Subcommands:", "Positionals:", "Print this help message",
              "OPTIONS", "TEXT", "INT", "FILE", "Excludes", " in ["}) {
            EXPECT_EQ(text.find(english), std::string::npos) << english << " in\n" << text;
        }
        EXPECT_NE(text.find("Использование:"), std::string::npos) << text;
        EXPECT_NE(text.find("Параметры:"), std::string::npos) << text;
        // Every description starts in one column, Cyrillic type names or not.
        for (const std::string& line : Lines(text)) {
            // Picks option lines whose name is followed by at least two spaces before byte 28. The
            // search starts at 2 to pass over the indent. Lines with a longer name part are
            // skipped, as no description column can be read from them this way.
            if (line.starts_with("  -") && line.find("  ", 2) != std::string::npos &&
                line.find("  ", 2) < 28) {
                const std::size_t gap = line.find_first_not_of(' ', line.find("  ", 2));
                std::size_t shown = 0;
                for (std::size_t i = 0; i < gap; ++i) {
                    // Counts characters, not bytes: UTF-8 continuation bytes have the form
                    // 10xxxxxx and are left out. A five-letter Cyrillic type name takes ten bytes
                    // but adds five, so Russian and Latin lines can be held to the same column 30.
                    shown += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 ? 1u : 0u;
                }
                EXPECT_EQ(shown, 30u) << line;
            }
        }
    }
    // In English CLI11's own words stand.
    EXPECT_EQ(RunTool({"vault", "list", "--bogus"}).Err,
              "veltrane-cli: The following argument was not expected: --bogus\n");
}

// No characters to draw from comes of the options given: a wrong value, exit 2, as the manual
// page says.
TEST(Cli, EmptyPoolIsAUsageErrorInTheChosenLanguage) {
    const TRun en = RunTool({"generate", "--sets", "none"});
    EXPECT_EQ(en.Code, CliExitUsage);
    EXPECT_EQ(en.Out, "");
    EXPECT_EQ(en.Err, "veltrane-cli: Select the characters you want to use!\n");
    // An empty --other adds no characters, so giving the option does not rescue an empty pool.
    const TRun ru = RunTool({"generate", "--sets=none", "--other="}, TLanguage::English);
    EXPECT_EQ(ru.Code, CliExitUsage);
    // Three ways to the same Russian message: --lang before the command, --lang after the
    // command's own options, and the system language without --lang.
    EXPECT_EQ(RunTool({"--lang", "ru", "generate", "--sets", "none"}).Err,
              "veltrane-cli: Выберите символы, которые вы хотите использовать!\n");
    EXPECT_EQ(RunTool({"generate", "--sets", "none", "--lang=ru"}).Err,
              "veltrane-cli: Выберите символы, которые вы хотите использовать!\n");
    EXPECT_EQ(RunTool({"generate", "--sets", "none"}, TLanguage::Russian).Err,
              "veltrane-cli: Выберите символы, которые вы хотите использовать!\n");
}

TEST(Cli, HelpSucceeds) {
    const TRun run = RunTool({"generate", "--help"});
    EXPECT_EQ(run.Code, CliExitOk);
    EXPECT_NE(run.Out.find("--all-characters"), std::string::npos);
    // The option after --help is still accepted, and the top-level help lists the commands.
    EXPECT_NE(RunTool({"--help", "--lang", "ru"}).Out.find("generate"), std::string::npos);
    // Each usage line names the tool, as pwgen's and age's do.
    EXPECT_NE(run.Out.find("\nUsage: veltrane-cli generate [OPTIONS]"), std::string::npos);
    EXPECT_NE(RunTool({"vault", "--help"}).Out.find("\nUsage: veltrane-cli vault [OPTIONS]"),
              std::string::npos);
}

TEST(Cli, EveryModeAndItsInputs) {
    // One command line with the characters it may print and the number of lines it must print. The
    // results are random, so a case can state bounds but not exact text.
    struct Case {
        std::vector<std::string> Arguments;
        const char* Allowed;  // every character of the output but the line ends is one of these
        std::size_t Lines;
    };
    // In the first exclusion case, for example, the sets give 34789 and a to z; taking out 9, 3
    // and a to y leaves 4, 7, 8 and z, hence "478z". The mask and invert cases print one line
    // whatever number of words they use.
    const Case cases[] = {
        {{"generate", "--mode", "login", "-n", "20", "--no-number"},
         "abcdefghijklmnopqrstuvwxyz ",
         20},
        {{"generate", "--mode=login", "--number-max", "1", "-n", "5"},
         "abcdefghijklmnopqrstuvwxyz 0",
         5},
        {{"generate", "--mode", "memorable", "--words", "cyber tornado", "--no-mirror", "-n", "9"},
         "cyberCtornadoT",
         9},
        {{"generate", "--mode", "serial", "--mask", "[9]-[9]", "-n", "4"}, "0123456789-", 4},
        {{"generate", "--mode", "mask", "--mask", "x[b]", "--words", "ab", "--word-count", "3"},
         "xabA",
         1},
        {{"generate", "--mode", "invert", "--text", "abc"}, "cba", 1},
        {{"generate", "--mode", "wifi", "-L", "63", "--sets", "digits"}, "34789", 1},
        // Taken out after the sets and the look-alike rule, from every password of a list.
        {{"generate", "--sets", "digits,lower", "--exclude", "abcdefghijklmnopqrstuvwxy93", "-n",
          "30", "-L", "40"},
         "478z",
         30},
        {{"generate", "--sets", "symbols", "--all-characters", "--exclude", " !@#$%^&*()_+|\\=-",
          "-n", "5"},
         "<>.,/?';:\"][}{",
         5},
    };
    for (const Case& c : cases) {
        const TRun run = RunTool(c.Arguments);
        EXPECT_EQ(run.Code, CliExitOk) << run.Err;
        const std::vector<std::string> lines = Lines(run.Out);
        EXPECT_EQ(lines.size(), c.Lines) << run.Out;
        for (const std::string& line : lines) {
            // This proves that no foreign character occurs, not that each allowed one does: with
            // four short serials some digits may well be absent.
            EXPECT_EQ(line.find_first_not_of(c.Allowed), std::string::npos) << line;
        }
    }
    // The text is turned round by characters. Reversing the UTF-8 bytes would give broken output.
    EXPECT_EQ(RunTool({"generate", "--mode", "invert", "--text", "пароль"}).Out, "ьлорап\n");
    // Without --text the mode falls back on a default text in the chosen language; read backwards,
    // the output is "мойпароль".
    EXPECT_EQ(RunTool({"--lang", "ru", "generate", "--mode", "invert"}).Out, "ьлорапйом\n");
    EXPECT_EQ(Lines(RunTool({"generate", "--mode", "serial"}).Out).at(0).size(), 25u);
    EXPECT_EQ(Lines(RunTool({"generate", "--mode", "mask"}).Out).at(0).size(), 25u);
    // Excluding shrinks the exact figure; excluding everything is the empty pool's error.
    EXPECT_EQ(
        RunTool({"generate", "--sets", "digits", "--exclude", "9874", "-L", "10", "--entropy"}).Err,
        "Entropy: 0.0 bits (exact)\n"
        "Warning: the generator's settings give only 0.0 bits, so the password is weak.\n");
    // Excluding 9874 above leaves one digit of 34789, and ten characters from a pool of one carry
    // 10 x log2(1) = 0 bits, which is still a valid run. Excluding the 3 as well leaves nothing to
    // draw from and becomes a usage error.
    const TRun empty = RunTool({"generate", "--sets", "digits", "--exclude", "98743"});
    EXPECT_EQ(empty.Code, CliExitUsage);
    EXPECT_EQ(empty.Err, "veltrane-cli: Select the characters you want to use!\n");
    EXPECT_EQ(RunTool({"generate", "--mode", "memorable", "--exclude", "x"}).Code, CliExitUsage);
}

TEST(Cli, ModeMistakes) {
    // An option that the chosen mode does not use is refused, not ignored, so that nobody believes
    // it took effect. The list also has a pair that cannot go together (--words with --word-list),
    // values outside their ranges and a character outside CP1251.
    const std::vector<std::vector<std::string>> usage = {
        {"generate", "--mode", "login", "--mask", "x"},
        {"generate", "--mode", "serial", "--length", "9"},
        {"generate", "--mode", "memorable", "--words", "a", "--word-list", "1"},
        {"generate", "--mode", "memorable", "--word-count", "11"},
        {"generate", "--mode", "invert", "-n", "2"},
        {"generate", "--mode", "login", "--number-max", "0"},
        {"generate", "--mode", "nonsense"},
        {"generate", "--mode", "memorable", "--words", "\xF0\x9F\x98\x80"},
    };
    for (const auto& arguments : usage) {
        const TRun run = RunTool(arguments);
        EXPECT_EQ(run.Code, CliExitUsage) << ::testing::PrintToString(arguments);
        EXPECT_EQ(run.Out, "");
    }
    EXPECT_EQ(RunTool({"generate", "--mode", "login", "--mask", "x"}).Err,
              "veltrane-cli: --mask does not apply to the login mode\n");
    // The memorable mode's own messages, as the window shows them, for words the options gave.
    const TRun empty = RunTool({"generate", "--mode", "memorable", "--words", ""});
    // An empty --words is a value the user gave, so it gets the mode's own message and no built-in
    // words take its place.
    EXPECT_EQ(empty.Code, CliExitUsage);
    EXPECT_EQ(empty.Err, "veltrane-cli: Type the words to generate\n");
    EXPECT_EQ(RunTool({"generate", "--mode", "memorable", "--words", "abc"}).Err,
              "veltrane-cli: Enter more words to generate\n");
    // Words that can never make five characters: every item is an empty line.
    EXPECT_EQ(RunTool({"generate", "--mode", "memorable", "--words", "ab c", "-n", "2"}).Out,
              "\n\n");
}

TEST(Cli, FilePasswords) {
    const std::string path = RunFolder() + "veltrane-cli-check.txt";
    std::ofstream(path, std::ios::binary) << "123456789";
    // The unreadable file stands between two good ones: both good ones still get their line, in
    // order, and the one failure decides the exit code.
    const TRun run = RunTool({"file-password", path, "/nonexistent/file", path});
    EXPECT_EQ(run.Code, CliExitFailure);
    EXPECT_EQ(run.Out, "MzQyMTc%MDI#Mg\nMzQyMTc%MDI#Mg\n");
    EXPECT_EQ(run.Err,
              "veltrane-cli: Cannot read the file /nonexistent/file: No such file or directory\n");
    EXPECT_EQ(RunTool({"file-password"}).Code, CliExitUsage);
    // "-" is standard input, read to its end: the same bytes give the same password.
    EXPECT_EQ(RunWithInput({"file-password", "-", path}, "123456789").Out,
              "MzQyMTc%MDI#Mg\nMzQyMTc%MDI#Mg\n");
    std::remove(path.c_str());
    // A pipe with no writer, an endless device and a folder are refused at once.
    const std::string fifo = RunFolder() + "veltrane-cli-fifo";
    // mkfifo fails if the name exists, so a pipe left by an interrupted run has to go first.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Reading the pipe would wait for a writer for ever, and /dev/zero never ends. The tool
    // therefore has to judge the kind of file before it reads, or this loop would hang.
    for (const std::string& other : {fifo, std::string("/dev/zero"), RunFolder()}) {
        const TRun refused = RunTool({"file-password", other});
        EXPECT_EQ(refused.Code, CliExitFailure) << other;
        EXPECT_EQ(refused.Err,
                  "veltrane-cli: Cannot read the file " + other + ": Not a regular file.\n");
    }
    std::remove(fifo.c_str());
}

TEST(Cli, RateTextsAndInputLines) {
    EXPECT_EQ(RunTool({"rate", "qwerty", "Tr0ub4dor&3"}).Out,
              "60\tStrength: Low\tCommon password or word :(\n"
              "110\tStrength: High+\tEstimated time to crack the password: 10000+ centuries\n");
    EXPECT_EQ(RunTool({"rate", "--lang", "ru", "xyZ"}).Out,
              "30\tНадежность: Низкая\tПриблизительное время для взлома пароля: 17 секунд\n");
    // Lines of standard input, without their line ends, spaces kept.
    std::istringstream in("house     \r\n\nабвгде\n");
    std::ostringstream out;
    std::ostringstream err;
    // The carriage return is dropped with the line feed, but the five spaces after "house" stay
    // part of the text. The empty second line still gets a row and a number, which is why the
    // warning below speaks of text 3.
    EXPECT_EQ(RunCli({"rate"}, in, out, err, TLanguage::English), CliExitOk);
    EXPECT_EQ(out.str(),
              "80\tStrength: Low\tCommon password or word :(\n"
              "0\t\tNo generated passwords.\n"
              "84\tStrength: High\tEstimated time to crack the password: 10 centuries\n");
    EXPECT_EQ(err.str(),
              "Text 1: Warning: the rating calls this password weak.\n"
              "Text 3: Warning: a search by dictionaries and patterns would find this password far "
              "sooner than the rating says.\n");
    // The first text is rated and printed before the second, which CP1251 cannot hold, ends the
    // command with a failure. One row of output together with an error code is the expected
    // result.
    const TRun bad = RunTool({"rate", "ok", "\xF0\x9F\x98\x80"});
    EXPECT_EQ(bad.Code, CliExitFailure);
    EXPECT_EQ(Lines(bad.Out).size(), 1u);
    // Every weak text a person chose is warned of, by its place, never by its text; the
    // rating is still printed and the command succeeds.
    const TRun warned = RunTool({"rate", "k7#Vq2!mZp9@Lx4$", "CyberTornado"});
    // A weak text is a finding, not an error, so the exit code stays 0. The second text reaches
    // High+ by the plain rating and is warned of all the same, because that warning rests on the
    // separate pattern estimate.
    EXPECT_EQ(warned.Code, CliExitOk);
    EXPECT_EQ(warned.Out,
              "184\tStrength: High+\tEstimated time to crack the password: 10000+ centuries\n"
              "100\tStrength: High+\tEstimated time to crack the password: 10000+ centuries\n");
    EXPECT_EQ(warned.Err,
              "Text 2: Warning: a search by dictionaries and patterns would find this "
              "password far sooner than the rating says.\n");
    EXPECT_EQ(RunTool({"rate", "--lang", "ru", "qwerty"}).Err,
              "Текст 1: Внимание: по оценке этот пароль слабый.\n");
}

TEST(Cli, DetailedRatingAndExactEntropy) {
    // Two more columns: the pattern estimate in bits and its guesses as a power of ten.
    EXPECT_EQ(
        RunTool({"rate", "--detailed", "CyberTornado", "пароль"}).Out,
        "100\tStrength: High+\tEstimated time to crack the password: 10000+ centuries\t23.9\t1e7\n"
        "84\tStrength: High\tEstimated time to crack the password: 10 centuries\t0.0\t1e0\n");
    // Once, to standard error, whatever the count; the passwords alone on standard output.
    const TRun run = RunTool({"generate", "--entropy", "-n", "3"});
    EXPECT_EQ(run.Code, CliExitOk);
    EXPECT_EQ(run.Err, "Entropy: 50.0 bits (exact)\n");
    EXPECT_EQ(Lines(run.Out).size(), 3u);
    EXPECT_EQ(RunTool({"generate", "--entropy", "--lang", "ru", "-L", "16", "-n", "1"}).Err,
              "Энтропия: 100.0 бит (точно)\n");
    // Under 40 bits the figure comes with a warning, in the language asked for.
    EXPECT_EQ(RunTool({"generate", "--entropy", "--mode", "memorable", "-n", "1"}).Err,
              "Entropy: 16.8 bits (exact)\n"
              "Warning: the generator's settings give only 16.8 bits, so the password is weak.\n");
    EXPECT_EQ(RunTool({"generate", "--entropy", "--lang", "ru", "-L", "6", "-n", "1"}).Err,
              "Энтропия: 37.5 бит (точно)\n"
              "Внимание: настройки генератора дают лишь 37.5 бит, поэтому пароль слабый.\n");
    EXPECT_EQ(RunTool({"generate", "--entropy", "--mode", "mask", "--mask", "[b]", "-n", "1"}).Err,
              "No exact entropy is known for these settings.\n");
}

TEST(Cli, DigestAndFileCipher) {
    const std::string path = RunFolder() + "veltrane-cli-cipher.bin";
    std::ofstream(path, std::ios::binary) << "hello";
    // The empty input's digest is the start words, each little-endian.
    std::istringstream none;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCli({"digest", "-"}, none, out, err, TLanguage::English), CliExitOk);
    // These 32 hexadecimal digits are 16 bytes, that is four words of four bytes.
    EXPECT_EQ(out.str(), "67e6096a85ae67bb72f36e3c3af54fa5\n");
    // A file gives what its bytes on standard input give; a pipe, a device, a folder and a
    // file of 4 GiB or more are refused before they are read.
    std::istringstream hello("hello");
    std::ostringstream fromInput;
    EXPECT_EQ(RunCli({"digest", "-"}, hello, fromInput, err, TLanguage::English), CliExitOk);
    const TRun fromFile = RunTool({"digest", path});
    EXPECT_EQ(fromFile.Out, fromInput.str());
    const std::string huge = RunFolder() + "veltrane-cli-huge.bin";
    std::ofstream(huge, std::ios::binary).flush();
    // Exactly 2^32 bytes, the first size that is refused. truncate only sets the length, so the
    // file takes next to no room on the disk.
    ASSERT_EQ(::truncate(huge.c_str(), 0x100000000LL), 0);
    EXPECT_EQ(RunTool({"digest", huge}).Err, "veltrane-cli: Cannot read the file " + huge +
                                                 ": The file is too large (4 GiB or more).\n");
    std::remove(huge.c_str());
    for (const std::string other : {"/dev/zero", "/dev/null"}) {
        const TRun refused = RunTool({"digest", other});
        EXPECT_EQ(refused.Code, CliExitFailure);
        EXPECT_EQ(refused.Err,
                  "veltrane-cli: Cannot read the file " + other + ": Not a regular file.\n");
    }

    // Runs one cipher command on the file at path with the password on standard input, and returns
    // the exit code and standard error. The file is changed in place, so the calls below build on
    // each other and their order matters.
    const auto cipher = [&path](const std::string& command, const std::string& password,
                                std::vector<std::string> options = {}) {
        std::istringstream in(password);
        std::ostringstream o;
        std::ostringstream e;
        std::vector<std::string> arguments = {command, path};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return std::pair{RunCli(arguments, in, o, e, TLanguage::English), e.str()};
    };
    const auto contents = [&path] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(cipher("encrypt", "пароль\nignored\n", {"--secure"}).first, CliExitOk);
    EXPECT_NE(contents(), "hello");
    // Without a mode, decrypt reads only a Strong file: the old modes must be named.
    const auto unnamed = cipher("decrypt", "пароль\n");
    EXPECT_EQ(unnamed.first, CliExitFailure);
    EXPECT_EQ(
        unnamed.second,
        "veltrane-cli: " + path +
            ": The file is not encrypted in the Strong mode. A file encrypted in another mode is "
            "decrypted with --secure or --fast.\n");
    // A compatibility mode cannot recognize a wrong password, so this succeeds and scrambles the
    // file further. The --fast encryption below, with the same password, undoes exactly that step,
    // and the --secure decryption then brings back "hello".
    EXPECT_EQ(cipher("decrypt", "wrong\n", {"--fast"}).first, CliExitOk);  // no way to tell
    EXPECT_EQ(cipher("encrypt", "wrong\n", {"--fast"}).first, CliExitOk);
    // The password line ends in CR LF here and ended in LF when encrypting, with a second line
    // after it. Getting "hello" back shows that the line end and the later lines are not part of
    // the password.
    EXPECT_EQ(cipher("decrypt", "пароль\r\n", {"--secure"}).first, CliExitOk);
    EXPECT_EQ(contents(), "hello");
    EXPECT_EQ(cipher("encrypt", "x", {"--fast", "--secure"}).first, CliExitUsage);
    // The compatibility modes need the password in CP1251, so an emoji is a usage error. The
    // Strong mode further down takes it.
    EXPECT_EQ(cipher("encrypt", "\xF0\x9F\x98\x80", {"--secure"}).first, CliExitUsage);
    std::ofstream(path, std::ios::trunc);
    const auto empty = cipher("encrypt", "x\n", {"--secure"});
    EXPECT_EQ(empty.first, CliExitFailure);
    EXPECT_EQ(empty.second, "veltrane-cli: " + path + ": The file is empty.\n");

    // Strong, the default, takes an empty file too; decrypt finds it by its header, the old
    // modes refuse it, and a wrong password and damage have codes of their own.
    EXPECT_EQ(cipher("encrypt", "пароль\n").first, CliExitOk);
    EXPECT_EQ(contents().substr(0, StrongMagic.size()), StrongMagic);
    EXPECT_EQ(cipher("encrypt", "пароль\n", {"--strong", "--fast"}).first, CliExitUsage);
    const auto again = cipher("encrypt", "пароль\n", {"--strong"});
    EXPECT_EQ(again, std::pair(CliExitFailure,
                               "veltrane-cli: " + path +
                                   ": The file is already encrypted in the Strong mode; --force "
                                   "encrypts it once more (it then needs decrypting twice).\n"));
    const auto old = cipher("decrypt", "пароль\n", {"--secure"});
    EXPECT_EQ(old, std::pair(CliExitFailure,
                             "veltrane-cli: " + path +
                                 ": The file is encrypted in the Strong mode: decrypt it in "
                                 "that mode.\n"));
    // Kept so that the file can be damaged and then restored. The wrong password before that must
    // leave it unchanged.
    const std::string encrypted = contents();
    const auto wrong = cipher("decrypt", "wrong\n");
    EXPECT_EQ(wrong.first, CliExitWrongPassword);
    EXPECT_EQ(wrong.second,
              "veltrane-cli: " + path +
                  ": Wrong password, or the file's header is damaged. The file is unchanged.\n");
    // One byte short at the end. The start of the file is whole, so the right password is accepted
    // and the loss is reported as damage, not as a wrong password.
    std::ofstream(path, std::ios::binary) << encrypted.substr(0, encrypted.size() - 1);
    EXPECT_EQ(cipher("decrypt", "пароль\n").first, CliExitDamaged);
    std::ofstream(path, std::ios::binary) << encrypted;
    EXPECT_EQ(cipher("decrypt", "пароль\n").first, CliExitOk);
    EXPECT_EQ(contents(), "");
    // The file is plain again. With --strong named, the message leaves out the hint at --secure
    // and --fast that decrypt gives when no mode was chosen.
    EXPECT_EQ(cipher("decrypt", "пароль\n", {"--strong"}).second,
              "veltrane-cli: " + path + ": The file is not encrypted in the Strong mode.\n");
    // Any character, which the old modes refuse.
    EXPECT_EQ(cipher("encrypt", "ключ 漢字 🔑\n", {"--strong"}).first, CliExitOk);
    // Only the last character of the password is absent. Were characters outside CP1251 dropped or
    // replaced, this shorter password could pass for the right one.
    EXPECT_EQ(cipher("decrypt", "ключ 漢字\n").first, CliExitWrongPassword);
    EXPECT_EQ(cipher("decrypt", "ключ 漢字 🔑\n").first, CliExitOk);
    EXPECT_EQ(contents(), "");
    // One byte, the chunk's edges and 5 MB, there and back.
    for (const std::size_t size : {1u, 65536u, 65537u, 5000000u}) {
        const std::string bytes(size, '\x5A');
        std::ofstream(path, std::ios::binary) << bytes;
        EXPECT_EQ(cipher("encrypt", "пароль\n", {"--strong"}).first, CliExitOk) << size;
        // Without this check, a pair of commands that both did nothing would pass the round trip.
        EXPECT_NE(contents(), bytes);
        EXPECT_EQ(cipher("decrypt", "пароль\n").first, CliExitOk) << size;
        EXPECT_EQ(contents(), bytes) << size;
    }
    std::remove(path.c_str());
}

TEST(Cli, ParsingAloneRunsNothing) {
    const std::string path = RunFolder() + "veltrane-parse-only.bin";
    std::ofstream(path, std::ios::binary) << "plain";
    std::ostringstream out;
    std::ostringstream err;
    // A complete and valid encrypt command: parsing accepts it, yet the file must still read
    // "plain" at the end. No input stream is passed, so ParseCli is given nowhere to read a
    // password from.
    EXPECT_EQ(ParseCli({"encrypt", path, "--fast"}, out, err, TLanguage::English), CliExitOk);
    EXPECT_EQ(ParseCli({"generate", "-n", "0"}, out, err, TLanguage::English), CliExitUsage);
    EXPECT_FALSE(err.str().empty());
    EXPECT_EQ(ParseCli({"--version"}, out, err, TLanguage::English), CliExitOk);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "plain");
    std::remove(path.c_str());
}

TEST(Cli, AFailedWriteIsReportedNotCrashed) {
    std::ostringstream out;
    // With badbit set, every write to the stream fails, as on a full disk or a closed pipe. The
    // tool has to notice this and report it on the other stream.
    out.setstate(std::ios::badbit);
    std::ostringstream err;
    std::istringstream in;
    EXPECT_EQ(RunCli({"generate", "-n", "3"}, in, out, err, TLanguage::English), CliExitFailure);
    EXPECT_NE(err.str().find("Cannot write the output"), std::string::npos);
}

}  // namespace

namespace {

// The name is joined on without a separator, so RunFolder() has to end in one.
std::string TempPath(const std::string& name) {
    return RunFolder() + name;
}

// One rule for a Strong file cut short: under 16 bytes it is no Strong file (exit 1); up to 85,
// within the header and its proof, it reads as a wrong password (3); from 86 it is damage (4).
TEST(Cli, ACutStrongFileFollowsOneRule) {
    const std::string path = TempPath("veltrane-cut");
    const std::string password = TempPath("veltrane-cut-password");
    std::ofstream(password) << "k\n";
    std::ofstream(path) << "hello";
    ASSERT_EQ(RunTool({"encrypt", path, "--password-file", password}).Code, CliExitOk);
    std::ifstream in(path, std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), {}};
    // The range runs past both borders, so each is tested from its two sides: 15 and 16 bytes,
    // then 85 and 86.
    for (std::size_t length = 0; length <= 87; ++length) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, length);
        // For example, 15 bytes give exit 1, 16 and 85 give 3, and 86 gives 4. The password is
        // right each time, so a 3 comes from the cut alone.
        const int expected = length < 16   ? CliExitFailure
                             : length < 86 ? CliExitWrongPassword
                                           : CliExitDamaged;
        EXPECT_EQ(RunTool({"decrypt", path, "--password-file", password}).Code, expected) << length;
    }
}

TEST(Cli, EveryRefusedFileSaysItsRealReason) {
    const std::string dir = TempPath("veltrane-refusals");
    // An interrupted run may have left its pipe, hard link or read-only file here, and mkfifo and
    // create_hard_link fail on names that exist.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string empty = dir + "/empty";
    std::ofstream(empty, std::ios::binary).flush();
    const std::string readOnly = dir + "/read-only";
    std::ofstream(readOnly, std::ios::binary) << "data";
    std::filesystem::permissions(
        readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const std::string huge = dir + "/huge";
    std::ofstream(huge, std::ios::binary) << "data";
    // A sparse file of 2^32 bytes, the smallest size that is too large; it takes hardly any disk
    // space.
    std::filesystem::resize_file(huge, 0x100000000ull);
    const std::string locked = dir + "/locked";
    std::ofstream(locked, std::ios::binary) << "data";
    // The lock belongs to this open file, not to the process, so the tool's own attempt conflicts
    // with it although both run in one process. The descriptor must stay open until the loop has
    // ended, since closing it gives up the lock.
    const int holder = ::open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string linked = dir + "/linked";
    std::ofstream(linked, std::ios::binary) << "data";
    // Writing a new file and renaming it over one name would leave the other name with the old
    // contents. This second name is what makes the tool refuse.
    std::filesystem::create_hard_link(linked, dir + "/second-name");
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    // The reason follows the program name and the path in the message. It has to be the same for
    // encrypt and decrypt, because the loop runs both on each path.
    const struct {
        std::string Path;
        std::string Reason;
    } cases[] = {
        {empty, "The file is empty.\n"},
        {readOnly, "The file is read-only.\n"},
        {dir, "Not a regular file.\n"},
        {fifo, "Not a regular file.\n"},
        {"/dev/zero", "Not a regular file.\n"},
        {huge, "The file is too large (4 GiB or more).\n"},
        {locked, "The file is locked by another program.\n"},
        {dir + "/missing", "The file cannot be opened: No such file or directory\n"},
        {linked,
         "No second copy of the file can be made beside it: the file has several hard links, "
         "which a copy would part.\nGive --in-place to change the file in place; an interruption "
         "then damages it.\n"},
    };
    for (const auto& c : cases) {
        // A folder, a pipe and a device are not read here either.
        const bool readable = std::filesystem::is_regular_file(c.Path) && c.Path != huge;
        // Holds the contents from before the command, to show that a refusal changes nothing. The
        // huge file is left out because comparing it would read 4 GiB into memory.
        const std::string before = readable ? bytes(c.Path) : "";
        for (const char* command : {"encrypt", "decrypt"}) {
            // --secure is named because the cases include an empty file, which the default Strong
            // mode would encrypt.
            const TRun run = RunWithInput({command, c.Path, "--secure"}, "secret\n");
            EXPECT_EQ(run.Code, CliExitFailure) << c.Path;
            EXPECT_EQ(run.Err, "veltrane-cli: " + c.Path + ": " + c.Reason) << c.Path;
            if (readable) {
                EXPECT_EQ(bytes(c.Path), before) << c.Path;
            }
        }
    }
    ::close(holder);
    // Strong, the default, never works in place, and says what to do instead.
    const TRun strong = RunWithInput({"encrypt", linked, "--in-place"}, "secret\n");
    EXPECT_EQ(strong.Code, CliExitFailure);
    EXPECT_NE(strong.Err.find("hard links, which a copy would part.\nStrong encryption never "
                              "changes a file in place"),
              std::string::npos)
        << strong.Err;

    // With --in-place the linked file is changed where it is, after a warning.
    const TRun inPlace = RunWithInput({"encrypt", linked, "--in-place", "--secure"}, "secret\n");
    EXPECT_EQ(inPlace.Code, CliExitOk);
    EXPECT_NE(inPlace.Err.find("Warning: the file is changed in place"), std::string::npos);
    // The change can be seen through the other name, so the file itself was rewritten and not
    // replaced by a new one. Decrypting in place then brings the data back under both names.
    EXPECT_NE(bytes(dir + "/second-name"), "data");
    EXPECT_EQ(RunWithInput({"decrypt", linked, "--in-place", "--secure"}, "secret\n").Code,
              CliExitOk);
    EXPECT_EQ(bytes(dir + "/second-name"), "data");
    std::filesystem::remove_all(dir);
}

// A terminal that must not be asked: a password read elsewhere.
class TFakeTerminalStub : public TTerminal {
public:
    // Claims a terminal, so the tool would have good reason to prompt. An empty Asked afterwards
    // shows that "-" really led to standard input.
    bool InputIsTerminal() const override { return true; }
    // Notes the prompt and reports the end of input, so a wrong question also fails the command
    // for want of a password.
    bool ReadHidden(std::string_view prompt, TSecretText&) override {
        Asked.emplace_back(prompt);
        return false;
    }
    std::vector<std::string> Asked;
};

TEST(Cli, PasswordsComeFromOneLineAndNeverFromNothing) {
    const std::string path = TempPath("veltrane-password-target");
    const std::string passwordFile = TempPath("veltrane-password-file");
    const auto contents = [&path] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::ofstream(path, std::ios::binary) << "plain text";

    // No line at all is an error, and the file stays as it was.
    struct Case {
        std::vector<std::string> Options;
        std::string Input;
    };
    const std::string folder = RunFolder();
    // The last three cases have a usable line on standard input. It must not be used when the
    // named password file is empty, a folder or missing: the user would end up with a file
    // encrypted under a password they did not mean.
    const Case refused[] = {
        {{}, ""},
        {{"--password-file", passwordFile}, "typed\n"},  // an empty file
        {{"--password-file", folder}, "typed\n"},
        {{"--password-file", TempPath("veltrane-no-such-file")}, "typed\n"},
    };
    // The table above holds just the path; the file has to exist, with no bytes in it, before the
    // loop runs.
    std::ofstream(passwordFile, std::ios::binary).flush();
    for (const Case& c : refused) {
        std::vector<std::string> arguments = {"encrypt", path};
        arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
        const TRun run = RunWithInput(arguments, c.Input);
        EXPECT_EQ(run.Code, CliExitUsage) << ::testing::PrintToString(arguments);
        EXPECT_EQ(contents(), "plain text");
    }
    EXPECT_EQ(RunWithInput({"encrypt", path}, "").Err,
              "veltrane-cli: No password was given: the input ended before its first line.\n");

    // An empty line is the empty password; a password file gives its first line.
    EXPECT_EQ(RunWithInput({"encrypt", path}, "\n").Code, CliExitOk);
    // The first line is empty once its CR LF is removed, so it is the empty password that
    // encrypted the file above. "second line" must have no effect.
    std::ofstream(passwordFile, std::ios::binary | std::ios::trunc) << "\r\nsecond line\n";
    EXPECT_EQ(RunWithInput({"decrypt", path, "--password-file", passwordFile}, "").Code, CliExitOk);
    EXPECT_EQ(contents(), "plain text");
    // "-" is standard input, even from a terminal: a line piped in, or nothing.
    TFakeTerminalStub terminal;
    EXPECT_EQ(RunWithInput({"encrypt", path, "--password-file", "-"}, "piped\n", terminal).Code,
              CliExitOk);
    EXPECT_TRUE(terminal.Asked.empty());
    EXPECT_NE(contents(), "plain text");
    EXPECT_EQ(RunWithInput({"decrypt", path, "--password-file", "-"}, "piped\n").Code, CliExitOk);
    EXPECT_EQ(contents(), "plain text");
    // With "-" and no input there is no password at all, which is an error and not the empty
    // password that a lone line end would give.
    EXPECT_EQ(RunWithInput({"encrypt", path, "--password-file", "-"}, "").Code, CliExitUsage);
    EXPECT_EQ(contents(), "plain text");

    // A character the code page cannot hold is refused without being named.
    const TRun emoji = RunWithInput({"encrypt", path, "--secure"}, "ключ\xF0\x9F\x98\x80\n");
    EXPECT_EQ(emoji.Code, CliExitUsage);
    // The code point of the refused character would reveal part of the password in a terminal or a
    // log, so the message may say that there is such a character but not which.
    EXPECT_EQ(emoji.Err.find("U+1F600"), std::string::npos);
    EXPECT_NE(emoji.Err.find("The password holds a character"), std::string::npos);
    std::remove(path.c_str());
    std::remove(passwordFile.c_str());
}

// A terminal whose user types the queued lines; the end of the queue is the end of input.
class TFakeTerminal : public TTerminal {
public:
    // The lines are answers in the order of the prompts. Queue fewer than the command asks for to
    // play a user who ends the input early.
    explicit TFakeTerminal(std::vector<std::string> lines) : Lines_(std::move(lines)) {}
    bool InputIsTerminal() const override { return true; }
    // The prompt is noted before the queue is looked at, so Prompts also holds the question that
    // met the end of input. Each answer is taken off the queue and is given once.
    bool ReadHidden(std::string_view prompt, TSecretText& line) override {
        Prompts.emplace_back(prompt);
        if (Lines_.empty()) {
            return false;
        }
        line = TSecretText(std::move(Lines_.front()));
        Lines_.erase(Lines_.begin());
        return true;
    }
    std::vector<std::string> Prompts;

private:
    std::vector<std::string> Lines_;
};

TEST(Cli, OnATerminalPasswordsAreTypedHiddenAndSetTwice) {
    const std::string path = TempPath("veltrane-terminal-target");
    std::ofstream(path, std::ios::binary) << "plain text";

    TFakeTerminal mismatch({"one", "two"});
    // With a terminal, the password comes from ReadHidden and the text on standard input is left
    // alone. The passwords differ, so the command stops before it touches the file.
    const TRun differ = RunWithInput({"encrypt", path}, "never read\n", mismatch);
    EXPECT_EQ(differ.Code, CliExitUsage);
    EXPECT_EQ(differ.Err, "veltrane-cli: The two passwords differ.\n");
    EXPECT_EQ(mismatch.Prompts, (std::vector<std::string>{"Password: ", "Repeat the password: "}));

    // The first question is answered and the repetition meets the end of input. Half a
    // confirmation counts as no password.
    TFakeTerminal ended({"only once"});
    EXPECT_EQ(RunWithInput({"encrypt", path}, "", ended).Code, CliExitUsage);

    TFakeTerminal set({"пароль", "пароль"});
    EXPECT_EQ(RunWithInput({"encrypt", path}, "", set).Code, CliExitOk);
    // One line is enough here, since decrypting asks without a repetition: a typing mistake is
    // found by the wrong-password check and loses nothing.
    TFakeTerminal use({"пароль"});
    EXPECT_EQ(RunWithInput({"decrypt", path}, "", use).Code, CliExitOk);
    EXPECT_EQ(use.Prompts.size(), 1u);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "plain text");
    std::remove(path.c_str());
}

TEST(Cli, ASetPasswordFromAPipeCanTakeTwoLinesThatMustMatch) {
    // Calls ReadPassword directly, without a command around it, so the purpose can be chosen and a
    // refusal shows as an exception. The result is copied into a string while the returned object
    // is still alive. The nullopt means that no password file was named.
    const auto read = [](const std::string& input, TPasswordPurpose purpose) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        const TSettings settings = DefaultSettings();
        TCliContext context{in, out, err, NoTerminal(), TLanguage::English, settings};
        return std::string(ReadPassword(std::nullopt, purpose, context).View());
    };
    // The two lines have different line ends but hold the same text, so they match.
    EXPECT_EQ(read("same\r\nsame\n", TPasswordPurpose::NewMasterAsTyped), "same");
    // For Set the first line counts and the rest is ignored, while the same input under
    // NewMasterAsTyped is refused because it takes the second line as the repetition.
    EXPECT_EQ(read("first\nsecond\n", TPasswordPurpose::Set), "first");
    EXPECT_THROW(read("first\nsecond\n", TPasswordPurpose::NewMasterAsTyped), TUsageError);
    EXPECT_THROW(read("only one\n", TPasswordPurpose::NewMasterAsTyped), TUsageError);
    // A final line without a line feed is still a line; only an input with no bytes before its end
    // gives no password.
    EXPECT_EQ(read("last line without its end", TPasswordPurpose::Use),
              "last line without its end");
}

TEST(Cli, SmallFaultsStayMended) {
    // The cipher commands describe their one file, not the derivation's many.
    for (const char* command : {"encrypt", "decrypt"}) {
        // Both commands share this description of their file. The last check makes sure that the
        // text of file-password, which derives passwords from many files, does not appear here.
        const TRun help = RunTool({command, "--help"});
        EXPECT_EQ(help.Code, CliExitOk);
        EXPECT_NE(help.Out.find("The file to encrypt or decrypt; - is standard input"),
                  std::string::npos);
        EXPECT_EQ(help.Out.find("derive passwords"), std::string::npos);
    }
    // The program's own prompt rates as nothing, as its bar shows.
    EXPECT_EQ(RunTool({"rate", "Click \"Generate!\" to start the process in the list."}).Out,
              "0\t\tNo generated passwords.\n");
    // Ranges in the help come from the same constants as the checks.
    EXPECT_NE(RunTool({"generate", "--help"}).Out.find("(1 to 50; 8 to 63 with --wifi)"),
              std::string::npos);
}

TEST(Cli, StrongStreamsThroughPipesAndIntoFilesWrittenBeside) {
    const std::string dir = TempPath("veltrane-streams");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string pw = dir + "/pw";
    std::ofstream(pw) << "пароль\n";
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // Sixteen chunks. The sizes below are chosen around it so that data which fills a block
    // exactly and data which runs one byte over are both covered.
    const std::size_t block = 16 * std::size_t{StrongChunkSize};
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 bytes(7);
    std::string sealedLarge;
    std::string large;
    // Empty, one byte, a whole block of chunks and one byte more, and several blocks.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, block, block + 1, std::size_t{3000000}}) {
        std::string data(size, '\0');
        for (char& byte : data) {
            byte = static_cast<char>(bytes());
        }
        const TRun sealed = RunWithInput({"encrypt", "--password-file", pw, "-"}, data);
        ASSERT_EQ(sealed.Code, CliExitOk) << size << sealed.Err;
        EXPECT_EQ(sealed.Out.substr(0, StrongMagic.size()), StrongMagic);
        const TRun opened = RunWithInput({"decrypt", "-", "--password-file", pw}, sealed.Out);
        EXPECT_EQ(opened.Code, CliExitOk) << size << opened.Err;
        // Compared inside EXPECT_TRUE, so a mismatch prints the size alone; EXPECT_EQ would write
        // megabytes of binary data into the report.
        EXPECT_TRUE(opened.Out == data) << size;
        // A file in, another file out: the input stays, the output is the file's bytes.
        std::ofstream(dir + "/sealed", std::ios::binary) << sealed.Out;
        EXPECT_EQ(RunWithInput(
                      {"decrypt", dir + "/sealed", "-o", dir + "/plain", "--password-file", pw}, "")
                      .Code,
                  CliExitOk);
        EXPECT_TRUE(read(dir + "/plain") == data) << size;
        EXPECT_TRUE(read(dir + "/sealed") == sealed.Out) << size;
        // This size is kept for the damage tests because it has one chunk more than a full block,
        // so the stream can be cut exactly between the sixteenth chunk and the last.
        if (size == block + 1) {
            sealedLarge = sealed.Out;
            large = data;
        }
    }

    // A stream cut or damaged anywhere: exit 4 and a message, and what reached the output is
    // the data's authentic beginning; a file output is not written at all.
    const std::size_t afterProof = StrongHeaderSize + StrongTagSize;
    std::string flipped = sealedLarge;
    // Flips one bit within the first chunk. The header and the password proof stay whole, so this
    // has to show as damage and not as a wrong password.
    flipped[afterProof + 100] ^= 1;
    std::string added = sealedLarge + "x";
    // Cut right after the proof, five bytes into the first chunk, after sixteen whole chunks and
    // one byte before the end; then the flipped bit and an appended byte. The third is the subtle
    // one: each chunk in it is intact, and still the absence of the last must be noticed.
    for (const std::string& bad : std::vector<std::string>{
             sealedLarge.substr(0, afterProof), sealedLarge.substr(0, afterProof + 5),
             sealedLarge.substr(0, afterProof + 16 * (StrongChunkSize + StrongTagSize)),
             sealedLarge.substr(0, sealedLarge.size() - 1), flipped, added}) {
        const TRun cut = RunWithInput({"decrypt", "--password-file", pw, "-"}, bad);
        EXPECT_EQ(cut.Code, CliExitDamaged) << bad.size();
        EXPECT_EQ(cut.Err,
                  "veltrane-cli: The encrypted data is damaged or incomplete: the output "
                  "ends before the damaged part.\n");
        // What came out may be shorter than the data, even empty, but it must be its exact
        // beginning. No byte of a damaged chunk may get through.
        EXPECT_TRUE(large.substr(0, cut.Out.size()) == cut.Out) << bad.size();
        // Written anew in each round, so that the check below shows the old output file surviving
        // that particular damage.
        std::ofstream(dir + "/kept") << "kept";
        const TRun toFile =
            RunWithInput({"decrypt", "--password-file", pw, "-", "--output", dir + "/kept"}, bad);
        EXPECT_EQ(toFile.Code, CliExitDamaged);
        EXPECT_EQ(toFile.Err, "veltrane-cli: The encrypted data is damaged or incomplete; " + dir +
                                  "/kept is not written.\n");
        EXPECT_EQ(read(dir + "/kept"), "kept");
    }
    // 100 bytes reach past the 86 of the header and proof, so the password is accepted and the cut
    // counts as damage. The message follows the chosen language.
    const TRun russian = RunWithInput({"decrypt", "--password-file", pw, "-"},
                                      sealedLarge.substr(0, 100), NoTerminal(), TLanguage::Russian);
    EXPECT_EQ(russian.Code, CliExitDamaged);
    EXPECT_EQ(russian.Err,
              "veltrane-cli: Зашифрованные данные повреждены или неполны: вывод "
              "обрывается перед повреждённой частью.\n");
    std::ofstream(dir + "/other-pw") << "другой\n";
    const TRun wrong =
        RunWithInput({"decrypt", "--password-file", dir + "/other-pw", "-"}, sealedLarge);
    // The password is checked against the proof before the first chunk is written out, so a wrong
    // one gives its own code and no output.
    EXPECT_EQ(wrong.Code, CliExitWrongPassword);
    EXPECT_EQ(wrong.Out, "");
    const TRun plain = RunWithInput({"decrypt", "--password-file", pw, "-"}, "not sealed");
    EXPECT_EQ(plain.Code, CliExitFailure);
    EXPECT_EQ(plain.Err, "veltrane-cli: The file is not encrypted in the Strong mode.\n");
    // Standard input gets the same guard as a file against encrypting twice by mistake; --force in
    // the call below lifts it.
    EXPECT_EQ(RunWithInput({"encrypt", "--password-file", pw, "-"}, sealedLarge).Code,
              CliExitFailure);
    EXPECT_EQ(RunWithInput({"encrypt", "--password-file", pw, "--force", "-"}, sealedLarge).Code,
              CliExitOk);

    // The password cannot share standard input with the data; the old modes work in place only.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"encrypt", "-"},
          std::vector<std::string>{"decrypt", "-", "--password-file", "-"}}) {
        // In the first case no password source is named, which would mean standard input; in the
        // second "-" names it outright. Reading both from one stream would take the first line of
        // the data for the password.
        const TRun refused = RunWithInput(options, "пароль\ndata");
        EXPECT_EQ(refused.Code, CliExitUsage);
        EXPECT_EQ(refused.Err,
                  "veltrane-cli: The data comes from standard input, so the password "
                  "cannot: give it with --password-file FILE.\n");
    }
    std::ofstream(dir + "/file") << "data";
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"encrypt", "--fast", "--password-file", pw, "-"},
          std::vector<std::string>{"decrypt", "--secure", dir + "/file", "-o", "-"}}) {
        // Both commands are refused while the options are examined, so the file keeps its
        // contents, as the check after the loop shows.
        const TRun refused = RunWithInput(options, "data");
        EXPECT_EQ(refused.Code, CliExitUsage);
        EXPECT_EQ(refused.Err,
                  "veltrane-cli: The compatibility modes change a file in place "
                  "only: standard input (-) and --output need the Strong mode.\n");
    }
    EXPECT_EQ(read(dir + "/file"), "data");

    // An output file that is there keeps its permissions; a read-only one is refused; the file
    // itself as the output is the job in place.
    std::ofstream(dir + "/out") << "old";
    std::filesystem::permissions(dir + "/out", std::filesystem::perms(0640));
    EXPECT_EQ(
        RunWithInput({"encrypt", "--password-file", pw, dir + "/file", "-o", dir + "/out"}, "")
            .Code,
        CliExitOk);
    // Mode 0640 was set before the run, so writing a new file beside the old one must carry the
    // old permissions over.
    EXPECT_EQ(std::filesystem::status(dir + "/out").permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(read(dir + "/file"), "data");
    EXPECT_EQ(RunWithInput({"decrypt", "--password-file", pw, dir + "/out", "-o", "-"}, "").Out,
              "data");
    // Takes away the write permission of the output. A new file could still be moved over it,
    // since that needs rights on the folder alone, so the tool has to check the file's own mode.
    std::filesystem::permissions(dir + "/out", std::filesystem::perms(0444));
    const TRun readOnly =
        RunWithInput({"encrypt", "--password-file", pw, dir + "/file", "-o", dir + "/out"}, "");
    EXPECT_EQ(readOnly.Code, CliExitFailure);
    EXPECT_EQ(readOnly.Err, "veltrane-cli: " + dir + "/out: The file is read-only.\n");
    // Spells the input's path in a second way, through the parent folder, so comparing the two
    // texts would not show that they name one file. The command must still succeed and leave the
    // encrypted data there.
    EXPECT_EQ(
        RunWithInput({"encrypt", "--password-file", pw, dir + "/file", "-o",
                      dir + "/../" + std::filesystem::path(dir).filename().string() + "/file"},
                     "")
            .Code,
        CliExitOk);
    EXPECT_EQ(read(dir + "/file").substr(0, StrongMagic.size()), StrongMagic);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The real tool's `rate` with standard input from `input`: its exit code and standard error,
// under a memory limit (not beside the sanitizers, whose allocator reserves far more) and
// ended by an alarm should it never end.
std::pair<int, std::string> RateFromFile(const char* input) {
    std::string errName =
        (std::filesystem::temp_directory_path() / "veltrane-rate-err-XXXXXX").string();
    // mkstemp replaces the X's in errName with the real name, which is used below to read the file
    // and remove it.
    const int err = ::mkstemp(errName.data());
    if (err < 0) {
        return {-1, ""};
    }
    const pid_t child = ::fork();
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        // 512 << 20 is 512 MiB of address space. A tool that kept collecting an endless line would
        // run into it quickly, without harm to the machine. The limit and the alarm both stay in
        // force across execl.
        const rlimit limit{512u << 20, 512u << 20};
        ::setrlimit(RLIMIT_AS, &limit);
#endif
        ::alarm(120);
        // Standard input and the two outputs are set up before execl, which keeps them. Code 127
        // is reached only if the tool could not be started.
        const int in = ::open(input, O_RDONLY);
        ::dup2(in, 0);
        ::dup2(::open("/dev/null", O_WRONLY), 1);
        ::dup2(err, 2);
        ::execl(VELTRANE_CLI_PROGRAM, VELTRANE_CLI_PROGRAM, "--lang", "en", "rate",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Opened afresh by name: err shares its file position with the child, so reading from it would
    // begin after the text the child wrote.
    std::ifstream read(errName);
    std::string text((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
    ::close(err);
    ::unlink(errName.c_str());
    // A child ended by a signal gives a negative number, such as -14 for SIGALRM, and so cannot be
    // mistaken for an exit code of the tool.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status), text};
}

}  // namespace

// An endless line, or one longer than any password, ends rate with an error that names it,
// never with exit 0 nor by taking all the memory there is.
TEST(Cli, RateBoundsItsLines) {
    const auto [code, err] = RateFromFile("/dev/zero");
    // /dev/zero never sends a line feed, so its first line has no end. The tool must stop by its
    // own limit; the memory limit or the alarm would give another result here.
    EXPECT_EQ(code, CliExitFailure);
    EXPECT_EQ(err,
              "veltrane-cli: Line 1 of standard input is longer than 64 KiB; it and the lines "
              "after it are not rated.\n");
    // The second line has exactly 64 x 1024 = 65536 letters, the longest that is still rated, so
    // this input succeeds with two rows.
    std::string lines = "first\n" + std::string(64 * 1024, 'a') + "\n";
    const TRun longest = RunWithInput({"rate"}, lines);
    EXPECT_EQ(longest.Code, CliExitOk) << longest.Err;
    EXPECT_EQ(Lines(longest.Out).size(), 2u);
    const TRun longer =
        RunWithInput({"rate"}, lines + "b" + std::string(64 * 1024, 'a') + "\nlast\n");
    EXPECT_EQ(longer.Code, CliExitFailure);
    // The third line has a "b" before its 65536 letters, one byte over the limit. The two rows
    // before it stay, and "last", which would be fine by itself, is not rated.
    EXPECT_EQ(Lines(longer.Out).size(), 2u);
    EXPECT_NE(longer.Err.find("Line 3 of standard input"), std::string::npos) << longer.Err;
}
