#pragma once
// GF(2^16) with PAR 2.0's field polynomial x^16 + x^12 + x^3 + x + 1, on single values: the
// constants of the input slices, their powers, and the small matrices of a rebuild.
#include <cstdint>

namespace gf16 {

inline constexpr uint32_t kPolynomial = 0x1100B;
// The order of the multiplicative group; 2 generates it.
inline constexpr uint32_t kGroupOrder = 65535;
// There are this many logarithms coprime to 65535, hence this many input slices at most.
inline constexpr uint32_t kMaxInputSlices = 32768;

uint16_t Multiply(uint16_t a, uint16_t b);
// a / b; b must not be 0.
uint16_t Divide(uint16_t a, uint16_t b);
// 2 to the power logarithm (taken modulo 65535).
uint16_t Exp(uint64_t logarithm);
// The logarithm to base 2 of a, which must not be 0.
uint16_t Log(uint16_t a);
// a to the power exponent; 0^0 = 1.
uint16_t Power(uint16_t a, uint64_t exponent);

// The logarithm of input slice n's constant: the n-th (from 0) positive integer that shares no
// factor with 65535 = 3 * 5 * 17 * 257. n must be below kMaxInputSlices.
uint16_t InputSliceLog(uint32_t n);
// The coefficient of an input slice whose constant has this logarithm in the recovery slice of
// this exponent: constant^exponent.
uint16_t Coefficient(uint16_t log, uint32_t exponent);

}  // namespace gf16
