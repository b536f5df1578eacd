#include "cli/cli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "app/errors.h"
#include "app/extra_texts.h"
#include "app/text_encoding.h"
#include "crypto/cipher.h"
#include "crypto/digest.h"
#include "generate/file_password.h"
#include "generate/login.h"
#include "generate/masks.h"
#include "generate/memorable.h"
#include "generate/modes.h"
#include "generate/random_password.h"
#include "generate/word_lists.h"
#include "strength/rating.h"

namespace {

// A problem with what the user typed: exit code 2, one line naming the option.
struct TUsageError {
    std::string Line;  // UTF-8
};

// A failure of the work itself: exit code 1, the message as it stands.
struct TWorkFailure {
    std::string Line;  // UTF-8
};

std::string Utf8Text(TExtraText id, TLanguage language) {
    return Cp1251ToUtf8(ExtraText(id, language));
}

std::string Utf8Text(TExtraText id, TLanguage language,
                     std::initializer_list<std::string_view> args) {
    return Cp1251ToUtf8(FormatText(ExtraText(id, language), args));
}

// The language of the messages, found before parsing so that the help is already in it.
TLanguage LanguageOfArguments(const std::vector<std::string>& arguments, TLanguage fallback) {
    TLanguage language = fallback;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string value;
        if (arguments[i] == "--lang" && i + 1 < arguments.size()) {
            value = arguments[i + 1];
        } else if (arguments[i].rfind("--lang=", 0) == 0) {
            value = arguments[i].substr(7);
        }
        if (value == "en") {
            language = TLanguage::English;
        } else if (value == "ru") {
            language = TLanguage::Russian;
        }
    }
    return language;
}

// Outside text that becomes a generator's input must fit the code page whole.
std::string CodePageOption(const std::string& option, const std::string& utf8, TLanguage language) {
    TEncodingProblem problem;
    std::optional<std::string> text = Utf8ToCp1251(utf8, &problem);
    if (!text) {
        throw TUsageError{option + ": " +
                          Utf8Text(TExtraText::CharacterNotInCodePage, language,
                                   {DescribeCharacter(problem.Character)})};
    }
    return std::move(*text);
}

void ApplySets(const std::string& list, TRandomPasswordSettings& settings, TLanguage language) {
    settings.Digits = settings.LowerLatin = settings.UpperLatin = settings.Symbols = false;
    std::vector<std::string> names;
    std::stringstream in(list);
    for (std::string name; std::getline(in, name, ',');) {
        names.push_back(name);
    }
    if (list.empty() || list.back() == ',') {
        names.emplace_back();
    }
    const bool none = std::find(names.begin(), names.end(), "none") != names.end();
    if (none && names.size() > 1) {
        throw TUsageError{Utf8Text(TExtraText::CliNoneAlone, language, {list})};
    }
    for (const std::string& name : names) {
        if (name == "digits") {
            settings.Digits = true;
        } else if (name == "lower") {
            settings.LowerLatin = true;
        } else if (name == "upper") {
            settings.UpperLatin = true;
        } else if (name == "symbols") {
            settings.Symbols = true;
        } else if (name == "upper-cyrillic") {
            settings.UpperCyrillic = true;
        } else if (name == "lower-cyrillic") {
            settings.LowerCyrillic = true;
        } else if (name != "none") {
            throw TUsageError{Utf8Text(TExtraText::CliUnknownSet, language, {name})};
        }
    }
}

const std::map<std::string, TGeneratorMode> ModeNames = {
    {"normal", ModeNormal},       {"wifi", ModeWifi},     {"login", ModeLogins},
    {"memorable", ModeMemorable}, {"serial", ModeSerial}, {"mask", ModeOwnMask},
    {"invert", ModeInversion},
};

struct TGenerateOptions {
    std::string Mode = "normal";
    int Count = 1;
    int Length = DefaultPasswordLength;
    std::optional<std::string> Sets;
    std::optional<std::string> Other;
    bool AllCharacters = false;
    bool Wifi = false;
    std::optional<std::string> Words;
    int WordList = 0;
    int WordCount = 2;
    bool NoMirror = false;
    bool Cyrillic = false;
    int NumberMax = 50;
    bool NoNumber = false;
    std::optional<std::string> Mask;
    std::optional<std::string> Text;
};

