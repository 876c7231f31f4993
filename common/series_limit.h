#pragma once
#include <cstdint>

// A split never makes more pieces than this; the 32737th piece refuses the plan. A checksum
// list of Slivver's that claims more is no list of a series.
inline constexpr int32_t kMaxPieces = 32736;
