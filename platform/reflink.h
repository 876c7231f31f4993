#pragma once
// Sharing data blocks between two files on a copy-on-write file system (btrfs, XFS): the
// copy takes no room and no copying time, and the kernel's success says that the blocks are
// shared, which copy_file_range never tells.
#include <cstdint>

#include "platform/files.h"

namespace platform {

// The unit that a shared range's offsets and length are multiples of on the file system that
// holds the file; 0 when it cannot be asked.
int64_t ShareAlignment(const File& file);

// Makes count bytes of out at outOffset the very blocks of in at inOffset (FICLONERANGE).
// False, with the error, when the file system cannot share (EOPNOTSUPP), the files are on two
// file systems (EXDEV) or the range does not suit it (EINVAL); the caller then copies. The
// files' positions do not move; out grows when the range ends beyond its end. An armed read
// or write fault of the seam also gives false, so that the caller's copy meets it.
bool ShareRange(const File& in, int64_t inOffset, const File& out, int64_t outOffset, int64_t count,
                Error* error = nullptr);

}  // namespace platform