class TGenerateCommand {
public:
    TGenerateCommand(CLI::App& app, TLanguage language) : Language_(language) {
        Command = app.add_subcommand("generate",
                                     Utf8Text(TExtraText::CliGenerateDescription, language) + ' ' +
                                         Utf8Text(TExtraText::CliMemorableNoResult, language));
        const auto help = [language](TExtraText id) { return Utf8Text(id, language); };
        std::vector<std::string> modes;
        for (const auto& [name, mode] : ModeNames) {
            modes.push_back(name);
        }
        Command->add_option("--mode", O.Mode, help(TExtraText::CliModeHelp))
            ->check(CLI::IsMember(modes))
            ->capture_default_str();
        Command->add_option("-n,--count", O.Count, help(TExtraText::CliCountHelp))
            ->check(CLI::Range(1, 99999))
            ->capture_default_str();
        Add(Command->add_option("-L,--length", O.Length, help(TExtraText::CliLengthHelp))
                ->capture_default_str(),
            {ModeNormal, ModeWifi});
        Add(Command->add_option("--sets", O.Sets, help(TExtraText::CliSetsHelp)),
            {ModeNormal, ModeWifi});
        Add(Command->add_option("--other", O.Other, help(TExtraText::CliOtherHelp)),
            {ModeNormal, ModeWifi});
        Add(Command->add_flag("--all-characters", O.AllCharacters,
                              help(TExtraText::CliAllCharactersHelp)),
            {ModeNormal, ModeWifi});
        Command->add_flag("--wifi", O.Wifi, help(TExtraText::CliWifiHelp));
        Add(Command->add_option("--words", O.Words, help(TExtraText::CliWordsHelp)),
            {ModeMemorable, ModeOwnMask});
        Add(Command->add_option("--word-list", O.WordList, help(TExtraText::CliWordListHelp))
                ->check(CLI::Range(0, 2))
                ->capture_default_str(),
            {ModeMemorable, ModeOwnMask});
        Add(Command->add_option("--word-count", O.WordCount, help(TExtraText::CliWordCountHelp))
                ->check(CLI::Range(2, 10))
                ->capture_default_str(),
            {ModeMemorable, ModeOwnMask});
        Add(Command->add_flag("--no-mirror", O.NoMirror, help(TExtraText::CliNoMirrorHelp)),
            {ModeMemorable});
        Add(Command->add_flag("--cyrillic", O.Cyrillic, help(TExtraText::CliCyrillicHelp)),
            {ModeLogins});
        Add(Command->add_option("--number-max", O.NumberMax, help(TExtraText::CliNumberMaxHelp))
                ->check(CLI::Range(1, 99999))
                ->capture_default_str(),
            {ModeLogins});
        Add(Command->add_flag("--no-number", O.NoNumber, help(TExtraText::CliNoNumberHelp)),
            {ModeLogins});
        Add(Command->add_option("--mask", O.Mask, help(TExtraText::CliMaskHelp)),
            {ModeSerial, ModeOwnMask});
        Add(Command->add_option("--text", O.Text, help(TExtraText::CliTextHelp)), {ModeInversion});
    }

    int Run(std::ostream& out) const {
        TGeneratorMode mode = ModeNames.at(O.Mode);
        if (O.Wifi) {
            mode = ModeWifi;
        }
        CheckOptionsFitTheMode(mode);
        std::string text;
        switch (mode) {
            case ModeNormal:
            case ModeWifi:
                text = RandomPasswords(mode);
                break;
            case ModeLogins:
                text = Logins();
                break;
            case ModeMemorable:
                text = MemorablePasswords();
                break;
            case ModeSerial:
            case ModeOwnMask:
                text = FromMasks(mode);
                break;
            case ModeInversion:
                text = InvertText(O.Text ? CodePageOption("--text", *O.Text, Language_)
                                         : CaptionTexts(Language_)[26]) +
                       '\n';
                break;
            case ModeFile:
                break;
        }
        return Write(out, Cp1251ToUtf8(text));
    }

