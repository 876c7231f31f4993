/*
 * Checks how Text and TextIn index the table. Languages switch through CurrentLanguage alone.
 * Languages other than 0 and 1 read the English row. Numbers outside FirstText..LastText give an
 * empty string.
 */
#include <climits>

#include "filled_table.h"

namespace {

using Lookup = FilledTable;

TEST_F(Lookup, SwitchingLanguageNeedsNoRefill) {
  EXPECT_EQ(Text(7), "&File");
  // Text reads CurrentLanguage on every call, so no refill is needed.
  CurrentLanguage = 1;
  EXPECT_EQ(Text(7), "&Arkiv");
  EXPECT_EQ(Text(21), "&Hjälp");
  EXPECT_EQ(Text(75), "Antal filer: ");
  CurrentLanguage = 0;
  EXPECT_EQ(Text(7), "&File");
}

TEST_F(Lookup, LanguageOutOfRangeReadsEnglish) {
  for (int32_t language : {2, -1, INT32_MAX, INT32_MIN}) {
    CurrentLanguage = language;
    EXPECT_EQ(Text(22), "&About") << language;
    EXPECT_EQ(TextIn(language, 40), "Split Files (*.Slivved_1)|*.Slivved_1") << language;
  }
}

TEST_F(Lookup, NumberOutOfRangeIsEmpty) {
  // Language 7 is out of range as well; the number check still gives an empty string.
  for (int language : {0, 1, 7}) {
    CurrentLanguage = language;
    for (int n : {INT_MIN, -1, 0, FirstText - 1, LastText + 1, INT_MAX}) {
      EXPECT_TRUE(Text(n).empty()) << n;
      EXPECT_TRUE(TextIn(language, n).empty()) << n;
    }
  }
}

TEST_F(Lookup, EndsOfTheRangeAreReachable) {
  EXPECT_EQ(Text(FirstText), "&File");
  EXPECT_EQ(Text(307), "Stopping...");
  EXPECT_EQ(TextIn(1, 307), "Avbryter...");
  EXPECT_EQ(TextIn(1, 401), "Dator");
  // The last numbers are kept free for texts to come.
  EXPECT_EQ(LastText, 519);
  // LastText is in range but not filled, so it reads empty.
  EXPECT_EQ(TextIn(1, LastText), "");
}

}  // namespace
