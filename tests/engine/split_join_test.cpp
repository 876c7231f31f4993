// Round trips through Split and Join, checked with cmp and against GNU split.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine_fixture.h"

namespace {

namespace fs = std::filesystem;

struct PlanRow {
  const char* name;
  int64_t fileSize;
  std::vector<int64_t> sizes;
  int32_t ramPercent;
};

class RoundTrip : public EngineTest, public testing::WithParamInterface<PlanRow> {};

// Splits a random file by the row's plan, checks each piece and the window state, then joins the
// pieces back and compares the result byte for byte with the big file.
TEST_P(RoundTrip, JoiningThePiecesGivesTheBigFileBack) {
  const PlanRow& row = GetParam();
  const std::string big = WriteRandomFile("big.bin", row.fileSize);
  fs::create_directory(Path("pieces"));
  const std::string base = Path("pieces/big.bin");
  Plan(big, base, row.sizes);

  ASSERT_EQ(SplitWith(row.ramPercent), kDone);
  std::vector<std::string> lines;
  // Pieces are numbered from 1, so sizes[n - 1] belongs to piece n; a planned size of 0 still
  // expects a piece file of length 0, as in PlannedEmptyPiece.
  for (size_t n = 1; n <= row.sizes.size(); ++n) {
    EXPECT_EQ(Convert::FileSize(PieceOf(base, static_cast<int32_t>(n))), row.sizes[n - 1]);
    lines.push_back(NumberText(row.sizes[n - 1]));
  }
  // The number just past the plan must have no file, so the split wrote no extra piece.
  EXPECT_FALSE(fs::exists(PieceOf(base, static_cast<int32_t>(row.sizes.size()) + 1)));
  EXPECT_EQ(window.pieceLines, lines);
  EXPECT_EQ(window.selectedLine, -1);
  EXPECT_EQ(window.progressMaximum, 1000);
  // The peak of the log is checked, not its last value: progress must reach at least 999 of 1000
  // during the run, then end back at 0.
  EXPECT_GE(*std::max_element(window.progressLog.begin(), window.progressLog.end()), 999);
  EXPECT_EQ(window.progress, 0);
  // The status names the last piece of the series; for the four-piece UnevenPieces row it ends in
  // the number 4.
  EXPECT_EQ(window.status[0], "big.bin" + std::string(kEnding) + NumberText(row.sizes.size()));
  EXPECT_TRUE(fs::exists(big));

  const std::string restored = Path("restored.bin");
  PlanJoin(base, restored);
  // PlanJoin has to find exactly as many pieces as were planned, counting a planned empty piece.
  ASSERT_EQ(convert.PieceCount, static_cast<int32_t>(row.sizes.size()));
  ASSERT_EQ(JoinWith(), kDone);
  EXPECT_TRUE(FilesEqual(big, restored));
  EXPECT_EQ(window.pieceLines, lines);
}

// The rows cover many even pieces, uneven sizes starting with a 1-byte piece, an empty piece in
// the middle and a RAM share of 0; in each row the sizes add up to fileSize.
INSTANTIATE_TEST_SUITE_P(Plans, RoundTrip,
                         testing::Values(PlanRow{"ManyPieces", 100000, Even(100000, 3001), 10},
                                         PlanRow{"UnevenPieces", 10000, {1, 4999, 3000, 2000}, 10},
                                         PlanRow{"PlannedEmptyPiece", 5000, {2000, 0, 3000}, 10},
                                         PlanRow{
                                             "BlocksOf256BytesWithoutRam", 5000, {2500, 2500}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// GNU split numbers its output from gnu_000 with three digits, so engine piece n matches gnu_(n -
// 1); 10500 bytes give ten pieces of 1000 and one of 500, eleven in all, so gnu_011 must not
// exist.
TEST_F(EngineTest, PiecesOfAPlainPlanEqualThoseOfGnuSplit) {
  const std::string big = WriteRandomFile("big.bin", 10500, 7);
  Plan(big, Path("big.bin"), Even(10500, 1000));
  ASSERT_EQ(SplitWith(), kDone);
  // The single quotes keep a temporary directory path with spaces in it as one shell word.
  ASSERT_EQ(RunShell("cd '" + Dir() + "' && split -b 1000 -a 3 -d big.bin gnu_"), 0);
  for (int32_t n = 1; n <= 11; ++n) {
    char gnu[16];
    // The %03d matches split's -a 3 -d suffixes: n = 1 gives gnu_000, n = 11 gives gnu_010.
    std::snprintf(gnu, sizeof gnu, "gnu_%03d", n - 1);
    EXPECT_TRUE(FilesEqual(PieceOf(Path("big.bin"), n), Path(gnu))) << "piece " << n;
  }
  EXPECT_FALSE(fs::exists(Path("gnu_011")));
}

// A one-piece plan returns kSinglePiece and puts the data under the base name itself rather than
// as numbered piece 1.
TEST_F(EngineTest, ALonePieceTakesTheBaseName) {
  const std::string big = WriteRandomFile("big.bin", 3000);
  fs::create_directory(Path("out"));
  Plan(big, Path("out/big.bin"), {3000});
  EXPECT_EQ(SplitWith(), kSinglePiece);
  EXPECT_TRUE(FilesEqual(big, Path("out/big.bin")));
  EXPECT_FALSE(fs::exists(PieceOf(Path("out/big.bin"), 1)));
}

// Here the base is the big file itself: the result is still kSinglePiece, no numbered piece
// remains and the big file's bytes are unchanged.
TEST_F(EngineTest, ALonePieceBesideItsBigFileIsDeleted) {
  const std::string big = WriteRandomFile("big.bin", 3000);
  const std::string original = ReadWholeFile(big);
  Plan(big, big, {3000});
  EXPECT_EQ(SplitWith(), kSinglePiece);
  EXPECT_FALSE(fs::exists(PieceOf(big, 1)));
  EXPECT_EQ(ReadWholeFile(big), original);
}

// An unrelated file already holding the base name is left untouched; the lone piece is written as
// numbered piece 1 and the result is plain kDone instead of kSinglePiece.
TEST_F(EngineTest, ALonePieceKeepsItsNumberWhenTheBaseNameIsTaken) {
  const std::string big = WriteRandomFile("big.bin", 3000);
  fs::create_directory(Path("out"));
  WriteFile("out/big.bin", "someone else's file");
  Plan(big, Path("out/big.bin"), {3000});
  EXPECT_EQ(SplitWith(), kDone);
  EXPECT_EQ(ReadWholeFile(Path("out/big.bin")), "someone else's file");
  EXPECT_TRUE(FilesEqual(big, PieceOf(Path("out/big.bin"), 1)));
}

// An empty plan passes for a 0-byte file but gives kSizeMismatch for the 5 bytes of full.bin, and
// then no piece is created.
TEST_F(EngineTest, NoPiecesSucceedOnlyForAnEmptyBigFile) {
  Plan(WriteFile("empty.bin", ""), Path("empty.bin"), {});
  EXPECT_EQ(SplitWith(), kDone);
  Plan(WriteFile("full.bin", "bytes"), Path("full.bin"), {});
  EXPECT_EQ(SplitWith(), kSizeMismatch);
  EXPECT_FALSE(fs::exists(PieceOf(Path("full.bin"), 1)));

  // An empty series joins into an empty target.
  WriteFile("target.bin", "old contents");
  // No piece exists under "none", so the join sees an empty series, cuts target.bin from its old
  // contents down to 0 bytes and never moves the progress bar.
  PlanJoin(Path("none"), Path("target.bin"));
  EXPECT_EQ(JoinWith(), kDone);
  EXPECT_EQ(Convert::FileSize(Path("target.bin")), 0);
  EXPECT_EQ(window.progress, 0);
}

TEST_F(EngineTest, MissingBigFileAndUnwritableTargetAreReported) {
  Plan(Path("missing.bin"), Path("missing.bin"), {10});
  EXPECT_EQ(SplitWith(), kBigFileUnreadable);

  const std::string big = WriteRandomFile("big.bin", 100);
  Plan(big, Path("no-such-folder/big.bin"), {50, 50});
  EXPECT_EQ(SplitWith(), 1);

  Plan(big, Path("big.bin"), {50, 50});
  ASSERT_EQ(SplitWith(), kDone);
  PlanJoin(Path("big.bin"), Path("no-such-folder/restored.bin"));
  EXPECT_EQ(JoinWith(), kTargetUnwritable);
  // After piece 2 is removed, PlanJoin finds only piece 1, so the count and the sizes are extended
  // by hand to describe two 50-byte pieces; the join then hits the absent piece and is expected to
  // return 2.
  fs::remove(PieceOf(Path("big.bin"), 2));
  PlanJoin(Path("big.bin"), Path("restored.bin"));
  convert.PieceCount = 2;
  convert.PieceSizes.push_back(50);
  EXPECT_EQ(JoinWith(), 2);
}

// Names a LargeBlock case and says whether the kernel copy path may be taken.
struct SliceRow {
  const char* name;
  bool kernelCopies;
};

class LargeBlock : public EngineTest, public testing::WithParamInterface<SliceRow> {};

// A block of many MiB is moved in slices with the window served in between, both when the
// kernel copies it and when it passes through the buffer.
TEST_P(LargeBlock, KeepsTheWindowAlive) {
  // 24 << 20 is 25165824 bytes; the file has one byte more, so the plan is one 24 MiB piece
  // followed by a 1-byte piece.
  constexpr int64_t kSize = int64_t{24} << 20;
  const std::string big = WriteRandomFile("big.bin", kSize + 1);
  Plan(big, Path("big.bin"), {kSize, 1});
  // An armed fault that never fires keeps the kernel copy out.
  if (!GetParam().kernelCopies) platform::seam::FailWriteAt(1000000);

  // The first five pumps record progress, and the first one also records BlockSize; this shows the
  // whole 24 MiB piece was one block while the window was still served during its copy.
  std::vector<int> progressAtPumps;
  int32_t firstBlock = 0;
  for (int n = 1; n <= 5; ++n) {
    window.AtPump(n, [&] {
      if (progressAtPumps.empty()) firstBlock = convert.BlockSize;
      progressAtPumps.push_back(window.progress);
    });
  }
  ASSERT_EQ(SplitWith(), kDone);
  EXPECT_EQ(firstBlock, kSize);
  ASSERT_EQ(progressAtPumps.size(), 5u);
  // Progress at the pumps may never fall and must take at least three distinct values, so it
  // advanced inside the block and not only when the block ended.
  EXPECT_TRUE(std::is_sorted(progressAtPumps.begin(), progressAtPumps.end()));
  EXPECT_GE(std::set<int>(progressAtPumps.begin(), progressAtPumps.end()).size(), 3u);
  EXPECT_TRUE(Concatenated(Path("big.bin"), 2) == ReadWholeFile(big));
}

INSTANTIATE_TEST_SUITE_P(Paths, LargeBlock,
                         testing::Values(SliceRow{"KernelCopy", true},
                                         SliceRow{"ReadAndWrite", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Buffers above 300 bytes are refused, so the planned 1000-byte block is halved to 500 and then to
// 250, the first size the seam accepts; BlockPlan keeps 1000 while BlockSize records 250.
TEST_F(EngineTest, ARefusedLargeBufferIsHalved) {
  const std::string big = WriteRandomFile("big.bin", 2000);
  Plan(big, Path("big.bin"), {1000, 1000});
  platform::seam::RefuseBuffersAbove(300);
  ASSERT_EQ(SplitWith(), kDone);
  EXPECT_EQ(convert.BlockPlan, 1000);
  EXPECT_EQ(convert.BlockSize, 250);
  EXPECT_TRUE(Concatenated(Path("big.bin"), 2) == ReadWholeFile(big));

  // Without any buffer no block moves: an empty piece still passes, a full one fails.
  platform::seam::RefuseBuffersAbove(0);
  // With no buffer at all, piece 1, planned empty, ends correct at 0 bytes; piece 2 is created but
  // stays at 0 of its 2000 bytes, which gives kSizeMismatch.
  Plan(big, Path("big.bin"), {0, 2000});
  EXPECT_EQ(SplitWith(), kSizeMismatch);
  EXPECT_EQ(Convert::FileSize(PieceOf(Path("big.bin"), 1)), 0);
  EXPECT_EQ(Convert::FileSize(PieceOf(Path("big.bin"), 2)), 0);
}

}  // namespace
