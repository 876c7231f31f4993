#pragma once
#include <cstdint>
#include <string>

// A slow medium for a test: this process's writes to the block device that holds a path go at
// most so many bytes a second, through a cgroup of its own (cgroup v2's io.max where the io
// controller is there, else v1's blkio throttle). Only writes the process makes itself count,
// such as flushing its files; what the kernel writes back on its own later does not. Needs
// root. The process joins the cgroup for the object's life; then it goes back where it was and
// the cgroup is removed. When it cannot be done, Active() is false and Reason() says why, for
// GTEST_SKIP.
class WriteThrottle {
 public:
  WriteThrottle(const std::string& path, int64_t bytesPerSecond);
  ~WriteThrottle();
  WriteThrottle(const WriteThrottle&) = delete;
  WriteThrottle& operator=(const WriteThrottle&) = delete;

  bool Active() const { return active_; }
  const std::string& Reason() const { return reason_; }

 private:
  bool Start(const std::string& device, int64_t bytesPerSecond);

  std::string group_;  // the folder of the cgroup made here; empty when none was made
  std::string home_;   // cgroup.procs of the cgroup the process came from
  std::string reason_;
  bool active_ = false;
};
