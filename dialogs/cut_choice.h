#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// What the code box of the cut dialog keeps for its text: the leading number when it is a
// character code 0..255, otherwise 0.
int32_t CodeInBox(std::string_view text);

// The fixed code of choice buttons 3 to 6 (line feed, return, space, dot); none for the
// buttons whose code the user types (1 and 2) or for a number outside 1..6.
std::optional<int32_t> FixedCodeOfChoice(int32_t keyBtn);

// The choice stored when no choice button is checked.
inline constexpr int32_t kDefaultCutChoice = 3;
inline constexpr int32_t kDefaultCutCode = 10;
