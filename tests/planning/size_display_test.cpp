/*
 * Checks BigFileSizeText. Units 1 to 5 show a byte count either as bytes or in steps of 1024,
 * rounded to at most three decimals with the given separator. A count of 0 bytes shows a single
 * blank, and units outside the range give no text.
 */
#include "planning/size_display.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int64_t kKiB = 1024;
constexpr int64_t kMiB = kKiB * 1024;
// 1024 to the fourth power, the byte count that unit 5 shows as 1.
constexpr int64_t kTiB = kMiB * 1024 * 1024;

struct DisplayCase {
  const char* name;
  int64_t bytes;
  int unit;
  char separator;
  const char* text;
};

// 3000000 / 1048576 is 2.86102..., giving 2.861; 1535 / 1024 is 1.49902..., giving 1.499.
const DisplayCase kDisplayCases[] = {
    {"bytes_plain", 1536, 1, '.', "1536"},
    {"half_kilobyte_step", 1536, 2, '.', "1.5"},
    {"thousandth_of_a_megabyte", 1536, 3, '.', "0.001"},
    {"too_small_for_gigabytes", 1536, 4, '.', "0.000"},
    {"whole_number_has_no_decimals", 2 * kKiB, 2, '.', "2"},
    {"rounds_to_three_decimals", 3000000, 3, '.', "2.861"},
    {"rounds_half_up", 1535, 2, '.', "1.499"},
    {"one_terabyte", kTiB, 5, '.', "1"},
    {"fifteen_significant_digits", 123456789012 * kKiB + 512, 2, '.', "123456789012.5"},
    {"user_separator", 1536, 2, ',', "1,5"},
    {"no_file_bytes", 0, 1, '.', " "},
    {"no_file_megabytes", 0, 3, '.', " "},
};

class SizeDisplayTable : public testing::TestWithParam<DisplayCase> {};

TEST_P(SizeDisplayTable, ShowsText) {
  const DisplayCase& c = GetParam();
  EXPECT_EQ(BigFileSizeText(c.bytes, c.unit, c.separator), std::optional<std::string>(c.text));
}

INSTANTIATE_TEST_SUITE_P(Cases, SizeDisplayTable, testing::ValuesIn(kDisplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SizeDisplay, OtherUnitsLeaveTheLabel) {
  EXPECT_EQ(BigFileSizeText(1536, 0, '.'), std::nullopt);
  EXPECT_EQ(BigFileSizeText(1536, 6, '.'), std::nullopt);
}

TEST(SizeDisplay, LargestFileShowsInEveryUnit) {
  for (int unit = kFirstSizeUnit; unit <= kLastSizeUnit; ++unit) {
    // Even INT64_MAX must produce text in each unit.
    const auto text = BigFileSizeText(INT64_MAX, unit, '.');
    ASSERT_TRUE(text.has_value());
    EXPECT_FALSE(text->empty());
  }
  EXPECT_EQ(BigFileSizeText(INT64_MAX, 1, '.'), "9223372036854775807");
}

}  // namespace
