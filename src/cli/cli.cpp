#include "cli/cli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>

#include "app/errors.h"
#include "app/extra_texts.h"
#include "app/text_encoding.h"
#include "generate/random_password.h"

namespace {

// A problem with what the user typed: exit code 2, one line naming the option.
struct TUsageError {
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

struct TGenerateOptions {
    int Count = 1;
    int Length = DefaultPasswordLength;
    std::optional<std::string> Sets;
    std::optional<std::string> Other;
    bool AllCharacters = false;
    bool Wifi = false;
};

int RunGenerate(const TGenerateOptions& options, std::ostream& out, std::ostream& err,
                TLanguage language) {
    TRandomPasswordSettings settings;
    if (options.Sets) {
        ApplySets(*options.Sets, settings, language);
    }
    if (options.Other) {
        TEncodingProblem problem;
        std::optional<std::string> other = Utf8ToCp1251(*options.Other, &problem);
        if (!other) {
            throw TUsageError{"--other: " + Utf8Text(TExtraText::CharacterNotInCodePage, language,
                                                     {DescribeCharacter(problem.Character)})};
        }
        settings.Other = true;
        settings.OtherText = std::move(*other);
    }
    settings.ExcludeLookAlike = !options.AllCharacters;
    const TLengthRange range = options.Wifi ? WifiPasswordLengths : NormalPasswordLengths;
    if (options.Length < range.Min || options.Length > range.Max) {
        throw TUsageError{"--length: " +
                          Utf8Text(TExtraText::LengthOutOfRange, language,
                                   {std::to_string(range.Min), std::to_string(range.Max)})};
    }
    settings.Length = options.Length;

    std::string text;
    text.reserve(static_cast<std::size_t>(options.Count) *
                 static_cast<std::size_t>(settings.Length + 1));
    for (int i = 0; i < options.Count; ++i) {
        const std::optional<std::string> password = GenerateRandomPassword(settings);
        if (!password) {
            err << Cp1251ToUtf8(MessageTexts(language)[7]) << '\n';
            return CliExitFailure;
        }
        text += *password;
        text += '\n';
    }
    const std::string utf8 = Cp1251ToUtf8(text);
    out.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
    out.flush();
    if (!out) {
        err << Utf8Text(TExtraText::CliOutputFailed, language, {std::strerror(errno)}) << '\n';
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

int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           TLanguage systemLanguage) {
    const TLanguage language = LanguageOfArguments(arguments, systemLanguage);
    SetMessageLanguage(language);

    CLI::App app(Utf8Text(TExtraText::CliDescription, language), "veltrane-cli");
    app.require_subcommand(1);
    std::string lang;
    app.add_option("--lang", lang, Utf8Text(TExtraText::CliLangHelp, language))
        ->check(CLI::IsMember({"en", "ru"}));
    app.fallthrough();

    TGenerateOptions options;
    CLI::App* generate =
        app.add_subcommand("generate", Utf8Text(TExtraText::CliGenerateDescription, language));
    generate->add_option("-n,--count", options.Count, Utf8Text(TExtraText::CliCountHelp, language))
        ->check(CLI::Range(1, 99999))
        ->capture_default_str();
    generate
        ->add_option("-L,--length", options.Length, Utf8Text(TExtraText::CliLengthHelp, language))
        ->capture_default_str();
    generate->add_option("--sets", options.Sets, Utf8Text(TExtraText::CliSetsHelp, language));
    generate->add_option("--other", options.Other, Utf8Text(TExtraText::CliOtherHelp, language));
    generate->add_flag("--all-characters", options.AllCharacters,
                       Utf8Text(TExtraText::CliAllCharactersHelp, language));
    generate->add_flag("--wifi", options.Wifi, Utf8Text(TExtraText::CliWifiHelp, language));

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
        if (generate->parsed()) {
            return RunGenerate(options, out, err, language);
        }
        return CliExitOk;
    } catch (const CLI::CallForHelp&) {
        out << (generate->parsed() ? generate->help() : app.help());
        return CliExitOk;
    } catch (const CLI::ParseError& error) {
        err << "veltrane-cli: " << OneLine(error.what()) << '\n';
        return CliExitUsage;
    } catch (const TUsageError& error) {
        err << "veltrane-cli: " << error.Line << '\n';
        return CliExitUsage;
    } catch (const VeltraneError& error) {
        err << Cp1251ToUtf8(error.Text(language)) << '\n';
        return CliExitFailure;
    }
}
