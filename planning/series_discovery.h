#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The pieces of a series found on disk from piece 1 upwards; the first missing number ends it.
struct SeriesOnDisk {
  bool firstPieceMissing = false;
  std::string firstPiecePath;
  int32_t PieceCount = 0;
  std::vector<int64_t> PieceSizes{0};  // element 0 carries no piece
  int64_t BigFileBytes = 0;            // the sizes added up
};
SeriesOnDisk CountSeriesOnDisk(std::string_view base, std::string_view ending);
