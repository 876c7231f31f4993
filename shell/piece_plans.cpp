/*
 * Builds piece size plans as vectors: element 0 is a zero placeholder and element j is the size of
 * piece j. PlanBySizes is PlanWithCut without a reader, so it seeks no cut. With a reader, each
 * piece except the last is shortened to end just after the last cut byte that LastCutIn finds,
 * scanning backwards a window at a time.
 */
#include "shell/piece_plans.h"

#include <algorithm>
#include <utility>

#include "common/series_limit.h"

namespace {

// Scanned backwards a window at a time: a piece without the byte is read whole, once.
constexpr int64_t kScanWindow = int64_t{1} << 20;

}  // namespace

PieceSizeRule SizesInTurn(std::vector<int64_t> sizes) {
  return [sizes = std::move(sizes)](int64_t j) {
    // Any j past the end is clamped to the vector's size, so the last size repeats: with sizes
    // {10, 20}, j = 1 gives 10 and j = 5 gives 20.
    const auto at = static_cast<size_t>(std::min<int64_t>(j, static_cast<int64_t>(sizes.size())));
    return sizes[at - 1];
  };
}

std::optional<std::vector<int64_t>> PlanBySizes(int64_t total, const PieceSizeRule& rule) {
  return PlanWithCut(total, rule, 0, nullptr);
}

std::optional<std::vector<int64_t>> PlanByNumber(int64_t total, int64_t n) {
  if (n < 1 || n > kMaxPieces) return std::nullopt;
  std::vector<int64_t> pieces(static_cast<size_t>(n) + 1, 0);
  if (total < n) {
    // Example: total 3 and n 5 give pieces 1, 1, 1, 0, 0.
    std::fill_n(pieces.begin() + 1, total, 1);
    return pieces;
  }
  std::fill(pieces.begin() + 1, pieces.end(), total / n);
  // The last piece takes the remainder: total 10 and n 3 give 3, 3, 4.
  pieces.back() = total - (total / n) * (n - 1);
  return pieces;
}

std::optional<int64_t> LastCutIn(int64_t from, int64_t count, unsigned char cut,
                                 const ReadAt& read) {
  // The buffer is no larger than the piece, and never larger than one window.
  std::vector<unsigned char> window(static_cast<size_t>(std::min(count, kScanWindow)));
  int64_t end = from + count;
  // The first byte of the piece is never examined.
  while (end > from + 1) {
    const int64_t start = std::max(from + 1, end - kScanWindow);
    const int64_t length = end - start;
    if (!read(start, length, window.data())) return std::nullopt;
    for (int64_t i = length; i-- > 0;) {
      if (window[static_cast<size_t>(i)] == cut) return start + i;
    }
    end = start;
  }
  return std::nullopt;
}

std::optional<std::vector<int64_t>> PlanWithCut(int64_t total, const PieceSizeRule& rule,
                                                unsigned char cut, const ReadAt& read) {
  std::vector<int64_t> pieces{0};
  int64_t start = 0;
  for (int64_t j = 1; start < total; ++j) {
    if (j > kMaxPieces) return std::nullopt;
    int64_t size = std::min(rule(j), total - start);
    // A piece that reaches total is the last one and is never cut.
    if (read && start + size < total) {
      bool failed = false;
      std::optional<int64_t> at;
      // The wrapper records a read failure, because LastCutIn returns nothing both on failure and
      // when no cut byte exists.
      const ReadAt reading = [&](int64_t from, int64_t count, unsigned char* into) {
        failed = !read(from, count, into);
        return !failed;
      };
      at = LastCutIn(start, size, cut, reading);
      if (failed) return std::nullopt;
      // Example: a piece starting at 100, planned at 50 bytes, whose last cut byte lies at 120,
      // becomes 21 bytes, and the next piece starts at 121.
      if (at) size = *at - start + 1;
    }
    pieces.push_back(size);
    start += size;
  }
  return pieces;
}
