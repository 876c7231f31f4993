#pragma once
#include <cstdint>

// The extraction range as the user may save it: both numbers inside 0..limit and
// offset + length never past the limit.
struct ExtractRange {
  int64_t offset = 0;
  int64_t length = 0;
};

// Brings typed numbers into the range of a big file of limit bytes. The length gives way
// when the two together reach past the end.
ExtractRange RecheckedRange(int64_t offset, int64_t length, int64_t limit);
