#include "dialogs/extract_range.h"

ExtractRange RecheckedRange(int64_t offset, int64_t length, int64_t limit) {
  if (offset > limit) offset = limit;
  if (length > limit) length = limit;
  if (offset < 0) offset = 0;
  if (length < 0) length = 0;
  // Written as a difference: the sum of two numbers near the 64-bit limit would overflow.
  if (length > limit - offset) length = limit - offset;
  // Only a limit below 0 (no readable big file) can leave the length negative.
  if (length < 0) length = 0;
  return {offset, length};
}
