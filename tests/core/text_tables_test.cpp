// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text_tables.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/errors.h"
#include "core/extra_texts.h"
#include "core/text_encoding.h"

namespace {

// Checks the program's message and caption texts, which are kept as code page 1251 bytes, in
// English and Russian. Chosen entries are compared as readable text, for which Utf8 converts them
// to the encoding of this source. Hashes then cover every entry: one value per entry names the
// text that changed, and one over all four tables also covers their order and boundaries. A
// deliberate change to a text therefore needs a new value in its array and a new total in
// TablesAreUnchanged. The remaining tests cover the choice of language, the filling of
// placeholders and the cutting of long messages.
std::string Utf8(std::string_view cp1251) {
    return Cp1251ToUtf8(cp1251);
}

TEST(TextTables, ChosenEntriesAreExact) {
    // Messages and captions are numbered separately, so an index needs the flag with it: message 0
    // and caption 0 are different texts.
    struct Case {
        bool Caption;
        std::size_t Index;
        const char* En;
        const char* Ru;
    };
    const Case cases[] = {
        {false, 0, "Create a password, wait...", "Создаю пароль, подождите..."},
        {false, 19, "Click \"Generate!\" to start the process in the list.",
         "Нажмите кнопку \"Сгенерировать!\" для начала генерации в режиме списка."},
        {false, 22, "Common password or word :(", "Распространённый пароль или слово :("},
        {false, 51, "Open website ", "Открыть сайт "},
        {false, 56,
         "It is impossible to access the file of accounts \"veltra.vtk\" as he set the read Only "
         "attribute.%sPossible he is on a CD disk or on another available device.%sSupport: ",
         "Невозможно получить доступ к файлу аккаунтов \"veltra.vtk\" так-как у него установлен "
         "атрибут Только чтение.%sВозможно он находится на компакт диске или на другом "
         "недоступном устройстве.%sПоддержка: "},
        {false, 57, "Base accounts not available", "База аккаунтов недоступна"},
        {true, 0, "Awaiting your action...", "Ожидаю ваших действий..."},
        {true, 8,
         "Create a password, occurs here You mask. Usage: [A] - A..Z, [a] - a..z, [Я] - А..Я, "
         "[я] - а..я, [9] - 0..9, [*] - !@#$%^&*()_+|\\..., [+] - Random symbol, letter or "
         "number, [b] - memorable words.",
         "Создание пароля происходит по созданой Вами маске. Использование: [A] - A..Z, [a] - "
         "a..z, [Я] - А..Я, [я] - а..я, [9] - 0..9, [*] - !@#$%^&*()_+|\\..., [+] - Случайный "
         "символ, буква или цифра, [b] - запоминающиеся слова."},
        {true, 14, "Characters used when generating password", ""},
        {true, 72, "OK", "OK"},
        {true, 84, "Text files (*.txt)|*.txt|All files (*.*)|*.*",
         "Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*"},
    };
    for (const Case& c : cases) {
        // at() throws for an index outside the table, so a shortened table fails the test instead
        // of being read past its end.
        const std::string& en = c.Caption ? CaptionTexts(TLanguage::English).at(c.Index)
                                          : MessageTexts(TLanguage::English).at(c.Index);
        const std::string& ru = c.Caption ? CaptionTexts(TLanguage::Russian).at(c.Index)
                                          : MessageTexts(TLanguage::Russian).at(c.Index);
        EXPECT_EQ(Utf8(en), c.En) << (c.Caption ? "caption " : "message ") << c.Index;
        EXPECT_EQ(Utf8(ru), c.Ru) << (c.Caption ? "caption " : "message ") << c.Index;
    }
}

TEST(TextTables, TextsAreOneBytePerCharacter) {
    // 'Я' is byte 223 and a Cyrillic text is as long as it has letters.
    EXPECT_EQ(MessageTexts(TLanguage::Russian)[17], "\xC2\xFB\xF5\xEE\xE4");  // "Выход"
    EXPECT_EQ(CaptionTexts(TLanguage::Russian)[72].size(), 2u);
    // Only the messages are held to this; a caption may be empty, as the expected Russian text of
    // caption 14 above is.
    for (const TLanguage language : {TLanguage::English, TLanguage::Russian}) {
        for (std::size_t i = 0; i < MessageCount; ++i) {
            EXPECT_FALSE(MessageTexts(language)[i].empty()) << i;
        }
    }
}

TEST(TextTables, EveryAddedTextExistsInBothLanguages) {
    // Count serves as the end of the list, so it must stay last and the values before it must run
    // from 0 without gaps. A text added before it is then checked with no change here.
    for (int id = 0; id < static_cast<int>(TExtraText::Count); ++id) {
        for (const TLanguage language : {TLanguage::English, TLanguage::Russian}) {
            EXPECT_FALSE(ExtraText(static_cast<TExtraText>(id), language).empty()) << id;
        }
    }
}

TEST(TextTables, MessageTableFollowsTheChosenLanguage) {
    // MessageTable takes no language: it follows the last SetMessageLanguage call, which stays in
    // force after this test. The test therefore sets the language before each look-up and ends
    // with English.
    SetMessageLanguage(TLanguage::Russian);
    EXPECT_EQ(Utf8(MessageTable()[16]), "Отмена");
    SetMessageLanguage(TLanguage::English);
    EXPECT_EQ(Utf8(MessageTable()[16]), "Cancel");
}

TEST(TextTables, FormatFillsPlaceholdersInOrder) {
    EXPECT_EQ(FormatText("Encrypted blocks: %s of %s", {"3", "10"}), "Encrypted blocks: 3 of 10");
    // Values go in as they are, line breaks included.
    EXPECT_EQ(FormatText("a%sb%sc", {"\n\r", "\n\r\n\r"}), "a\n\rb\n\r\n\rc");
    // A placeholder with no value left becomes empty text; it is neither an error nor left
    // standing as %s.
    EXPECT_EQ(FormatText("%s and %s", {"one"}), "one and ");
    // A percent sign with no s after it is ordinary text.
    EXPECT_EQ(FormatText("100%", {}), "100%");
}

}  // namespace

