#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// A transfer buffer. Returns nullptr when the request is refused (by the OS or the seam) and
// for a size below 1.
// Pages are not touched here, so a large reservation costs no resident memory until used.
void* AllocateBuffer(int64_t size);
void ReleaseBuffer(void* buffer, int64_t size);

}  // namespace platform
