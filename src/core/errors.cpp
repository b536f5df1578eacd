// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"

#include "core/text_encoding.h"

// Turns text ids with their arguments into messages of bounded length in code page 1251, and file
// failures into such texts. A TText stays unformatted until In is given a language. VeltraneError
// keeps its texts in that form, and both its constructor and Text build the string through Joined,
// so an error can be shown again in a language other than that of what().
const std::string& TextOf(TTextId id, TLanguage language) {
    return id.IsExtra ? ExtraText(static_cast<TExtraText>(id.Index), language)
                      : MessageTexts(language).at(static_cast<std::size_t>(id.Index));
}

std::string TText::In(TLanguage language) const {
    return FormatText(TextOf(Id, language), Args.data(), Args.size());
}

std::string BoundedMessage(std::string text, bool codePage) {
    if (text.size() <= LongestMessage) {
        return text;
    }
    const std::string_view ellipsis = codePage ? "\x85" : "\xE2\x80\xA6";
    // The mark counts towards the limit: it takes one byte in code page 1251 and three in UTF-8,
    // so keep starts at 999 or 997.
    std::size_t keep = LongestMessage - ellipsis.size();
    // text[keep] is the first byte to be dropped. If it is a UTF-8 continuation byte, the cut
    // would split a character, so keep moves back to the lead byte, which is dropped too. With a
    // two-byte character at 996 and 997, keep goes from 997 to 996 and the result is 999 bytes
    // long.
    while (!codePage && keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    text.resize(keep);
    text += ellipsis;
    return text;
}

TText FileProblemText(const TFileProblem& problem) {
    const auto text = [](TExtraText id) { return TText{TTextId::Extra(id), {}}; };
    const auto because = [&problem](TExtraText id) {
        // The system's reason arrives in UTF-8, while Args must be in code page 1251.
        return TText{TTextId::Extra(id), {Utf8ToCp1251ForDisplay(problem.SystemReason)}};
    };
    switch (problem.Kind) {
        case TFileFailure::Locked:
            return text(TExtraText::FileLocked);
        case TFileFailure::ReadOnly:
            return text(TExtraText::FileReadOnly);
        case TFileFailure::NotRegular:
            return text(TExtraText::FileNotRegular);
        case TFileFailure::Folder:
            return text(TExtraText::FileIsFolder);
        case TFileFailure::TooLarge:
            return text(TExtraText::FileTooLarge);
        case TFileFailure::Empty:
            return text(TExtraText::FileEmpty);
        case TFileFailure::ReadFailed:
            return because(TExtraText::FileReadFailed);
        case TFileFailure::WriteFailed:
            return because(TExtraText::FileWriteFailed);
        case TFileFailure::EndedEarly:
            return text(TExtraText::FileEndedEarly);
        case TFileFailure::NoCopyFolder:
            return because(TExtraText::FileNoCopyFolder);
        case TFileFailure::NoCopySpace:
            return text(TExtraText::FileNoCopySpace);
        case TFileFailure::NoCopyLinks:
            return text(TExtraText::FileNoCopyLinks);
        case TFileFailure::ChangedDuring:
            return text(TExtraText::FileChangedDuring);
        case TFileFailure::NotStrong:
            return text(TExtraText::FileNotStrong);
        case TFileFailure::AlreadyStrong:
            return text(TExtraText::FileAlreadyStrong);
        case TFileFailure::IsStrong:
            return text(TExtraText::FileIsStrong);
        case TFileFailure::StrongWrongPassword:
            return text(TExtraText::FileStrongWrongPassword);
        case TFileFailure::StrongLimits:
            return text(TExtraText::FileStrongLimits);
        case TFileFailure::StrongDamaged:
            return text(TExtraText::FileStrongDamaged);
        case TFileFailure::StrongNoMemory:
            return text(TExtraText::FileStrongNoMemory);
        // None has no text of its own and shares the one for a file that cannot be opened.
        case TFileFailure::CannotOpen:
        case TFileFailure::None:
            break;
    }
    return because(TExtraText::FileCannotOpen);
}

TText FileUnreadableText(const std::string& path, const TFileProblem& problem) {
    // Args holds plain strings, so the reason is formatted here in the run's message language.
    const std::string reason = problem.SystemReason.empty()
                                   ? FileProblemText(problem).In(MessageLanguage())
                                   : Utf8ToCp1251ForDisplay(problem.SystemReason);
    return TText{TTextId::Extra(TExtraText::FileUnreadable),
                 {Utf8ToCp1251ForDisplay(path), reason}};
}

namespace {

std::string Joined(const TText& message, const std::optional<TText>& cause, TLanguage language) {
    std::string text = message.In(language);
    if (cause) {
        text += '\n';
        text += cause->In(language);
    }
    // The limit covers message and cause together, so a long message can cut the cause short.
    return BoundedMessage(std::move(text), true);
}

}  // namespace

VeltraneError::VeltraneError(TTextId id, std::vector<std::string> args)
    : VeltraneError(TText{id, std::move(args)}, std::nullopt) {}

// Wrapping the cause in an optional selects the private constructor; a bare TText would match this
// one again and delegate to itself.
VeltraneError::VeltraneError(TText message, TText cause)
    : VeltraneError(std::move(message), std::optional<TText>(std::move(cause))) {}

// The base is initialised before the members, so Joined reads both texts before they are moved
// from.
VeltraneError::VeltraneError(TText message, std::optional<TText> cause)
    : std::runtime_error(Joined(message, cause, MessageLanguage())),
      Message_(std::move(message)),
      Cause_(std::move(cause)) {}

std::string VeltraneError::Text(TLanguage language) const {
    return Joined(Message_, Cause_, language);
}
