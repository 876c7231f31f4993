/*
 * Checks the texts that FillTexts builds from other texts instead of copying them literally. These
 * are the shortened texts with a long hint after a bar, the self-uniting hint that repeats its
 * source, and the two filters that embed the pieces' ending. A parameterized suite compares each
 * composed number in both languages. The Refill tests call FillTexts again on the already filled
 * table to show that only 40 and 58 depend on the ending.
 */
#include <vector>

#include "filled_table.h"

namespace {

struct ComposedCase {
  const char* name;
  int number;
  const char* english;
  const char* swedish;
};

// Each entry holds a case name, a text number and the expected English and Swedish. The part
// before the bar is the source text without its first &; for example, 24 comes from 8's "&Select
// one ...".
const ComposedCase kComposed[] = {
    {"About", 23, "About", "Om"},
    {"SelectSplitHint", 24,
     "Select one or more files to be split|Select one or more files that will be split into "
     "smaller files",
     "Välj fil(er) som ska delas upp|Välj en eller flera filer som ska delas upp i mindre filer"},
    {"SplitHint", 25, "Split the file(s)|Split the selected file(s) into smaller files",
     "Dela upp filen/filerna|Dela upp de valda filerna i mindre filer"},
    {"SelectRestoreHint", 26,
     "Select one or more files to be restored|Select previously split file(s) to be restored",
     "Välj fil(er) som ska återskapas|Välj tidigare uppdelade filer som ska återskapas"},
    {"RestoreHint", 27, "Restore the file(s)|Restore the big file(s) from the smaller ones",
     "Återskapa filen/filerna|Återskapa de stora filerna från de mindre"},
    {"SelectTitle", 37, "Select one or more files to be split", "Välj fil(er) som ska delas upp"},
    {"SplitFilesFilter", 40, "Split Files (*.Slivved_1)|*.Slivved_1",
     "Uppdelade filer (*.Slivved_1)|*.Slivved_1"},
    {"AddedAtEndFilter", 58, "Will be added at the end: .Slivved_*|*.*",
     "Kommer att läggas till på slutet: .Slivved_*|*.*"},
    {"SmallFilesPlaceHint", 68,
     "Find a place for the smaller files|Find another name/place for the smaller files",
     "Hitta en plats för de mindre filerna|Hitta ett annat namn/ställe för de mindre filerna"},
    {"BigFilePlaceHint", 70,
     "Find a place for the big file|Find another name/place for the big file",
     "Hitta en plats för den stora filen|Hitta ett annat namn/ställe för den stora filen"},
    {"SelfUnitingHint", 151,
     "Create a self-uniting file (optional)|Create a self-uniting file (optional)",
     "Skapa en självåterskapande fil (frivilligt)|Skapa en självåterskapande fil (frivilligt)"},
};

// FilledTable's SetUp clears and fills the table before each case.
class ComposedText : public FilledTable, public testing::WithParamInterface<ComposedCase> {};

TEST_P(ComposedText, IsBuiltFromItsOwnLanguage) {
  EXPECT_EQ(TextIn(0, GetParam().number), GetParam().english);
  EXPECT_EQ(TextIn(1, GetParam().number), GetParam().swedish);
}

INSTANTIATE_TEST_SUITE_P(Texts, ComposedText, testing::ValuesIn(kComposed),
                         [](const auto& info) { return std::string(info.param.name); });

using Refill = FilledTable;

TEST_F(Refill, AnotherEndingChangesOnlyTheTwoFilters) {
  // A copy of both whole rows, compared against after the refill.
  const auto before = HelpText;
  // For "_del", text 40 becomes the words plus " (*_del1)|*_del1". The ending goes right before
  // the index 1, and no dot is added.
  Help().FillTexts("_del");

  EXPECT_EQ(TextIn(0, 40), "Split Files (*_del1)|*_del1");
  EXPECT_EQ(TextIn(1, 40), "Uppdelade filer (*_del1)|*_del1");
  EXPECT_EQ(TextIn(0, 58), "Will be added at the end: _del*|*.*");
  EXPECT_EQ(TextIn(1, 58), "Kommer att läggas till på slutet: _del*|*.*");
  for (int language = 0; language < LanguageCount; ++language) {
    for (int n = 0; n <= LastText; ++n) {
      // Only 40 and 58 are skipped; every other text must stay as it was, so no other text embeds
      // the ending.
      if (n == 40 || n == 58) continue;
      EXPECT_EQ(HelpText[language][n], before[language][n])
          << "language " << language << ", text " << n;
    }
  }
}

TEST_F(Refill, SameEndingAgainLeavesTheTableAsItWas) {
  const auto before = HelpText;
  // Refilling with SetUp's own ending must reproduce the table exactly, so filling overwrites
  // entries rather than appending to them.
  Help().FillTexts(kDefaultEnding);
  EXPECT_EQ(HelpText, before);
}

TEST_F(Refill, EndingWithNonAsciiLettersIsEmbeddedAsIs) {
  // The ending is copied byte for byte, so the UTF-8 bytes of å appear unchanged.
  Help().FillTexts(".delar_å");
  EXPECT_EQ(TextIn(1, 40), "Uppdelade filer (*.delar_å1)|*.delar_å1");
  EXPECT_EQ(TextIn(0, 58), "Will be added at the end: .delar_å*|*.*");
}

}  // namespace
