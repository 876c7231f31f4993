#pragma once
// The matrix of a rebuild: m input slices are missing, and recovery slices of several
// exponents are at hand. Row r, column j holds the coefficient of missing slice j in the
// recovery slice of exponent r; its inverse turns the recovery data, less what the slices at
// hand add, back into the missing slices.
//
// PAR 2.0's matrix is not always invertible: slices whose constants' logarithms are 1 and 4
// give equal columns for the exponents 0 and 21845, since 2^(3 * 21845) = 1. So the rows are
// taken one by one and a row that adds nothing new is dropped for the next exponent at hand.
#include <cstdint>
#include <optional>
#include <vector>

struct DecodeMatrix {
  std::vector<uint32_t> exponents;  // the m exponents used, in the order of the rows
  std::vector<uint16_t> inverse;    // m x m, row-major: row j rebuilds missing slice j
};

// The rows for missing slices with these constant logarithms, from the exponents in the order
// given; nothing when they cannot make an invertible matrix.
std::optional<DecodeMatrix> SolveDecodeMatrix(const std::vector<uint16_t>& missingLogs,
                                              const std::vector<uint32_t>& exponents);
