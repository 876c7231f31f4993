/*
 * Builds the field's exponent and logarithm tables and the list of input-slice logarithms once, on
 * first use. Every operation is then a table lookup.
 */
#include "recovery/galois16.h"

#include <array>
#include <cstddef>

namespace gf16 {
namespace {

struct Tables {
  std::array<uint16_t, std::size_t{2} * kGroupOrder>
      exp{};  // doubled, so a sum of two logs needs no modulo
  std::array<uint16_t, 65536> log{};
  std::array<uint16_t, kMaxInputSlices> sliceLogs{};

  Tables() {
    uint32_t value = 1;
    for (uint32_t i = 0; i < kGroupOrder; ++i) {
      exp[i] = exp[i + kGroupOrder] = static_cast<uint16_t>(value);
      log[value] = static_cast<uint16_t>(i);
      value <<= 1;
      // Doubling past bit 16 reduces by the field polynomial, which also clears bit 16.
      if ((value & 0x10000) != 0) value ^= kPolynomial;
    }
    uint32_t n = 0;
    for (uint32_t l = 1; l < kGroupOrder && n < kMaxInputSlices; ++l) {
      // Keeps the logs coprime to 65535: 1, 2, 4, 7, 8, 11 and so on, so input slice 3 gets log 7.
      if (l % 3 != 0 && l % 5 != 0 && l % 17 != 0 && l % 257 != 0) {
        sliceLogs[n++] = static_cast<uint16_t>(l);
      }
    }
  }
};

const Tables& Field() {
  static const Tables tables;
  return tables;
}

}  // namespace

uint16_t Multiply(uint16_t a, uint16_t b) {
  if (a == 0 || b == 0) return 0;
  const Tables& t = Field();
  return t.exp[t.log[a] + t.log[b]];
}

uint16_t Divide(uint16_t a, uint16_t b) {
  if (a == 0 || b == 0) return 0;
  const Tables& t = Field();
  // Adding the group order keeps the index non-negative, and the sum stays below the doubled
  // table's length.
  return t.exp[t.log[a] + kGroupOrder - t.log[b]];
}

uint16_t Exp(uint64_t logarithm) {
  return Field().exp[logarithm % kGroupOrder];
}

uint16_t Log(uint16_t a) {
  return Field().log[a];
}

uint16_t Power(uint16_t a, uint64_t exponent) {
  if (exponent == 0) return 1;
  if (a == 0) return 0;
  return Exp(uint64_t{Log(a)} * exponent);
}

uint16_t InputSliceLog(uint32_t n) {
  return Field().sliceLogs[n];
}

uint16_t Coefficient(uint16_t log, uint32_t exponent) {
  return Exp(uint64_t{log} * exponent);
}

}  // namespace gf16
