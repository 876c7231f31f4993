/*
 * Keeps one reusable block from the platform allocator. Ensure reuses the block when it is large
 * enough; otherwise it frees the block and asks again at halving sizes, recording the capacity
 * actually granted.
 */
#include "engine/transfer_buffer.h"

#include "platform/memory.h"

int64_t ObtainHalving(int64_t want, const std::function<bool(int64_t size)>& obtain) {
  int64_t size = want;
  while (size > 0 && !obtain(size)) size /= 2;
  return size > 0 ? size : 0;
}

int64_t TransferBuffer::Ensure(int64_t want) {
  if (want <= capacity_) return want;
  // The old block is freed before the new request, so the two are never held at once.
  Release();
  return ObtainHalving(want, [this](int64_t size) {
    data_ = static_cast<unsigned char*>(platform::AllocateBuffer(size));
    if (data_ == nullptr) return false;
    capacity_ = size;
    return true;
  });
}

void TransferBuffer::Release() {
  if (data_ != nullptr) platform::ReleaseBuffer(data_, capacity_);
  data_ = nullptr;
  capacity_ = 0;
}
