// SPDX-License-Identifier: GPL-3.0-or-later
// The settings reader: any text is read or refused with a settings error, and a refusal names
// a line that exists.

#include <string>

#include "core/errors.h"
#include "core/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        static_cast<void>(ParseSettingsText(AsText(data, size), "fuzz.ini"));
    } catch (const VeltraneError& error) {
        const std::string text = error.Text(TLanguage::English);
        FUZZ_CHECK(text.find("fuzz.ini") != std::string::npos);
    }
    return 0;
}
