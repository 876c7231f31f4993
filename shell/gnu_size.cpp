/*
 * Parses sizes and counts. LeadingDigits is shared by both: it skips blanks and one '+', reads the
 * digits, and reports where they end and whether they overflowed. ParseGnuSize then applies at
 * most one suffix as a multiplier, while ParseCount requires the text to end right after the
 * digits. Both refuse zero, overflow and anything above the largest int64.
 */
#include "shell/gnu_size.h"

#include <limits>
#include <string>

namespace {

constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Returns the power of the unit, for example 'G' gives 3. Only 'k' and 'm' are also accepted in
// lowercase. 0 means the character is not a unit.
int PowerOf(char suffix) {
  static const std::string kPowers = "KMGTPEZY";
  if (suffix == 'k') return 1;
  if (suffix == 'm') return 2;
  const size_t at = kPowers.find(suffix);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// The leading number: digits after blanks and one '+'. Sets `at` past them; nothing when
// there are none or they overflow. A '-' is refused as split refuses it.
std::optional<uint64_t> LeadingDigits(std::string_view text, size_t& at, bool& overflow) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i < text.size() && text[i] == '-') return std::nullopt;
  if (i < text.size() && text[i] == '+') ++i;
  const size_t first = i;
  uint64_t value = 0;
  overflow = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    const auto digit = static_cast<uint64_t>(text[i] - '0');
    // Overflow is only flagged and reading continues, so `at` still lands past every digit. The
    // callers refuse a flagged value.
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) overflow = true;
    value = value * 10 + digit;
    ++i;
  }
  if (i == first) return std::nullopt;
  at = i;
  return value;
}

}  // namespace

std::optional<int64_t> ParseGnuSize(std::string_view text) {
  size_t at = 0;
  bool overflow = false;
  std::optional<uint64_t> number = LeadingDigits(text, at, overflow);
  if (!number) {
    // No digits at all: a suffix right at the start stands for one of its unit.
    if (text.empty() || (text[0] != 'b' && PowerOf(text[0]) == 0)) return std::nullopt;
    number = 1;
    at = 0;
  }
  uint64_t value = *number;
  if (at < text.size()) {
    const char suffix = text[at++];
    if (suffix == 'b') {
      // For example, "2b" is 1024. Nothing may follow 'b'.
      overflow = overflow || value > std::numeric_limits<uint64_t>::max() / 512;
      value *= 512;
    } else {
      const int power = PowerOf(suffix);
      if (power == 0) return std::nullopt;
      uint64_t base = 1024;
      // For example, "3MiB" and "3M" are 3145728, while "3MB" and "3MD" are 3000000.
      if (text.substr(at, 2) == "iB") {
        at += 2;
      } else if (at < text.size() && (text[at] == 'B' || text[at] == 'D')) {
        base = 1000;
        ++at;
      }
      for (int k = 0; k < power; ++k) {
        overflow = overflow || value > std::numeric_limits<uint64_t>::max() / base;
        value *= base;
      }
    }
    if (at != text.size()) return std::nullopt;
  }
  // For example, "0K" is refused. "8E" (2^63) is refused as beyond int64, while "7E" passes.
  if (overflow || value == 0 || value > static_cast<uint64_t>(kLargest)) return std::nullopt;
  return static_cast<int64_t>(value);
}

std::optional<int64_t> ParseCount(std::string_view text) {
  size_t at = 0;
  bool overflow = false;
  const std::optional<uint64_t> number = LeadingDigits(text, at, overflow);
  // For example, "12K" is refused because a suffix is left over, and "0" is refused for being
  // zero.
  if (!number || overflow || at != text.size() || *number == 0 ||
      *number > static_cast<uint64_t>(kLargest)) {
    return std::nullopt;
  }
  return static_cast<int64_t>(*number);
}
