#pragma once
// Sizes and counts as GNU split 9.1 reads them, so a size that works with split works here.
#include <cstdint>
#include <optional>
#include <string_view>

// A SIZE of "split -b": leading blanks, an optional '+', decimal digits (or none before a
// suffix: "K" is 1K), then one suffix: b (512); K or k, M or m, G, T, P, E, Z, Y as powers of
// 1024, followed by nothing or "iB" (1024 too) or "B" or "D" (1000). Nothing when the text is
// no such size, is 0, or is beyond the largest file size.
std::optional<int64_t> ParseGnuSize(std::string_view text);

// A count without suffixes (leading blanks, an optional '+', digits), above 0.
std::optional<int64_t> ParseCount(std::string_view text);
