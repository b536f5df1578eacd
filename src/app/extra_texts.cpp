/*
 * Keeps the added texts as UTF-8 literals in English and Russian and hands them out in code page
 * 1251. The first call to ExtraText converts the whole table, and later calls only index the
 * result. Callers get a reference into that static table, so it stays valid between calls and
 * nothing is copied.
 */
#include "app/extra_texts.h"

#include <array>
#include <string_view>

#include "app/text_encoding.h"

namespace {

// Views of literals let the table be constexpr. The %s marks are not filled here; the errors' own
// Format does that after the lookup.
struct TExtraEntry {
    std::string_view En;
    std::string_view Ru;
};

// clang-format off
constexpr std::array<TExtraEntry, static_cast<std::size_t>(TExtraText::Count)> ExtraTextsUtf8 = {{
    {"The password length must be at least 1.",
     "Длина пароля должна быть не меньше 1."},
    {"The password length must be from %s to %s.",
     "Длина пароля должна быть от %s до %s."},
    {"The character %s cannot be used here: only Latin and Cyrillic letters, digits and common symbols are supported.",
     "Символ %s здесь использовать нельзя: поддерживаются только латинские и русские буквы, цифры и обычные знаки."},
    {"Cannot read the settings file %s: %s",
     "Не удаётся прочитать файл настроек %s: %s"},
    {"Error in the settings file %s, line %s: %s",
     "Ошибка в файле настроек %s, строка %s: %s"},
    {"unknown setting %s",
     "неизвестный параметр %s"},
    {"a line must be [section] or name = value",
     "строка должна иметь вид [раздел] или имя = значение"},
    {"Veltrane: passwords from the command line.",
     "Veltrane: пароли из командной строки."},
    {"Make random-character passwords, one per line.",
     "Создать пароли из случайных символов, по одному в строке."},
    {"How many passwords to make (1 to 99999).",
     "Сколько паролей создать (от 1 до 99999)."},
    {"Length of each password (1 to 50; 8 to 63 with --wifi).",
     "Длина каждого пароля (от 1 до 50; от 8 до 63 с --wifi)."},
    {"Character sets, comma-separated: digits, lower, upper, symbols, upper-cyrillic, lower-cyrillic, or none.",
     "Наборы символов через запятую: digits, lower, upper, symbols, upper-cyrillic, lower-cyrillic или none."},
    {"Other characters to draw from, used as written.",
     "Другие символы для выбора, как написаны."},
    {"Keep look-alike characters (B8G6I1l|0OQDS5Z2).",
     "Не исключать похожие символы (B8G6I1l|0OQDS5Z2)."},
    {"Wi-Fi key: length from 8 to 63.",
     "Ключ Wi-Fi: длина от 8 до 63."},
    {"Language of messages: en or ru.",
     "Язык сообщений: en или ru."},
    {"--sets: \"none\" cannot be combined with other sets: %s",
     "--sets: \"none\" нельзя сочетать с другими наборами: %s"},
    {"--sets: unknown set \"%s\"",
     "--sets: неизвестный набор \"%s\""},
    {"%s: %s",
     "%s: %s"},
    {"Cannot write the output: %s",
     "Не удаётся записать результат: %s"},
}};
// clang-format on

}  // namespace

// The static is set by a lambda that runs once, on the first call, even if several threads arrive
// together.
const std::string& ExtraText(TExtraText id, TLanguage language) {
    static const auto tables = [] {
        std::array<std::array<std::string, ExtraTextsUtf8.size()>, 2> out;
        for (std::size_t i = 0; i < ExtraTextsUtf8.size(); ++i) {
            // The result is dereferenced straight away, so a text added to the table must consist
            // of characters that code page 1251 has.
            out[0][i] = *Utf8ToCp1251(ExtraTextsUtf8[i].En);
            out[1][i] = *Utf8ToCp1251(ExtraTextsUtf8[i].Ru);
        }
        return out;
    }();
    // Any language but Russian gets English. The id's number is the column: LengthBelowOne in
    // Russian reads tables[1][0]. Count is not a text and must not be passed.
    return tables[language == TLanguage::Russian ? 1 : 0][static_cast<std::size_t>(id)];
}
