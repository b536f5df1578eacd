// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/login.h"

#include <array>
#include <string_view>

#include "core/random.h"
#include "core/text_encoding.h"
#include "generate/random_password.h"

namespace {

// The syllable tables, written in UTF-8 to be readable; repeated entries and the two entries
// with a space are part of them.
// clang-format off
constexpr std::array<std::string_view, 123> LoginLatinFirstUtf8 = {
    "Te", "Ni", "Nila", "Andro", "Androma", "Sha", "Ara", "Ma", "Mana", "La", "Landa", "Do",
    "Dori", "Pe", "Peri", "Conju", "Co", "Fo", "Fordre", "Da", "Dala", "Ke", "Kele", "Gra",
    "Grani", "Jo", "Sa", "Mala", "Ga", "Gavi", "Gavinra", "Mo", "Morlu", "Aga", "Agama", "Ba",
    "Balla", "Ballado", "Za", "Ari", "Ariu", "Au", "Auri", "Bra", "Ka", "Bu", "Buza", "Coi",
    "Bo", "Mu", "Muni", "Tho", "Thorga", "Ke", "Gri", "Bu", "Buri", "Hu", "Hugi", "Tho",
    "Thordi", "Ba", "Bandi", "Ga", "Bea", "Beaze", "Mo", "Modi", "Ma", "Malo", "Gholbi", "Gho",
    "Da", "Dagda", "Nua", "Nuada", "Oghma", "Ce", "Centri", "Cere", "Ce", "Ka", "Kathri", "Ado",
    "Adora", "Mora", "Mo", "Fe", "Felo", "Ana", "Anara", "Kera", "Mave", "Dela", "Mira",
    "Theta", "Tygra", "Adrie", "Diana", "Alsa", "Mari", "Shali", "Sira", "Sai", "Saithi",
    "Mala", "Kiri", "Ana", "Anaya", "Felha", "Drela", "Corda", "Nalme", "Na", "Um", "Ian",
    "Opi", "Lai", "Ygg", "Mne", "Ishn", "Kula", "Yuni",
};

// The size in the type must follow the list. An extra entry does not compile, but a missing one
// silently leaves an empty text at the end, which would then be drawn like the others. A repeated
// entry has more places to be drawn from: "nn" and "las" each hold 2 of the 89.
constexpr std::array<std::string_view, 89> LoginLatinSecondUtf8 = {
    "nn", "las", "math", "th", "ath", "zar", "ril", "ris", "rus", "jurus", "dred", "rdred",
    "lar", "len", "nis", "rn", "ge", "lak", "nrad", "rad", "lune", "kus", "ma nd", "gamand",
    "llador", "dor", "dar", "nadar", "rius", "nius", "zius", "tius", "sius", "wield", "helm",
    "zan", "tus", "bor", "nin", "rgas", "gas", "lv", "kelv", "gelv", "rim", "sida", "ginn",
    "grinn", "nn", "huginn", "rdin", "ndis", "bandis", "gar", "zel", "di", "ron", "rne",
    "lbine", "gda", "ghma", "ntrius", "dwyn", " wyn", "swyn", "thris", "dora", "lore", "nara",
    "ra", "las", "gra", "riel", "lsa", "rin", "lis", "this", "lace", "ri", "naya", "rana",
    "lhala", "lanim", "rdana", "lmeena", "meena", "fym", "fyn", "hara",
};

// These entries are lower case already, unlike the Latin first parts, which start with a capital
// that GenerateLogin lowers after joining.
constexpr std::array<std::string_view, 38> LoginCyrillicFirstUtf8 = {
    "гробо", "трупо", "зубо", "ново", "старо", "мудо", "аткато", "мибо", "сталко", "дарко",
    "мерко", "апо", "апокало", "армадо", "паладино", "алхимико", "верховно", "поднебесно",
    "экспо", "дропо", "рандомо", "флудеро", "чато", "форумо", "хаосо", "тёмно", "светло",
    "нейтрало", "крито", "уворото", "танко", "екро", "фуло", "интеллекто", "сило", "кредито",
    "кибер", "супер",
};

// "коп" and "мент" each stand here twice, so they hold 2 of the 45 places; removing the repeats
// would change how often each word comes up.
constexpr std::array<std::string_view, 45> LoginCyrillicSecondUtf8 = {
    "чайник", "нуб", "подстава", "боец", "танк", "крит", "маг", "уворот", "кач", "кредит",
    "кал", "мент", "плюшки", "рот", "дрот", "задрот", "тролль", "демон", "коп", "вирус", "хаос",
    "тень", "чел", "гон", "страх", "ноль", "трах", "мыга", "бой", "бог", "дох", "мог", "рог",
    "дог", "дёр", "дяй", "май", "ед", "ужас", "черт", "рыш", "чафк", "коп", "мент", "труп",
};

// clang-format on

}  // namespace

