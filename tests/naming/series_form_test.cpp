/*
 * Runs PieceNameIn over a table of series forms and piece numbers and compares each name with the
 * expected text. An empty expected text means the form has no name for that number.
 */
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
  // With widening on, two letters give 25*26 = 650 names before z. After that come 25*26*26 =
  // 16900 names of z plus three letters, so piece 650+16900+1 starts with zz plus four letters.
  const SeriesForm gnu{SeriesKind::kLetters, 2, 1, true};
  const SeriesForm fixed{SeriesKind::kLetters, 2, 1, false};
  const SeriesForm splitD{SeriesKind::kNumbered, 2, 0, true};
  // Differs from splitD only in its last value, and its names carry no dot before the suffix.
  const SeriesForm splitDx{SeriesKind::kNumbered, 2, 0, true, false};
  // Counting starts at the form's third value, so piece n shows n-1+start: fromFive gives 5+94 =
  // 99 for piece 95, and fromZero gives 010 for piece 11.
  const SeriesForm fromFive{SeriesKind::kNumbered, 2, 5, false};
  const SeriesForm oneLetter{SeriesKind::kLetters, 1, 1, false};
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
      // "split -d" widens as the letters do: 90 of two digits, 900 of "9" and three, ...
      {splitD, 90, "big.89"},
      {splitD, 91, "big.9000"},
      {splitD, 990, "big.9899"},
      {splitD, 991, "big.990000"},
      {splitDx, 1, "big00"},
      {splitDx, 92, "big9001"},
      // "--numeric-suffixes=5" never widens.
      {fromFive, 95, "big.99"},
      {oneLetter, 26, "bigz"},
      {oneLetter, 27, ""},
  };
  // The ending argument shows only in the default form's name; n is printed on failure so the
  // failing row can be found.
  for (const NameCase& c : cases) {
    EXPECT_EQ(PieceNameIn(c.form, "big", ".Slivved_", c.n), c.expected) << c.n;
  }
}

}  // namespace
