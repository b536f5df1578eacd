/*
 * Pins the message and caption tables, which hold the English and Russian texts as CP1251 bytes,
 * together with the functions that choose and fill them. Chosen entries are decoded to UTF-8 and
 * compared with readable text, while other tests look for empty entries, switch the language and
 * fill placeholders. The last test hashes both tables in both languages, so an edit that the
 * chosen entries miss still fails, and a deliberate edit has to bring a new expected number.
 */
#include "app/text_tables.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "app/extra_texts.h"
#include "app/text_encoding.h"

namespace {

std::string Utf8(std::string_view cp1251) {
    return Cp1251ToUtf8(cp1251);
}

TEST(TextTables, ChosenEntriesAreExact) {
    // Caption picks the table, true for captions and false for messages, as both count from 0. En
    // and Ru are the expected texts in UTF-8.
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
        // at() throws for an index past the end, so a table that lost entries fails the test.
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
    // Only messages must be non-empty: a caption may be blank, as Russian caption 14 is above.
    for (const TLanguage language : {TLanguage::English, TLanguage::Russian}) {
        for (std::size_t i = 0; i < MessageCount; ++i) {
            EXPECT_FALSE(MessageTexts(language)[i].empty()) << i;
        }
    }
}

TEST(TextTables, EveryAddedTextExistsInBothLanguages) {
    // The loop stops before Count, so Count has to stay the last enumerator; a text added ahead of
    // it is covered without a change here.
    for (int id = 0; id < static_cast<int>(TExtraText::Count); ++id) {
        for (const TLanguage language : {TLanguage::English, TLanguage::Russian}) {
            EXPECT_FALSE(ExtraText(static_cast<TExtraText>(id), language).empty()) << id;
        }
    }
}

// The chosen language is kept between calls, so the test switches both ways and leaves English
// set.
TEST(TextTables, MessageTableFollowsTheChosenLanguage) {
    SetMessageLanguage(TLanguage::Russian);
    EXPECT_EQ(Utf8(MessageTable()[16]), "Отмена");
    SetMessageLanguage(TLanguage::English);
    EXPECT_EQ(Utf8(MessageTable()[16]), "Cancel");
}

// A placeholder with no argument left becomes empty, and a % that no s follows stays as it is.
TEST(TextTables, FormatFillsPlaceholdersInOrder) {
    EXPECT_EQ(FormatText("Encrypted blocks: %s of %s", {"3", "10"}), "Encrypted blocks: 3 of 10");
    EXPECT_EQ(FormatText("a%sb%sc", {"\n\r", "\n\r\n\r"}), "a\n\rb\n\r\n\rc");
    EXPECT_EQ(FormatText("%s and %s", {"one"}), "one and ");
    EXPECT_EQ(FormatText("100%", {}), "100%");
}

}  // namespace

namespace {

// A fingerprint of all four tables, byte for byte, entry boundaries included: any edit to a
// text, an index or an encoding shows here.
std::uint64_t Fingerprint() {
    // This is 64-bit FNV-1a: xor the byte in, then multiply by the prime.
    std::uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](const std::string& text) {
        // The added NUL marks where an entry ends, so "ab", "c" and "a", "bc" hash differently.
        // Without the unsigned cast, Cyrillic bytes could be negative and change the high bits
        // too.
        for (const char ch : text + '\0') {
            hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
        }
    };
    // The order is part of the number: messages then captions, English before Russian.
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

TEST(TextTables, TablesAreUnchanged) {
    EXPECT_EQ(Fingerprint(), 4236183667618762771u);
}

}  // namespace
