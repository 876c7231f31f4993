#pragma once
#include <cstdint>

// Where a piece ends with cut-at-character: the number of bytes after the last occurrence
// of cutCode (0..255, compared as unsigned bytes) in the block's bytes 1..count-1, or -1
// when there is none. The block's first byte is never examined.
int64_t FindCutBack(const unsigned char* block, int64_t count, int32_t cutCode);
