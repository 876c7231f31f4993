#include "recovery/region.h"

#include <bit>
#include <climits>
#include <cstring>
#include <mutex>

#include "recovery/galois16.h"

extern "C" {
#include <gf_complete.h>
}

// The words of a slice are little-endian, and so are the words gf-complete and the XOR below
// work on.
static_assert(std::endian::native == std::endian::little);

namespace {

// gf-complete's default w=16 field is PAR 2.0's (0x1100B) and picks SSSE3 kernels at run time.
// One per thread keeps its scratch memory out of reach of the others.
class Field {
 public:
  Field() {
    // Its first call finds out what the processor offers and notes it in globals of its own.
    static std::mutex starting;
    const std::lock_guard lock(starting);
    ready_ = gf_init_easy(&field_, 16) != 0;
  }
  ~Field() {
    if (ready_) gf_free(&field_, 1);
  }
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;
  bool Ready() const { return ready_; }
  gf_t* Get() { return &field_; }

 private:
  gf_t field_{};
  bool ready_ = false;
};

Field& ThreadField() {
  thread_local Field field;
  return field;
}

void XorRegion(const unsigned char* source, unsigned char* target, size_t size) {
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t a;
    uint64_t b;
    std::memcpy(&a, source + i, 8);
    std::memcpy(&b, target + i, 8);
    b ^= a;
    std::memcpy(target + i, &b, 8);
  }
  for (; i < size; ++i) target[i] ^= source[i];
}

// Two 256-entry tables per coefficient: the path when gf-complete is not at hand.
void TableMultiplyAdd(uint16_t coefficient, const unsigned char* source, unsigned char* target,
                      size_t size) {
  uint16_t low[256];
  uint16_t high[256];
  for (unsigned b = 0; b < 256; ++b) {
    low[b] = gf16::Multiply(coefficient, static_cast<uint16_t>(b));
    high[b] = gf16::Multiply(coefficient, static_cast<uint16_t>(b << 8));
  }
  for (size_t i = 0; i + 1 < size; i += 2) {
    const uint16_t product = low[source[i]] ^ high[source[i + 1]];
    target[i] ^= static_cast<unsigned char>(product);
    target[i + 1] ^= static_cast<unsigned char>(product >> 8);
  }
}

}  // namespace

void MultiplyAddRegion(uint16_t coefficient, const unsigned char* source, unsigned char* target,
                       size_t size) {
  size &= ~size_t{1};
  if (coefficient == 0 || size == 0) return;
  if (coefficient == 1) {
    XorRegion(source, target, size);
    return;
  }
  Field& field = ThreadField();
  // gf-complete stops the process when the two regions are not aligned alike; the table path
  // serves them instead.
  const bool alike =
      reinterpret_cast<uintptr_t>(source) % 16 == reinterpret_cast<uintptr_t>(target) % 16;
  if (!field.Ready() || !alike) {
    TableMultiplyAdd(coefficient, source, target, size);
    return;
  }
  constexpr size_t kLargestCall = size_t{1} << 30;  // it counts bytes in an int
  for (size_t done = 0; done < size; done += kLargestCall) {
    const size_t now = size - done < kLargestCall ? size - done : kLargestCall;
    field.Get()->multiply_region.w32(field.Get(), const_cast<unsigned char*>(source + done),
                                     target + done, coefficient, static_cast<int>(now), 1);
  }
}
