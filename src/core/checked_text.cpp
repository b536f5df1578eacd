// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/checked_text.h"

#include "core/errors.h"
#include "core/text_encoding.h"

// Relies on Utf8ToCp1251 to report a misfit as an empty optional plus a filled-in problem, then
// turns that into the thrown error's one argument.
std::string Utf8ToCp1251OrThrow(std::string_view utf8) {
    TEncodingProblem problem;
    std::optional<std::string> text = Utf8ToCp1251(utf8, &problem);
    if (!text) {
        throw VeltraneError(TExtraText::CharacterNotInCodePage,
                            {DescribeCharacter(problem.Character)});
    }
    return std::move(*text);
}
