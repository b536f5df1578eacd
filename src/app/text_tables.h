#pragma once

// The program's fixed texts in both languages, in code page 1251. Indexes never move: every
// reader addresses an entry by its number.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

enum class TLanguage { English, Russian };

inline constexpr std::size_t MessageCount = 58;
inline constexpr std::size_t CaptionCount = 85;

using TMessageTexts = std::array<std::string, MessageCount>;
using TCaptionTexts = std::array<std::string, CaptionCount>;

// MessageTextsEn / MessageTextsRu and CaptionTextsEn / CaptionTextsRu.
const TMessageTexts& MessageTexts(TLanguage language);
const TCaptionTexts& CaptionTexts(TLanguage language);

// The run's message table: English until SelectLanguage chooses, then fixed for the run.
const TMessageTexts& MessageTable();
TLanguage MessageLanguage();
void SetMessageLanguage(TLanguage language);

// Fills each "%s" of the pattern with the next argument, as the tables' placeholders expect; a
// missing argument leaves the rest of the placeholders empty.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args);
std::string FormatText(std::string_view pattern, const std::string* args, std::size_t count);
