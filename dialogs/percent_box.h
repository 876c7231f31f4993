#pragma once
#include <cstdint>
#include <string_view>

// The number a percentage box keeps for its text: the leading number when it lies in
// low..high, otherwise the box's default.
int32_t PercentInBox(std::string_view text, int32_t low, int32_t high, int32_t fallback);
