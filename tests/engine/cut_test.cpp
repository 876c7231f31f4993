// Cut-at-character: every piece but the last ends after the chosen byte.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace {

int32_t SplitCutting(Convert& convert, const TransferRange& range, int32_t code,
                     int32_t ramPercent = 10) {
  return convert.Split({.ramPercent = ramPercent,
                        .filePercent = 100,
                        .ending = kEnding,
                        .pauseMode = 2,
                        .cutOn = true,
                        .cutCode = code,
                        .range = range});
}

// Lines of 29 characters and a line feed.
std::string Lines(int count) {
  std::string text;
  for (int n = 0; n < count; ++n) text += std::string(29, static_cast<char>('a' + n % 26)) + "\n";
  return text;
}

TEST_F(EngineTest, PiecesOfTextEndAfterALineFeed) {
  const std::string base = Path("text.txt");
  const std::string big = WriteFile("text.txt", Lines(7).substr(0, 200));

  // The bytes after the last line feed move on: 90 bytes, then 110 planned for the last.
  Plan(big, base, {100, 100});
  ASSERT_EQ(SplitCutting(convert, range, 10), kDone);
  EXPECT_EQ(convert.PieceSizes, (std::vector<int64_t>{0, 90, 110}));
  EXPECT_EQ(convert.CutBack, 10);
  EXPECT_EQ(window.pieceLines, (std::vector<std::string>{"90", "110"}));

  WriteFile("text.txt", Lines(10));
  Plan(big, base, {100, 100, 100});
  ASSERT_EQ(SplitCutting(convert, range, 10), kDone);
  EXPECT_EQ(convert.PieceSizes, (std::vector<int64_t>{0, 90, 90, 120}));
  for (int32_t n = 1; n <= 2; ++n) EXPECT_EQ(ReadWholeFile(PieceOf(base, n)).back(), '\n');
  EXPECT_EQ(Concatenated(base, 3), Lines(10));
}

TEST_F(EngineTest, CutsAfterAByteAbove127) {
  std::string bytes(300, 'x');
  bytes[120] = static_cast<char>(233);
  bytes[250] = static_cast<char>(233);
  const std::string big = WriteFile("big.bin", bytes);
  Plan(big, Path("big.bin"), {200, 100});
  ASSERT_EQ(SplitCutting(convert, range, 233), kDone);
  EXPECT_EQ(convert.PieceSizes, (std::vector<int64_t>{0, 121, 179}));
  EXPECT_EQ(Concatenated(Path("big.bin"), 2), bytes);
}

struct FinalBlockRow {
  const char* name;
  std::vector<int> positions;  // of the chosen byte in the first piece
  int64_t firstPiece;
};

class CutInFinalBlock : public EngineTest, public testing::WithParamInterface<FinalBlockRow> {};

// Without RAM the blocks are 256 bytes: a piece of 1000 ends with a block at 768..999.
TEST_P(CutInFinalBlock, OnlyTheFinalBlockAfterItsFirstByteCounts) {
  std::string bytes(2000, 'x');
  for (int at : GetParam().positions) bytes[static_cast<size_t>(at)] = '.';
  const std::string big = WriteFile("big.bin", bytes);
  Plan(big, Path("big.bin"), {1000, 1000});
  ASSERT_EQ(SplitCutting(convert, range, '.', 0), kDone);
  EXPECT_EQ(convert.BlockSize, 256);
  EXPECT_EQ(convert.PieceSizes[1], GetParam().firstPiece);
  EXPECT_EQ(convert.PieceSizes[2], 2000 - GetParam().firstPiece);
  EXPECT_EQ(Concatenated(Path("big.bin"), 2), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, CutInFinalBlock,
    testing::Values(FinalBlockRow{"FinalByteKeepsThePlannedSize", {999}, 1000},
                    FinalBlockRow{"FirstByteOfTheFinalBlockIsNotFound", {768}, 1000},
                    FinalBlockRow{"EarlierBlocksAreNotSearched", {100, 700}, 1000},
                    FinalBlockRow{"InsideTheFinalBlock", {100, 800}, 801}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A piece-sized block of many MiB streams through the buffer in slices; the cut still falls
// after the last match, wherever in the block it lies.
TEST_F(EngineTest, CutsAPieceSizedBlockThatSpansManySlices) {
  constexpr int64_t MiB = int64_t{1} << 20;
  for (const int64_t last : {10 * MiB, 1 * MiB}) {
    std::string bytes(static_cast<size_t>(21 * MiB), 'x');
    bytes[static_cast<size_t>(1 * MiB)] = '\n';
    bytes[static_cast<size_t>(last)] = '\n';
    const std::string big = WriteFile("big.txt", bytes);
    Plan(big, Path("big.txt"), {20 * MiB, 1 * MiB});
    int32_t firstBlock = 0;
    window.AtPump(window.pumps + 1, [&] { firstBlock = convert.BlockSize; });
    ASSERT_EQ(SplitCutting(convert, range, '\n'), kDone);
    EXPECT_EQ(firstBlock, 20 * MiB);
    EXPECT_EQ(convert.PieceSizes[1], last + 1);
    EXPECT_EQ(Convert::FileSize(PieceOf(Path("big.txt"), 1)), last + 1);
    EXPECT_TRUE(Concatenated(Path("big.txt"), 2) == bytes);
  }
}

}  // namespace