// The tables are converted at the first call and kept until the program ends, so the returned
// reference stays valid and later calls cost nothing more. The language makes this first call safe
// to race from several threads.
const TLoginTables& LoginTables() {
    // The lambda is called on the spot, which lets the tables be filled step by step and still be
    // const afterwards.
    static const TLoginTables tables = [] {
        TLoginTables t;
        const auto latinFirst = ToCodePageTable(LoginLatinFirstUtf8);
        const auto latinSecond = ToCodePageTable(LoginLatinSecondUtf8);
        const auto cyrillicFirst = ToCodePageTable(LoginCyrillicFirstUtf8);
        const auto cyrillicSecond = ToCodePageTable(LoginCyrillicSecondUtf8);
        // The strings are copied into vectors, which drops the array sizes from the type and lets
        // GenerateLogin choose between tables of different lengths through one reference.
        t.LatinFirst.assign(latinFirst.begin(), latinFirst.end());
        t.LatinSecond.assign(latinSecond.begin(), latinSecond.end());
        t.CyrillicFirst.assign(cyrillicFirst.begin(), cyrillicFirst.end());
        t.CyrillicSecond.assign(cyrillicSecond.begin(), cyrillicSecond.end());
        return t;
    }();
    return tables;
}

// Joins one entry of each table of the chosen alphabet, adds the number if asked, then lowers the
// whole. For Latin, i = 0 and j = 1 give "Te" + "las", and a number 7 makes it "telas7". The
// result is in code page 1251 like the tables, and may hold a space from "ma nd" or " wyn".
std::string GenerateLogin(const TLoginSettings& settings) {
    const TLoginTables& tables = LoginTables();
    const std::vector<std::string>& first =
        settings.Latin ? tables.LatinFirst : tables.CyrillicFirst;
    const std::vector<std::string>& second =
        settings.Latin ? tables.LatinSecond : tables.CyrillicSecond;
    // The second part is drawn before the first.
    const std::uint32_t j = RandomBelow(static_cast<std::uint32_t>(second.size()));
    // The two draws are separate statements because C++ leaves open which operand of the + below
    // is evaluated first. There are 123 * 89 = 10947 pairs of places for Latin and 38 * 45 = 1710
    // for Cyrillic, with fewer different logins because of the repeats.
    const std::uint32_t i = RandomBelow(static_cast<std::uint32_t>(first.size()));
    std::string login = first[i] + second[j];
    if (settings.Number) {
        // NumberMax must be at least 1: the cast would turn a negative value into a huge bound.
        // The default 50 gives "0" to "49", without leading zeros.
        login += std::to_string(RandomBelow(static_cast<std::uint32_t>(settings.NumberMax)));
    }
    // Working char by char is possible because code page 1251 has one byte for each letter; in
    // UTF-8 a Cyrillic letter would be split in two.
    for (char& c : login) {
        c = LatinLower(c);
    }
    return login;
}
