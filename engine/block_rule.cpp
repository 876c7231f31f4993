#include "engine/block_rule.h"

#include <algorithm>
#include <limits>

namespace {

int64_t Saturate(__int128 value) {
  constexpr __int128 lowest = std::numeric_limits<int64_t>::min();
  constexpr __int128 highest = std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(std::clamp(value, lowest, highest));
}

}  // namespace

int64_t PlanBlock(const BlockRuleInput& input) {
  const int64_t fileShare =
      input.wholePiece ? input.pieceSize
                       : Saturate(static_cast<__int128>(input.filePercent) * input.pieceSize / 100);
  int64_t plan = input.bigSize / 52 + 1;
  if (plan < fileShare) plan = fileShare;
  if (plan > input.ramLimit) plan = input.ramLimit;
  if (input.pieceSize < plan) plan = input.pieceSize;
  if (plan <= 0) plan = kSmallestPlan;
  // A join has no big size to start from: at a file share of 0 its blocks would be single
  // bytes, and a large join would take hours.
  if (input.bigSize < 0 && plan < kSmallestPlan) plan = kSmallestPlan;
  if (plan > kLargestBlock) plan = kLargestBlock;
  return plan;
}

int64_t RamLimit(int32_t ramPercent, uint64_t physicalBytes) {
  const __int128 physical = static_cast<__int128>(physicalBytes);
  return Saturate(static_cast<__int128>(ramPercent) * physical / 100);
}
