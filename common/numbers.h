#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How Slivver reads a number that a user typed or that a setting holds as text: leading
// blanks, one optional sign, then the decimal digits up to the first other character.
// No digits reads as 0. Values beyond the signed 64-bit range saturate instead of wrapping.
int64_t ReadNumber(std::string_view text);

// True when the text is blanks, an optional sign and at least one digit, nothing after.
bool IsWholeNumber(std::string_view text);

// Decimal digits and nothing else, as files written by programs hold sizes and counts;
// nothing when there are none, another character, or more than a signed 64-bit number holds.
std::optional<int64_t> ReadDigits(std::string_view text);

// Plain decimal text of a number, no separators.
std::string NumberText(int64_t value);