namespace {

// A fingerprint of all four tables, byte for byte, entry boundaries included: any edit to a
// text, an index or an encoding shows here.
std::uint64_t Fingerprint() {
    // The start value and the multiplier below are those of 64-bit FNV-1a. The product wraps round
    // at 64 bits, which is well defined for unsigned numbers.
    std::uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](const std::string& text) {
        // The added zero byte marks the end of an entry. Without it "ab" followed by "c" would
        // give the same hash as "a" followed by "bc".
        for (const char ch : text + '\0') {
            // Cyrillic bytes lie above 127 and are negative where char is signed. Without the cast
            // 0xDF would widen to 0xFFFFFFFFFFFFFFDF and the result would depend on the platform.
            hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
        }
    };
    // The order is part of the result: English messages, English captions, then the same two in
    // Russian. Walking the tables in another order changes the total even if no text did.
    for (const TLanguage language : {TLanguage::English, TLanguage::Russian}) {
        for (const std::string& text : MessageTexts(language)) {
            add(text);
        }
        for (const std::string& text : CaptionTexts(language)) {
            add(text);
        }
    }
    return hash;
}

// Each entry's own fingerprint (FNV-1a of its code page bytes), so a failure names the entry.
// clang-format off
constexpr std::uint32_t MessagesEn[] = {
    0xc91e29c4, 0x32fc1ab4, 0x65aa3d3d, 0x8fee8996, 0x5fac00f2, 0x291f4515,
    0x74cb4807, 0x48ed484c, 0x7c70d955, 0xffa210f3, 0xba060191, 0x0b10112a,
    0x2401d59c, 0xf707ad07, 0x51988a97, 0x7547f3d6, 0x35afca3b, 0x34ce44a5,
    0xdce7c077, 0x8c00ebb2, 0x88d26ec5, 0x2a901fd7, 0x568224c8, 0xea10c140,
    0x9cbe7b79, 0xd065eea2, 0x997681ab, 0xdf71aa7f, 0xb73eceb4, 0xbf63d1bc,
    0xf3f1f806, 0x96f5ba70, 0xe9a123b0, 0xcdef7002, 0xd8b715d4, 0x16e74e15,
    0xe7e433b1, 0x1852b27b, 0xb09d6f4e, 0x69bc7237, 0x6ee3064e, 0x6335a01b,
    0x7c61da76, 0x4c4db32b, 0xc7b01675, 0x37d22029, 0x857b06f2, 0x2175ceb6,
    0xd66b0f7b, 0x1588496a, 0xa2406bff, 0xa0babf08, 0x33cbe016, 0xf92e2003,
    0x7d44090e, 0x6f3a44c7, 0x43b02592, 0xdf74991e,
};
// Values stand in index order, six to a row, so entry 16 is the fifth value of the third row.
// Adding or removing a text in the middle moves all that follow.
constexpr std::uint32_t MessagesRu[] = {
    0x0f3300c3, 0xe873fc26, 0xb8f1a612, 0x04bee310, 0x157048e1, 0x44af3a5f,
    0x7e8cd782, 0x06e7ae62, 0x420f65e5, 0x0626d843, 0x266a68e6, 0xa6ad9c9e,
    0xa497f090, 0x16df36ef, 0xe88c36fe, 0xbf52b7db, 0xd5c44a2b, 0xfe93e377,
    0x06f3a744, 0xb5abdc4a, 0xc5c58c72, 0x0a385d0c, 0x1dbb9cb8, 0x94bff4d6,
    0x241dffa4, 0xaadb58b2, 0x904c78db, 0x0e1ba9a4, 0x89810ace, 0x3e07ffe8,
    0x8104c460, 0x7d1a800f, 0x93ffbbba, 0x1e65849f, 0x25d251da, 0xa47c3063,
    0xda619b43, 0x361ce370, 0xb81f9bc2, 0x26b7330f, 0x2d533932, 0xfee042a4,
    0xec6c08fd, 0x9aa484ff, 0xd7b6059f, 0x004b567f, 0xa632c8b1, 0x726efb29,
    0x1c0574a8, 0xa621867b, 0x6445fcee, 0x420a064c, 0xbb4ba140, 0x7f568837,
    0x316f77f9, 0x14377184, 0xc7e5bb92, 0xcebb65b3,
};
// Fourteen full rows and one more value make 85 entries, the last with index 84.
constexpr std::uint32_t CaptionsEn[] = {
    0xb09d6f4e, 0x93798b62, 0x65966b2b, 0x301d8e1b, 0x8b885b25, 0x5b7d80c5,
    0xedaf9630, 0xc721729d, 0xa24937bd, 0x0837d6c9, 0xc90eabdc, 0xbb743f65,
    0x641b25a5, 0xe9c4c6a6, 0xb552eaff, 0x32ba807d, 0x51a59bf2, 0xf9f9e90b,
    0xe52681f0, 0xbd021eb0, 0x9fadb573, 0x78b78311, 0x300f1e5a, 0x4b99f5e2,
    0x15253243, 0x8fee8996, 0x6af4be22, 0xa62ee0a6, 0x98c28282, 0x6d8df1ff,
    0x13ebca01, 0x323ad5b0, 0xd2e28901, 0x5665da15, 0xc8352b3c, 0xd9fb08ec,
    0x79059b26, 0xe116f8f5, 0xf60f5475, 0x8fee8996, 0x1f4c3ccb, 0xafdf6917,
    0x7bbb72f1, 0x3013116a, 0x55edebd2, 0x2cc30838, 0xd52223d0, 0x2d8a5e38,
    0x79059b26, 0xb9e2dc18, 0x79059b26, 0xcf6a83e4, 0xa8bf4976, 0xf389af10,
    0x79059b26, 0xf1b2e90e, 0x08891eef, 0xbd68301c, 0xb8066377, 0xb4efed75,
    0x862adbe0, 0x2488ddde, 0x3bb51cba, 0x34ce44a5, 0x5e6a2d69, 0x1967dc3a,
    0xe14f94bd, 0x0be60602, 0x21a5901d, 0xc2c76cb1, 0x9dc3aa14, 0x35afca3b,
    0x85e4b82f, 0x4f537789, 0x4bd44727, 0x658f3664, 0xc2c76cb1, 0x21a5901d,
    0xb6ca3497, 0x658f3664, 0xb34a0288, 0x5797ea6a, 0x6af21072, 0xb41ee2f1,
    0xc7722971,
};
// Follows the same indexes as CaptionsEn. Both languages share one table type and so one size,
// which means a new caption needs a value in both arrays.
constexpr std::uint32_t CaptionsRu[] = {
    0xb81f9bc2, 0xeab93151, 0xf8fb53d4, 0xf71a3bc1, 0x454b28a2, 0x78d14459,
    0x661e7453, 0xc9a7353d, 0x087fbdb3, 0x4971cd00, 0x4792702e, 0x6e1a03bd,
    0x899ea1d6, 0x82bcf4e6, 0x811c9dc5, 0x28ddb076, 0x0f4ece51, 0x529b7bb9,
    0xc25c55f4, 0xa25decc6, 0xfe1d7433, 0x2f043b27, 0xe06e3fc1, 0xf4f66b5d,
    0x088d09bf, 0x04bee310, 0x5434062c, 0xd5edb887, 0xbde7bb82, 0x550dba80,
    0x2dc83927, 0x6a42ae7a, 0x53b7b304, 0x54b0d8ed, 0xdc2b8275, 0xbf2c0dd4,
    0x03bf7147, 0x02c02f06, 0x39d62871, 0x04bee310, 0x7418b030, 0xdfcbbd18,
    0xb7e69338, 0xbd9ade6f, 0x2b9f3766, 0xd94471c7, 0x17277e6c, 0x07a425d4,
    0x03bf7147, 0x391583cd, 0x03bf7147, 0xd446203b, 0x428c9757, 0x9922efff,
    0x03bf7147, 0xfbfddc6c, 0x40611f51, 0xbf815f94, 0x4c7e1a40, 0x5e3463f2,
    0x5479d6df, 0x12e5e3ed, 0x729fcbb5, 0xfe93e377, 0x2989fb83, 0xbfd3fd86,
    0x3b7906c1, 0x1967f52c, 0x39dcdfb3, 0x18addba0, 0x82599f02, 0xd5c44a2b,
    0x85e4b82f, 0xa97ec4f8, 0x6e67b845, 0x9856f8d8, 0x0f0d8fee, 0x39dcdfb3,
    0x14377184, 0x9856f8d8, 0x7210edca, 0x39dcdfb3, 0x99374a88, 0xde7a5cce,
    0x606e8401,
};
// clang-format on

