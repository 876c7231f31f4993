// GF(2^16) as PAR 2.0 defines it: the field, the input slices' constants, the region kernels
// and the rebuild matrix with its singular case.
#include "recovery/galois16.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "recovery/decode_matrix.h"
#include "recovery/region.h"

namespace {

TEST(Galois16, FieldPolynomialAndFirstInputSliceConstants) {
  EXPECT_EQ(gf16::Exp(16), 0x100B);  // x^16 reduced by x^16 + x^12 + x^3 + x + 1
  EXPECT_EQ(gf16::Multiply(2, 32768), 4107);
  const uint16_t constants[] = {2, 4, 16, 128, 256, 2048, 8192, 16384, 4107, 32856, 17132};
  const uint16_t logs[] = {1, 2, 4, 7, 8, 11, 13, 14, 16, 19, 22};
  for (uint32_t n = 0; n < 11; ++n) {
    EXPECT_EQ(gf16::InputSliceLog(n), logs[n]) << n;
    EXPECT_EQ(gf16::Exp(gf16::InputSliceLog(n)), constants[n]) << n;
  }
  // 32768 logarithms share no factor with 65535; the last of them is 65534.
  EXPECT_EQ(gf16::InputSliceLog(gf16::kMaxInputSlices - 1), 65534);
}

TEST(Galois16, ArithmeticAgreesWithItself) {
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    const auto a = static_cast<uint16_t>(random() % 65535 + 1);
    const auto b = static_cast<uint16_t>(random() % 65535 + 1);
    EXPECT_EQ(gf16::Divide(gf16::Multiply(a, b), b), a);
    EXPECT_EQ(gf16::Multiply(a, gf16::Divide(1, a)), 1);
    // Multiplying by 2 is a shift with the polynomial folded back in.
    const uint32_t shifted = uint32_t{a} << 1;
    EXPECT_EQ(gf16::Multiply(a, 2),
              (shifted & 0x10000) != 0 ? shifted ^ gf16::kPolynomial : shifted);
  }
  EXPECT_EQ(gf16::Power(5, 0), 1);
  EXPECT_EQ(gf16::Power(0, 0), 1);
  EXPECT_EQ(gf16::Power(3, 3), gf16::Multiply(3, gf16::Multiply(3, 3)));
  EXPECT_EQ(gf16::Coefficient(1, 0), 1);  // exponent 0: every constant counts once, a plain XOR
  EXPECT_EQ(gf16::Coefficient(4, 3), gf16::Power(16, 3));
}

// The vector kernel (aligned alike) and the table path (aligned differently) both compute
// target ^= c * source word by word, at odd sizes too.
TEST(Galois16, RegionMultiplyAddMatchesSingleValues) {
  constexpr size_t kSize = 5056;  // aligned_alloc takes multiples of the alignment only
  auto* source = static_cast<unsigned char*>(std::aligned_alloc(64, kSize + 64));
  auto* target = static_cast<unsigned char*>(std::aligned_alloc(64, kSize + 64));
  std::mt19937 random(3);
  for (size_t i = 0; i < kSize + 64; ++i) source[i] = static_cast<unsigned char>(random());
  struct Case {
    uint16_t coefficient;
    size_t sourceShift;
    size_t size;
  };
  for (const Case& c : {Case{0x1234, 0, 4096}, Case{0x1234, 3, 4000}, Case{1, 0, 998},
                        Case{0, 0, 64}, Case{0xFFFF, 16, 2018}, Case{7, 0, 31}}) {
    std::vector<unsigned char> before(kSize);
    for (size_t i = 0; i < kSize; ++i) target[i] = before[i] = static_cast<unsigned char>(random());
    MultiplyAddRegion(c.coefficient, source + c.sourceShift, target, c.size);
    for (size_t w = 0; w + 1 < kSize; w += 2) {
      uint16_t expected = static_cast<uint16_t>(before[w] | before[w + 1] << 8);
      if (w + 1 < (c.size & ~size_t{1})) {
        const auto word =
            static_cast<uint16_t>(source[c.sourceShift + w] | source[c.sourceShift + w + 1] << 8);
        expected ^= gf16::Multiply(c.coefficient, word);
      }
      ASSERT_EQ(target[w] | target[w + 1] << 8, expected)
          << "coefficient " << c.coefficient << " shift " << c.sourceShift << " word " << w / 2;
    }
  }
  std::free(source);
  std::free(target);
}

TEST(Galois16, DecodeMatrixInvertsWhatItChose) {
  const std::vector<uint16_t> logs = {gf16::InputSliceLog(0), gf16::InputSliceLog(5),
                                      gf16::InputSliceLog(9)};
  const std::optional<DecodeMatrix> matrix = SolveDecodeMatrix(logs, {0, 1, 2, 3});
  ASSERT_TRUE(matrix.has_value());
  EXPECT_EQ(matrix->exponents, (std::vector<uint32_t>{0, 1, 2}));
  for (size_t r = 0; r < 3; ++r) {
    for (size_t c = 0; c < 3; ++c) {
      uint16_t sum = 0;  // (inverse * A)[r][c]
      for (size_t k = 0; k < 3; ++k) {
        sum ^= gf16::Multiply(matrix->inverse[r * 3 + k],
                              gf16::Coefficient(logs[c], matrix->exponents[k]));
      }
      EXPECT_EQ(sum, r == c ? 1 : 0) << r << "," << c;
    }
  }
  EXPECT_FALSE(SolveDecodeMatrix(logs, {0, 1}).has_value());  // too few recovery slices
}

// Slices with logarithms 1 and 4 and recovery exponents 0 and 21845 make equal columns: the
// matrix is singular. It is found, never inverted into garbage, and a third exponent saves it.
TEST(Galois16, SingularMatrixIsDetectedAndAnotherExponentTried) {
  const std::vector<uint16_t> logs = {1, 4};
  EXPECT_EQ(gf16::Coefficient(1, 21845), gf16::Coefficient(4, 21845));
  EXPECT_FALSE(SolveDecodeMatrix(logs, {0, 21845}).has_value());
  const std::optional<DecodeMatrix> matrix = SolveDecodeMatrix(logs, {0, 21845, 2});
  ASSERT_TRUE(matrix.has_value());
  EXPECT_EQ(matrix->exponents, (std::vector<uint32_t>{0, 2}));
  const std::optional<DecodeMatrix> reversed = SolveDecodeMatrix(logs, {21845, 0, 5});
  ASSERT_TRUE(reversed.has_value());
  EXPECT_EQ(reversed->exponents, (std::vector<uint32_t>{21845, 5}));
}

}  // namespace
