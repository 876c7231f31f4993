/*
 * ShareAlignment reports the file system's block size through fstatvfs. ShareRange first checks
 * the seam's faults and its arguments, then asks the kernel to clone the range with FICLONERANGE.
 * It takes space from the seam's budget only after the clone succeeds.
 */
#include "platform/reflink.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/statvfs.h>

#include <cerrno>

#include "platform/seam_hooks.h"

namespace platform {

int64_t ShareAlignment(const File& file) {
  struct statvfs info;
  if (!file.IsOpen() || fstatvfs(file.Descriptor(), &info) != 0) return 0;
  return static_cast<int64_t>(info.f_bsize);
}

bool ShareRange(const File& in, int64_t inOffset, const File& out, int64_t outOffset, int64_t count,
                Error* error) {
  const auto fail = [error](int code) {
    // Only the code is set; the error's second member is left empty.
    if (error) *error = {code, {}};
    return false;
  };
  // When the seam allows fewer bytes than count, this fails with EAGAIN before the kernel is
  // asked.
  if (seam::hooks::ReadOrWriteFaultArmed() || seam::hooks::SpaceFor(count) < count) {
    return fail(EAGAIN);
  }
  if (!in.IsOpen() || !out.IsOpen() || inOffset < 0 || outOffset < 0 || count <= 0) {
    return fail(EINVAL);
  }
  file_clone_range range{};
  range.src_fd = in.Descriptor();
  range.src_offset = static_cast<__u64>(inOffset);
  range.src_length = static_cast<__u64>(count);
  range.dest_offset = static_cast<__u64>(outOffset);
  int result;
  // A call interrupted by a signal is retried; any other errno is returned to the caller.
  do {
    result = ioctl(out.Descriptor(), FICLONERANGE, &range);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return fail(errno);
  seam::hooks::TakeSpace(count);
  return true;
}

}  // namespace platform
