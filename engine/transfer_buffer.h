#pragma once
#include <cstdint>
#include <functional>

// Asks for want bytes; while the request is refused, asks again for half as much. Returns
// the size obtained, 0 when even one byte was refused.
int64_t ObtainHalving(int64_t want, const std::function<bool(int64_t size)>& obtain);

// The one transfer buffer of a run. Grows only when a larger block is needed; a refused
// request is halved until it succeeds. Its pages are reserved, not touched, so only the
// bytes that really pass through it cost resident memory.
class TransferBuffer {
 public:
  TransferBuffer() = default;
  ~TransferBuffer() { Release(); }
  TransferBuffer(const TransferBuffer&) = delete;
  TransferBuffer& operator=(const TransferBuffer&) = delete;

  // Makes room for a block of want bytes. Returns the block size that fits: want when the
  // buffer is large enough or could be obtained, less after halving, 0 when nothing could
  // be obtained.
  int64_t Ensure(int64_t want);
  void Release();

  unsigned char* Data() const { return data_; }
  int64_t Capacity() const { return capacity_; }

 private:
  unsigned char* data_ = nullptr;
  int64_t capacity_ = 0;
};
