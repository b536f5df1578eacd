// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_support.h"

#include <cerrno>
#include <optional>

#include "core/text_encoding.h"
#include "platform/locale.h"

// Carries text between core's code page 1251 and the terminal's UTF-8, and gives errors and output
// one way out. Utf8Text converts the template before its arguments are put in, so arguments that
// are UTF-8 already are not converted a second time. WriteOutput clears errno, writes, and hands
// over to CheckOutput, which flushes and turns a failed stream into an exception.
std::string Utf8Text(TExtraText id, TLanguage language) {
    return Cp1251ToUtf8(ExtraText(id, language));
}

std::string Utf8Text(TExtraText id, TLanguage language,
                     std::initializer_list<std::string_view> utf8Args) {
    return FormatText(Utf8Text(id, language), utf8Args);
}

std::string Utf8Text(TMessageId id, TLanguage language) {
    return Cp1251ToUtf8(MessageOf(id, language));
}

void ReportError(std::ostream& err, std::string_view utf8) {
    static constexpr std::string_view Prefix = "veltrane-cli: ";
    // A message that already begins with the prefix loses it here, so the line carries it once.
    if (utf8.starts_with(Prefix)) {
        utf8.remove_prefix(Prefix.size());
    }
    err << BoundedMessage(std::string(Prefix) + std::string(utf8), false) << '\n';
}

std::string CauseOf(const VeltraneError& error, TLanguage language) {
    return Cp1251ToUtf8(error.Cause() ? error.Cause()->In(language) : error.Text(language));
}

void ReportError(std::ostream& err, const VeltraneError& error, TLanguage language) {
    ReportError(err, Cp1251ToUtf8(error.Text(language)));
}

std::string CodePageOption(const std::string& option, const std::string& utf8, TLanguage language) {
    TEncodingProblem problem;
    // One character outside the code page refuses the whole value; nothing is replaced or dropped,
    // and the message names that character.
    std::optional<std::string> text = Utf8ToCp1251(utf8, &problem);
    if (!text) {
        throw TUsageError{option + ": " +
                          Utf8Text(TExtraText::CharacterNotInCodePage, language,
                                   {DescribeCharacter(problem.Character)})};
    }
    return std::move(*text);
}

void WriteOutput(std::ostream& out, std::string_view utf8, TLanguage language) {
    // A value left by earlier work could otherwise pass for this write's reason, or for a closed
    // pipe.
    errno = 0;
    out.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
    CheckOutput(out, language);
}

void CheckOutput(std::ostream& out, TLanguage language) {
    if (out) {
        out.flush();
    }
    if (out) {
        return;
    }
    // Taken before the message is built, since the calls that build it may change errno.
    const int error = errno;
    if (error == EPIPE) {
        throw TOutputClosed{};
    }
    throw TWorkFailure{Utf8Text(TExtraText::CliOutputFailed, language,
                                {SystemReasonText(error != 0 ? error : EIO)})};
}
