#include "engine/cut_scan.h"

#include <cstring>

int64_t LastIndexOf(const unsigned char* bytes, int64_t count, int32_t code) {
  if (code < 0 || code > 255 || count <= 0) return -1;
  const void* found = memrchr(bytes, code, static_cast<size_t>(count));
  if (found == nullptr) return -1;
  return static_cast<const unsigned char*>(found) - bytes;
}

int64_t FindCutBack(const unsigned char* block, int64_t count, int32_t cutCode) {
  if (count < 2) return -1;
  const int64_t at = LastIndexOf(block + 1, count - 1, cutCode);
  return at < 0 ? -1 : count - 2 - at;
}
