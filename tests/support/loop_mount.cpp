#include "support/loop_mount.h"

#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

LoopMount::LoopMount(const std::string& image, const std::string& mountPoint, int sizeMiB,
                     const std::string& mkfs)
    : mountPoint_(mountPoint) {
  if (geteuid() != 0) {
    reason_ = "mounting a file system image needs root";
    return;
  }
  std::filesystem::create_directories(mountPoint);
  if (RunShell("truncate -s " + std::to_string(sizeMiB) + "M '" + image + "'") != 0 ||
      RunShell(mkfs + " '" + image + "' >/dev/null 2>&1") != 0) {
    reason_ = "could not make the image with: " + mkfs;
    return;
  }
  if (RunShell("mount -o loop '" + image + "' '" + mountPoint + "' 2>/dev/null") != 0) {
    reason_ = "the kernel refused the loop mount";
    return;
  }
  mounted_ = true;
}

LoopMount::~LoopMount() {
  if (mounted_) RunShell("umount '" + mountPoint_ + "'");
}
