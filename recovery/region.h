#pragma once
// Multiply-add of whole regions in GF(2^16), the bulk of making and rebuilding recovery slices.
// A region is a run of little-endian 16-bit words, as PAR 2.0 reads its slices.
#include <cstddef>
#include <cstdint>

// Regions this aligned (and sizes that are multiples of it) take the vector path every time.
inline constexpr size_t kRegionAlignment = 64;

// target[w] ^= coefficient * source[w] for every word w of size bytes (size must be even).
// Coefficient 1 is a plain XOR, 0 changes nothing. Safe on several threads at once.
void MultiplyAddRegion(uint16_t coefficient, const unsigned char* source, unsigned char* target,
                       size_t size);
