// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text_encoding.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace {

// Unicode of the bytes 0x80 to 0xFF; 0x98 maps to itself (see the header).
constexpr std::array<char16_t, 128> HighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xF8
};

// UTF-8 of every byte, built once: conversion of long outputs is then one copy per byte.
struct TUtf8Table {
    // Four bytes are the longest UTF-8 form; the code page needs at most three, as byte 0x88
    // (U+20AC) gives E2 82 AC. Entries carry no terminator, so read them only up to Lengths.
    std::array<std::array<char, 4>, 256> Bytes{};
    std::array<std::uint8_t, 256> Lengths{};
    TUtf8Table() {
        // The counter is wider than a byte on purpose: an unsigned char would wrap from 255 to 0
        // and the loop would not end.
        for (unsigned b = 0; b < 256; ++b) {
            std::string s;
            AppendUtf8(s, Cp1251ToUnicode(static_cast<unsigned char>(b)));
            Lengths[b] = static_cast<std::uint8_t>(s.size());
            for (std::size_t i = 0; i < s.size(); ++i) {
                Bytes[b][i] = s[i];
            }
        }
    }
};

const TUtf8Table& Utf8Table() {
    // Built on the first call, so static objects elsewhere can convert text during their own start
    // without depending on initialization order.
    static const TUtf8Table table;
    return table;
}

// Decodes one UTF-8 character at `pos`; a broken sequence gives U+FFFD and is reported as such.
char32_t DecodeUtf8(std::string_view s, std::size_t& pos, bool& ok) {
    // The caller must ensure pos < s.size(). The lead byte is consumed before any check, so even
    // broken input moves pos forward and the callers' loops end.
    const auto lead = static_cast<unsigned char>(s[pos++]);
    ok = true;
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // The lead byte's top bits give the number of following bytes; minimum is the smallest value
    // that really needs that length, for the overlong check below.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1Fu;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0Fu;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07u;
        minimum = 0x10000;
    } else {
        // A stray continuation byte (0x80 to 0xBF) or a lead from 0xF8 up; only this one byte is
        // consumed.
        ok = false;
        return 0xFFFD;
    }
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks the sequence is not consumed and is decoded next as a character of
        // its own: C3 41 gives U+FFFD, then 'A'.
        if (pos >= s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80) {
            ok = false;
            return 0xFFFD;
        }
        // Each following byte adds six bits: D0 96 starts with 0x10, and 0x10 << 6 | 0x16 is
        // U+0416.
        cp = (cp << 6) | (static_cast<unsigned char>(s[pos++]) & 0x3Fu);
    }
    // Refuses overlong forms (C0 80 would decode to 0, below 0x80), values past Unicode's end and
    // surrogates. The whole sequence is already consumed, so it counts as one broken character.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ok = false;
        return 0xFFFD;
    }
    return cp;
}

}  // namespace

char32_t Cp1251ToUnicode(unsigned char byte) {
    return byte < 0x80 ? byte : HighHalf[byte - 0x80u];
}

std::optional<unsigned char> UnicodeToCp1251(char32_t character) {
    if (character < 0x80) {
        return static_cast<unsigned char>(character);
    }
    // The 64 main Russian letters lie in the same order in both sets, so they skip the search:
    // U+0416 is 0xC0 + 6 = 0xC6.
    if (character >= 0x0410 && character <= 0x044F) {
        return static_cast<unsigned char>(0xC0 + (character - 0x0410));
    }
    // The rest is found by position: U+0401 stands at index 0x28, so its byte is 0xA8.
    for (std::size_t i = 0; i < HighHalf.size(); ++i) {
        if (HighHalf[i] == character) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

// Puts the top bits in the lead byte and six bits in each following one. Ranges are not checked,
// so surrogates and values past U+10FFFF are the caller's concern.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Cp1251ToUtf8(std::string_view text) {
    const TUtf8Table& table = Utf8Table();
    std::string out;
    // Two bytes per character suit Cyrillic letters; three-byte signs such as U+2014 may still
    // make the string grow.
    out.reserve(text.size() * 2);
    // The lower half of the code page is ASCII, the same bytes in UTF-8: runs of it are copied
    // whole.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i;
        while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) {
            ++end;
        }
        out.append(text.data() + i, end - i);
        if (end < text.size()) {
            const auto b = static_cast<unsigned char>(text[end]);
            out.append(table.Bytes[b].data(), table.Lengths[b]);
            ++end;
        }
        i = end;
    }
    return out;
}