std::uint32_t EntryFingerprint(const std::string& text) {
    // Starts 32-bit FNV-1a. No end mark is added here, since each entry is hashed and compared by
    // itself; an empty text returns this start value.
    std::uint32_t hash = 2166136261u;
    for (const char ch : text) {
        // For "OK" the first letter gives 0xca0c003e and the second 0x85e4b82f, which is the value
        // at index 72 in both caption arrays, as that caption is the same in both languages.
        hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
    }
    return hash;
}

// Both sizes are deduced from the arguments. The expected values come as a reference to an array
// because a plain pointer would lose their number.
template <std::size_t N, std::size_t M>
void ExpectEntries(const char* table, const std::array<std::string, N>& texts,
                   const std::uint32_t (&expected)[M]) {
    // A text added without its hash, or the other way round, stops the build here, so the loop
    // below cannot run past the shorter array.
    static_assert(N == M);
    for (std::size_t i = 0; i < N; ++i) {
        // EXPECT lets the loop go on after a mismatch, so one run lists every changed entry of the
        // table.
        EXPECT_EQ(EntryFingerprint(texts[i]), expected[i]) << table << " entry " << i << " changed";
    }
}

TEST(TextTables, TablesAreUnchanged) {
    // These calls come before the total so that the output names the changed entries; the total
    // alone would only say that something differs.
    ExpectEntries("English message", MessageTexts(TLanguage::English), MessagesEn);
    ExpectEntries("Russian message", MessageTexts(TLanguage::Russian), MessagesRu);
    ExpectEntries("English caption", CaptionTexts(TLanguage::English), CaptionsEn);
    ExpectEntries("Russian caption", CaptionTexts(TLanguage::Russian), CaptionsRu);
    // The whole tables, entry boundaries included, as computed from their first text.
    EXPECT_EQ(Fingerprint(), 4236183667618762771u);
}

