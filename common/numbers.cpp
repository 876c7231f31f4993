/*
 * Parses signed decimal text leniently with saturation, checks the whole-number form, and parses
 * strict digit strings with overflow refused; NumberText turns a number back into plain decimal
 * text.
 */
#include "common/numbers.h"

#include <limits>

namespace {
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
}  // namespace

int64_t ReadNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate as a negative number so that INT64_MIN is reachable.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const int digit = text[i] - '0';
    // The bound uses truncating division, which rounds these negatives up. Once value reaches kMin
    // it stays there, so "99999999999999999999" reads as kMin and then returns INT64_MAX.
    if (value < (kMin + digit) / 10) {
      value = kMin;
      continue;
    }
    value = value * 10 - digit;
  }
  if (negative) return value;
  // Saturated positive input, since negating kMin would overflow.
  if (value == kMin) return std::numeric_limits<int64_t>::max();
  return -value;
}

bool IsWholeNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t first = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  // "-" and "7x" both fail: there must be at least one digit and nothing after the digits.
  return i > first && i == text.size();
}

std::optional<int64_t> ReadDigits(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    const int digit = c - '0';
    // Refuses "9223372036854775808", one past INT64_MAX, instead of wrapping.
    if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::string NumberText(int64_t value) {
  return std::to_string(value);
}
