// Extraction of a byte range when splitting, appending when joining.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST_F(EngineTest, ExtractionSplitsOnlyTheRangeAndKeepsTheBigFile) {
  const std::string big = WriteRandomFile("big.bin", 10000);
  const std::string original = ReadWholeFile(big);
  Plan(big, Path("part"), {1000, 1000, 1000});
  // Extraction is on, so even with removeBig true the big file must stay unchanged, as the last
  // check confirms.
  range.ExtractOn = true;
  range.SplitOffset = 1000;
  // The three 1000-byte pieces cover exactly this 3000-byte range, from offset 1000 to byte 3999.
  range.SplitLength = 3000;
  EXPECT_EQ(SplitWith(10, 100, 2, /*removeBig=*/true), kDone);
  // Joining the three pieces gives original bytes 1000 to 3999 only.
  EXPECT_TRUE(Concatenated(Path("part"), 3) == original.substr(1000, 3000));
  EXPECT_TRUE(ReadWholeFile(big) == original);
}

TEST_F(EngineTest, SplittingWithRemoveBigDeletesTheVerifiedBigFile) {
  const std::string big = WriteRandomFile("big.bin", 3000);
  const std::string original = ReadWholeFile(big);
  Plan(big, Path("part"), {1000, 2000});
  // Pieces of 1000 and 2000 bytes cover all 3000 bytes, so with removeBig the big file goes and
  // the pieces alone rebuild it.
  EXPECT_EQ(SplitWith(10, 100, 2, /*removeBig=*/true), kDone);
  EXPECT_FALSE(fs::exists(big));
  EXPECT_TRUE(Concatenated(Path("part"), 2) == original);
}

struct AppendRow {
  const char* name;
  bool targetExists;
};

class Appending : public EngineTest, public testing::WithParamInterface<AppendRow> {};

TEST_P(Appending, PutsThePiecesAfterTheTargetsLastByte) {
  const std::string big = WriteRandomFile("big.bin", 3000);
  Plan(big, Path("big.bin"), {1000, 1000, 1000});
  ASSERT_EQ(SplitWith(), kDone);
  // With a target, the head "existing head\n" is 14 bytes, which OldTargetSize must report;
  // without one it reports 0.
  const std::string head = GetParam().targetExists ? "existing head\n" : "";
  if (GetParam().targetExists) WriteFile("target.bin", head);
  PlanJoin(Path("big.bin"), Path("target.bin"));
  range.AppendOn = true;
  EXPECT_EQ(JoinWith(), kDone);
  EXPECT_EQ(convert.OldTargetSize, static_cast<int64_t>(head.size()));
  // The target ends up as its head followed by all 3000 bytes of the pieces.
  EXPECT_TRUE(ReadWholeFile(Path("target.bin")) == head + ReadWholeFile(big));
}

INSTANTIATE_TEST_SUITE_P(Targets, Appending,
                         testing::Values(AppendRow{"OntoAnExistingFile", true},
                                         AppendRow{"OntoAMissingFile", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
