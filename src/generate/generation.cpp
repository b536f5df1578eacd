// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/generation.h"

namespace {

// The length box in the file mode, and in the inversion and own-mask modes, where it is hidden.
constexpr TModeLength FileModeLength{{1, 50}, 4};
constexpr TModeLength HiddenBoxLength{{8, 50}, 8};

}  // namespace

// Takes a plain int, so a number outside the eight modes is possible; it gets the normal range, as
// the login and memorable modes do.
std::optional<TModeLength> ModeLength(int mode) {
    switch (mode) {
        case ModeFile:
            return FileModeLength;
        case ModeWifi:
            return TModeLength{WifiPasswordLengths, DefaultPasswordLength};
        case ModeSerial:
            return std::nullopt;
        case ModeInversion:
        case ModeOwnMask:
            return HiddenBoxLength;
        default:
            return TModeLength{NormalPasswordLengths, DefaultPasswordLength};
    }
}

bool ModeMakesLists(int mode) {
    return mode != ModeFile && mode != ModeInversion;
}

// An empty result doesn't mean success: NoMemorableResult is a stop without a message.
std::optional<TMessageId> StopMessage(TGenerationStop stop) {
    switch (stop) {
        case TGenerationStop::EmptyPool:
            return TMessageId::SelectCharacters;
        case TGenerationStop::NoWords:
            return TMessageId::TypeWords;
        case TGenerationStop::TooFewWords:
            return TMessageId::EnterMoreWords;
        case TGenerationStop::FileMode:
            return TMessageId::SelectTheFile;
        case TGenerationStop::None:
        case TGenerationStop::NoMemorableResult:
            break;
    }
    return std::nullopt;
}

// None counts as going on too, so this can be asked after any item, made or not.
bool ListGoesOnAfter(TGenerationStop stop) {
    return stop != TGenerationStop::EmptyPool && stop != TGenerationStop::TooFewWords;
}

TGenerationOutcome GenerateOne(const TGenerationRequest& request) {
    const auto stopped = [](TGenerationStop stop) { return TGenerationOutcome{{}, stop}; };
    switch (request.Mode) {
        case ModeMemorable: {
            const std::string& words = request.Memorable.Words;
            // The empty test comes first because an empty text is also below the minimum and would
            // be reported as TooFewWords.
            if (words.empty()) {
                return stopped(TGenerationStop::NoWords);
            }
            // This measures the text in bytes and doesn't count words: one long word passes.
            if (words.size() < MinimumWordsTextLength) {
                return stopped(TGenerationStop::TooFewWords);
            }
            std::optional<std::string> password = RetryMemorablePassword(request.Memorable);
            if (!password) {
                return stopped(TGenerationStop::NoMemorableResult);
            }
            // Only Text is given, so Stop keeps its default None and Made() is true.
            return {std::move(*password)};
        }
        case ModeLogins:
            return {GenerateLogin(request.Login)};
        case ModeSerial:
            return {GenerateSerialNumber(request.SerialMask)};
        case ModeFile:
            return stopped(TGenerationStop::FileMode);
        case ModeInversion:
            return {InvertText(request.InversionText)};
        case ModeOwnMask:
            // The own mask also gets the memorable settings, but their words text isn't checked
            // here as it is in the memorable mode.
            return {GenerateFromMask(request.OwnMask, request.Memorable)};
        case ModeNormal:
        case ModeWifi:
            break;
    }
    // The normal and Wi-Fi modes leave the switch to share this path; what tells them apart must
    // already be in request.Random.
    std::optional<std::string> password = GenerateRandomPassword(request.Random);
    // The generator gives no reason with an empty result, so each one is reported as EmptyPool.
    if (!password) {
        return stopped(TGenerationStop::EmptyPool);
    }
    return {std::move(*password)};
}

// Reverses bytes, which suits a single-byte code page; multi-byte UTF-8 characters would be torn
// apart. Empty text gives an empty result that GenerateOne still counts as made.
std::string InvertText(std::string_view text) {
    return std::string(text.rbegin(), text.rend());
}
