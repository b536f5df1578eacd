// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/password_input.h"
#include "cli/wiped_input.h"

#include <array>

#include "core/errors.h"
#include "core/text_encoding.h"
#include "platform/files.h"

namespace {

// The longest password line taken: far beyond any typed or generated one, and short enough
// that an endless source (/dev/zero) is refused at once rather than read into memory.
constexpr std::size_t LongestLine = 64 * 1024;

[[noreturn]] void TooLong(TLanguage language) {
    throw TUsageError{Utf8Text(TExtraText::CliPasswordTooLong, language)};
}

// Lines of a password file, read through a small buffer that is wiped afterwards.
class TFileLines {
public:
    TFileLines(TFile& file, TLanguage language) : File_(file), Language_(language) {}
    ~TFileLines() { WipeMemory(Buffer_.data(), Buffer_.size()); }
    TFileLines(const TFileLines&) = delete;
    TFileLines& operator=(const TFileLines&) = delete;

    // The next line without its end; false when the file ended before one.
    bool Next(TSecretText& line) {
        line.Clear();
        bool any = false;
        while (true) {
            // Bytes left over from the last read stay in the buffer between calls, so both lines
            // of a two-line file must come from the same object; a new one would miss what was
            // already read.
            if (At_ == Filled_) {
                const std::optional<std::size_t> n = File_.ReadNext(Buffer_.data(), Buffer_.size());
                if (!n || *n == 0) {
                    return any;
                }
                At_ = 0;
                Filled_ = *n;
            }
            // Set before the line-end test: a lone line feed is an empty line and gives true,
            // while an empty file gives false. A last line without a line feed counts too.
            any = true;
            const char ch = Buffer_[At_++];
            if (ch == '\n') {
                return true;
            }
            // Tested before appending, so a line of exactly 65536 bytes is accepted. The line feed
            // is not counted, but a carriage return is.
            if (line.Size() == LongestLine) {
                TooLong(Language_);
            }
            line.Append(ch);
        }
    }

private:
    TFile& File_;
    TLanguage Language_;
    std::array<char, 256> Buffer_{};
    std::size_t At_ = 0;
    std::size_t Filled_ = 0;
};

// Follows the same rules as TFileLines::Next, but takes single characters from the shared stream,
// so later lines stay there for the next ReadPassword call. The text goes straight into the
// TSecretText, with no plain string in between.
bool NextLine(std::istream& in, TSecretText& line, TLanguage language) {
    line.Clear();
    bool any = false;
    for (int ch = in.get(); ch != std::char_traits<char>::eof(); ch = in.get()) {
        any = true;
        if (ch == '\n') {
            return true;
        }
        if (line.Size() == LongestLine) {
            TooLong(language);
        }
        line.Append(static_cast<char>(ch));
    }
    return any;
}

// Lets lines ending in CR LF give the same password as those ending in LF. Just one is removed:
// "abc\r\r" keeps its first.
void DropCarriageReturn(TSecretText& line) {
    if (!line.Empty() && line.Back() == '\r') {
        line.PopBack();
    }
}

[[noreturn]] void NoPassword(TLanguage language) {
    throw TUsageError{Utf8Text(TExtraText::CliNoPassword, language)};
}

// The typed or read UTF-8 line as the code page bytes the key is made from.
TSecretText InCodePage(const TSecretText& utf8, TLanguage language) {
    TSecretText text;
    if (!SecretFromUtf8(utf8.View(), text)) {
        throw TUsageError{Utf8Text(TExtraText::PasswordNotInCodePage, language)};
    }
    return text;
}

}  // namespace

namespace {

// The password's line, and the repeat's when `confirm`, from a stream.
void ReadFromStream(std::istream& in, TSecretText& first, TSecretText& second, bool confirm,
                    TLanguage language) {
    if (!NextLine(in, first, language) || (confirm && !NextLine(in, second, language))) {
        NoPassword(language);
    }
}

void ReadFromFile(const std::string& name, TSecretText& first, TSecretText& second, bool confirm,
                  TLanguage language) {
    TFile file;
    if (!file.OpenStream(name)) {
        // The option and the file as the user named it: which of the tool's files failed.
        throw TUsageError{"--password-file " + name + ": " +
                          Cp1251ToUtf8(FileProblemText(file.Problem()).In(language))};
    }
    TFileLines lines(file, language);
    if (!lines.Next(first) || (confirm && !lines.Next(second))) {
        NoPassword(language);
    }
}

// Typed hidden after the prompt, and again after the repeat's when `twice`.
void ReadFromTerminal(TTerminal& terminal, const std::string& prompt,
                      const std::string& repeatPrompt, TSecretText& first, TSecretText& second,
                      bool twice, TLanguage language) {
    if (!terminal.ReadHidden(prompt, first) ||
        (twice && !terminal.ReadHidden(repeatPrompt, second))) {
        NoPassword(language);
    }
    if (first.Size() > LongestLine || second.Size() > LongestLine) {
        TooLong(language);
    }
}

}  // namespace

TSecretText ReadPassword(const std::optional<std::string>& passwordFile, TPasswordPurpose purpose,
                         TCliContext& context, TExtraText prompt, TExtraText repeatPrompt) {
    const TLanguage language = context.Language;
    TSecretText first;
    TSecretText second;
    const bool twice = purpose == TPasswordPurpose::Set ||
                       purpose == TPasswordPurpose::SetAsTyped ||
                       purpose == TPasswordPurpose::NewMasterAsTyped;
    bool confirm = purpose == TPasswordPurpose::NewMasterAsTyped;
    // "-" is standard input, as scripts and the tools beside this one take it.
    if (passwordFile && *passwordFile != "-") {
        ReadFromFile(*passwordFile, first, second, confirm, language);
    } else if (!passwordFile && context.Terminal.InputIsTerminal()) {
        ReadFromTerminal(context.Terminal, Utf8Text(prompt, language),
                         Utf8Text(repeatPrompt, language), first, second, twice, language);
        confirm = twice;
    } else {
        ReadFromStream(context.In, first, second, confirm, language);
    }
    // The line is taken: what is left of it in the input's buffer goes.
    WipeReadInput(context.In);
    DropCarriageReturn(first);
    if (confirm) {
        DropCarriageReturn(second);
        if (!first.Equals(second)) {
            throw TUsageError{Utf8Text(TExtraText::CliPasswordsDiffer, language)};
        }
    }
    if (purpose != TPasswordPurpose::Use && purpose != TPasswordPurpose::Set) {
        return first;
    }
    return InCodePage(first, language);
}
