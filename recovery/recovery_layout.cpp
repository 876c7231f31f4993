/*
 * Plans the shared slice size and slice counts of a recovery set from the piece sizes, and builds
 * the names of its files. PlanRecovery takes k as the fewest slices that keep the largest piece's
 * slices under the cap, splits it evenly, rounds up to 4, then checks the PAR 2.0 limits on input
 * and recovery slices.
 */
#include "recovery/recovery_layout.h"

#include <algorithm>

#include "recovery/galois16.h"

namespace {

int64_t RoundUpTo4(int64_t size) {
  return (size + 3) / 4 * 4;
}

}  // namespace

int64_t SlicesOf(int64_t size, int64_t sliceSize) {
  return size <= 0 || sliceSize <= 0 ? 0 : (size + sliceSize - 1) / sliceSize;
}

LayoutPlan PlanRecovery(const std::vector<int64_t>& pieceSizes, int64_t recoveryPieces,
                        int64_t largestSlice) {
  LayoutPlan plan;
  if (recoveryPieces < 1) {
    plan.error = LayoutError::kNoRecovery;
    return plan;
  }
  const int64_t largest =
      pieceSizes.empty() ? 0 : *std::max_element(pieceSizes.begin(), pieceSizes.end());
  if (largest <= 0) {
    plan.error = LayoutError::kNoBytes;
    return plan;
  }
  RecoveryLayout& layout = plan.layout;
  // Largest 10 with cap 4 gives k = 3, slice size RoundUpTo4(4) = 4 and 3 slices per piece; since
  // the cap is a multiple of 4, rounding never passes it.
  const int64_t k = (largest + largestSlice - 1) / largestSlice;
  layout.sliceSize = RoundUpTo4((largest + k - 1) / k);
  layout.slicesPerPiece = SlicesOf(largest, layout.sliceSize);
  for (const int64_t size : pieceSizes) {
    layout.inputSlices += SlicesOf(size, layout.sliceSize);
    // Zero-byte pieces add no slices; the check stops as soon as the total passes the limit.
    if (layout.inputSlices > gf16::kMaxInputSlices) {
      plan.error = LayoutError::kTooManyInputSlices;
      return plan;
    }
  }
  // Dividing the limit avoids overflow in recoveryPieces * slicesPerPiece.
  if (layout.slicesPerPiece < 1 || recoveryPieces > kMaxRecoverySlices / layout.slicesPerPiece) {
    plan.error = LayoutError::kTooManyRecoverySlices;
    return plan;
  }
  layout.recoverySlices = recoveryPieces * layout.slicesPerPiece;
  return plan;
}

std::string RecoveryIndexPath(std::string_view base, std::string_view ending) {
  return std::string(base) + std::string(ending) + ".par2";
}

std::string RecoveryVolumePath(std::string_view base, std::string_view ending, int64_t exponent,
                               int64_t recoverySlices) {
  // par2 pads to the width of the count, not of the largest exponent: vol00 to vol09 for 10.
  const size_t width = std::to_string(std::max<int64_t>(recoverySlices, 1)).size();
  std::string number = std::to_string(exponent);
  // Exponent 7 of 120 slices gives "007".
  if (number.size() < width) number.insert(0, width - number.size(), '0');
  return std::string(base) + std::string(ending) + ".vol" + number + "+1.par2";
}
