#pragma once
#include <cstdint>
#include <vector>

#include "common/series_limit.h"

enum class PlanStatus {
  kNoFile,        // no bytes to plan: nothing planned, the split stays disabled
  kPlanned,       // the sizes cover the file
  kTooManyPieces  // the base size is too small for the file: texts 119 / 55
};

struct SizePlan {
  PlanStatus status = PlanStatus::kNoFile;
  // The kept individual sizes exceeded the file, so every piece was planned again from the
  // base size: texts 94 / 93.
  bool keptSizesDropped = false;
  // As Convert holds them: pieces 1..PieceCount, element 0 carries no piece. With
  // kTooManyPieces PieceCount is kMaxPieces + 1 and the plan must not be used.
  int32_t PieceCount = 0;
  std::vector<int64_t> PieceSizes{0};
};

// The plan of a big file of bigFileBytes. The first keep pieces take their sizes from
// pieceSizes (element 0 unused); the rest of the file is cut into pieces of baseSize, the last
// piece taking what remains. A base size of 0 or less never covers the file and so ends at
// the piece limit.
SizePlan MakeSizePlan(int64_t bigFileBytes, const std::vector<int64_t>& pieceSizes, int32_t keep,
                      int64_t baseSize);
