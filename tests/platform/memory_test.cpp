#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/fault_seam.h"
#include "seam_test_base.h"

namespace {

class Memory : public PlatformTest {};

TEST_F(Memory, BufferIsUsableToItsLastByte) {
  // 64 MiB plus 3 is not a multiple of 4096, so the buffer's last byte lies past the last whole
  // 4096-byte block.
  const int64_t size = 64 * 1024 * 1024 + 3;
  auto* buffer = static_cast<char*>(platform::AllocateBuffer(size));
  ASSERT_NE(buffer, nullptr);
  buffer[0] = 1;
  std::memset(buffer + size - 4096, 7, 4096);
  EXPECT_EQ(buffer[size - 1], 7);
  platform::ReleaseBuffer(buffer, size);
}

TEST_F(Memory, RefusedRequests) {
  EXPECT_EQ(platform::AllocateBuffer(0), nullptr);
  EXPECT_EQ(platform::AllocateBuffer(-5), nullptr);
  // More than the address space can hold: the system refuses, the caller gets nullptr.
  EXPECT_EQ(platform::AllocateBuffer(int64_t{1} << 62), nullptr);
  platform::ReleaseBuffer(nullptr, 100);  // harmless
}

TEST_F(Memory, SeamRefusesBuffersAboveALimit) {
  platform::seam::RefuseBuffersAbove(1000);
  EXPECT_EQ(platform::AllocateBuffer(1001), nullptr);
  void* fits = platform::AllocateBuffer(1000);
  EXPECT_NE(fits, nullptr);
  platform::ReleaseBuffer(fits, 1000);
  // A negative limit lifts it, so a whole megabyte goes through.
  platform::seam::RefuseBuffersAbove(-1);
  void* big = platform::AllocateBuffer(1 << 20);
  EXPECT_NE(big, nullptr);
  platform::ReleaseBuffer(big, 1 << 20);
  // A limit of zero refuses even a single byte.
  platform::seam::RefuseBuffersAbove(0);
  EXPECT_EQ(platform::AllocateBuffer(1), nullptr);
  platform::seam::Reset();
  void* again = platform::AllocateBuffer(1);
  EXPECT_NE(again, nullptr);
  platform::ReleaseBuffer(again, 1);
}

}  // namespace
