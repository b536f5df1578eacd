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

// The longest message either program shows, in bytes. Outside text (a file's name, a column of
// a CSV file) may stand in a message, and no input may make one grow without bound.
inline constexpr std::size_t LongestMessage = 1000;
// The text cut to LongestMessage bytes, ending in "…" where it was cut: UTF-8 between its
// characters, or code page 1251 with `codePage`.
std::string BoundedMessage(std::string text, bool codePage);

// What a refused or failed file job tells its user.
TText FileProblemText(const TFileProblem& problem);
// "Cannot read the file PATH: REASON" for a file named in UTF-8: the system's own words where it
// gave any, else what kind of file it is.
TText FileUnreadableText(const std::string& path, const TFileProblem& problem);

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
