// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/services/qt_text.h"

#include "core/errors.h"
#include "core/secret_text.h"
#include "core/text_tables.h"

#include <QList>

// Converts between Qt's UTF-16 strings and the program's byte texts, in code page 1251 or, from
// one function, UTF-8. Characters the code page lacks are reported with their place, replaced by a
// question mark or thrown as an error, depending on the function called. The functions for secrets
// return a TSecretText and read the string in place.
QString ToQString(std::string_view cp1251) {
    QString out(static_cast<qsizetype>(cp1251.size()), Qt::Uninitialized);
    QChar* data = out.data();
    for (std::size_t i = 0; i < cp1251.size(); ++i) {
        // Every byte maps into the Basic Multilingual Plane, so one QChar per byte suffices.
        data[i] =
            QChar(static_cast<char16_t>(Cp1251ToUnicode(static_cast<unsigned char>(cp1251[i]))));
    }
    return out;
}

std::optional<std::string> FromQString(const QString& text, TEncodingProblem* problem) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    std::size_t index = 0;
    // Surrogate pairs arrive joined, so a problem names the whole character and not half of it.
    for (const char32_t character : text.toUcs4()) {
        const std::optional<unsigned char> byte = UnicodeToCp1251(character);
        if (!byte) {
            if (problem != nullptr) {
                *problem = TEncodingProblem{character, index};
            }
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
        ++index;
    }
    return out;
}

std::string FromQStringForDisplay(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t character : text.toUcs4()) {
        out += static_cast<char>(UnicodeToCp1251(character).value_or('?'));
    }
    return out;
}

std::string FromQStringOrThrow(const QString& text) {
    TEncodingProblem problem;
    std::optional<std::string> bytes = FromQString(text, &problem);
    if (!bytes) {
        throw VeltraneError(TExtraText::CharacterNotInCodePage,
                            {DescribeCharacter(problem.Character)});
    }
    return std::move(*bytes);
}

TSecretText SecretFromQString(const QString& text) {
    // Read straight from the string's own characters, so no converted copy is left behind.
    std::string bytes;
    // One byte per UTF-16 unit is enough, so appending does not reallocate and leave part of the
    // secret in freed memory.
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar ch : text) {
        // The code page holds nothing beyond the basic plane, so half a pair is refused without a
        // lookup.
        const std::optional<unsigned char> byte =
            ch.isSurrogate() ? std::nullopt : UnicodeToCp1251(ch.unicode());
        if (!byte) {
            // Wiped before the throw, as unwinding would free the bytes without clearing them.
            WipeString(bytes);
            throw VeltraneError(TExtraText::PasswordNotInCodePage);
        }
        bytes += static_cast<char>(*byte);
    }
    return TSecretText(std::move(bytes));
}

TSecretText Utf8SecretFromQString(const QString& text) {
    std::string bytes;
    // Three bytes per unit is the most UTF-8 needs: a surrogate pair takes 4 of the 6 reserved.
    bytes.reserve(static_cast<std::size_t>(text.size()) * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t character = text[i].unicode();
        if (QChar::isHighSurrogate(character) && i + 1 < text.size() &&
            text[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(character)) {
            // An unpaired surrogate has no UTF-8 form, so the replacement character stands in.
            character = 0xFFFD;
        }
        AppendUtf8(bytes, character);
    }
    return TSecretText(std::move(bytes));
}

QString MessageText(TMessageId id) {
    return ToQString(Message(id));
}

QString LiteralCaption(std::string_view cp1251) {
    // Qt reads a single ampersand as a shortcut mark, so "A&B" goes in as "A&&B".
    return ToQString(cp1251).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void WipeSharedText(QString& text) {
    // A string literal's characters may lie in read-only memory; isMutable is false for them.
    if (text.data_ptr().isMutable() && !text.isEmpty()) {
        // constData does not detach, so the wipe reaches the buffer shared with other copies,
        // which lose their text too; data() could wipe a fresh copy instead.
        WipeMemory(const_cast<QChar*>(text.constData()),
                   static_cast<std::size_t>(text.size()) * sizeof(QChar));
    }
    text.clear();
}
