/*
 * Holds the added message texts in English and Russian and serves them in code page 1251. The
 * pairs are written as UTF-8 in one constant array, where an entry's position stands for its
 * TExtraText value. The first lookup converts the whole array into two tables, one per language,
 * and later lookups only index them. Texts come back with their %s marks still in place; filling
 * in the arguments is left to the caller, as TText::In does.
 */
#include "core/extra_texts.h"

#include <array>
#include <string_view>

#include "core/text_encoding.h"

namespace {

// One text in both languages. An entry carries no id, so its position in ExtraTextsUtf8 is the
// only link to TExtraText: value 0 gets the minimum-length text, value 1 the length range with two
// %s marks. Insert, remove or move an entry only together with the same change in the enumeration,
// or ids would show their neighbours' texts. The array is sized by TExtraText::Count, so too many
// entries fail to compile, while too few compile and leave empty texts at the end.
struct TExtraEntry {
    // Both fields view string literals, which last for the whole run, so an entry owns no memory
    // and the array can be constexpr.
    std::string_view En;
    // Needs the same %s marks as En, in the same order of meaning, because TText::In passes one
    // argument list whichever language is chosen. For a range with the arguments 4 and 99, both
    // languages must name the lower limit first.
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
    {"digest_init must be four hexadecimal 32-bit words separated by spaces",
     "digest_init должен состоять из четырёх шестнадцатеричных 32-битных слов через пробел"},
    {"Veltrane: passwords from the command line.",
     "Veltrane: пароли из командной строки."},
    {"Make random-character passwords, one per line.",
     "Создать пароли из случайных символов, по одному в строке."},
    {"How many passwords to make (%s to %s).",
     "Сколько паролей создать (от %s до %s)."},
    {"Length of each password (%s to %s; %s to %s with --wifi).",
     "Длина каждого пароля (от %s до %s; от %s до %s с --wifi)."},
    {"Character sets, comma-separated: digits, lower, upper, symbols, upper-cyrillic, lower-cyrillic, or none.",
     "Наборы символов через запятую: digits, lower, upper, symbols, upper-cyrillic, lower-cyrillic или none."},
    {"Other characters to draw from, used as written.",
     "Другие символы для выбора, как написаны."},
    {"Keep look-alike characters (B8G6I1l|0OQDS5Z2).",
     "Не исключать похожие символы (B8G6I1l|0OQDS5Z2)."},
    {"Wi-Fi key: length from %s to %s.",
     "Ключ Wi-Fi: длина от %s до %s."},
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
    {"Cannot read the file %s: %s",
     "Не удаётся прочитать файл %s: %s"},
    {"Generation mode: normal, wifi, login, memorable, serial, mask or invert.",
     "Режим генерации: normal, wifi, login, memorable, serial, mask или invert."},
    {"Words to build memorable passwords from, separated by spaces (memorable, mask).",
     "Слова для запоминающихся паролей через пробел (memorable, mask)."},
    {"One of the three preset word lists instead of --words (memorable, mask).",
     "Один из трёх готовых списков слов вместо --words (memorable, mask)."},
    {"How many words to join (%s to %s; memorable, mask).",
     "Сколько слов соединять (от %s до %s; memorable, mask)."},
    {"No mirror characters around memorable passwords.",
     "Без зеркальных символов вокруг запоминающегося пароля."},
    {"Logins from the Cyrillic tables.",
     "Логины из кириллических таблиц."},
    {"Logins end in a number from 0 to M - 1 (M from %s to %s).",
     "Логин заканчивается числом от 0 до M - 1 (M от %s до %s)."},
    {"Logins without a number.",
     "Логины без числа."},
    {"The mask (serial, mask): [A] A..Z, [a] a..z, [9] 0..9, [+] a random character; in mask mode also [Я], [я], [*] and [b] (memorable words).",
     "Маска (serial, mask): [A] A..Z, [a] a..z, [9] 0..9, [+] случайный символ; в режиме mask также [Я], [я], [*] и [b] (запоминающиеся слова)."},
    {"The text to invert (invert).",
     "Текст для инверсии (invert)."},
    {"A memorable password for which no attempt succeeds is printed as an empty line.",
     "Запоминающийся пароль, для которого ни одна попытка не удалась, выводится пустой строкой."},
    {"Print the password derived from each file, one per line.",
     "Вывести пароль, полученный из каждого файла, по одному в строке."},
    {"The files to derive passwords from.",
     "Файлы, из которых получить пароли."},
    {"%s does not apply to the %s mode",
     "%s не применяется в режиме %s"},
    {"--words and --word-list cannot be used together",
     "--words и --word-list нельзя использовать вместе"},
    {"Rate passwords: score, strength level and crack time, tab-separated, one line each.",
     "Оценить пароли: баллы, надежность и время взлома через табуляцию, по строке на пароль."},
    {"The texts to rate; without them, each line of standard input.",
     "Тексты для оценки; без них каждая строка стандартного ввода."},
    {"Cannot save the file %s: %s",
     "Не удаётся сохранить файл %s: %s"},
    {"Print the block digest of a file as 32 hexadecimal digits.",
     "Вывести блочный дайджест файла 32 шестнадцатеричными цифрами."},
    {"The file, or - for standard input (the default).",
     "Файл или - для стандартного ввода (по умолчанию)."},
    {"Encrypt a file in place with a password: the first line of standard input or of --password-file, or typed twice on a terminal.",
     "Зашифровать файл на месте паролем: первая строка стандартного ввода или --password-file либо дважды набранный в терминале."},
    {"Decrypt a file in place with a password: the first line of standard input or of --password-file, or typed on a terminal.",
     "Расшифровать файл на месте паролем: первая строка стандартного ввода или --password-file либо набранный в терминале."},
    {"Fast: a new keystream word every 255 bytes.",
     "Быстро: новое слово ключевого потока через каждые 255 байт."},
    {"Secure: a new keystream word for every byte (the default).",
     "Надежно: новое слово ключевого потока для каждого байта (по умолчанию)."},
    {"Read the password from the first line of this file instead of standard input.",
     "Читать пароль из первой строки этого файла вместо стандартного ввода."},
    {"The file is locked by another program.",
     "Файл заблокирован другой программой."},
    {"The file is read-only.",
     "Файл доступен только для чтения."},
    {"Not a regular file.",
     "Это не обычный файл."},
    {"The file is too large (4 GiB or more).",
     "Файл слишком большой (4 ГиБ или больше)."},
    {"The file is empty.",
     "Файл пуст."},
    {"The file cannot be opened: %s",
     "Не удаётся открыть файл: %s"},
    {"Reading the file failed: %s",
     "Ошибка чтения файла: %s"},
    {"Writing the file failed: %s",
     "Ошибка записи файла: %s"},
    {"The file became shorter while it was being read.",
     "Файл стал короче во время чтения."},
    {"The password holds a character that cannot be used: only Latin and Cyrillic letters, digits and common symbols are supported.",
     "В пароле есть символ, который нельзя использовать: поддерживаются только латинские и русские буквы, цифры и обычные знаки."},
    {"The file to encrypt or decrypt in place.",
     "Файл, который зашифровать или расшифровать на месте."},
    {"No password was given: the input ended before its first line.",
     "Пароль не введён: ввод закончился до первой строки."},
    {"The two passwords differ.",
     "Два введённых пароля различаются."},
    {"Password: ",
     "Пароль: "},
    {"Repeat the password: ",
     "Повторите пароль: "},
    {"clear_seconds must be a whole number of seconds from 0 (never) to %s",
     "clear_seconds должен быть целым числом секунд от 0 (никогда) до %s"},
    {"%s already exists.\n\rDo you want to replace it?",
     "%s уже существует.\n\rЗаменить его?"},
    {"Confirm Save As",
     "Подтверждение сохранения"},
}};
// clang-format on

}  // namespace

