#pragma once

// The one error type of core: a text id (an entry of the message table or of the added texts)
// and its arguments, so the window can show it in the run's language.

#include <stdexcept>
#include <string>
#include <vector>

#include "app/extra_texts.h"
#include "app/text_tables.h"

struct TTextId {
    bool IsExtra = false;
    int Index = 0;

    static TTextId Message(int index) { return {false, index}; }
    static TTextId Extra(TExtraText id) { return {true, static_cast<int>(id)}; }
    bool operator==(const TTextId&) const = default;
};

// The text of an id, unformatted, in code page 1251.
const std::string& TextOf(TTextId id, TLanguage language);

class VeltraneError : public std::runtime_error {
public:
    VeltraneError(TTextId id, std::vector<std::string> args = {});
    VeltraneError(TExtraText id, std::vector<std::string> args = {})
        : VeltraneError(TTextId::Extra(id), std::move(args)) {}

    TTextId Id() const { return Id_; }
    const std::vector<std::string>& Args() const { return Args_; }
    // The formatted text in code page 1251; what() holds it in the run's message language.
    std::string Text(TLanguage language) const;

private:
    TTextId Id_;
    std::vector<std::string> Args_;
};
