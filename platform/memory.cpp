#include "platform/memory.h"

#include <sys/mman.h>

#include "platform/seam_hooks.h"

namespace platform {

// An anonymous mapping rather than malloc: its pages cost nothing until the transfer touches
// them, the kernel refuses a request it cannot back (so the caller's halving works), and
// releasing gives the memory back to the system at once instead of leaving it in the heap.
void* AllocateBuffer(int64_t size) {
  if (size <= 0 || seam::hooks::RefusesBuffer(size)) return nullptr;
  void* buffer = mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return buffer == MAP_FAILED ? nullptr : buffer;
}

void ReleaseBuffer(void* buffer, int64_t size) {
  if (buffer && size > 0) munmap(buffer, static_cast<size_t>(size));
}

}  // namespace platform
