/*
 * Exercises the base-size table kept under UpdReg's KeyBaseSize key, which holds a row count, a
 * selected index, and a numbered value entry and text entry per row. LoadBaseSizes writes the
 * default table when none is stored and otherwise reads it, keeping count and index within bounds.
 * AddBaseSizeRow, UpdateBaseSizeRow and DeleteBaseSizeRow edit the stored rows and the selection.
 * The tests check both the loaded table and the raw stored entries.
 */
#include "planning/base_sizes.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/updreg.h"
#include "support/temp_dir.h"

namespace {

class BaseSizes : public TempDirTest {
 protected:
  // Reads a stored text entry raw, returning "<missing>" when the entry is absent, so tests can
  // tell a removed key from an empty one.
  std::string Stored(const std::string& name) {
    std::string value;
    reg_.ReadTextValue(reg_.KeyBaseSize, name, value, "<missing>");
    return value;
  }
  // Same for integers, with -100 as the absent value, which none of the counts or indexes written
  // here take.
  int32_t StoredInt(const std::string& name) {
    int32_t value = 0;
    reg_.ReadIntValue(reg_.KeyBaseSize, name, value, -100);
    return value;
  }
  UpdReg reg_;
};

TEST_F(BaseSizes, FirstLoadWritesTheDefaultTable) {
  const BaseSizeTable table = LoadBaseSizes(reg_);
  // The default table has 13 rows and selects row 1 on first load.
  EXPECT_EQ(table.BaseSizeCount, 13);
  EXPECT_EQ(table.BaseSizeIndex, 1);
  ASSERT_EQ(table.BaseSizeTexts.size(), 13u);
  ASSERT_EQ(table.BaseSizeValues.size(), 13u);
  EXPECT_EQ(table.BaseSizeTexts[1], "1.44 MB 3.5'' double");
  EXPECT_EQ(table.BaseSizeValues[12], 1099511627776);

  // The defaults are also written back, with one value key and one text key per row and nothing
  // past row 12.
  EXPECT_EQ(StoredInt("BaseSizes"), 13);
  EXPECT_EQ(StoredInt("BaseSizeIndex"), 1);
  for (int n = 0; n < 13; ++n) {
    EXPECT_EQ(table.BaseSizeTexts[n], kDefaultBaseSizes[n].description);
    EXPECT_EQ(table.BaseSizeValues[n], kDefaultBaseSizes[n].bytes);
    EXPECT_EQ(Stored("BaseSizeValue_" + std::to_string(n)),
              std::to_string(kDefaultBaseSizes[n].bytes));
    EXPECT_EQ(Stored("BaseSizeText_" + std::to_string(n)), kDefaultBaseSizes[n].description);
  }
  EXPECT_EQ(Stored("BaseSizeValue_13"), "<missing>");
}

TEST_F(BaseSizes, StoredTableIsReadNotReplaced) {
  reg_.WriteIntValue(reg_.KeyBaseSize, "BaseSizes", 3);
  reg_.WriteIntValue(reg_.KeyBaseSize, "BaseSizeIndex", 2);
  // A stored value is read by its leading number: blanks and leading zeros are skipped and
  // trailing letters dropped, so "  0012xyz" loads as 12.
  reg_.WriteTextValue(reg_.KeyBaseSize, "BaseSizeValue_0", "  0012xyz");
  reg_.WriteTextValue(reg_.KeyBaseSize, "BaseSizeText_0", "Twelve");
  // Rows 1 and 2 have no values.
  const BaseSizeTable table = LoadBaseSizes(reg_);
  EXPECT_EQ(table.BaseSizeCount, 3);
  EXPECT_EQ(table.BaseSizeIndex, 2);
  // Rows with no stored value load as 1, and rows with no text load as "(undefined)".
  EXPECT_EQ(table.BaseSizeValues, (std::vector<int64_t>{12, 1, 1}));
  EXPECT_EQ(table.BaseSizeTexts,
            (std::vector<std::string>{"Twelve", "(undefined)", "(undefined)"}));
  // Reading a stored table does not write the missing rows back.
  EXPECT_EQ(Stored("BaseSizeText_3"), "<missing>");
  EXPECT_EQ(ReadBaseSizeDescriptions(reg_), table.BaseSizeTexts);
}

TEST_F(BaseSizes, StoredIndexOutsideTheTableSelectsTheFirstRow) {
  // Guards against a hand-edited BaseSizeIndex making the plan read outside the table.
  LoadBaseSizes(reg_);
  for (const int32_t index : {13, 99, -1}) {
    reg_.WriteIntValue(reg_.KeyBaseSize, "BaseSizeIndex", index);
    // An index outside 0..count-1 loads as row 0, but the stored value itself is left as it was.
    EXPECT_EQ(LoadBaseSizes(reg_).BaseSizeIndex, 0) << index;
    EXPECT_EQ(StoredInt("BaseSizeIndex"), index);
  }
}

TEST_F(BaseSizes, HandEditedHugeCountReadsAtMostTheRowLimit) {
  LoadBaseSizes(reg_);
  reg_.WriteIntValue(reg_.KeyBaseSize, "BaseSizes", 2000000000);
  const BaseSizeTable table = LoadBaseSizes(reg_);
  // The count is capped at kMaxBaseSizeRows, which lies above 13 here. Rows past the 13 stored
  // defaults read as kMissingBaseSizeText, and the stored count stays unchanged.
  EXPECT_EQ(table.BaseSizeCount, kMaxBaseSizeRows);
  ASSERT_EQ(table.BaseSizeValues.size(), static_cast<size_t>(kMaxBaseSizeRows));
  EXPECT_EQ(table.BaseSizeTexts[12], kDefaultBaseSizes[12].description);
  EXPECT_EQ(table.BaseSizeTexts[13], kMissingBaseSizeText);
  EXPECT_EQ(ReadBaseSizeDescriptions(reg_).size(), static_cast<size_t>(kMaxBaseSizeRows));
  EXPECT_EQ(StoredInt("BaseSizes"), 2000000000);
}

TEST_F(BaseSizes, NewRowIsAppendedAndSelected) {
  LoadBaseSizes(reg_);
  // The new row goes in at index 13, after the 13 defaults, and becomes the selected row.
  AddBaseSizeRow(reg_, "ZIP 250", "250000000");
  EXPECT_EQ(Stored("BaseSizeValue_13"), "250000000");
  EXPECT_EQ(Stored("BaseSizeText_13"), "ZIP 250");
  const BaseSizeTable table = LoadBaseSizes(reg_);
  EXPECT_EQ(table.BaseSizeCount, 14);
  EXPECT_EQ(table.BaseSizeIndex, 13);
  EXPECT_EQ(table.BaseSizeTexts[13], "ZIP 250");
  EXPECT_EQ(table.BaseSizeValues[13], 250000000);
}

TEST_F(BaseSizes, TypedSizeIsStoredAsItsLeadingNumber) {
  // Typed sizes with no positive leading number are stored as 1457664. Otherwise the leading
  // digits are kept after blanks, a plus sign and leading zeros, so "12kB" gives 12 and " +700"
  // gives 700.
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {{"0", "1457664"}, {"abc", "1457664"}, {"-5", "1457664"},
               {"12kB", "12"},   {"0012", "12"},     {" +700", "700"}};
  LoadBaseSizes(reg_);
  for (const auto& c : cases) {
    AddBaseSizeRow(reg_, "row", c.typed);
    // Each AddBaseSizeRow appends, so the newest row is the stored count minus one.
    const int32_t row = StoredInt("BaseSizes") - 1;
    EXPECT_EQ(Stored("BaseSizeValue_" + std::to_string(row)), c.stored) << c.typed;
    // UpdateBaseSizeRow applies the same rule when it overwrites row 0.
    ASSERT_TRUE(UpdateBaseSizeRow(reg_, 0, "first", c.typed));
    EXPECT_EQ(Stored("BaseSizeValue_0"), c.stored) << c.typed;
  }
}

TEST_F(BaseSizes, UpdateReplacesTheRowAndSelectsIt) {
  LoadBaseSizes(reg_);
  ASSERT_TRUE(UpdateBaseSizeRow(reg_, 4, "My stick", "4000"));
  const BaseSizeEntry row = ReadBaseSizeRow(reg_, 4);
  EXPECT_EQ(row.bytes, 4000);
  EXPECT_EQ(row.description, "My stick");
  EXPECT_EQ(StoredInt("BaseSizeIndex"), 4);
  EXPECT_EQ(StoredInt("BaseSizes"), 13);

  // Rows 13 and -1 lie outside the 13-row table, so the update returns false, writes no row and
  // leaves the selection at 4.
  EXPECT_FALSE(UpdateBaseSizeRow(reg_, 13, "beyond", "1"));
  EXPECT_FALSE(UpdateBaseSizeRow(reg_, -1, "before", "1"));
  EXPECT_EQ(Stored("BaseSizeText_13"), "<missing>");
  EXPECT_EQ(StoredInt("BaseSizeIndex"), 4);
}

TEST_F(BaseSizes, DeletingTheFirstRowMovesTheOthersUp) {
  LoadBaseSizes(reg_);
  ASSERT_TRUE(DeleteBaseSizeRow(reg_, 0));
  EXPECT_EQ(StoredInt("BaseSizes"), 12);
  // Deleting row 0 moves every later row up by one and removes the now unused keys at index 12.
  // The stored index stays 1, which now names the old row 2.
  EXPECT_EQ(StoredInt("BaseSizeIndex"), 1);
  EXPECT_EQ(Stored("BaseSizeValue_12"), "<missing>");
  EXPECT_EQ(Stored("BaseSizeText_12"), "<missing>");
  const BaseSizeTable table = LoadBaseSizes(reg_);
  ASSERT_EQ(table.BaseSizeCount, 12);
  for (int n = 0; n < 12; ++n) {
    EXPECT_EQ(table.BaseSizeTexts[n], kDefaultBaseSizes[n + 1].description);
    EXPECT_EQ(table.BaseSizeValues[n], kDefaultBaseSizes[n + 1].bytes);
  }
  EXPECT_EQ(table.BaseSizeTexts[table.BaseSizeIndex], "100 MB Iomega Zip drive");
}

TEST_F(BaseSizes, DeletingTheSelectedLastRowSelectsTheNewLastRow) {
  LoadBaseSizes(reg_);
  AddBaseSizeRow(reg_, "ZIP 250", "250000000");
  ASSERT_TRUE(DeleteBaseSizeRow(reg_, 13));
  // Deleting the selected last row moves the selection to the new last row, 12. Row 13 no longer
  // exists, so a second delete fails and the count stays 13.
  EXPECT_EQ(StoredInt("BaseSizeIndex"), 12);
  EXPECT_EQ(LoadBaseSizes(reg_).BaseSizeTexts.back(), "1 TB Mass Storage");
  EXPECT_FALSE(DeleteBaseSizeRow(reg_, 13));
  EXPECT_EQ(StoredInt("BaseSizes"), 13);
}

TEST_F(BaseSizes, DeletingEveryRowBringsBackTheDefaults) {
  LoadBaseSizes(reg_);
  AddBaseSizeRow(reg_, "ZIP 250", "250000000");
  while (ReadBaseSizeCount(reg_) > 0) ASSERT_TRUE(DeleteBaseSizeRow(reg_, 0));
  // Once the count reaches 0 the row keys are gone, and the next load writes the 13 defaults and
  // index 1 again.
  EXPECT_EQ(Stored("BaseSizeText_0"), "<missing>");
  const BaseSizeTable table = LoadBaseSizes(reg_);
  EXPECT_EQ(table.BaseSizeCount, 13);
  EXPECT_EQ(table.BaseSizeIndex, 1);
  EXPECT_EQ(table.BaseSizeTexts[0], "720 kB 3.5'' single");
  EXPECT_EQ(StoredInt("BaseSizeIndex"), 1);
}

}  // namespace
