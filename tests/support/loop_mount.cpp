/*
 * Sets up and removes root-only mounts for tests by running shell commands. Each constructor stops
 * at the first failing step, leaving mounted_ false and a reason recorded, and each destructor
 * unmounts only when mounted_ is true.
 */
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
  // truncate sets the image's size in MiB before mkfs formats it; mkfs output is discarded.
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

ReadOnlyBind::ReadOnlyBind(const std::string& folder, const std::string& mountPoint)
    : mountPoint_(mountPoint) {
  if (geteuid() != 0) {
    reason_ = "a bind mount needs root";
    return;
  }
  std::filesystem::create_directories(mountPoint);
  if (RunShell("mount --bind '" + folder + "' '" + mountPoint + "' 2>/dev/null") != 0) {
    reason_ = "the kernel refused the bind mount";
    return;
  }
  mounted_ = true;
  // Read-only takes a second remount step; when it fails, the writable bind is unmounted again and
  // mounted_ cleared, so the destructor does nothing.
  if (RunShell("mount -o remount,ro,bind '" + mountPoint + "' 2>/dev/null") != 0) {
    reason_ = "the kernel refused to make the bind mount read-only";
    RunShell("umount '" + mountPoint + "'");
    mounted_ = false;
  }
}

ReadOnlyBind::~ReadOnlyBind() {
  // Lazily: the working directory may still be in it.
  if (mounted_) RunShell("umount -l '" + mountPoint_ + "'");
}
