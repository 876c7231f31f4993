#include "naming/series_form.h"

#include <algorithm>

#include "naming/naming.h"

namespace {

// digits base-26 letters of value, most significant first.
std::string Letters(int64_t value, int32_t digits) {
  std::string text(static_cast<size_t>(digits), 'a');
  for (int32_t i = digits - 1; i >= 0 && value > 0; --i) {
    text[static_cast<size_t>(i)] = static_cast<char>('a' + value % 26);
    value /= 26;
  }
  return text;
}

int64_t PowerOf(int64_t radix, int32_t exponent) {
  int64_t power = 1;
  for (int32_t i = 0; i < exponent; ++i) power *= radix;
  return power;
}

int64_t PowerOf26(int32_t exponent) {
  return PowerOf(26, exponent);
}

std::string Padded(int64_t value, int32_t width) {
  std::string number = std::to_string(value);
  if (static_cast<int32_t>(number.size()) < width) {
    number.insert(0, static_cast<size_t>(width) - number.size(), '0');
  }
  return number;
}

// GNU split widens at most this far: 18 digits still fit a 64-bit number.
constexpr int32_t kLongestNumber = 18;

}  // namespace

std::string LetterSuffix(int64_t n, int32_t width, bool widening) {
  if (n < 1 || width < 1) return {};
  int64_t index = n - 1;
  if (!widening) {
    // 26^width would overflow long before a series could be that long.
    if (width < 13 && index >= PowerOf26(width)) return {};
    return Letters(index, width);
  }
  // Each stage k names its pieces "z" * k + a suffix of width + k letters whose first letter
  // is 'a' to 'y': 25 * 26^(width + k - 1) pieces.
  std::string leading;
  for (int32_t letters = width; letters < 13; ++letters) {
    const int64_t stage = 25 * PowerOf26(letters - 1);
    if (index < stage) return leading + Letters(index, letters);
    index -= stage;
    leading += 'z';
  }
  return {};
}

std::string NumberSuffix(int64_t n, int32_t width, int32_t firstNumber, bool widening) {
  if (n < 1) return {};
  if (!widening) return Padded(n - 1 + firstNumber, width);
  // As the letters: stage k names its pieces "9" * k + width + k digits whose first digit is
  // 0 to 8, 9 * 10^(width + k - 1) pieces.
  int64_t index = n - 1;
  std::string leading;
  for (int32_t digits = std::max(width, 1); digits <= kLongestNumber; ++digits) {
    const int64_t stage = 9 * PowerOf(10, digits - 1);
    if (index < stage) return leading + Padded(index, digits);
    index -= stage;
    leading += '9';
  }
  return {};
}

std::string PieceNameIn(const SeriesForm& form, std::string_view base, std::string_view ending,
                        int64_t n) {
  switch (form.kind) {
    case SeriesKind::kSlivver:
      return PieceName(base, ending, n);
    case SeriesKind::kNumbered: {
      const std::string number = NumberSuffix(n, form.width, form.firstNumber, form.widening);
      if (number.empty()) return {};
      return std::string(base) + (form.dot ? "." : "") + number;
    }
    case SeriesKind::kLetters: {
      const std::string suffix = LetterSuffix(n, form.width, form.widening);
      if (suffix.empty()) return {};
      return std::string(base) + suffix;
    }
  }
  return {};
}
