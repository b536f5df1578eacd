// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <sstream>

#include "cli/commands.h"
#include "core/errors.h"
#include "core/text_encoding.h"
#include "platform/paths.h"
#include "platform/version_block.h"
#include "vault/vault_format.h"

namespace {

// Keeps no state, so one shared instance can serve all callers. ReadHidden reports an ended input
// and leaves the line untouched.
class TNoTerminal : public TTerminal {
public:
    bool InputIsTerminal() const override { return false; }
    bool ReadHidden(std::string_view, TSecretText&) override { return false; }
};

// The characters of a UTF-8 text, as a terminal shows them side by side.
std::size_t ShownLength(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

// CLI11's help pads the column of option names by bytes, and a Russian type name takes two a
// letter: this pads it by characters, as CLI11 lays it out otherwise.
class TFormatter final : public CLI::Formatter {
public:
    std::string make_option(const CLI::Option* option, bool positional) const override {
        std::string line = "  " + make_option_name(option, positional) + make_option_opts(option);
        const std::string description = make_option_desc(option);
        const std::size_t width = get_column_width();
        const std::size_t shown = ShownLength(line);
        if (shown < width) {
            line.append(width - shown, ' ');
        } else if (!description.empty()) {
            line += "\n" + std::string(width, ' ');
        }
        for (const char ch : description) {
            line += ch;
            if (ch == '\n') {
                line.append(width, ' ');
            }
        }
        return line + "\n";
    }
};

// The checks of a choice and of a range, with what they allow and their complaints in the
// tool's language; in English CLI11's own.
CLI::Validator ChoiceCheck(const std::vector<std::string>& choices, TLanguage language) {
    if (language != TLanguage::Russian) {
        return CLI::IsMember(choices);
    }
    std::string shown = "{";
    for (const std::string& choice : choices) {
        shown += (shown.size() > 1 ? "," : "") + choice;
    }
    shown += "}";
    return CLI::Validator(
        [choices, shown, language](const std::string& input) {
            return std::find(choices.begin(), choices.end(), input) != choices.end()
                       ? std::string()
                       : Utf8Text(TExtraText::CliNotAChoice, language, {input, shown});
        },
        shown);
}

CLI::Validator RangeCheck(const TRange& range, TLanguage language) {
    if (language != TLanguage::Russian) {
        return CLI::Range(range.Min, range.Max);
    }
    const std::string min = std::to_string(range.Min);
    const std::string max = std::to_string(range.Max);
    return CLI::Validator(
        [range, min, max, language](const std::string& input) {
            int value = 0;
            return CLI::detail::lexical_cast(input, value) && value >= range.Min &&
                           value <= range.Max
                       ? std::string()
                       : Utf8Text(TExtraText::CliNotInRange, language, {input, min, max});
        },
        Utf8Text(TExtraText::CliRangeLabel, language, {min, max}));
}

// A command's options, added to its subcommand of the parser.
class TParserOptions : public TCliOptions {
public:
    TParserOptions(CLI::App* command, TLanguage language)
        : Command_(command), Language_(language) {}

    TCliOption* Text(const std::string& names, std::string& value, const std::string& help,
                     bool required) override {
        return Command_->add_option(names, value, help)->required(required);
    }
    TCliOption* OptionalText(const std::string& names, std::optional<std::string>& value,
                             const std::string& help) override {
        return Command_->add_option(names, value, help);
    }
    TCliOption* Texts(const std::string& names, std::vector<std::string>& values,
                      const std::string& help, bool required) override {
        return Command_->add_option(names, values, help)->required(required);
    }
    TCliOption* Choice(const std::string& names, std::string& value,
                       const std::vector<std::string>& choices, const std::string& help) override {
        return Command_->add_option(names, value, help)
            ->check(ChoiceCheck(choices, Language_))
            ->capture_default_str();
    }
    TCliOption* Number(const std::string& names, int& value, std::optional<TRange> range,
                       const std::string& help) override {
        CLI::Option* option = Command_->add_option(names, value, help)->capture_default_str();
        if (range) {
            option->check(RangeCheck(*range, Language_));
        }
        return option;
    }
    TCliOption* Flag(const std::string& names, bool& value, const std::string& help) override {
        return Command_->add_flag(names, value, help);
    }
    void Excludes(TCliOption* option, TCliOption* other) override { option->excludes(other); }
    void NamesFile(TCliOption* option) override {
        option->type_name(Utf8Text(TExtraText::CliFileLabel, Language_));
    }
    void Require(TCliOption* option) override { option->required(); }
    TCliOptions& Subcommand(const std::string& name, const std::string& help,
                            bool& chosen) override {
        CLI::App* command = Command_->add_subcommand(name, help);
        command->parse_complete_callback([&chosen] { chosen = true; });
        Children_.push_back(std::make_unique<TParserOptions>(command, Language_));
        return *Children_.back();
    }
    void OneSubcommandAtMost() override { Command_->require_subcommand(0, 1); }

private:
    CLI::App* Command_;
    TLanguage Language_;
    std::vector<std::unique_ptr<TParserOptions>> Children_;
};

// The deepest subcommand the user gave below `parser`, for its help; and its usage name.
CLI::App* DeepestParsed(CLI::App* parser, std::string& name) {
    while (parser != nullptr) {
        const std::vector<CLI::App*> given = parser->get_subcommands();
        if (given.empty()) {
            break;
        }
        name += " " + parser->get_name();
        parser = given.front();
    }
    return parser;
}

// The language of the messages, found before parsing so that the help is already in it.
TLanguage LanguageOfArguments(const std::vector<std::string>& arguments, TLanguage fallback) {
    // The last recognised value wins. Any other value is passed over here and left for the
    // parser's own check of --lang to refuse.
    TLanguage language = fallback;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string value;
        if (arguments[i] == "--lang" && i + 1 < arguments.size()) {
            value = arguments[i + 1];
        } else if (arguments[i].rfind("--lang=", 0) == 0) {
            // "--lang=" is seven characters long, so "--lang=ru" leaves "ru".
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

// "--other=" means an empty value, as it does to the shell's user; the parser alone would take
// it for a missing one.
std::vector<std::string> SplitEmptyValues(const std::vector<std::string>& arguments) {
    std::vector<std::string> split;
    for (const std::string& argument : arguments) {
        // The only "=" must be the last character: "--other=" becomes "--other" and an empty
        // argument, while "--a=b=" stays whole. The length test leaves a bare "--=" alone.
        if (argument.size() > 3 && argument.rfind("--", 0) == 0 && argument.back() == '=' &&
            argument.find('=') == argument.size() - 1) {
            split.push_back(argument.substr(0, argument.size() - 1));
            split.emplace_back();
        } else {
            split.push_back(argument);
        }
    }
    return split;
}

std::string OneLine(std::string text) {
    // Parser messages may span lines, but an error is reported on one: "a\nb\n" becomes "a b", and
    // the caller adds the line end.
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

}  // namespace

bool OptionGiven(const TCliOption* option) {
    // Counts appearances, so an option given with its default value still counts as given.
    return option->count() > 0;
}

std::string OptionName(const TCliOption* option) {
    return option->get_name();
}

TTerminal& NoTerminal() {
    // Created on the first call and kept until the program ends, so the reference can be a default
    // argument.
    static TNoTerminal terminal;
    return terminal;
}

namespace {

// Parses the arguments and, when `run`, runs the command they choose.
// CLI11's own words in the tool's language: its help's labels and group names, and its help
// flag; set before any option or command is added, as these copy them.
void SpeakTheLanguage(CLI::App& app, TLanguage language) {
    if (language != TLanguage::Russian) {
        return;
    }
    const auto text = [language](TExtraText id) { return Utf8Text(id, language); };
    const auto formatter = std::make_shared<TFormatter>();
    app.formatter(formatter);
    for (const auto& [label, id] :
         {std::pair{"Usage", TExtraText::CliUsageLabel},
          std::pair{"OPTIONS", TExtraText::CliOptionsLabel},
          std::pair{"Positionals", TExtraText::CliPositionalsLabel},
          std::pair{"REQUIRED", TExtraText::CliRequiredLabel},
          std::pair{"SUBCOMMAND", TExtraText::CliSubcommandLabel},
          std::pair{"TEXT", TExtraText::CliTextLabel}, std::pair{"INT", TExtraText::CliIntLabel},
          std::pair{"UINT", TExtraText::CliIntLabel},
          std::pair{"Excludes", TExtraText::CliExcludesLabel}}) {
        formatter->label(label, text(id));
    }
    app.option_defaults()->group(text(TExtraText::CliOptionsGroup));
    app.set_help_flag("-h,--help", text(TExtraText::CliHelpFlagHelp));
}

// An option's type in the help, in the tool's language; its checks still add what they allow.
void TranslateTypeName(CLI::Option& option, TLanguage language) {
    const std::string type = option.get_type_name();
    for (const auto& [word, id] : {std::pair{std::string("TEXT"), TExtraText::CliTextLabel},
                                   std::pair{std::string("UINT"), TExtraText::CliIntLabel},
                                   std::pair{std::string("INT"), TExtraText::CliIntLabel}}) {
        if (type.starts_with(word + ":") || type.starts_with(word + " ")) {
            option.type_name(Utf8Text(id, language));
            return;
        }
    }
}

// Every command and action under `app`, and their options, in the tool's language's groups.
void GroupCommands(CLI::App& app, TLanguage language) {
    for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
        if (language == TLanguage::Russian) {
            command->group(Utf8Text(TExtraText::CliSubcommandsGroup, language));
            // A command's options are added through its own defaults, which keep CLI11's group.
            for (CLI::Option* option : command->get_options()) {
                option->group(Utf8Text(TExtraText::CliOptionsGroup, language));
                TranslateTypeName(*option, language);
            }
        }
        GroupCommands(*command, language);
    }
}

// The names of the commands, for a message that asks for one.
std::string CommandNames(CLI::App& app) {
    std::string names;
    for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
        names += (names.empty() ? "" : ", ") + command->get_name();
    }
    return names;
}

// A command with actions (vault): the first word after it that is neither an option nor an
// option's value must name one, or the user learns which there are, rather than CLI11's
// "arguments were not expected" with the words reversed, or the command's help with exit 0.
void CheckActionWord(CLI::App& command, const std::vector<std::string>& words, std::size_t from,
                     TLanguage language) {
    if (command.get_subcommands([](CLI::App*) { return true; }).empty()) {
        return;
    }
    for (std::size_t i = from; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--") {
            return;
        }
        if (!word.empty() && word[0] == '-') {
            // An option of the command that takes a value, given apart, takes the next word.
            const CLI::Option* option = command.get_option_no_throw(word);
            if (option != nullptr && option->get_expected_min() > 0) {
                ++i;
            }
            continue;
        }
        const std::vector<CLI::App*> named = command.get_subcommands(
            [&word](CLI::App* action) { return action->get_name() == word; });
        if (named.empty()) {
            throw TUsageError{Utf8Text(TExtraText::CliNotAnAction, language,
                                       {word, command.get_name(), CommandNames(command)})};
        }
        return;
    }
}

// CLI11's words for a missing or unexpected argument, in Russian; nothing for other mistakes.
std::optional<std::string> RussianArgumentMistake(const CLI::ParseError& error,
                                                  const std::string& message) {
    const std::size_t colon = message.find(": ");
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && colon != std::string::npos) {
        return Utf8Text(TExtraText::CliNotExpected, TLanguage::Russian,
                        {message.substr(colon + 2)});
    }
    const std::string required = " is required";
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr && message.ends_with(required)) {
        return Utf8Text(TExtraText::CliIsRequired, TLanguage::Russian,
                        {message.substr(0, message.size() - required.size())});
    }
    // "NAME excludes OTHER"
    const std::size_t excludes = message.find(" excludes ");
    if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr &&
        excludes != std::string::npos) {
        return Utf8Text(TExtraText::CliExcludes, TLanguage::Russian,
                        {message.substr(0, excludes), message.substr(excludes + 10)});
    }
    return std::nullopt;
}

