// SPDX-License-Identifier: GPL-3.0-or-later
// Code page conversion: every byte string survives a trip through UTF-8 unchanged, and UTF-8
// that converts comes back as the same UTF-8; what does not convert is reported, never
// replaced.

#include "core/text_encoding.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = AsText(data, size);
    const std::string utf8 = Cp1251ToUtf8(input);
    const std::optional<std::string> back = Utf8ToCp1251(utf8);
    FUZZ_CHECK(back.has_value() && *back == input);

    TEncodingProblem problem;
    const std::optional<std::string> codePage = Utf8ToCp1251(input, &problem);
    if (codePage) {
        FUZZ_CHECK(Cp1251ToUtf8(*codePage) == input);
    } else {
        FUZZ_CHECK(problem.Position < size);
    }
    const std::string shown = Utf8ToCp1251ForDisplay(input);
    FUZZ_CHECK(shown.size() <= size);
    return 0;
}
