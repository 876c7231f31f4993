#include "engine/cut_scan.h"

#include <cstring>

int64_t FindCutBack(const unsigned char* block, int64_t count, int32_t cutCode) {
  if (cutCode < 0 || cutCode > 255 || count < 2) return -1;
  const void* found = memrchr(block + 1, cutCode, static_cast<size_t>(count - 1));
  if (found == nullptr) return -1;
  return count - 1 - (static_cast<const unsigned char*>(found) - block);
}
