// SPDX-License-Identifier: GPL-3.0-or-later
// Masks: any text, with any word list for [b], gives a password without a crash; a mask with no
// token comes back as it was.

#include "fuzz_support.h"
#include "generate/masks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = AsText(data, size);
    // The part after the first line feed is the word list of [b].
    const std::size_t split = input.find('\n');
    const std::string_view mask = input.substr(0, split);
    TMemorableSettings words;
    if (split != std::string_view::npos) {
        words.Words = std::string(input.substr(split + 1));
    }
    words.WordCount = 1 + static_cast<int>(size % 3);
    const std::string serial = GenerateSerialNumber(mask);
    const std::string own = GenerateFromMask(mask, words);
    if (mask.find('[') == std::string_view::npos) {
        FUZZ_CHECK(serial == mask);
        FUZZ_CHECK(own == mask);
    }
    return 0;
}