std::optional<std::string> Utf8ToCp1251(std::string_view utf8, TEncodingProblem* problem) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    for (std::size_t index = 0; pos < utf8.size(); ++index) {
        bool ok = true;
        const char32_t cp = DecodeUtf8(utf8, pos, ok);
        // Broken input takes the same way out as a character the code page lacks; cp is then
        // U+FFFD, which is what the problem reports. The index counts decoded characters, not
        // bytes.
        const std::optional<unsigned char> byte = ok ? UnicodeToCp1251(cp) : std::nullopt;
        if (!byte) {
            if (problem != nullptr) {
                *problem = TEncodingProblem{cp, index};
            }
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

std::optional<std::size_t> FirstBrokenUtf8(std::string_view utf8) {
    std::size_t pos = 0;
    for (std::size_t index = 0; pos < utf8.size(); ++index) {
        bool ok = true;
        DecodeUtf8(utf8, pos, ok);
        // Tests the flag, not the value: a U+FFFD properly written in the text (EF BF BD) is not a
        // broken sequence.
        if (!ok) {
            return index;
        }
    }
    return std::nullopt;
}

void AppendFoldedCase(std::string& out, std::string_view utf8) {
    // Byte by byte into place: a search folds every site and login of a large vault.
    const std::size_t base = out.size();
    out.resize(base + utf8.size());
    // Taken only after the resize, which may move the string's storage.
    char* to = out.data() + base;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 'A' && byte <= 'Z') {
            to[i] = static_cast<char>(byte + ('a' - 'A'));
        } else if (byte == 0xD0 && i + 1 < utf8.size() &&
                   (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            // U+0400..U+040F become U+0450..U+045F, U+0410..U+041F U+0430..U+043F, and
            // U+0420..U+042F U+0440..U+044F; each stays two bytes long.
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            to[i] = utf8[i];
            to[i + 1] = utf8[i + 1];
            // U+0401 is D0 81 and becomes D1 91: the small letter falls under the next lead byte,
            // so both bytes change.
            if (next <= 0x8F) {
                to[i] = static_cast<char>(0xD1);
                to[i + 1] = static_cast<char>(next + 0x10);
            } else if (next <= 0x9F) {
                // U+0410 is D0 90 and becomes D0 B0; the lead byte stays.
                to[i + 1] = static_cast<char>(next + 0x20);
            } else if (next <= 0xAF) {
                // U+0420 is D0 A0 and becomes D1 80. Second bytes above 0xAF are already small
                // letters and keep the copy made above.
                to[i] = static_cast<char>(0xD1);
                to[i + 1] = static_cast<char>(next - 0x20);
            }
            ++i;
        } else {
            to[i] = utf8[i];
        }
    }
}

std::string Utf8ToCp1251ForDisplay(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        bool ok = true;
        const char32_t cp = DecodeUtf8(utf8, pos, ok);
        const std::optional<unsigned char> byte = ok ? UnicodeToCp1251(cp) : std::nullopt;
        // A broken sequence also shows as a single '?', so the result is for reading only and
        // cannot serve to open the path again.
        out += byte ? static_cast<char>(*byte) : '?';
    }
    return out;
}

std::string DescribeCharacter(char32_t character) {
    char buffer[16];
    // "U+", at most eight hex digits and the terminator take 11 bytes. Short values are padded to
    // four digits: 0x98 gives "U+0098".
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(character));
    return buffer;
}

std::string HexText(const unsigned char* bytes, std::size_t size) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        hex += Digits[bytes[i] >> 4];
        hex += Digits[bytes[i] & 15];
    }
    return hex;
}
