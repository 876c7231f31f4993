#include "recovery/decode_matrix.h"

#include "recovery/galois16.h"

namespace {

using Row = std::vector<uint16_t>;

// Reduces row by the rows of an echelon basis; pivots[i] is the column of basis row i's leading
// 1. Returns the column of the first non-zero entry left, or m when the row is dependent.
size_t Reduce(Row& row, const std::vector<Row>& basis, const std::vector<size_t>& pivots) {
  const size_t m = row.size();
  for (size_t i = 0; i < basis.size(); ++i) {
    const uint16_t factor = row[pivots[i]];
    if (factor == 0) continue;
    for (size_t c = 0; c < m; ++c) row[c] ^= gf16::Multiply(factor, basis[i][c]);
  }
  for (size_t c = 0; c < m; ++c) {
    if (row[c] != 0) return c;
  }
  return m;
}

// Gauss-Jordan with row swaps on an invertible m x m matrix; false when a column has no pivot.
bool Invert(std::vector<Row> a, std::vector<uint16_t>& inverse) {
  const size_t m = a.size();
  std::vector<Row> b(m, Row(m, 0));
  for (size_t i = 0; i < m; ++i) b[i][i] = 1;
  for (size_t col = 0; col < m; ++col) {
    size_t pivot = col;
    while (pivot < m && a[pivot][col] == 0) ++pivot;
    if (pivot == m) return false;
    std::swap(a[pivot], a[col]);
    std::swap(b[pivot], b[col]);
    const uint16_t scale = gf16::Divide(1, a[col][col]);
    for (size_t c = 0; c < m; ++c) {
      a[col][c] = gf16::Multiply(a[col][c], scale);
      b[col][c] = gf16::Multiply(b[col][c], scale);
    }
    for (size_t r = 0; r < m; ++r) {
      const uint16_t factor = a[r][col];
      if (r == col || factor == 0) continue;
      for (size_t c = 0; c < m; ++c) {
        a[r][c] ^= gf16::Multiply(factor, a[col][c]);
        b[r][c] ^= gf16::Multiply(factor, b[col][c]);
      }
    }
  }
  inverse.clear();
  for (const Row& row : b) inverse.insert(inverse.end(), row.begin(), row.end());
  return true;
}

}  // namespace

std::optional<DecodeMatrix> SolveDecodeMatrix(const std::vector<uint16_t>& missingLogs,
                                              const std::vector<uint32_t>& exponents) {
  const size_t m = missingLogs.size();
  DecodeMatrix result;
  std::vector<Row> chosen;
  std::vector<Row> basis;
  std::vector<size_t> pivots;
  for (size_t i = 0; i < exponents.size() && chosen.size() < m; ++i) {
    Row row(m);
    for (size_t j = 0; j < m; ++j) row[j] = gf16::Coefficient(missingLogs[j], exponents[i]);
    Row reduced = row;
    const size_t lead = Reduce(reduced, basis, pivots);
    if (lead == m) continue;  // adds nothing: this exponent is dropped
    const uint16_t scale = gf16::Divide(1, reduced[lead]);
    for (uint16_t& value : reduced) value = gf16::Multiply(value, scale);
    // Keeps the basis reduced, so a later row needs one pass over it.
    for (size_t b = 0; b < basis.size(); ++b) {
      const uint16_t factor = basis[b][lead];
      if (factor == 0) continue;
      for (size_t c = 0; c < m; ++c) basis[b][c] ^= gf16::Multiply(factor, reduced[c]);
    }
    basis.push_back(std::move(reduced));
    pivots.push_back(lead);
    chosen.push_back(std::move(row));
    result.exponents.push_back(exponents[i]);
  }
  if (chosen.size() < m || !Invert(chosen, result.inverse)) return std::nullopt;
  return result;
}
