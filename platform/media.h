#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Mount point of the file system that holds the path (longest matching mount point of the
// mount table). A path that does not exist yet is looked up through its nearest existing
// parent. Relative paths are taken from the working directory.
std::string MountPointOf(const std::string& path);

// True when the medium behind the path is removable: the block device behind its mount, or
// that device's parent disk, has removable = 1 in sysfs, or is an optical drive (sr*), or the
// file system is iso9660 or udf. Network, FUSE, tmpfs and anything unknown: false.
bool IsRemovable(const std::string& path);

// Free bytes available to the user on the file system of the path; 0 when the query fails.
int64_t FreeSpace(const std::string& path);

// The largest file the file system of the path can hold, in bytes; -1 when it sets no limit
// that matters (anything from 2^63). FAT takes files of at most 4 GiB - 1 bytes. A path that
// does not exist yet is looked up through its nearest existing parent.
int64_t MaxFileSize(const std::string& path);

// Total physical memory in bytes, full 64-bit value.
uint64_t PhysicalMemory();

// Where the removable test reads: the mount table (default /proc/self/mountinfo) and the
// sysfs root (default /sys). Tests point these at fakes; an empty text restores the default.
void SetMountTablePath(const std::string& path);
void SetSysfsRoot(const std::string& path);

}  // namespace platform
