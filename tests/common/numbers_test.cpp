/*
 * Checks the two number parsers against one table of texts. ReadNumber skips leading blanks, takes
 * one optional sign and then leading digits, reads 0 when no digits follow, and clamps to the
 * int64_t range. IsWholeNumber tells whether the whole text had that form. ReadDigits is the
 * strict reader for values that programs wrote: plain digits only, with nullopt for anything else
 * or for a value that does not fit.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct NumberCase {
  const char* name;
  const char* text;
  int64_t value;
  bool whole;
};

// Each row gives the text, what ReadNumber returns and what IsWholeNumber says. For example "12kB"
// reads 12 but is not whole, and "- 3" reads 0 because a blank after the sign ends the number. The
// saturating rows still count as whole.
const NumberCase kCases[] = {
    {"plain", "1457664", 1457664, true},
    {"blanks_and_sign", "  +42", 42, true},
    {"negative", "-5", -5, true},
    {"trailing_text", "12abc", 12, false},
    {"letters_only", "abc", 0, false},
    {"empty", "", 0, false},
    {"sign_only", "-", 0, false},
    {"two_signs", "+-3", 0, false},
    {"blank_after_sign", "- 3", 0, false},
    {"leading_zeros", "0012", 12, true},
    {"kB_suffix", "12kB", 12, false},
    {"max", "9223372036854775807", std::numeric_limits<int64_t>::max(), true},
    {"min", "-9223372036854775808", std::numeric_limits<int64_t>::min(), true},
    {"saturates_up", "99999999999999999999999", std::numeric_limits<int64_t>::max(), true},
    {"saturates_down", "-99999999999999999999999", std::numeric_limits<int64_t>::min(), true},
};

class NumberReading : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberReading, ReadsLeadingDigits) {
  EXPECT_EQ(ReadNumber(GetParam().text), GetParam().value);
  EXPECT_EQ(IsWholeNumber(GetParam().text), GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberReading, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sizes and counts that programs wrote: digits only, and none that would overflow.
TEST(DigitReading, TakesDigitsOnlyAndRefusesWhatDoesNotFit) {
  EXPECT_EQ(ReadDigits("0"), 0);
  EXPECT_EQ(ReadDigits("0012"), 12);
  EXPECT_EQ(ReadDigits("9223372036854775807"), std::numeric_limits<int64_t>::max());
  // Unlike ReadNumber, ReadDigits refuses one past the int64_t maximum instead of clamping it, and
  // it also refuses blanks and signs.
  for (const char* refused : {"", " 1", "+1", "-1", "1 ", "12a", "9223372036854775808"}) {
    EXPECT_EQ(ReadDigits(refused), std::nullopt) << '"' << refused << '"';
  }
}

}  // namespace