// CLI11's words for a wrong value or a wrong number of them, in Russian; nothing for other
// mistakes.
std::optional<std::string> RussianValueMistake(const CLI::ParseError& error,
                                               const std::string& message) {
    const std::size_t colon = message.find(": ");
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    // "Could not convert: NAME = VALUE"
    const std::size_t equals = message.find(" = ");
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr &&
        equals != std::string::npos && equals > colon) {
        return Utf8Text(
            TExtraText::CliBadValue, TLanguage::Russian,
            {message.substr(colon + 2, equals - colon - 2), message.substr(equals + 3)});
    }
    // "NAME: 1 required TYPE missing", "NAME: At least N required but received M", or "At Most"
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        const bool tooMany = message.find(": At Most ") != std::string::npos;
        return Utf8Text(tooMany ? TExtraText::CliTooManyValues : TExtraText::CliValueMissing,
                        TLanguage::Russian, {message.substr(0, colon)});
    }
    return std::nullopt;
}

// CLI11's message for a mistake in the arguments, in the tool's language where it has the words.
std::string ParseMistake(const CLI::ParseError& error, CLI::App& app, TLanguage language) {
    const std::string message = OneLine(error.what());
    // The kind of mistake by its type: CLI11 names some errors after the command they are in.
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr &&
        message == "A subcommand is required") {
        return Utf8Text(TExtraText::CliCommandRequired, language, {CommandNames(app)});
    }
    // In English CLI11's own words stand.
    if (language != TLanguage::Russian) {
        return message;
    }
    if (std::optional<std::string> said = RussianArgumentMistake(error, message)) {
        return *said;
    }
    return RussianValueMistake(error, message).value_or(message);
}

