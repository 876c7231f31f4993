#pragma once
#include <cstdint>

// How a slice that goes from inOffset in one file to outOffset in another is put on a file
// system that shares blocks: the first head bytes are written, up to where both offsets reach
// a block boundary; the next shared bytes, whole blocks, are shared; the rest is written.
// Offsets that lie differently within their blocks can never meet a boundary together: then
// nothing is shared.
struct SharedSlice {
  int64_t head = 0;
  int64_t shared = 0;
};

SharedSlice PlanSharedSlice(int64_t inOffset, int64_t outOffset, int64_t count, int64_t alignment);
