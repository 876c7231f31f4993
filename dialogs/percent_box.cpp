/*
 * Turns a box's text into a number in low..high, else the fallback; checking first keeps the cast
 * exact.
 */
#include "dialogs/percent_box.h"

#include "common/numbers.h"

int32_t PercentInBox(std::string_view text, int32_t low, int32_t high, int32_t fallback) {
  const int64_t number = ReadNumber(text);
  if (number < low || number > high) return fallback;
  return static_cast<int32_t>(number);
}
