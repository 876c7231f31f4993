/*
 * Checks MakeSizePlan, which turns a file's byte count, earlier piece sizes, a count of pieces to
 * keep and a base size into a status, a dropped flag and a list of piece sizes indexed from 1. A
 * parameterised table covers the ordinary cases, and standalone tests cover the piece limit and
 * huge inputs. Refused plans are checked only for their fixed shape, while planned ones are
 * checked for every size and for a total equal to the file.
 */
#include "planning/size_plan.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int64_t kDiskette = 1457664;

// One row holds the inputs to MakeSizePlan, then the expected status, the dropped flag and the
// piece sizes without the unused slot 0.
struct PlanCase {
  const char* name;
  int64_t bytes;
  std::vector<int64_t> current;  // element 0 unused
  int32_t keep;
  int64_t base;
  PlanStatus status;
  bool dropped;
  std::vector<int64_t> expected;  // pieces 1..n
};

// Worked numbers: 3000000 bytes is two full base pieces (2915328) plus 84672. Keeping a changed
// second piece of 1000000 leaves 3000000 - 1457664 - 1000000 = 542336. A kept first piece of
// 5000000 exceeds the file, so the kept sizes are dropped and the plan starts over.
const PlanCase kPlanCases[] = {
    {"smaller_than_base", 1000, {0}, 0, kDiskette, PlanStatus::kPlanned, false, {1000}},
    {"three_diskettes",
     3000000,
     {0},
     0,
     kDiskette,
     PlanStatus::kPlanned,
     false,
     {kDiskette, kDiskette, 84672}},
    {"exact_multiple_has_no_empty_piece",
     3 * kDiskette,
     {0},
     0,
     kDiskette,
     PlanStatus::kPlanned,
     false,
     {kDiskette, kDiskette, kDiskette}},
    {"one_byte_over",
     kDiskette + 1,
     {0},
     0,
     kDiskette,
     PlanStatus::kPlanned,
     false,
     {kDiskette, 1}},
    {"second_piece_changed",
     3000000,
     {0, kDiskette, 1000000, 84672},
     2,
     kDiskette,
     PlanStatus::kPlanned,
     false,
     {kDiskette, 1000000, 542336}},
    {"kept_pieces_cover_exactly",
     3000000,
     {0, kDiskette, 1542336, 84672},
     2,
     kDiskette,
     PlanStatus::kPlanned,
     false,
     {kDiskette, 1542336}},
    {"kept_piece_bigger_than_file",
     3000000,
     {0, 5000000, kDiskette, 84672},
     1,
     kDiskette,
     PlanStatus::kPlanned,
     true,
     {kDiskette, kDiskette, 84672}},
    {"keep_beyond_given_sizes_keeps_what_exists",
     3000000,
     {0, 1000000},
     5,
     kDiskette,
     PlanStatus::kPlanned,
     false,
     {1000000, kDiskette, 542336}},
    {"empty_file", 0, {0}, 0, kDiskette, PlanStatus::kNoFile, false, {}},
    {"zero_base_size", 10, {0}, 0, 0, PlanStatus::kTooManyPieces, false, {}},
    {"negative_base_size", 10, {0}, 0, -5, PlanStatus::kTooManyPieces, false, {}},
    {"dropped_kept_sizes_and_zero_base", 10, {0, 11}, 1, 0, PlanStatus::kTooManyPieces, true, {}},
    {"limit_reached",
     int64_t{kMaxPieces} * 10,
     {0},
     0,
     10,
     PlanStatus::kPlanned,
     false,
     std::vector<int64_t>(kMaxPieces, 10)},
    {"limit_reached_with_kept_piece",
     int64_t{kMaxPieces} * 10 - 5,
     {0, 5},
     1,
     10,
     PlanStatus::kPlanned,
     false,
     [] {
       // kMaxPieces pieces in all: the kept 5 first, then (kMaxPieces*10 - 10)/10 = kMaxPieces - 1
       // full pieces.
       std::vector<int64_t> v(kMaxPieces, 10);
       v[0] = 5;
       return v;
     }()},
};

class SizePlanTable : public testing::TestWithParam<PlanCase> {};

TEST_P(SizePlanTable, PlansPieces) {
  const PlanCase& c = GetParam();
  const SizePlan plan = MakeSizePlan(c.bytes, c.current, c.keep, c.base);
  EXPECT_EQ(plan.status, c.status);
  EXPECT_EQ(plan.keptSizesDropped, c.dropped);
  // A refused plan reports kMaxPieces + 1 pieces and holds one more slot for index 0, whatever the
  // input.
  if (c.status == PlanStatus::kTooManyPieces) {
    EXPECT_EQ(plan.PieceCount, kMaxPieces + 1);
    EXPECT_EQ(plan.PieceSizes.size(), static_cast<size_t>(kMaxPieces) + 2);
    return;
  }
  ASSERT_EQ(plan.PieceCount, static_cast<int32_t>(c.expected.size()));
  ASSERT_EQ(plan.PieceSizes.size(), c.expected.size() + 1);
  EXPECT_EQ(std::vector<int64_t>(plan.PieceSizes.begin() + 1, plan.PieceSizes.end()), c.expected);
  // Slot 0 is summed too, so this also shows it holds zero.
  if (c.status == PlanStatus::kPlanned) {
    EXPECT_EQ(std::accumulate(plan.PieceSizes.begin(), plan.PieceSizes.end(), int64_t{0}), c.bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SizePlanTable, testing::ValuesIn(kPlanCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SizePlan, OnePieceBeyondTheLimitIsRefused) {
  // The first call asks for one byte more than kMaxPieces full pieces. In the second, the kept 5
  // leaves kMaxPieces*10 - 5, which needs kMaxPieces more pieces, kMaxPieces + 1 in all.
  EXPECT_EQ(MakeSizePlan(int64_t{kMaxPieces} * 10 + 1, {0}, 0, 10).status,
            PlanStatus::kTooManyPieces);
  // The kept pieces count towards the limit too.
  EXPECT_EQ(MakeSizePlan(int64_t{kMaxPieces} * 10, {0, 5}, 1, 10).status,
            PlanStatus::kTooManyPieces);
}

TEST(SizePlan, HugeFileWithTinyBaseIsRefusedWithoutPlanningEveryPiece) {
  // 2^62 one-byte pieces could never be listed, so the limit has to be detected without filling
  // them in.
  const SizePlan plan = MakeSizePlan(int64_t{1} << 62, {0}, 0, 1);
  EXPECT_EQ(plan.status, PlanStatus::kTooManyPieces);
}

TEST(SizePlan, HugeKeptSizeDoesNotOverflow) {
  // A kept size near the 64-bit limit after another kept size must not wrap the remainder.
  const SizePlan plan = MakeSizePlan(100, {0, 200, INT64_MAX}, 2, 40);
  EXPECT_TRUE(plan.keptSizesDropped);
  // Both kept sizes are dropped, so 100 bytes at base 40 become 40, 40 and the 20-byte rest.
  EXPECT_EQ(plan.PieceSizes, (std::vector<int64_t>{0, 40, 40, 20}));
}

}  // namespace