    CLI::App* Command = nullptr;

private:
    void Add(CLI::Option* option, std::initializer_list<TGeneratorMode> modes) {
        ModeOptions_.push_back({option, modes});
    }

    void CheckOptionsFitTheMode(TGeneratorMode mode) const {
        for (const auto& [option, modes] : ModeOptions_) {
            if (option->count() > 0 && std::find(modes.begin(), modes.end(), mode) == modes.end()) {
                throw TUsageError{Utf8Text(TExtraText::CliOptionNotForMode, Language_,
                                           {option->get_name(), O.Wifi ? "wifi" : O.Mode})};
            }
        }
        if (mode == ModeInversion && O.Count > 1) {
            throw TUsageError{
                Utf8Text(TExtraText::CliOptionNotForMode, Language_, {"--count", "invert"})};
        }
        if (O.Words && Command->get_option("--word-list")->count() > 0) {
            throw TUsageError{Utf8Text(TExtraText::CliWordsConflict, Language_)};
        }
    }

    std::string RandomPasswords(TGeneratorMode mode) const {
        TRandomPasswordSettings settings;
        if (O.Sets) {
            ApplySets(*O.Sets, settings, Language_);
        }
        if (O.Other) {
            settings.Other = true;
            settings.OtherText = CodePageOption("--other", *O.Other, Language_);
        }
        settings.ExcludeLookAlike = !O.AllCharacters;
        const TLengthRange range = mode == ModeWifi ? WifiPasswordLengths : NormalPasswordLengths;
        if (O.Length < range.Min || O.Length > range.Max) {
            throw TUsageError{"--length: " +
                              Utf8Text(TExtraText::LengthOutOfRange, Language_,
                                       {std::to_string(range.Min), std::to_string(range.Max)})};
        }
        settings.Length = O.Length;
        return Repeat([&settings, this] {
            std::optional<std::string> password = GenerateRandomPassword(settings);
            if (!password) {
                throw TWorkFailure{Cp1251ToUtf8(MessageTexts(Language_)[7])};
            }
            return std::move(*password);
        });
    }

    std::string Logins() const {
        const TLoginSettings settings{!O.Cyrillic, !O.NoNumber, O.NumberMax};
        return Repeat([&settings] { return GenerateLogin(settings); });
    }

    std::string WordsText() const {
        return O.Words ? CodePageOption("--words", *O.Words, Language_)
                       : PresetWordLists().at(static_cast<std::size_t>(O.WordList));
    }

    std::string MemorablePasswords() const {
        const TMemorableSettings settings{WordsText(), O.WordCount, !O.NoMirror};
        // The window's checks of the words text, with its own messages.
        if (settings.Words.empty()) {
            throw TWorkFailure{Cp1251ToUtf8(MessageTexts(Language_)[13])};
        }
        if (settings.Words.size() < MinimumWordsTextLength) {
            throw TWorkFailure{Cp1251ToUtf8(MessageTexts(Language_)[14])};
        }
        return Repeat([&settings] { return RetryMemorablePassword(settings).value_or(""); });
    }

    std::string FromMasks(TGeneratorMode mode) const {
        const std::string mask =
            O.Mask ? CodePageOption("--mask", *O.Mask, Language_)
                   : std::string(mode == ModeSerial ? DefaultSerialMask : DefaultOwnMask);
        if (mode == ModeSerial) {
            return Repeat([&mask] { return GenerateSerialNumber(mask); });
        }
        const TMemorableSettings words{WordsText(), O.WordCount, true};
        return Repeat([&mask, &words] { return GenerateFromMask(mask, words); });
    }

    template <typename Make>
    std::string Repeat(const Make& make) const {
        std::string text;
        for (int i = 0; i < O.Count; ++i) {
            text += make();
            text += '\n';
        }
        return text;
    }

    int Write(std::ostream& out, const std::string& utf8) const {
        out.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
        out.flush();
        if (!out) {
            throw TWorkFailure{
                Utf8Text(TExtraText::CliOutputFailed, Language_, {std::strerror(errno)})};
        }
        return CliExitOk;
    }

    TLanguage Language_;
    TGenerateOptions O;
    std::vector<std::pair<CLI::Option*, std::vector<TGeneratorMode>>> ModeOptions_;
};

