// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/generation_options.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "core/text_encoding.h"

namespace {

// Declares the options of the generator modes and turns their parsed values into one
// TGenerationRequest. Add binds the options to the fields of O and notes in ModeOptions_ which
// modes an option belongs to. Once the parser has filled O, Request settles the mode, refuses
// options that do not fit it, and converts the user's texts to the code page. Add must therefore
// come before Request, which relies on WordList_ and ModeOptions_. Mistakes in the values leave as
// TUsageError.
void ApplySets(const std::string& list, TRandomPasswordSettings& settings, TLanguage language) {
    // A given list replaces the defaults of these four instead of adding to them: "digits,upper"
    // leaves just Digits and UpperLatin on among them.
    settings.Digits = settings.LowerLatin = settings.UpperLatin = settings.Symbols = false;
    std::vector<std::string> names;
    std::stringstream in(list);
    for (std::string name; std::getline(in, name, ',');) {
        names.push_back(name);
    }
    // getline yields no item for an empty list or after a final comma. The empty name added here
    // makes "digits," fail as an unknown set instead of passing as "digits".
    if (list.empty() || list.back() == ',') {
        names.emplace_back();
    }
    // "none" is valid only as the single item, where it leaves the four sets off; "none,digits"
    // and even "none,none" are refused.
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

// Both the words offered for --mode and the lookup in Mode() come from this map, so a new mode's
// word is added in one place. Being a std::map, it hands the words over in alphabetical order.
const std::map<std::string, TGeneratorMode> ModeNames = {
    {"normal", ModeNormal},       {"wifi", ModeWifi},     {"login", ModeLogins},
    {"memorable", ModeMemorable}, {"serial", ModeSerial}, {"mask", ModeOwnMask},
    {"invert", ModeInversion},
};

std::string Number(int value) {
    return std::to_string(value);
}

}  // namespace

// Call this before Add: Add picks the --exclude help by whether O.Exclude is empty, and the
// defaults shown in the help are the values held at that time.
void TGenerationOptions::UseRecordDefaults() {
    O.Length = RecordPasswordLength;
    O.Exclude.assign(1, ' ');
}

void TGenerationOptions::Add(TCliOptions& options, TLanguage language, bool withCount) {
    const auto help = [language](TExtraText id) { return Utf8Text(id, language); };
    const auto helpRange = [language](TExtraText id, TRange range) {
        return Utf8Text(id, language, {Number(range.Min), Number(range.Max)});
    };
    std::vector<std::string> modes;
    modes.reserve(ModeNames.size());
    for (const auto& [name, mode] : ModeNames) {
        modes.push_back(name);
    }
    options.Choice("--mode", O.Mode, modes, help(TExtraText::CliModeHelp));
    // Without the option, O.Count keeps the value it started with.
    if (withCount) {
        options.Number("-n,--count", O.Count, ListSizes,
                       helpRange(TExtraText::CliCountHelp, ListSizes));
    }
    // The range depends on the mode, so the length is checked once the mode is known.
    Add(options.Number(
            "-L,--length", O.Length, std::nullopt,
            Utf8Text(TExtraText::CliLengthHelp, language,
                     {Number(NormalPasswordLengths.Min), Number(NormalPasswordLengths.Max),
                      Number(WifiPasswordLengths.Min), Number(WifiPasswordLengths.Max)})),
        {ModeNormal, ModeWifi});
    Add(options.OptionalText("--sets", O.Sets, help(TExtraText::CliSetsHelp)),
        {ModeNormal, ModeWifi});
    Add(options.OptionalText("--other", O.Other, help(TExtraText::CliOtherHelp)),
        {ModeNormal, ModeWifi});
    Add(options.Flag("--all-characters", O.AllCharacters, help(TExtraText::CliAllCharactersHelp)),
        {ModeNormal, ModeWifi});
    Add(options.Text("--exclude", O.Exclude,
                     O.Exclude.empty() ? help(TExtraText::CliExcludeHelp)
                                       : help(TExtraText::CliExcludeRecordHelp)),
        {ModeNormal, ModeWifi});
    // Not tied to any modes, because this flag selects the mode itself; see Mode().
    options.Flag("--wifi", O.Wifi, helpRange(TExtraText::CliWifiHelp, WifiPasswordLengths));
    Add(options.OptionalText("--words", O.Words, help(TExtraText::CliWordsHelp)),
        {ModeMemorable, ModeOwnMask});
    // The handle is kept so that a clash with --words can be found later. The range is that of the
    // list's indexes, 0 to 4 for five lists, which keeps the at() in Request within bounds.
    WordList_ = options.Number("--word-list", O.WordList,
                               TRange{0, static_cast<int>(PresetWordLists().size()) - 1},
                               help(TExtraText::CliWordListHelp));
    Add(WordList_, {ModeMemorable, ModeOwnMask});
    Add(options.Number("--word-count", O.WordCount, WordCounts,
                       helpRange(TExtraText::CliWordCountHelp, WordCounts)),
        {ModeMemorable, ModeOwnMask});
    Add(options.Flag("--no-mirror", O.NoMirror, help(TExtraText::CliNoMirrorHelp)),
        {ModeMemorable});
    Add(options.Flag("--cyrillic", O.Cyrillic, help(TExtraText::CliCyrillicHelp)), {ModeLogins});
    Add(options.Number("--number-max", O.NumberMax, LoginNumberLimits,
                       helpRange(TExtraText::CliNumberMaxHelp, LoginNumberLimits)),
        {ModeLogins});
    Add(options.Flag("--no-number", O.NoNumber, help(TExtraText::CliNoNumberHelp)), {ModeLogins});
    Add(options.OptionalText("--mask", O.Mask, help(TExtraText::CliMaskHelp)),
        {ModeSerial, ModeOwnMask});
    Add(options.OptionalText("--text", O.Text, help(TExtraText::CliTextHelp)), {ModeInversion});
}

// Options that never pass through here, such as --mode and --count, are not compared with the
// mode's list in CheckOptionsFitTheMode.
void TGenerationOptions::Add(TCliOption* option, std::initializer_list<TGeneratorMode> modes) {
    ModeOptions_.push_back({option, modes});
}

TGeneratorMode TGenerationOptions::Mode() const {
    // The flag wins over --mode: with "--mode mask --wifi" the result is ModeWifi.
    return O.Wifi ? ModeWifi : ModeNames.at(O.Mode);
}

void TGenerationOptions::CheckOptionsFitTheMode(TGeneratorMode mode, TLanguage language) const {
    for (const auto& [option, modes] : ModeOptions_) {
        // Only options the user gave are tested, so defaults never clash with a mode. For example,
        // --mask under "normal" is refused, since its modes are serial and mask.
        if (OptionGiven(option) && std::find(modes.begin(), modes.end(), mode) == modes.end()) {
            throw TUsageError{Utf8Text(TExtraText::CliOptionNotForMode, language,
                                       {OptionName(option), O.Wifi ? "wifi" : O.Mode})};
        }
    }
    // The count is judged by its value, not by whether it was given: "--count 1" passes in a mode
    // that makes no lists, and "--count 2" does not.
    if (!ModeMakesLists(mode) && O.Count > 1) {
        throw TUsageError{Utf8Text(TExtraText::CliOptionNotForMode, language, {"--count", O.Mode})};
    }
    // O.WordList holds a number even when the user gave none, so only the parser can tell whether
    // --word-list was typed.
    if (O.Words && OptionGiven(WordList_)) {
        throw TUsageError{Utf8Text(TExtraText::CliWordsConflict, language)};
    }
}

TGenerationRequest TGenerationOptions::Request(TLanguage language) const {
    TGenerationRequest request;
    request.Mode = Mode();
    // Runs before any value is used, so the steps below may assume that each given option tied to
    // modes belongs to this one.
    CheckOptionsFitTheMode(request.Mode, language);
    TRandomPasswordSettings& random = request.Random;
    // Without --sets the sets stay as a new request has them.
    if (O.Sets) {
        ApplySets(*O.Sets, random, language);
    }
    // The option's presence turns the set on, even when its text is empty.
    if (O.Other) {
        random.Other = true;
        random.OtherText = CodePageOption("--other", *O.Other, language);
    }
    random.ExcludeLookAlike = !O.AllCharacters;
    random.Excluded = CodePageOption("--exclude", O.Exclude, language);
    // Only these two modes take a length. The value is checked even when it is the default,
    // because the range differs between them; in other modes it is copied unchecked.
    if (request.Mode == ModeNormal || request.Mode == ModeWifi) {
        const TRange range = ModeLength(request.Mode)->Range;
        if (!range.Contains(O.Length)) {
            throw TUsageError{"--length: " + Utf8Text(TExtraText::LengthOutOfRange, language,
                                                      {Number(range.Min), Number(range.Max)})};
        }
    }
    random.Length = O.Length;
    // The switches are stored inverted: --cyrillic clears the first member and --no-number the
    // second, just as --no-mirror clears the last one of Memorable below.
    request.Login = {!O.Cyrillic, !O.NoNumber, O.NumberMax};
    request.Memorable = {O.Words ? CodePageOption("--words", *O.Words, language)
                                 : PresetWordLists().at(static_cast<std::size_t>(O.WordList)),
                         O.WordCount, !O.NoMirror};
    if (O.Mask) {
        // The mode check lets --mask through for serial and mask alone, so a mode other than
        // ModeSerial here is ModeOwnMask.
        const std::string mask = CodePageOption("--mask", *O.Mask, language);
        (request.Mode == ModeSerial ? request.SerialMask : request.OwnMask) = mask;
    }
    // Without --text the word comes from the captions of the chosen language, but an empty --text
    // is still taken as the user's own text.
    request.InversionText = O.Text ? CodePageOption("--text", *O.Text, language)
                                   : CaptionOf(TCaptionId::InversionWord, language);
    return request;
}
