/*
 * Finds where a cut-at-character piece ends by scanning a block, or one slice of it at a time,
 * backwards with memrchr for the last cut byte.
 */
#include "engine/cut_scan.h"

#include <cstring>

int64_t LastIndexOf(const unsigned char* bytes, int64_t count, int32_t code) {
  if (code < 0 || code > 255 || count <= 0) return -1;
  const void* found = memrchr(bytes, code, static_cast<size_t>(count));
  if (found == nullptr) return -1;
  return static_cast<const unsigned char*>(found) - bytes;
}

int64_t FindCutBack(const unsigned char* block, int64_t count, int32_t cutCode, int64_t start,
                    int64_t before) {
  // A piece always keeps at least one byte.
  const int64_t from = start == 0 ? 1 : 0;
  const int64_t at = count > from ? LastIndexOf(block + from, count - from, cutCode) : -1;
  if (at >= 0) return count - 1 - from - at;
  // With no cut byte in this slice, the whole slice lies after an earlier slice's cut, so its
  // count grows by count.
  return before < 0 ? -1 : before + count;
}
