#include "planning/size_plan.h"

#include <algorithm>

namespace {

SizePlan TooManyPieces() {
  SizePlan plan;
  plan.status = PlanStatus::kTooManyPieces;
  plan.PieceCount = kMaxPieces + 1;
  plan.PieceSizes.assign(static_cast<size_t>(plan.PieceCount) + 1, 0);
  return plan;
}

}  // namespace

SizePlan MakeSizePlan(int64_t bigFileBytes, const std::vector<int64_t>& pieceSizes, int32_t keep,
                      int64_t baseSize) {
  if (bigFileBytes <= 0) return SizePlan{};

  // A keep beyond the sizes given cannot name a piece; it keeps what exists.
  const auto available = static_cast<int32_t>(std::max<size_t>(pieceSizes.size(), 1) - 1);
  keep = std::clamp(keep, 0, std::min(available, kMaxPieces));

  SizePlan plan;
  plan.PieceSizes.assign(1, 0);
  int64_t remaining = bigFileBytes;
  for (int32_t i = 1; i <= keep; ++i) {
    // Once below zero the kept sizes are dropped anyway; stopping here keeps the sum in range.
    if (remaining >= 0) remaining -= pieceSizes[static_cast<size_t>(i)];
    plan.PieceSizes.push_back(pieceSizes[static_cast<size_t>(i)]);
  }
  plan.PieceCount = keep;

  if (remaining < 0) {
    SizePlan fromBase = MakeSizePlan(bigFileBytes, {0}, 0, baseSize);
    fromBase.keptSizesDropped = true;
    return fromBase;
  }
  if (remaining == 0) {
    plan.status = PlanStatus::kPlanned;
    return plan;
  }
  if (baseSize <= 0) return TooManyPieces();

  // Whole pieces of the base size that fit, plus one for the rest.
  const int64_t whole = remaining / baseSize;
  const int64_t rest = remaining % baseSize;
  const int64_t needed = static_cast<int64_t>(keep) + whole + (rest > 0 ? 1 : 0);
  if (needed > kMaxPieces) return TooManyPieces();

  plan.PieceSizes.insert(plan.PieceSizes.end(), static_cast<size_t>(whole), baseSize);
  if (rest > 0) plan.PieceSizes.push_back(rest);
  plan.PieceCount = static_cast<int32_t>(needed);
  plan.status = PlanStatus::kPlanned;
  return plan;
}
