// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text_tables.h"

#include <vector>

#include "core/text_encoding.h"
#include "platform/locale.h"

namespace {

// The texts are written here in UTF-8 so they can be read and checked; they are turned into
// code page bytes once, on first use.
// clang-format off
constexpr std::array<std::string_view, 58> MessageTextsEnUtf8 = {
    "Create a password, wait...",  // 0
    "Calculation...",  // 1
    "Select the file to create a password...",  // 2
    "Click here for file selection...",  // 3
    "Cannot access file %s,%sMaybe he is busy.",  // 4
    "Access error",  // 5
    "The password is too short",  // 6
    "Select the characters you want to use!",  // 7
    "Password generator",  // 8
    "Encryption error file!",  // 9
    "Error decrypting file!",  // 10
    "Encrypted blocks: %s of %s",  // 11
    "Decoded blocks: %s of %s",  // 12
    "Type the words to generate",  // 13
    "Enter more words to generate",  // 14
    "Select the file...",  // 15
    "Cancel",  // 16
    "Exit",  // 17
    "*** The password is copied to the clipboard ***",  // 18
    "Click \"Generate!\" to start the process in the list.",  // 19
    "No generated passwords.",  // 20
    "Perform the process of generating...",  // 21
    "Common password or word :(",  // 22
    "Strength: Low",  // 23
    "Strength: Average",  // 24
    "Strength: High",  // 25
    "Strength: High+",  // 26
    "Your password is hacked faster than you can say \"Ouch!\"",  // 27
    "Estimated time to crack the password: %s seconds",  // 28
    "Estimated time to crack the password: %s minutes",  // 29
    "Estimated time to crack the password: %s hours",  // 30
    "Estimated time to crack the password: %s days",  // 31
    "Estimated time to crack the password: %s months",  // 32
    "Estimated time to crack the password: %s year",  // 33
    "Estimated time to crack the password: 10 centuries",  // 34
    "Estimated time to crack the password: 40 centuries",  // 35
    "Estimated time to crack the password: 10000+ centuries",  // 36
    "Error encrypt/decrypt the file, verify that the password is correct.",  // 37
    "Awaiting your action...",  // 38
    "The file is successfully encrypted, do not forget to save the password from the file in a safe place.",  // 39
    "Encryption is complete!",  // 40
    "The file is successfully decrypted.",  // 41
    "Decryption is complete!",  // 42
    "To begin, select the source file.",  // 43
    "Nothing to encrypt!",  // 44
    "Do you want to interrupt the process of generation?",  // 45
    "Cancellation of the process of generating",  // 46
    "Do you want to undo the encryption process, this will inevitably lead to damage of the file to decrypt it will be completely impossible. Want to continue?",  // 47
    "To cancel the encryption?",  // 48
    "Do you want to cancel the decryption process, this will inevitably lead to corruption of the file and decode it fully in the future will be impossible. Want to continue?",  // 49
    "To cancel the decryption?",  // 50
    "Open website ",  // 51
    "Do you want to delete the account %s?",  // 52
    "Deleting a record",  // 53
    "Login to add...",  // 54
    "Add to your account...",  // 55
    "It is impossible to access the file of accounts \"veltra.vtk\" as he set the read Only attribute.%sPossible he is on a CD disk or on another available device.%sSupport: ",  // 56
    "Base accounts not available",  // 57
};

// Runs parallel to the English table: the position in the array is the message number, and the
// trailing numbers are only labels, so insert or remove an entry in both tables and in TMessageId
// together. Keep the same count and meaning of "%s" places too, since FormatText fills them
// strictly from left to right: message 11 takes the blocks done first and the total second in
// either language. The size of 58 stops an extra entry at compile time, but a forgotten one would
// only leave an empty text at the end.
constexpr std::array<std::string_view, 58> MessageTextsRuUtf8 = {
    "Создаю пароль, подождите...",  // 0
    "Вычисление...",  // 1
    "Выберите файл для создания пароля...",  // 2
    "Нажмите здесь для выбора файла...",  // 3
    "Невозможно получить доступ к файлу %s,%sВозможно он занят другой программой.",  // 4
    "Ошибка доступа",  // 5
    "Слишком короткий пароль",  // 6
    "Выберите символы, которые вы хотите использовать!",  // 7
    "Генератор паролей",  // 8
    "Ошибка шифрования файла!",  // 9
    "Ошибка расшифровки файла!",  // 10
    "Зашифровано блоков: %s из %s",  // 11
    "Расшифровано блоков: %s из %s",  // 12
    "Введите слова для генерации",  // 13
    "Введите больше слов для генерации",  // 14
    "Выберите файл...",  // 15
    "Отмена",  // 16
    "Выход",  // 17
    "*** Пароль скопирован в буфер обмена ***",  // 18
    "Нажмите кнопку \"Сгенерировать!\" для начала генерации в режиме списка.",  // 19
    "Нет сгенерированных паролей.",  // 20
    "Выполняю процесс генерации...",  // 21
    "Распространённый пароль или слово :(",  // 22
    "Надежность: Низкая",  // 23
    "Надежность: Средняя",  // 24
    "Надежность: Высокая",  // 25
    "Надежность: Высокая+",  // 26
    "Ваш пароль взломают быстрее, чем вы скажете \"Ой!\"",  // 27
    "Приблизительное время для взлома пароля: %s секунд",  // 28
    "Приблизительное время для взлома пароля: %s минут",  // 29
    "Приблизительное время для взлома пароля: %s часов",  // 30
    "Приблизительное время для взлома пароля: %s дней",  // 31
    "Приблизительное время для взлома пароля: %s месяцев",  // 32
    "Приблизительное время для взлома пароля: %s года",  // 33
    "Приблизительное время для взлома пароля: 10 веков",  // 34
    "Приблизительное время для взлома пароля: 40 веков",  // 35
    "Приблизительное время для взлома пароля: 10000+ веков",  // 36
    "Ошибка шифрования/расшифровки файла, проверьте правильность пароля.",  // 37
    "Ожидаю ваших действий...",  // 38
    "Файл успешно зашифрован, незабудьте сохранить пароль от файла в надежном месте.",  // 39
    "Шифрование завершено!",  // 40
    "Файл успешно расшифрован.",  // 41
    "Расшифрование завершено!",  // 42
    "Для начала выберите исходный файл.",  // 43
    "Нечего шифровать!",  // 44
    "Вы действительно хотите прервать процесс генерации?",  // 45
    "Отмена процесса генерации",  // 46
    "Вы действительно хотите отменить процесс шифрования, это неизбежно приведет к повреждению файла и расшифровать его полностью будет невозможно. Хотите продолжить?",  // 47
    "Отменить шифрование?",  // 48
    "Вы действительно хотите отменить процесс расшифровки, это неизбежно приведет к повреждению файла и расшифровать его полностью в дальнейшем будет невозможно. Хотите продолжить?",  // 49
    "Отменить расшифровку?",  // 50
    "Открыть сайт ",  // 51
    "Вы действительно хотите удалить запись %s?",  // 52
    "Удаление записи",  // 53
    "Авторизируйтесь для добавления...",  // 54
    "Добавить к аккаунтам...",  // 55
    "Невозможно получить доступ к файлу аккаунтов \"veltra.vtk\" так-как у него установлен атрибут Только чтение.%sВозможно он находится на компакт диске или на другом недоступном устройстве.%sПоддержка: ",  // 56
    "База аккаунтов недоступна",  // 57
};

// CaptionOf uses a TCaptionId as the index here, so the order is fixed; the comment above each
// entry names the control that shows it. Entries 7 and 9 each serve two controls, so a change of
// wording shows in both. Entries 17 to 24 are items 0 to 7 of cb_Mode, the item number being the
// index less 17. Entry 8 holds Cyrillic letters even in English, so this table needs the
// conversion to code page bytes as much as the Russian one.
constexpr std::array<std::string_view, 85> CaptionTextsEnUtf8 = {
    // 0, Label5
    "Awaiting your action...",
    // 1, TabSheet1
    "Generator",
    // 2, Label14
    "Template",
    // 3, Label15
    "File:",
    // 4, Label16
    "For the password you use any of the selected file on the PC - putting in any file on Your PC. To have your password then play, you will need to repeat their operation, i.e. for access the password only need to store the selected file in a safe place.",
    // 5, Label17
    "To generate a memorable password used these words, indicate in the box below the words You want to use a space.",
    // 6, Label18
    "Words:",
    // 7, Label1 and Label19
    "Length:",
    // 8, Label20
    "Create a password, occurs here You mask. Usage: [A] - A..Z, [a] - a..z, [Я] - А..Я, [я] - а..я, [9] - 0..9, [*] - !@#$%^&*()_+|\\..., [+] - Random symbol, letter or number, [b] - memorable words.",
    // 9, Label21 and Label37
    "Mask:",
    // 10, Label25
    "Enter a word or phrase and the program inverts it in reverse order, so You can set the password easy for You inverted the word but difficult to crack.",
    // 11, Label26
    "Word:",
    // 12, Label36
    "Use: [A] A..Z, [a] a..z, [9] - 0..9, [+] - a random number or letter.",
    // 13, GroupBox1
    "Symbols",
    // 14, no control
    "Characters used when generating password",
    // 15, CheckBox7
    "Other:",
    // 16, CheckBox8
    "Delete characters from the set B8G6I1l|0OQDS5Z2",
    // 17, item 0 of cb_Mode
    "Normal password",
    // 18, item 1 of cb_Mode
    "Generator logins",
    // 19, item 2 of cb_Mode
    "Memorable password",
    // 20, item 3 of cb_Mode
    "File in password",
    // 21, item 4 of cb_Mode
    "Password for Wi-Fi",
    // 22, item 5 of cb_Mode
    "Serial number",
    // 23, item 6 of cb_Mode
    "Inversion",
    // 24, item 7 of cb_Mode
    "Your password",
    // 25, text of Edit1
    "Click here for file selection...",
    // 26, text of Edit8
    "mypassword",
    // 27, GroupBox2
    "Login parameters",
    // 28, Label28
    "Specify the parameters under which it will issue a login.",
    // 29, CheckBox9
    "Numbers up to:",
    // 30, RadioButton1
    "Latin",
    // 31, RadioButton2
    "Cyrillic",
    // 32, CheckBox10
    "List:",
    // 33, CheckBox11
    "Use a mirror characters, example: +(zelmorik1990)+",
    // 34, TabSheet2
    "Encryption",
    // 35, FileLbl
    "Source file:",
    // 36, KeyLbl
    "Password:",
    // 37, TypeLbl
    "Type:",
    // 38, InfoLbl
    "Note: will be Encrypted source file, so before performing this operation make a copy of the original file.",
    // 39, text of FileEdit
    "Click here for file selection...",
    // 40, FastOption
    "Quickly",
    // 41, SecureOption
    "Securely",
    // 42, TabSheet4
    "My accounts",
    // 43, header of column 0 of VirtualStringTree1
    "Website",
    // 44, header of column 1 of VirtualStringTree1
    "Login",
    // 45, header of column 2 of VirtualStringTree1
    "Password",
    // 46, Label22
    "Website/account:",
    // 47, Label23
    "Login:",
    // 48, Label24
    "Password:",
    // 49, Label35
    "Use different passwords, especially for the most important services. Imagine that one and the same key opens your apartment, car or office. Stealing it, a criminal will get access to everything.",
    // 50, Label29
    "Password:",
    // 51, Label30
    "Repeat the password:",
    // 52, Label31
    "Passwords do not match",
    // 53, Label32
    "Enter the new Master password to access the database.",
    // 54, Label33
    "Password:",
    // 55, Label34
    "Enter the Master password to access the database.",
    // 56, Label38
    "Wrong password",
    // 57, TabSheet3
    "About...",
    // 58, Label7
    "Version:",
    // 59, Label8
    "Developer:",
    // 60, Label9
    "The owner guarantees the work in accordance with the description set out in the User Guide. You agree that no software is not free from errors. You are recommended to use only strong passwords to prevent hacking of your account.",
    // 61, Label12
    "VKontakte",
    // 62, Label27
    "Torvin Edrak",
    // 63, rkGlassButton5
    "Exit",
    // 64, Button1
    "Generate!",
    // 65, Button3
    "Decrypt",
    // 66, BitBtn1
    "Copy password",
    // 67, Button4
    "Encrypt",
    // 68, btn_Remove
    "Remove",
    // 69, btn_ChangeRecord
    "Edit",
    // 70, btn_AddRecord
    "Add",
    // 71, btn_Cancel
    "Cancel",
    // 72, btn_OK
    "OK",
    // 73, file-type filter of OpenDlg
    "All files|*.*",
    // 74, menu item N7
    "Add new record...",
    // 75, menu item N1
    "Copy",
    // 76, menu item N2
    "Edit",
    // 77, menu item N3
    "Remove",
    // 78, menu item N13
    "Add to accounts...",
    // 79, menu item N8
    "Copy",
    // 80, menu item N16
    "Paste",
    // 81, menu item N15
    "Delete",
    // 82, menu item N11
    "Select all",
    // 83, menu item N10
    "Save to file...",
    // 84, file-type filter of SaveDialog1
    "Text files (*.txt)|*.txt|All files (*.*)|*.*",
};

// Same positions as the English captions. In entries 73 and 84 the '|' separates a shown
// description from the file pattern that belongs to it, so translate the descriptions only and
// keep the number and order of the parts: "*.txt" and "*.*" are the same in both tables. In entry
// 8 the bracketed mask signs are what the user types, so they must stay equal in both languages as
// well.
constexpr std::array<std::string_view, 85> CaptionTextsRuUtf8 = {
    // 0, Label5
    "Ожидаю ваших действий...",
    // 1, TabSheet1
    "Генератор",
    // 2, Label14
    "Шаблон",
    // 3, Label15
    "Файл:",
    // 4, Label16
    "Для получения пароля используется любой выбранный на ПК файл - указав какой-либо файл на Вашем ПК. Чтобы пароль потом воспроизвести, потребуется повторить проделанную операцию, т.е. для доступа к паролю нужно всего лишь хранить выбранный Вами файл в надежном месте.",
    // 5, Label17
    "Для генерации запоминающегося пароля используются указанные слова, укажите в поле ниже слова которые Вы хотите использовать через пробел.",
    // 6, Label18
    "Слова:",
    // 7, Label1 and Label19
    "Длина:",
    // 8, Label20
    "Создание пароля происходит по созданой Вами маске. Использование: [A] - A..Z, [a] - a..z, [Я] - А..Я, [я] - а..я, [9] - 0..9, [*] - !@#$%^&*()_+|\\..., [+] - Случайный символ, буква или цифра, [b] - запоминающиеся слова.",
    // 9, Label21 and Label37
    "Маска:",
    // 10, Label25
    "Введите слово или словосочетание и программа инвертирует его в обратном порядке, таким образом Вы можете устанавливать в качестве пароля простое для Вас инвертированное слово но сложное для взлома.",
    // 11, Label26
    "Слово:",
    // 12, Label36
    "Используйте: [A] - A..Z, [a] - a..z, [9] - 0..9, [+] - случайное число или буква.",
    // 13, GroupBox1
    "Символы",
    // 14, no control
    "",
    // 15, CheckBox7
    "Другие:",
    // 16, CheckBox8
    "Исключать символы из набора B8G6I1l|0OQDS5Z2",
    // 17, item 0 of cb_Mode
    "Обычный пароль",
    // 18, item 1 of cb_Mode
    "Генератор логинов",
    // 19, item 2 of cb_Mode
    "Запоминающийся пароль",
    // 20, item 3 of cb_Mode
    "Файл в пароль",
    // 21, item 4 of cb_Mode
    "Пароль для Wi-Fi",
    // 22, item 5 of cb_Mode
    "Серийный номер",
    // 23, item 6 of cb_Mode
    "Инверсия",
    // 24, item 7 of cb_Mode
    "Свой пароль",
    // 25, text of Edit1
    "Нажмите здесь для выбора файла...",
    // 26, text of Edit8
    "мойпароль",
    // 27, GroupBox2
    "Параметры логина",
    // 28, Label28
    "Укажите те параметры согласно которых будет сгенерирован логин.",
    // 29, CheckBox9
    "Цифры до:",
    // 30, RadioButton1
    "Латиница",
    // 31, RadioButton2
    "Кирилица",
    // 32, CheckBox10
    "Список:",
    // 33, CheckBox11
    "Использовать зеркальные символы, пример: +(zelmorik1990)+",
    // 34, TabSheet2
    "Шифрование",
    // 35, FileLbl
    "Исходный файл:",
    // 36, KeyLbl
    "Пароль:",
    // 37, TypeLbl
    "Тип:",
    // 38, InfoLbl
    "Внимание: Шифроваться будет исходный файл, поэтому перед выполнением этой операции сделайте копию исходного файла.",
    // 39, text of FileEdit
    "Нажмите здесь для выбора файла...",
    // 40, FastOption
    "Быстро",
    // 41, SecureOption
    "Надежно",
    // 42, TabSheet4
    "Мои аккаунты",
    // 43, header of column 0 of VirtualStringTree1
    "Сайт",
    // 44, header of column 1 of VirtualStringTree1
    "Логин",
    // 45, header of column 2 of VirtualStringTree1
    "Пароль",
    // 46, Label22
    "Сайт/аккаунт:",
    // 47, Label23
    "Логин:",
    // 48, Label24
    "Пароль:",
    // 49, Label35
    "Используйте разные пароли, особенно для самых важных сервисов. Представьте себе, что один и тот же ключ открывает вашу квартиру, машину и офис. Украв его, преступник получит доступ ко всему.",
    // 50, Label29
    "Пароль:",
    // 51, Label30
    "Повторите пароль:",
    // 52, Label31
    "Пароли не совпадают",
    // 53, Label32
    "Введите новый Мастер-пароль доступа к базе.",
    // 54, Label33
    "Пароль:",
    // 55, Label34
    "Введите Мастер-пароль доступа к базе.",
    // 56, Label38
    "Неверный пароль",
    // 57, TabSheet3
    "О программе...",
    // 58, Label7
    "Версия:",
    // 59, Label8
    "Разработчик:",
    // 60, Label9
    "Правообладатель гарантирует работу ПО в соответствии с описанием, изложенным в Руководстве Пользователя. Вы соглашаетесь с тем, что никакое ПО не свободно от ошибок. Вам рекомендуется устанавливать только надежные пароли чтобы предотвратить взлом вашего аккаунта.",
    // 61, Label12
    "ВКонтакте",
    // 62, Label27
    "Торвин Эдрак",
    // 63, rkGlassButton5
    "Выход",
    // 64, Button1
    "Сгенерировать!",
    // 65, Button3
    "Расшифровать",
    // 66, BitBtn1
    "Скопировать пароль",
    // 67, Button4
    "Зашифровать",
    // 68, btn_Remove
    "Удалить",
    // 69, btn_ChangeRecord
    "Изменить",
    // 70, btn_AddRecord
    "Добавить",
    // 71, btn_Cancel
    "Отмена",
    // 72, btn_OK
    "OK",
    // 73, file-type filter of OpenDlg
    "Все файлы|*.*",
    // 74, menu item N7
    "Добавить новую запись...",
    // 75, menu item N1
    "Копировать",
    // 76, menu item N2
    "Правка",
    // 77, menu item N3
    "Удалить",
    // 78, menu item N13
    "Добавить к аккаунтам...",
    // 79, menu item N8
    "Копировать",
    // 80, menu item N16
    "Вставить",
    // 81, menu item N15
    "Удалить",
    // 82, menu item N11
    "Выделить все",
    // 83, menu item N10
    "Сохранить в файл...",
    // 84, file-type filter of SaveDialog1
    "Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*",
};
// clang-format on

TLanguage CurrentMessageLanguage = TLanguage::English;

}  // namespace