int ParseAndRun(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                std::ostream& err, TLanguage systemLanguage, TTerminal& terminal,
                const TSettings& settings, bool run) {
    const TLanguage language = LanguageOfArguments(arguments, systemLanguage);
    SetMessageLanguage(language);

    CLI::App app(Utf8Text(TExtraText::CliDescription, language), "veltrane-cli");
    SpeakTheLanguage(app, language);
    app.require_subcommand(1);
    std::string lang;
    app.add_option("--lang", lang, Utf8Text(TExtraText::CliLangHelp, language))
        ->check(ChoiceCheck({"en", "ru"}, language));
    if (language == TLanguage::Russian) {
        TranslateTypeName(*app.get_option("--lang"), language);
    }
    app.fallthrough();
    // The product version from the tool's own version block.
    app.set_version_flag(
        "--version",
        [run] {
            std::vector<std::string> info;
            if (run) {
                ReadVersionInfo(ExecutablePath(), info);
            }
            return VersionValue(info, "ProductVersion");
        },
        Utf8Text(TExtraText::CliVersionHelp, language));

    std::vector<std::unique_ptr<TCliCommand>> made;
    made.push_back(MakeGenerateCommand());
    made.push_back(MakeFilePasswordCommand());
    made.push_back(MakeDigestCommand());
    made.push_back(MakeCipherCommand(true));
    made.push_back(MakeCipherCommand(false));
    made.push_back(MakeRateCommand());
    made.push_back(MakeVaultCommand());
    std::vector<std::pair<std::unique_ptr<TCliCommand>, CLI::App*>> commands;
    for (std::unique_ptr<TCliCommand>& command : made) {
        CLI::App* parser = app.add_subcommand(command->Name(), command->Description(language));
        TParserOptions options(parser, language);
        command->AddOptions(options, language);
        commands.emplace_back(std::move(command), parser);
    }
    GroupCommands(app, language);
    const auto chosen = [&commands]() -> std::pair<TCliCommand*, CLI::App*> {
        for (const auto& [command, parser] : commands) {
            if (parser->parsed()) {
                return {command.get(), parser};
            }
        }
        return {nullptr, nullptr};
    };

    const std::vector<std::string> split = SplitEmptyValues(arguments);
    std::vector<const char*> argv{"veltrane-cli"};
    for (const std::string& argument : split) {
        argv.push_back(argument.c_str());
    }
    TCliContext context{in, out, err, terminal, language, settings};
    // Help and the version are output like any other.
    const auto answer = [&out, &err, language](const std::string& text) {
        try {
            WriteOutput(out, text, language);
            return CliExitOk;
        } catch (const TOutputClosed&) {
            return CliExitOutputClosed;
        } catch (const TWorkFailure& error) {
            ReportError(err, error.Line);
            return CliExitFailure;
        }
    };
    try {
        // The first word that is no option names the command: one that is none is said so.
        for (std::size_t i = 0; i < split.size(); ++i) {
            const std::string& word = split[i];
            if (word == "--lang") {
                ++i;
            } else if (!word.empty() && word[0] != '-') {
                const std::vector<CLI::App*> named = app.get_subcommands(
                    [&word](CLI::App* command) { return command->get_name() == word; });
                if (named.empty()) {
                    throw TUsageError{
                        Utf8Text(TExtraText::CliNotACommand, language, {word, CommandNames(app)})};
                }
                CheckActionWord(*named.front(), split, i + 1, language);
                break;
            }
        }
        app.parse(static_cast<int>(argv.size()), argv.data());
        if (!run) {
            return CliExitOk;
        }
        const int code = chosen().first->Run(context);
        CheckOutput(out, language);
        return code;
    } catch (const CLI::CallForVersion& version) {
        return answer(version.what() + std::string("\n"));
    } catch (const CLI::CallForHelp&) {
        // A command's usage line names the tool before the command, as the user types it.
        std::string name = app.get_name();
        CLI::App* parser = DeepestParsed(chosen().second, name);
        return answer(parser != nullptr ? parser->help(name) : app.help());
    } catch (const TOutputClosed&) {
        return CliExitOutputClosed;
    } catch (const CLI::ParseError& error) {
        ReportError(err, ParseMistake(error, app, language));
        return CliExitUsage;
    } catch (const TUsageError& error) {
        ReportError(err, error.Line);
        return CliExitUsage;
    } catch (const TWorkFailure& error) {
        ReportError(err, error.Line);
        return CliExitFailure;
    } catch (const TCodedFailure& error) {
        ReportError(err, error.Line);
        return error.Code;
    } catch (const TVaultHeaderError& error) {
        // As a Strong file's: a damaged header cannot be told from a wrong password.
        ReportError(err, error, language);
        return CliExitWrongPassword;
    } catch (const TVaultDamagedError& error) {
        ReportError(err, error, language);
        return CliExitDamaged;
    } catch (const VeltraneError& error) {
        ReportError(err, error, language);
        return CliExitFailure;
    }
}

}  // namespace

int RunCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
           std::ostream& err, TLanguage systemLanguage, TTerminal& terminal,
           const TSettings& settings) {
    return ParseAndRun(arguments, in, out, err, systemLanguage, terminal, settings, true);
}

int ParseCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
             TLanguage systemLanguage) {
    // An empty input, NoTerminal and the default settings only fill the parameters; with `run`
    // false no command starts that could use them.
    std::istringstream none;
    return ParseAndRun(arguments, none, out, err, systemLanguage, NoTerminal(), DefaultSettings(),
                       false);
}