int RunFilePassword(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
                    TLanguage language) {
    int code = CliExitOk;
    for (const std::string& file : files) {
        try {
            const std::string line = FilePassword(file) + '\n';
            out << line;  // the password is ASCII
        } catch (const VeltraneError& error) {
            err << Cp1251ToUtf8(error.Text(language)) << '\n';
            code = CliExitFailure;
        }
    }
    out.flush();
    if (!out) {
        err << Utf8Text(TExtraText::CliOutputFailed, language, {std::strerror(errno)}) << '\n';
        return CliExitFailure;
    }
    return code;
}

// Rates each text as the window rates the result box: score, level and crack time.
int RunRate(const std::vector<std::string>& texts, bool fromInput, std::istream& in,
            std::ostream& out, std::ostream& err, TLanguage language) {
    int code = CliExitOk;
    const auto rate = [&](const std::string& utf8) {
        TEncodingProblem problem;
        const std::optional<std::string> text = Utf8ToCp1251(utf8, &problem);
        if (!text) {
            err << Utf8Text(TExtraText::CharacterNotInCodePage, language,
                            {DescribeCharacter(problem.Character)})
                << '\n';
            code = CliExitFailure;
            return;
        }
        const TRating rating = RateText(*text, false, language);
        out << StrengthScore(FirstLineOf(*text)) << '\t' << Cp1251ToUtf8(rating.LevelText) << '\t'
            << Cp1251ToUtf8(rating.CrackTimeText) << '\n';
    };
    if (fromInput) {
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            rate(line);
        }
    } else {
        for (const std::string& text : texts) {
            rate(text);
        }
    }
    out.flush();
    if (!out) {
        err << Utf8Text(TExtraText::CliOutputFailed, language, {std::strerror(errno)}) << '\n';
        return CliExitFailure;
    }
    return code;
}

// The digest of a file, or of standard input for "-", as 32 lower-case hex digits.
int RunDigest(const std::string& file, std::istream& in, std::ostream& out, std::ostream& err,
              TLanguage language) {
    std::string data;
    if (file == "-") {
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        std::ifstream input(file, std::ios::binary);
        if (!input) {
            err << Utf8Text(TExtraText::FileUnreadable, language, {file, std::strerror(errno)})
                << '\n';
            return CliExitFailure;
        }
        data.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
    }
    if (data.size() > 0xFFFFFFFFull) {
        err << Utf8Text(TExtraText::FileUnreadable, language, {file, "too large"}) << '\n';
        return CliExitFailure;
    }
    const auto bytes = DigestBytes(HashBuffer(reinterpret_cast<const std::uint8_t*>(data.data()),
                                              static_cast<std::uint32_t>(data.size())));
    static constexpr char Hex[] = "0123456789abcdef";
    std::string line;
    for (const std::uint8_t b : bytes) {
        line += Hex[b >> 4];
        line += Hex[b & 15];
    }
    out << line << '\n';
    return CliExitOk;
}

// The password for a file job: the first line of standard input or of a file, never an
// argument, which other users could read.
std::string ReadPassword(const std::optional<std::string>& passwordFile, std::istream& in,
                         TLanguage language) {
    std::string line;
    if (passwordFile) {
        std::ifstream input(*passwordFile, std::ios::binary);
        if (!input) {
            throw TWorkFailure{Utf8Text(TExtraText::FileUnreadable, language,
                                        {*passwordFile, std::strerror(errno)})};
        }
        std::getline(input, line);
    } else {
        std::getline(in, line);
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return CodePageOption("password", line, language);
}

int RunCipher(unsigned direction, const std::string& file, bool fast,
              const std::optional<std::string>& passwordFile, std::istream& in, std::ostream& err,
              TLanguage language) {
    const Digest128 key = HashText(ReadPassword(passwordFile, in, language));
    if (!CipherFile(file, key, direction | CipherSpeeds[fast ? 0 : 1])) {
        err << Cp1251ToUtf8(MessageTexts(language)[37]) << '\n';
        return CliExitFailure;
    }
    return CliExitOk;
}

std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

}  // namespace

int RunCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
           std::ostream& err, TLanguage systemLanguage) {
    const TLanguage language = LanguageOfArguments(arguments, systemLanguage);
    SetMessageLanguage(language);

    CLI::App app(Utf8Text(TExtraText::CliDescription, language), "veltrane-cli");
    app.require_subcommand(1);
    std::string lang;
    app.add_option("--lang", lang, Utf8Text(TExtraText::CliLangHelp, language))
        ->check(CLI::IsMember({"en", "ru"}));
    app.fallthrough();

    TGenerateCommand generate(app, language);
    std::vector<std::string> files;
    CLI::App* filePassword = app.add_subcommand(
        "file-password", Utf8Text(TExtraText::CliFilePasswordDescription, language));
    filePassword->add_option("files", files, Utf8Text(TExtraText::CliFilesHelp, language))
        ->required();
    std::string digestFile = "-";
    CLI::App* digest =
        app.add_subcommand("digest", Utf8Text(TExtraText::CliDigestDescription, language));
    digest->add_option("file", digestFile, Utf8Text(TExtraText::CliDigestFileHelp, language));
    std::string cipherFile;
    bool fast = false;
    bool secure = false;
    std::optional<std::string> passwordFile;
    CLI::App* encrypt =
        app.add_subcommand("encrypt", Utf8Text(TExtraText::CliEncryptDescription, language));
    CLI::App* decrypt =
        app.add_subcommand("decrypt", Utf8Text(TExtraText::CliDecryptDescription, language));
    for (CLI::App* command : {encrypt, decrypt}) {
        command->add_option("file", cipherFile, Utf8Text(TExtraText::CliFilesHelp, language))
            ->required();
        CLI::Option* fastFlag =
            command->add_flag("--fast", fast, Utf8Text(TExtraText::CliFastHelp, language));
        command->add_flag("--secure", secure, Utf8Text(TExtraText::CliSecureHelp, language))
            ->excludes(fastFlag);
        command->add_option("--password-file", passwordFile,
                            Utf8Text(TExtraText::CliPasswordFileHelp, language));
    }
    std::vector<std::string> texts;
    CLI::App* rate = app.add_subcommand("rate", Utf8Text(TExtraText::CliRateDescription, language));
    CLI::Option* textsOption =
        rate->add_option("texts", texts, Utf8Text(TExtraText::CliRateTextsHelp, language));

    // "--other=" means an empty value, as it does to the shell's user; the parser alone would
    // take it for a missing one.
    std::vector<std::string> split;
    for (const std::string& argument : arguments) {
        if (argument.size() > 3 && argument.rfind("--", 0) == 0 && argument.back() == '=' &&
            argument.find('=') == argument.size() - 1) {
            split.push_back(argument.substr(0, argument.size() - 1));
            split.emplace_back();
        } else {
            split.push_back(argument);
        }
    }
    std::vector<const char*> argv{"veltrane-cli"};
    for (const std::string& argument : split) {
        argv.push_back(argument.c_str());
    }
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
        if (generate.Command->parsed()) {
            return generate.Run(out);
        }
        if (digest->parsed()) {
            return RunDigest(digestFile, in, out, err, language);
        }
        if (encrypt->parsed() || decrypt->parsed()) {
            return RunCipher(encrypt->parsed() ? CipherEncrypt : CipherDecrypt, cipherFile, fast,
                             passwordFile, in, err, language);
        }
        if (rate->parsed()) {
            return RunRate(texts, textsOption->count() == 0, in, out, err, language);
        }
        return RunFilePassword(files, out, err, language);
    } catch (const CLI::CallForHelp&) {
        out << (generate.Command->parsed() ? generate.Command->help()
                : filePassword->parsed()   ? filePassword->help()
                                           : app.help());
        return CliExitOk;
    } catch (const CLI::ParseError& error) {
        err << "veltrane-cli: " << OneLine(error.what()) << '\n';
        return CliExitUsage;
    } catch (const TUsageError& error) {
        err << "veltrane-cli: " << error.Line << '\n';
        return CliExitUsage;
    } catch (const TWorkFailure& error) {
        err << error.Line << '\n';
        return CliExitFailure;
    } catch (const VeltraneError& error) {
        err << Cp1251ToUtf8(error.Text(language)) << '\n';
        return CliExitFailure;
    }
}
