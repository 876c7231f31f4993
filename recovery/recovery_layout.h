#pragma once
// How a series' pieces map onto one PAR 2.0 recovery set, and what its files are called.
//
// Each piece that holds bytes is one input file under its bare name. The set has one slice size:
// the largest piece rounded up to a multiple of 4, so each piece is one slice; a piece over the
// slice cap is cut into k equal slices instead, since other PAR 2.0 programs refuse larger
// ones. R recovery pieces then take R * k recovery slices, exponents 0 to R * k - 1: any R lost
// or damaged pieces can be rebuilt, and the set never meets a singular matrix while all its
// recovery slices survive (the first m powers of distinct constants are independent).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Other PAR 2.0 programs read slices up to this size.
inline constexpr int64_t kLargestSlice = int64_t{1} << 30;
// The exponents of recovery slices run from 0 to 65534.
inline constexpr int64_t kMaxRecoverySlices = 65535;

enum class LayoutError {
  kNone,
  kNoRecovery,             // R is below 1
  kNoBytes,                // no piece holds a byte
  kTooManyInputSlices,     // more than PAR 2.0's 32768
  kTooManyRecoverySlices,  // R * k above kMaxRecoverySlices
};

struct RecoveryLayout {
  int64_t sliceSize = 0;       // S, a multiple of 4
  int64_t slicesPerPiece = 0;  // k: the most slices any piece has
  int64_t inputSlices = 0;     // of all pieces together
  int64_t recoverySlices = 0;  // R * k
};

struct LayoutPlan {
  LayoutError error = LayoutError::kNone;
  RecoveryLayout layout;  // valid only when error is kNone
};

// The layout for pieces of these sizes and R recovery pieces. largestSlice is the cap of one
// slice (a multiple of 4); tests lower it to see k > 1 on small files.
LayoutPlan PlanRecovery(const std::vector<int64_t>& pieceSizes, int64_t recoveryPieces,
                        int64_t largestSlice = kLargestSlice);

// The number of slices of a piece of this size.
int64_t SlicesOf(int64_t size, int64_t sliceSize);

// The index file: base + ending + ".par2", so that `par2` given it finds every
// base + ending + ".*.par2" beside it.
std::string RecoveryIndexPath(std::string_view base, std::string_view ending);
// The file of the recovery slice with this exponent: base + ending + ".vol<e>+1.par2", e
// zero-padded to the width of the count of recovery slices, as `par2` names its own.
std::string RecoveryVolumePath(std::string_view base, std::string_view ending, int64_t exponent,
                               int64_t recoverySlices);