// The reference points into tables that last until static objects are destroyed at exit, so a
// caller can hold it without copying. The id must be below Count, since operator[] does not check
// the index.
const std::string& ExtraText(TExtraText id, TLanguage language) {
    // Built by the lambda on the first call, so nothing depends on the order in which source files
    // initialize their globals. The language makes simultaneous first calls wait for a single
    // build, and the finished tables are const.
    static const auto tables = [] {
        // Indexed by language first, then by text: row 0 is English and row 1 Russian, which the
        // return statement at the end must agree with.
        std::array<std::array<std::string, ExtraTextsUtf8.size()>, 2> out;
        for (std::size_t i = 0; i < ExtraTextsUtf8.size(); ++i) {
            // The optional is dereferenced without a test, so each text in the array must consist
            // of characters that code page 1251 has. Check this when adding a typographic sign or
            // a letter from another alphabet.
            out[0][i] = *Utf8ToCp1251(ExtraTextsUtf8[i].En);
            // A Cyrillic letter takes two bytes in UTF-8 and one in code page 1251, so the Russian
            // password prompt, six letters, a colon and a space, shrinks from 14 bytes to 8.
            out[1][i] = *Utf8ToCp1251(ExtraTextsUtf8[i].Ru);
        }
        return out;
    }();
    // Russian with id value 1 reads tables[1][1]; a language other than Russian falls back to row
    // 0. A third language would need its own field, row and choice here.
    return tables[language == TLanguage::Russian ? 1 : 0][static_cast<std::size_t>(id)];
}
