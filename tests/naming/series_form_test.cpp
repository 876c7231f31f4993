#include "naming/series_form.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  SeriesForm form;
  int64_t n;
  const char* expected;
};

TEST(SeriesFormTest, NamesPiecesInEveryForm) {
  const SeriesForm numbered3{SeriesKind::kNumbered, 3, 1, false};
  const SeriesForm fromZero{SeriesKind::kNumbered, 3, 0, false};
  const SeriesForm gnu{SeriesKind::kLetters, 2, 1, true};
  const SeriesForm fixed{SeriesKind::kLetters, 2, 1, false};
  const NameCase cases[] = {
      {SeriesForm{}, 12, "big.Slivved_12"},
      {numbered3, 1, "big.001"},
      {numbered3, 999, "big.999"},
      {numbered3, 1000, "big.1000"},
      {fromZero, 1, "big.000"},
      {fromZero, 11, "big.010"},
      {gnu, 1, "bigaa"},
      {gnu, 27, "bigba"},
      {gnu, 650, "bigyz"},
      // GNU split widens the suffix instead of reaching "za".
      {gnu, 651, "bigzaaa"},
      {gnu, 650 + 16900, "bigzyzz"},
      {gnu, 650 + 16900 + 1, "bigzzaaaa"},
      {fixed, 651, "bigza"},
      {fixed, 676, "bigzz"},
      {fixed, 677, ""},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(PieceNameIn(c.form, "big", ".Slivved_", c.n), c.expected) << c.n;
  }
}

}  // namespace
