// The engine's plain decisions: block rule, buffer halving, cut scan, outcome messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/block_rule.h"
#include "engine/convert.h"
#include "engine/cut_scan.h"
#include "engine/medium.h"
#include "engine/outcome.h"
#include "engine/transfer_buffer.h"
#include "platform/fault_seam.h"
#include "texts/help.h"

namespace {

// Sizes in KiB and GiB keep the block rows readable; GiB is used both as a RAM limit and as a
// piece size.
constexpr int64_t KiB = 1024;
constexpr int64_t GiB = KiB * KiB * KiB;

// Each row is one PlanBlock input and the block size it must return; the name becomes the test's
// suffix.
struct BlockRow {
  const char* name;
  BlockRuleInput input;
  int64_t expected;
};

class BlockRule : public testing::TestWithParam<BlockRow> {};

// The rows show the block taking a share of the piece, capped by the RAM limit, by the piece and
// by 2147483647, and never under 256. A bigSize of -1 plans a join. For example, 10 percent of a
// 1000000-byte piece comes out at 100001 when the big file has 5200000 bytes, and a 1000-byte join
// piece at 50 percent gives 500.
TEST_P(BlockRule, PlansTheBlock) {
  EXPECT_EQ(PlanBlock(GetParam().input), GetParam().expected);
}

// {pieceSize, filePercent, wholePiece, bigSize, ramLimit}
INSTANTIATE_TEST_SUITE_P(
    Rows, BlockRule,
    testing::Values(
        BlockRow{"AtLeastA52ndOfTheBigFile", {1000000, 10, false, 5200000, GiB}, 100001},
        BlockRow{"FileShareRaisesIt", {1000000, 100, false, 5200000, GiB}, 1000000},
        BlockRow{"RamLimitCapsIt", {1000000, 100, false, 5200000, 4096}, 4096},
        BlockRow{"PieceCapsIt", {1000, 10, false, 5200000, GiB}, 1000},
        BlockRow{"EmptyPieceGives256", {0, 100, false, 5200000, GiB}, 256},
        BlockRow{"NoRamGives256", {1000000, 100, false, 5200000, 0}, 256},
        BlockRow{"JoinStartsFromOneByte", {1000, 50, false, -1, GiB}, 500},
        BlockRow{"JoinAtZeroPercentStillMoves256", {1000, 0, false, -1, GiB}, 256},
        BlockRow{"JoinOfATinyPieceMoves256", {10, 100, false, -1, GiB}, 256},
        BlockRow{"JoinWithoutRamMoves256", {1000, 100, false, -1, 0}, 256},
        BlockRow{"CutTakesTheWholePiece", {1000000, 10, true, 5200000, GiB}, 1000000},
        BlockRow{"NeverAbove2GiB", {10 * GiB, 100, false, 10 * GiB, 100 * GiB}, 2147483647},
        BlockRow{"HugeShareSaturates", {INT64_MAX / 2, INT32_MAX, false, -1, 3 * KiB}, 3 * KiB}),
    [](const auto& info) { return std::string(info.param.name); });

// 10 percent of 64 GiB is 68719476736 / 10, truncated to 6871947673, which needs more than 32
// bits; 100 percent gives the whole size and 0 percent gives 0.
TEST(RamLimit, UsesTheFull64BitMemorySize) {
  EXPECT_EQ(RamLimit(10, uint64_t{64} * GiB), 6871947673);
  EXPECT_EQ(RamLimit(100, uint64_t{5} * GiB), 5 * GiB);
  EXPECT_EQ(RamLimit(0, uint64_t{64} * GiB), 0);
}

// ObtainHalving halves a refused size: 1000 and 500 are refused, and 250 fits under 300. A size
// that never fits halves down to 0, which reports failure.
TEST(TransferBuffer, HalvesARefusedRequestUntilItFits) {
  EXPECT_EQ(ObtainHalving(1000, [](int64_t size) { return size <= 300; }), 250);
  EXPECT_EQ(ObtainHalving(1, [](int64_t) { return false; }), 0);

  // The seam makes the real allocator refuse the same way, so Ensure ends at 250 and that becomes
  // the capacity.
  platform::seam::RefuseBuffersAbove(300);
  TransferBuffer buffer;
  EXPECT_EQ(buffer.Ensure(1000), 250);
  EXPECT_EQ(buffer.Capacity(), 250);
  unsigned char* const data = buffer.Data();
  ASSERT_NE(data, nullptr);
  data[249] = 7;  // the whole capacity is usable
  // A smaller block reuses the buffer.
  EXPECT_EQ(buffer.Ensure(200), 200);
  // A request of 200 within a capacity of 250 keeps the same memory rather than allocating again.
  EXPECT_EQ(buffer.Data(), data);
  // With every size refused, a released buffer cannot be obtained again: Ensure gives 0 and Data
  // is null.
  platform::seam::RefuseBuffersAbove(0);
  buffer.Release();
  EXPECT_EQ(buffer.Ensure(10), 0);
  EXPECT_EQ(buffer.Data(), nullptr);
  // The seam is global state, so it is reset before the next test runs.
  platform::seam::Reset();
}

// cutBack counts bytes back from the block's last byte to the match after which to cut, or -1 for
// none: in "ab\ncd" the line feed is at index 2 of 5, so 5 - 1 - 2 = 2.
struct CutRow {
  const char* name;
  std::string block;
  int32_t code;
  int64_t cutBack;
};

class CutScan : public testing::TestWithParam<CutRow> {};

TEST_P(CutScan, FindsTheLastMatchAfterTheFirstByte) {
  const CutRow& row = GetParam();
  EXPECT_EQ(FindCutBack(reinterpret_cast<const unsigned char*>(row.block.data()),
                        static_cast<int64_t>(row.block.size()), row.code),
            row.cutBack);
}

// The loop reads a block in slices: scanned slice by slice, it must cut where the whole block
// would, whatever the slices' size.
TEST_P(CutScan, SliceBySliceCutsWhereTheWholeBlockDoes) {
  const CutRow& row = GetParam();
  const auto* bytes = reinterpret_cast<const unsigned char*>(row.block.data());
  const auto size = static_cast<int64_t>(row.block.size());
  // Every slice width from 1 byte to the whole block is tried. Each call gets the slice's offset
  // in the block and the previous result, so a later match replaces an earlier one and a slice
  // without a match keeps it.
  for (int64_t slice = 1; slice <= size; ++slice) {
    int64_t cutBack = -1;
    for (int64_t start = 0; start < size; start += slice) {
      cutBack = FindCutBack(bytes + start, std::min(slice, size - start), row.code, start, cutBack);
    }
    EXPECT_EQ(cutBack, row.cutBack) << "slices of " << slice;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, CutScan,
                         testing::Values(CutRow{"LastByte", "ab\n", 10, 0},
                                         CutRow{"Middle", "ab\ncd", 10, 2},
                                         CutRow{"LatestOccurrence", "a\nb\nc", 10, 1},
                                         CutRow{"FirstByteIsNotExamined", "\nabc", 10, -1},
                                         CutRow{"ByteAbove127",
                                                "A\xe9"
                                                "B",
                                                233, 1},
                                         CutRow{"NoMatch", "abc", 10, -1},
                                         CutRow{"SingleByte", "\n", 10, -1},
                                         CutRow{"JoinsPassMinusOne",
                                                "a\xff"
                                                "b",
                                                -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pause mode 0 pauses before pieces, mode 1 only when the second flag is set, and mode 2 in none
// of these cases. Erasing needs both the request and a removable medium, and without pauses it
// happens only once.
TEST(Medium, PausesAndErasesByMode) {
  EXPECT_TRUE(PausesBeforePieces(0, false));
  EXPECT_FALSE(PausesBeforePieces(1, false));
  EXPECT_TRUE(PausesBeforePieces(1, true));
  EXPECT_FALSE(PausesBeforePieces(2, true));
  // erase asked, removable, pauses, erased already
  EXPECT_TRUE(ErasesBeforePiece(true, true, false, false));
  EXPECT_FALSE(ErasesBeforePiece(true, true, false, true));
  EXPECT_TRUE(ErasesBeforePiece(true, true, true, true));
  EXPECT_FALSE(ErasesBeforePiece(true, false, true, false));
  EXPECT_FALSE(ErasesBeforePiece(false, true, true, false));
}

// successText and pieceText are text numbers the caller supplies; text is appended for per-piece
// failures, so code 3 gives text 99 followed by "3".
struct OutcomeRow {
  const char* name;
  int32_t code;
  int successText;
  int pieceText;
  bool showBox;
  std::string text;  // filled from the text table in the test
  int textNumber;
  int captionNumber;
  Icon icon;
  int statusNumber;
};

class Outcome : public testing::TestWithParam<OutcomeRow> {
 protected:
  // Text numbers in the rows resolve against the table filled here.
  void SetUp() override { Help().FillTexts(".Slivved_"); }
  // CurrentLanguage is global and the test changes it, so language 0 is restored.
  void TearDown() override { CurrentLanguage = 0; }
};

TEST_P(Outcome, NamesTheMessageForTheCode) {
  const OutcomeRow& row = GetParam();
  // Both languages are run, so each part is compared by text number and not by one fixed string.
  for (int language : {0, 1}) {
    CurrentLanguage = language;
    const OutcomeReport report = DescribeOutcome(row.code, row.successText, row.pieceText);
    EXPECT_EQ(report.showBox, row.showBox);
    EXPECT_EQ(report.status, Text(row.statusNumber));
    // Codes without a box, such as success and a single piece, are checked only on the status
    // line.
    if (!row.showBox) continue;
    EXPECT_EQ(report.text, Text(row.textNumber) + row.text);
    EXPECT_EQ(report.caption, Text(row.captionNumber));
    EXPECT_EQ(report.icon, row.icon);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Outcome,
    testing::Values(
        OutcomeRow{"SplitDone", kDone, 44, 99, false, "", 0, 0, Icon::Stop, 44},
        OutcomeRow{"JoinDone", kDone, 78, 100, false, "", 0, 0, Icon::Stop, 78},
        OutcomeRow{"SinglePiece", kSinglePiece, 44, 99, false, "", 0, 0, Icon::Stop, 111},
        OutcomeRow{"SizesDiffer", kSizeMismatch, 44, 99, true, "", 101, 90, Icon::Stop, 90},
        OutcomeRow{"Stopped", kStopped, 44, 99, true, "", 139, 164, Icon::Exclamation, 90},
        OutcomeRow{"BigFileUnreadable", kBigFileUnreadable, 44, 99, true, "", 96, 90, Icon::Stop,
                   90},
        OutcomeRow{"TargetUnwritable", kTargetUnwritable, 78, 100, true, "", 97, 90, Icon::Stop,
                   90},
        OutcomeRow{"NotAllMedia", kNotAllMedia, 78, 100, true, "", 98, 90, Icon::Stop, 90},
        OutcomeRow{"SplitPiece", 3, 44, 99, true, "3", 99, 90, Icon::Stop, 90},
        OutcomeRow{"JoinPiece", 12, 78, 100, true, "12", 100, 90, Icon::Stop, 90},
        OutcomeRow{"NoRoomToConsume", kNoRoomToConsume, 78, 100, true, "", 490, 90, Icon::Stop, 90},
        OutcomeRow{"NoRoomOnOtherFileSystem", kNoRoomOnOtherFileSystem, 78, 100, true, "", 491, 90,
                   Icon::Stop, 90}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
