#pragma once
#include <cstdint>

// What the block size of one piece depends on.
struct BlockRuleInput {
  int64_t pieceSize = 0;
  int32_t filePercent = 0;
  // Cut-at-character needs the piece's final block whole, so the share is the piece itself.
  bool wholePiece = false;
  // Size of the big file when splitting; -1 when joining (the target is open for writing).
  int64_t bigSize = -1;
  int64_t ramLimit = 0;
};

inline constexpr int64_t kLargestBlock = 2147483647;
inline constexpr int64_t kSmallestPlan = 256;

// The bytes one block of the piece moves: at least a 52nd of the big file, raised to the
// file share, capped by the RAM limit and by the piece; 256 when that comes to nothing, and
// never below 256 when joining; never above 2 GiB - 1.
int64_t PlanBlock(const BlockRuleInput& input);

// ramPercent of the physical memory, in bytes (truncating).
int64_t RamLimit(int32_t ramPercent, uint64_t physicalBytes);
