// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's edge of the text conversion: code page 1251 core text to QString and back, over
// the same code page table as every other conversion.

#include <QString>

#include <optional>
#include <string>
#include <string_view>

#include "core/secret_text.h"
#include "core/text_encoding.h"
#include "core/text_tables.h"

QString ToQString(std::string_view cp1251);

// The code page text of what the user typed, or the first character that does not fit.
std::optional<std::string> FromQString(const QString& text, TEncodingProblem* problem = nullptr);

// For text that is only read, never kept: characters the code page cannot hold become '?'.
std::string FromQStringForDisplay(const QString& text);

// What the user typed, in code page bytes, for text that becomes a key, a generator's input or
// stored data: a character the code page cannot hold throws a VeltraneError naming it.
std::string FromQStringOrThrow(const QString& text);

// A password the user typed, in code page bytes; a character the code page cannot hold throws a
// VeltraneError that does not name it.
TSecretText SecretFromQString(const QString& text);

// A password the user typed, as its UTF-8 bytes: any character, for the strong formats.
TSecretText Utf8SecretFromQString(const QString& text);

// An entry of the run's message table, ready for a control.
QString MessageText(TMessageId id);

// A caption for a button, menu item, tab or group title, which take "&" as a shortcut mark: the
// caption means the character itself.
QString LiteralCaption(std::string_view cp1251);

// Overwrites a text's characters where they lie and empties it: the buffer it may share with
// other copies of it (the clipboard's own) is wiped for all of them, so every holder must be done
// with those characters. A text Qt keeps in read-only memory is only emptied.
void WipeSharedText(QString& text);
