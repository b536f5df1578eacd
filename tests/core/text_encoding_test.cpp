// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text_encoding.h"
#include "core/checked_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include "core/errors.h"

namespace {

// glibc's converter is an independent reference for every byte the code page defines.
std::optional<std::string> IconvCp1251ToUtf8(unsigned char byte) {
    // iconv_open takes the target encoding first and the source second. It reports failure as -1
    // cast to its handle type, not as null.
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    // iconv moves both pointers forward and lowers both counts, which is why it gets copies of the
    // array addresses.
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    // The length is the room used up: a letter of two UTF-8 bytes leaves 6 of 8, which gives 2.
    // The buffer is not read as a zero-terminated string, so byte 0 gives a string of one zero
    // byte.
    return std::string(out, sizeof out - outLeft);
}

TEST(TextEncoding, EveryDefinedByteMatchesTheSystemConverter) {
    for (unsigned b = 0; b < 256; ++b) {
        // Windows-1251 leaves this one byte undefined, so the system converter is no reference for
        // it. KnownCharacters checks it against U+0098 instead.
        if (b == 0x98) {
            continue;
        }
        const std::string byte(1, static_cast<char>(b));
        const std::optional<std::string> expected =
            IconvCp1251ToUtf8(static_cast<unsigned char>(b));
        ASSERT_TRUE(expected.has_value()) << b;
        EXPECT_EQ(Cp1251ToUtf8(byte), *expected) << "byte " << b;
    }
}

// This includes 0x98, which the comparison with the system converter skips, and the zero byte, so
// the text must be handled by its length.
TEST(TextEncoding, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (unsigned b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const std::optional<std::string> back = Utf8ToCp1251(Cp1251ToUtf8(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(TextEncoding, KnownCharacters) {
    struct Case {
        const char* Utf8;
        unsigned char Byte;
    };
    for (const Case& c : {Case{"Я", 223}, Case{"я", 255}, Case{"А", 0xC0}, Case{"Ё", 0xA8},
                          Case{"ё", 0xB8}, Case{"№", 0xB9}, Case{"€", 0x88}, Case{"\xC2\x98", 0x98},
                          Case{"A", 'A'}, Case{"\x7F", 0x7F}}) {
        const std::optional<std::string> bytes = Utf8ToCp1251(c.Utf8);
        ASSERT_TRUE(bytes.has_value()) << c.Utf8;
        EXPECT_EQ(*bytes, std::string(1, static_cast<char>(c.Byte))) << c.Utf8;
    }
    // The undefined byte maps to the control character of the same number, which keeps the
    // conversion reversible for all 256 bytes.
    EXPECT_EQ(Cp1251ToUnicode(0x98), U'\u0098');
}

// Every character up to U+07FF and a few beyond folds as the Latin and Cyrillic alphabets say,
// and broken sequences pass through untouched.
TEST(TextEncoding, FoldsLatinAndCyrillicCapitalsOnly) {
    std::string folded;
    // Steps by 1 up to U+0800 and by 0x3F1 after that, which samples the rest of the 16-bit range
    // without visiting each character.
    for (char32_t c = 1; c < 0x10000; c = c < 0x800 ? c + 1 : c + 0x3F1) {
        // Surrogates are not characters and have no valid UTF-8 form.
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        // Three ranges change: A to Z by 0x20, U+0400 to U+040F by 0x50, and U+0410 to U+042F by
        // 0x20. So Ё, U+0401, becomes U+0451, while a capital such as Ü stays as it is.
        const char32_t small = (c >= U'A' && c <= U'Z')     ? c + 0x20
                               : (c >= 0x400 && c <= 0x40F) ? c + 0x50
                               : (c >= 0x410 && c <= 0x42F) ? c + 0x20
                                                            : c;
        std::string text;
        std::string expected;
        AppendUtf8(text, c);
        AppendUtf8(expected, small);
        // The x already present must survive, which shows that the function appends and does not
        // overwrite.
        folded = "x";
        AppendFoldedCase(folded, text);
        ASSERT_EQ(folded, "x" + expected) << static_cast<unsigned>(c);
    }
    folded.clear();
    AppendFoldedCase(folded, "Почта@Mail.RU Ёж");
    EXPECT_EQ(folded, "почта@mail.ru ёж");
    // A lone lead byte is copied as it is; what follows it still folds.
    const std::pair<std::string, std::string> broken[] = {{"\xD0", "\xD0"},
                                                          {"\xD0"
                                                           "A",
                                                           "\xD0"
                                                           "a"},
                                                          {"\xD0\xD0\x90", "\xD0\xD0\xB0"},
                                                          {"\x90\xD0", "\x90\xD0"}};
    // In the third pair the first D0 has no continuation byte and is copied alone. The next two
    // bytes, D0 90, are a whole capital А and fold to D0 B0.
    for (const auto& [text, expected] : broken) {
        folded.clear();
        AppendFoldedCase(folded, text);
        EXPECT_EQ(folded, expected);
    }
}

TEST(TextEncoding, CharactersOutsideTheCodePageAreReportedNeverReplaced) {
    struct Case {
        const char* Utf8;
        // The character that cannot be converted, or U+FFFD when the bytes are not valid UTF-8.
        char32_t Character;
        // Counts characters, not bytes: in the second case Ж takes two bytes, yet the ü after it
        // is at position 1.
        std::size_t Position;
    };
    for (const Case& c : {Case{"ab\xF0\x9F\x98\x80", U'\U0001F600', 2},  // emoji
                          Case{"Жü", U'ü', 1},                           // not in the code page
                          Case{"\xC2\x80", U'\u0080', 0},      // a C1 control other than 0x98
                          Case{"a\xFF", 0xFFFD, 1},            // broken UTF-8
                          Case{"a\xE2\x82", 0xFFFD, 1},        // cut-off sequence
                          Case{"\xC0\xAF", 0xFFFD, 0},         // overlong form
                          Case{"\xED\xA0\x80", 0xFFFD, 0}}) {  // a surrogate
        TEncodingProblem problem;
        EXPECT_FALSE(Utf8ToCp1251(c.Utf8, &problem).has_value()) << c.Utf8;
        EXPECT_EQ(problem.Character, c.Character) << c.Utf8;
        EXPECT_EQ(problem.Position, c.Position) << c.Utf8;
    }
}

TEST(TextEncoding, OrThrowNamesTheCharacter) {
    EXPECT_EQ(Utf8ToCp1251OrThrow("пароль"), "\xEF\xE0\xF0\xEE\xEB\xFC");
    try {
        // Without the FAIL below, a call that returned normally would skip the checks in the
        // handler and the test would pass.
        Utf8ToCp1251OrThrow("x\xF0\x9F\x98\x80");
        FAIL() << "no error";
    } catch (const VeltraneError& error) {
        EXPECT_EQ(error.Id(), TTextId::Extra(TExtraText::CharacterNotInCodePage));
        EXPECT_NE(error.Text(TLanguage::English).find("U+1F600"), std::string::npos);
    }
}

}  // namespace
