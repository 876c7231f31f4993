#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "texts/text_numbers.h"

// Every user-visible text has a number; text n is HelpText[CurrentLanguage][n].
inline constexpr int FirstText = 7;
inline constexpr int LastText = 519;
inline constexpr int LanguageCount = 2;  // 0 English, 1 Swedish

using TextRow = std::array<std::string, LastText + 1>;
extern std::array<TextRow, LanguageCount> HelpText;

// 0 English, 1 Swedish. Any other value reads as English.
extern int32_t CurrentLanguage;

// Text n in the current language; empty for numbers that are not filled or out of range.
const std::string& Text(int n);
// Text n in a given language (out-of-range language reads as English).
const std::string& TextIn(int language, int n);

// The text without its first '&'.
std::string RemoveAmpersand(std::string_view text);

class Help {
 public:
  // Fills both rows; texts 40 and 58 embed the pieces' name ending.
  void FillTexts(const std::string& ending);
};
