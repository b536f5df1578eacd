// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Core text is code page 1251: one byte per character. These helpers are the only way text
// crosses into Unicode (window, terminal, files of other programs) and back.

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// The Unicode character of one code page byte. Byte 0x98, which the code page leaves undefined,
// stands for U+0098 so that every byte string survives a round trip through Unicode unchanged.
char32_t Cp1251ToUnicode(unsigned char byte);

// Bytes as lowercase hexadecimal digits, two a byte: digests and identities as people read them.
std::string HexText(const unsigned char* bytes, std::size_t size);
template <std::size_t Size>
std::string HexText(const std::array<unsigned char, Size>& bytes) {
    return HexText(bytes.data(), Size);
}

// The code page byte of a Unicode character, or nothing when the code page cannot hold it.
std::optional<unsigned char> UnicodeToCp1251(char32_t character);

std::string Cp1251ToUtf8(std::string_view text);

// Where outside text did not fit the code page: the first character that cannot be held
// (U+FFFD for a broken UTF-8 sequence) and its zero-based character position.
struct TEncodingProblem {
    char32_t Character = 0;
    std::size_t Position = 0;
};

// Converts UTF-8 to code page 1251, or reports the first character it cannot hold; nothing is
// ever replaced silently.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8, TEncodingProblem* problem = nullptr);

// The zero-based character position of the first broken UTF-8 sequence; nothing for whole text.
std::optional<std::size_t> FirstBrokenUtf8(std::string_view utf8);

// For text that is only shown (a file's path in a message): characters the code page cannot
// hold become '?'.
std::string Utf8ToCp1251ForDisplay(std::string_view utf8);

// A character the code page cannot hold, named for a message in code page text: "U+1F600".
std::string DescribeCharacter(char32_t character);

// Appends UTF-8 text with the capitals of the Latin alphabet (A to Z) and of the Cyrillic block
// (U+0400 to U+042F) made small; everything else is copied as it is. Searching compares texts
// folded this way.
void AppendFoldedCase(std::string& out, std::string_view utf8);

// Appends the UTF-8 form of one Unicode character.
void AppendUtf8(std::string& out, char32_t character);

// A fixed table written in UTF-8 (readable in the source), in code page bytes; the table must
// hold only characters the code page has, and one that does not is a fault of the program.
template <std::size_t N>
std::array<std::string, N> ToCodePageTable(const std::array<std::string_view, N>& utf8) {
    std::array<std::string, N> out;
    for (std::size_t i = 0; i < N; ++i) {
        std::optional<std::string> text = Utf8ToCp1251(utf8[i]);
        if (!text) {
            throw std::logic_error("a fixed text holds a character the code page lacks");
        }
        out[i] = std::move(*text);
    }
    return out;
}
