// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one error type of core: a text id (an entry of the message table or of the added texts)
// and its arguments, so the window can show it in the run's language; optionally a second text,
// on a line of its own, that says what caused it.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/extra_texts.h"
#include "core/text_tables.h"
#include "platform/files.h"

struct TTextId {
    bool IsExtra = false;
    int Index = 0;

    static TTextId Message(TMessageId id) { return {false, static_cast<int>(id)}; }
    static TTextId Extra(TExtraText id) { return {true, static_cast<int>(id)}; }
    bool operator==(const TTextId&) const = default;
};

// A text with its arguments, formatted when a language is chosen.
struct TText {
    TTextId Id;
    std::vector<std::string> Args;  // code page 1251

    std::string In(TLanguage language) const;
};

// The text of an id, unformatted, in code page 1251.
const std::string& TextOf(TTextId id, TLanguage language);

// What a refused or failed file job tells its user.
TText FileProblemText(const TFileProblem& problem);

class VeltraneError : public std::runtime_error {
public:
    VeltraneError(TTextId id, std::vector<std::string> args = {});
    VeltraneError(TExtraText id, std::vector<std::string> args = {})
        : VeltraneError(TTextId::Extra(id), std::move(args)) {}
    // A message followed by its cause on a second line.
    VeltraneError(TText message, TText cause);

    TTextId Id() const { return Message_.Id; }
    const std::vector<std::string>& Args() const { return Message_.Args; }
    const std::optional<TText>& Cause() const { return Cause_; }
    // The formatted text in code page 1251; what() holds it in the run's message language.
    std::string Text(TLanguage language) const;

private:
    VeltraneError(TText message, std::optional<TText> cause);

    TText Message_;
    std::optional<TText> Cause_;
};
