// SPDX-License-Identifier: GPL-3.0-or-later
#include "strength/common_passwords.h"

#include <algorithm>

namespace {

// clang-format off
constexpr std::array<std::string_view, CommonPasswordCount> Entries = {
    "test", "secret", "russia", "qwertyui", "qwerty", "qwert", "qazwsx", "pass", "access",
    "abc123", "a", "aaaa", "12345678", "11111111", "8675309", "7777777", "1234567", "987654",
    "777777", "696969", "666666", "654321", "232323", "131313", "123123", "121212", "112233",
    "111111", "12345", "11111", "7777", "6969", "6666", "5555", "5150", "4444", "4321",
    "41 2 8", "3  333", "2222", "2112", "2000", "1313", "1234", "1212", "1111", "0", "Office",
    "123qwe", "password", "12345", "pass", "123", "12", "1", "1234", "123456", "1234567",
    "12345678", "1  23456  789", "1q2w3e4r", "zaqxsw", "admin", "P@ssword", "P@ssw0rd", "pass",
    "admin12", "1221", "54321", "1q2w3e4r", "q1w2e3r4", "qazwsx", "zaqxsw", "qwerty", "123",
    "1234", "1  2345", "123456", "1234567", "12345678", "123456789", "password", "people", "1",
    "11", "111", "1111", "11  111", "111111", "12", "121212", "122333", "1225", "123", "123123",
    "1233  21", "1234", "12344321", "12345", "123456", "1234567", "12345678", "13", "1313",
    "131313", "13579", "14", "1  4430", "15", "159159", "16", "17", "1701d", "18", "19", "1928",
    "1951", "2  0", "2112", "21122112", "222", "2222", "246", "249", "31337", "321", "333",
    "369", "4321", "444", "4444", "5190", "5  1905190", "5252", "54321", "555", "5555", "55555",
    "555555", "5683    ", "654321", "666", "66666", "666666", "6969", "696969", "6PISTOLS",
    "6itch", "6pistols", "7007", "777", "7777", "7  7777", "7777777", "80486", "8675309", "888",
    "88888", "8888 88   ", "88888888", "90210", "911", "92072", "999", "99999", "99999999", "!",
    "!!!", "!!!!", "!@", "!@#", "!@#$", "!@#$%", "!@#$%^", "!@#$%^&", "!@#$%^&*", "!@#$%^&*()",
    "!@#$%^&*()_+", "!@#$%^&*()_+|", "!QWERTY", "#@!", "$#@!", "%username%", "%username%1",
    "%username%12", "%username%123", "%username%1234", "*", "***", "0", "00", "000", "0000",
    "00000", "000000", "0   000000", "00000000", "007", "007007", "0123", "01234", "012345",
    "0123456", "01235", "0246", "0249", "0987654321", "0987865", "1", "11", "111", "1111",
    "11111", "111111", "1111 11  1", "11111111", "111222", "112112", "1122", "112233", "1123",
    "1133", "113355", "12", "1212", "121212", "1225", "123", "123123", "123321", "1234",
    "12345", "123456", "1234560  ", "12  34565", "1234567", "12345678", "123456789",
    "1234567890", "12348765", "1234qwer", "1234rewq", "123654", "123abc", "123ewq", "123qwe",
    "123qweasdzxc", "123zxc", "1 2qwasz  x", "1313", "131313", "1a2b3c", "1p2o3i", "1q2w3e",
    "1q2w3e*", "1q2w3e4r", "1qaz2wsx", "1qazxsw2", "1qw23e", "1qw23er45ty67u", "1qwerty", "1qz",
    "1sanjose", "2000  ", "2001", "2  002", "2003", "2004", "2005", "2006", "2007", "2008",
    "2009", "2010", "21", "2112", "21122112", "22", "222", "2222", "22222", "222222", "2222222",
    "22222222", "224466", "3  ", "321", "32  1123", "321321", "321654987", "321adc", "33",
    "332211", "333", "3333", "33333", "333333", "3333333", "33333333", "34521", "369",
    "369852147", "3904iurf", "4", "44", "4 44", "4444", "4  4444", "444444", "4444444",
    "44444444", "456123", "456321", "456789", "4897798", "5", "55", "555", "5555", "55555",
    "555555", "5555555", "55555555", "567890", "5 683", "576823", "6     ", "654321", "66",
    "666", "6666", "66666", "666666", "6666666", "66666666", "6969", "696969", "7", "718293",
    "753159", "7654321", "77", "777", "7777", "77777", "7 77777", "7777777", "7  7777777",
    "789321", "789654", "7897984", "8", "80486", "8675309", "87654321", "88", "888", "8888",
    "88888", "888888", "8888888", "88888888", "9", "90210", "9 11", "92072", "968574     ",
    "987456", "987654", "987654321", "99", "999", "9999", "99999", "999999", "9999999",
    "99999999", "@#$%^&", "@admin", "@admin@", "@administrator", "@dmin", "@dministrator",
    "AAAAAA", "ASDAS", "ASDF", "Google", "LocalAdministrator", "P@SS", "P@SSWORD", "P@ssw0rd",
    "Passw0rd   1", "Password1", "QWERTY!", "QwerS", "QwerUQwerU", "a", "aa", "aaa", "abc",
    "abc123", "abcd", "accept", "access", "adm", "adm1n", "adm1n1strator", "adm1nistrator",
    "admin", "a d  min!", "admin1", "admin12", "admin123", "admin123456", "adminadmin",
    "administrat0r", "administrator", "administrator1", "administrator123", "administrators",
    "a d  minroot", "admins", "adminserver", "adminservers", "admpro", "admsuper", "anon",
    "anonymous", "apple", "aqwert", "asd", "asdasd", "asdfg", "asdfgh", "asdfghjkl", "asdz xc",
    "a  sembler", "asus", "avatar", "backup", "base", "basic", "beta", "c#", "c++", "codes",
    "com", "company", "computer", "connect", "console", "cool", "cooladmin", "cxzasd", "c yber",
    "d  atacenter", "dedicated", "default", "demo", "denmark", "domain", "dos", "edcxsw", "ftp",
    "fuck", "god", "good", "guest", "hack", "hacker", "hello", "help", "home", "ho st",
    "house     ", "hp", "ibm", "icq", "id", "info", "install", "internet", "ip", "key", "keys",
    "lame", "lamer", "laptop", "linux", "lock", "lockout", "login", "lol", "mac", "mail",
    "m ain", "maincomp  uter", "manager", "march", "master", "max", "megabit", "member",
    "microsoft", "mycomputer", "myhome", "mypass", "mypassword", "myserver", "mysql", "net",
    "n etwork", "nokia", "n  opass", "nopassw", "nopassword", "nopwd", "nt", "office", "open",
    "p@$$w0rd", "pa$$word", "pascal", "pass", "pass123", "pass1234", "passe", "passw",
    "pa ssw0rd", "passwd", "pa  ssword", "password12", "password123", "passwords", "pc", "php",
    "phpadmin", "*****", "power", "pub", "public", "pwd", "q", "q1w2", "q1w2Q!W@", "q1w2e3  ",
    "q1w2e3e4", "q1w2e3r4     ", "q1w2e3r4t5", "qaz", "qazedc", "qazqaz", "qazwsx", "qazwsxedc",
    "qazxswedc", "qazxswedcvfr", "qazzaq", "qq", "qqq", "qscgyj", "quake", "quest  ",
    "qw1234er", "qwaszx", "qwe", "q  we123", "qwe321", "qwe456", "qweasd", "qweasdzxc",
    "qwedsa", "qweqwe", "qwer", "qwer123", "qwerasdf", "qwert", "qwerty", "qwerty1",
    "qwert y123", "r00t", "remote", "root", "ro  uter", "rus", "script", "secret", "security",
    "serv", "server", "service", "services", "servpass", "setup", "sex", "sexsex", "siemens",
    "s pam", "speed", "sql", "start", "stop", "s  uccess", "super", "superadm", "support",
    "sys", "sysadmin", "system", "system32", "temp", "terminal", "test", "tester", "unix",
    "user  ", "user123", "username", "users", "usr", "v  pn", "web", "welcome", "win",
    "win2000", "win2003", "win2008", "win32", "windows", "windows2003", "windowsxp", "winxp",
    "word", "w ork", "worked", "workgroup", "ww", "www", "www  w", "xswqaz", "z", "zaq1xsw2",
    "zaqxsw", "zaxscd", "zsxdc", "zsxdcfvg", "zxc", "zxcasd", "zxcasdqwe", "zxcv", "zxcvb",
    "zxcvbn", "z xcvbnm", "zxczxc", "zzz", "pasha", "misha", "gosha", "dima", "dimon", "vitya",
    "zelmorik", "petya", "kolya", "yura", "kostya", "vova", "andriy", "vadim", "vadik",
    "ruslan", "sasha", "sashka", "sveta", "yulya", "diana", "natasha", "snizhana", "luba",
    "lena", "lenka", "lesya", "karina", "katya",
};
// clang-format on

}  // namespace

// Gives access to the whole list without copying it. The array and the literals its views point to
// live as long as the program, so a caller may keep the reference or any view from it. The entries
// are in no sorted order and some occur more than once ("1234" and "qwerty" among them), so a
// caller that counts or numbers them must not take them for a set.
const std::array<std::string_view, CommonPasswordCount>& CommonPasswords() {
    // The array's size is fixed by CommonPasswordCount, which has to change together with the
    // list: more entries than that do not compile, while fewer leave empty views at the end, which
    // a caller would then meet as entries.
    return Entries;
}

// Looks for the line as a whole, byte by byte: no case folding, no trimming and no search for a
// part of it. "qwerty" is found, but "Qwerty" is not, so a caller that wants looser matching has
// to change the line before the call. Entries such as "%username%1" are compared as literal text
// too; no user name is put in their place.
bool IsCommonPassword(std::string_view line) {
    // A scan from the front, because a binary search would need sorted entries. It stops at the
    // first equal one, so repeated entries do not change the answer: "qwerty" ends it at the fifth
    // entry, while a line that is not in the list is compared with every entry. An empty line
    // would match only an empty entry, such as a slot the list leaves unfilled.
    return std::find(Entries.begin(), Entries.end(), line) != Entries.end();
}