// Hands out a reference to a table that lives until the program ends, so callers may keep it or a
// reference to one of its texts, even across a change of language. The first call pays for
// converting both languages; later calls only choose between the two.
const TMessageTexts& MessageTexts(TLanguage language) {
    // Both tables are converted whichever language is asked for, so a character the code page
    // lacks in either one makes the first call throw, not just the first use of that language. A
    // static whose initialization throws counts as not built, so the next call tries again and
    // throws again. Threads that arrive together on the first call wait for one of them to finish
    // the conversion.
    static const TMessageTexts en = ToCodePageTable(MessageTextsEnUtf8);
    static const TMessageTexts ru = ToCodePageTable(MessageTextsRuUtf8);
    // Any value other than Russian gets English, so a new language needs a table and a case of its
    // own here.
    return language == TLanguage::Russian ? ru : en;
}

// Works as MessageTexts does, but with statics of its own: asking for a message does not convert
// the captions, and a faulty caption makes only this function and CaptionOf throw, not the message
// functions.
const TCaptionTexts& CaptionTexts(TLanguage language) {
    static const TCaptionTexts en = ToCodePageTable(CaptionTextsEnUtf8);
    static const TCaptionTexts ru = ToCodePageTable(CaptionTextsRuUtf8);
    // English is the fallback here too; keep this choice in step with MessageTexts, or captions
    // and messages could come out in different languages for the same value.
    return language == TLanguage::Russian ? ru : en;
}

