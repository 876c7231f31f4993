#pragma once
#include <cstdint>

// Index of the last byte equal to code (0..255, compared as unsigned) among the count bytes,
// -1 when there is none or the code is outside 0..255.
int64_t LastIndexOf(const unsigned char* bytes, int64_t count, int32_t code);

// Where a piece ends with cut-at-character: the number of bytes after the last occurrence
// of cutCode in the block's bytes 1..count-1, or -1 when there is none. The block's first
// byte is never examined.
// A block read in slices is scanned one slice at a time: block then points at the slice,
// start is the slice's offset in the block and before is what the slices before it gave.
int64_t FindCutBack(const unsigned char* block, int64_t count, int32_t cutCode, int64_t start = 0,
                    int64_t before = -1);