// Outside text in a message, however long, leaves it within its bound, cut between characters.
TEST(Messages, NoMessageGrowsBeyondItsBound) {
    // The 5000 letters stand for a very long path. In the code page each character is one byte, so
    // the cut text, with its ellipsis, fills the bound exactly in either language.
    const VeltraneError error(TExtraText::FileUnreadable, {std::string(5000, 'x'), "reason"});
    for (const TLanguage language : {TLanguage::English, TLanguage::Russian}) {
        const std::string text = error.Text(language);
        EXPECT_EQ(text.size(), LongestMessage);
        EXPECT_EQ(text.back(), '\x85');  // … in the code page
    }
    std::string cyrillic;
    // Each letter is two bytes in UTF-8, so this makes 2000 bytes, and a cut at an arbitrary byte
    // could split a letter.
    for (int i = 0; i < 1000; ++i) {
        cyrillic += "ж";
    }
    const std::string cut = BoundedMessage(cyrillic, false);
    // At most, not exactly: whole letters may leave a byte unused. With a bound of 100, say, 97
    // bytes remain beside the ellipsis, 48 letters take 96 of them, and the result has 99.
    EXPECT_LE(cut.size(), LongestMessage);
    EXPECT_EQ(cut.substr(cut.size() - 3), "\xE2\x80\xA6");
    EXPECT_EQ(cut.size() % 2, 1u);  // whole two-byte letters, then the three bytes of …
    // A text within the bound comes back unchanged, with no ellipsis.
    EXPECT_EQ(BoundedMessage("short", false), "short");
}

}  // namespace