// The whole table of the language set at the time of the call. The reference does not follow a
// later SetMessageLanguage: it goes on showing the old language, so fetch it again after a change
// instead of keeping it.
const TMessageTexts& MessageTable() {
    return MessageTexts(CurrentMessageLanguage);
}

// Returns the text with its "%s" places still open; a message that has them must go through
// FormatText before it is shown. The start routine's read-only warning does so with message 56,
// which has two places and ends with a space after which the support address is added.
const std::string& Message(TMessageId id) {
    return MessageOf(id, CurrentMessageLanguage);
}

// Leaves the current language alone, so a text can be had in a given language without switching
// the whole program over and back.
const std::string& MessageOf(TMessageId id, TLanguage language) {
    // The enumerator's value is the index, so VaultReadOnly must stay 56 to reach entry 56. The
    // array's operator[] checks no range: a number turned into a TMessageId must already lie from
    // 0 to 57.
    return MessageTexts(language)[static_cast<std::size_t>(id)];
}

// The language is passed in each time; the one set for messages plays no part, so changing that
// one does not by itself change what a caller gets here. Whoever switches languages has to ask for
// the captions again with the new value.
const std::string& CaptionOf(TCaptionId id, TLanguage language) {
    // Unchecked like the message index; valid values run from 0 to 84.
    return CaptionTexts(language)[static_cast<std::size_t>(id)];
}

