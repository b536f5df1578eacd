/*
 * Turns a text id and its arguments into a message, once at the throw for what() and again in
 * Text() for the language asked for.
 */
#include "app/errors.h"

const std::string& TextOf(TTextId id, TLanguage language) {
    return id.IsExtra ? ExtraText(static_cast<TExtraText>(id.Index), language)
                      : MessageTexts(language).at(static_cast<std::size_t>(id.Index));
}

namespace {

std::string Format(TTextId id, const std::vector<std::string>& args, TLanguage language) {
    return FormatText(TextOf(id, language), args.data(), args.size());
}

}  // namespace

// The base class is initialised first, so Format reads args before they are moved away.
VeltraneError::VeltraneError(TTextId id, std::vector<std::string> args)
    : std::runtime_error(Format(id, args, MessageLanguage())), Id_(id), Args_(std::move(args)) {}

std::string VeltraneError::Text(TLanguage language) const {
    return Format(Id_, Args_, language);
}
