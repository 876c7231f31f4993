/*
 * Splits a slice into head bytes to write and whole blocks to share.
 */
#include "engine/shared_slice.h"

SharedSlice PlanSharedSlice(int64_t inOffset, int64_t outOffset, int64_t count, int64_t alignment) {
  if (alignment <= 0 || inOffset < 0 || outOffset < 0 || count <= 0) return {};
  if (inOffset % alignment != outOffset % alignment) return {};
  const int64_t head = (alignment - inOffset % alignment) % alignment;
  if (head >= count) return {};
  // Alignment 4096, offsets 100 and 8292, count 10000: head 3996, shared 4096.
  return {head, (count - head) / alignment * alignment};
}