// English until SetMessageLanguage is first called.
TLanguage MessageLanguage() {
    return CurrentMessageLanguage;
}

void SetMessageLanguage(TLanguage language) {
    CurrentMessageLanguage = language;
    // The system's reasons in the same language, where the system has it.
    SetSystemReasonsRussian(language == TLanguage::Russian);
}

// Fills the "%s" places from left to right in one pass over the pattern. Inserted text goes
// straight to the output and is not searched again, so a file name that itself contains "%s" comes
// out unchanged and takes no argument. Working byte by byte suits the code page, where each
// character is one byte and a '%' cannot be part of another one. The array args must hold count
// strings; with a count of 0 it is not touched.
std::string FormatText(std::string_view pattern, const std::string* args, std::size_t count) {
    std::string out;
    // The 32 bytes are only room for short arguments such as numbers; a long path makes the string
    // grow and changes nothing in the result.
    out.reserve(pattern.size() + 32);
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only the exact pair "%s" is a place. A '%' at the very end or before another character
        // is copied as it stands, and there is no escape for it: "%%s" gives one '%' followed by
        // the argument. The length test comes first so that the byte after the last one is not
        // read.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            // A place without an argument disappears and no error is raised: "%s of %s" with the
            // single argument "5" gives "5 of ". Arguments beyond the last place are ignored in
            // the same way, so a wrong count shows only in the finished text.
            if (next < count) {
                out += args[next];
            }
            ++next;
            // Steps over the 's'; the loop's own step then goes on to the byte after the pair.
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Lets callers write the arguments in braces, literals and strings mixed, as the read-only warning
// does with "\n\r" for the first place and two such pairs for the second, which leaves a blank
// line before the support address.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args) {
    // The other overload reads an array of std::string, so the views are copied into one. The
    // copies live until this function returns, and the result is a string of its own, so the
    // arguments need to last only for the call.
    const std::vector<std::string> copies(args.begin(), args.end());
    // An empty list may give a null data() here, which is fine because the count is then 0 and the
    // pointer is not followed.
    return FormatText(pattern, copies.data(), copies.size());
}
