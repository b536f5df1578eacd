// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The generator's options, shared by the commands that make passwords: `generate` and
// `vault add --generate`. They build the same request the window makes.

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "generate/generation.h"

class TGenerationOptions {
public:
    // A record's password by default: long, and without the space, which sites often refuse;
    // set before Add, whose help shows the defaults.
    void UseRecordDefaults();
    // `withCount` adds -n/--count, for commands that make lists.
    void Add(TCliOptions& options, TLanguage language, bool withCount);
    // The options as one request; an option of another mode, or a length outside the mode's
    // range, is a usage error.
    TGenerationRequest Request(TLanguage language) const;
    int Count() const { return O.Count; }

private:
    struct TValues {
        std::string Mode = "normal";
        int Count = 1;
        int Length = DefaultPasswordLength;
        std::optional<std::string> Sets;
        std::optional<std::string> Other;
        std::string Exclude;
        bool AllCharacters = false;
        bool Wifi = false;
        std::optional<std::string> Words;
        int WordList = 0;
        int WordCount = DefaultWordCount;
        bool NoMirror = false;
        bool Cyrillic = false;
        int NumberMax = DefaultLoginNumberLimit;
        bool NoNumber = false;
        std::optional<std::string> Mask;
        std::optional<std::string> Text;
    };

    void Add(TCliOption* option, std::initializer_list<TGeneratorMode> modes);
    TGeneratorMode Mode() const;
    void CheckOptionsFitTheMode(TGeneratorMode mode, TLanguage language) const;

    TValues O;
    TCliOption* WordList_ = nullptr;
    std::vector<std::pair<TCliOption*, std::vector<TGeneratorMode>>> ModeOptions_;
};
