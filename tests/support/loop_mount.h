#pragma once
#include <string>

// A small file system of its own for a test: an image file made by a mkfs command and
// loop-mounted on a folder, unmounted again when the object goes. Needs root and the mkfs
// tool; when either is missing, or the kernel refuses the mount, Mounted() is false and
// Reason() says why, for GTEST_SKIP.
class LoopMount {
 public:
  // mkfs is the command that formats the image, the image's path is appended to it.
  LoopMount(const std::string& image, const std::string& mountPoint, int sizeMiB,
            const std::string& mkfs);
  ~LoopMount();
  LoopMount(const LoopMount&) = delete;
  LoopMount& operator=(const LoopMount&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Reason() const { return reason_; }
  const std::string& MountPoint() const { return mountPoint_; }

 private:
  std::string mountPoint_;
  std::string reason_;
  bool mounted_ = false;
};

// A folder seen a second time, read-only, through a bind mount: as a disc is, even for root.
// Needs root; Mounted() is false when the kernel refuses, and Reason() says why.
class ReadOnlyBind {
 public:
  ReadOnlyBind(const std::string& folder, const std::string& mountPoint);
  ~ReadOnlyBind();
  ReadOnlyBind(const ReadOnlyBind&) = delete;
  ReadOnlyBind& operator=(const ReadOnlyBind&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string mountPoint_;
  std::string reason_;
  bool mounted_ = false;
};
