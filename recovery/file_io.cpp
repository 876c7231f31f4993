/*
 * Loops over open, pread and pwrite that retry on EINTR and carry on after partial transfers, so
 * callers get whole reads and writes or a clear failure. Offsets are always passed in, so no call
 * moves the file position.
 */
#include "recovery/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int OpenPlainFile(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  // A failed open skips this check and returns open's -1. A FIFO or folder opened without blocking
  // is closed and refused here.
  if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int64_t ReadUpTo(int fd, void* buffer, size_t size, int64_t offset) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    // Zero means the end of the file, so the count so far is returned, shorter than size.
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

bool ReadAt(int fd, void* buffer, size_t size, int64_t offset) {
  return ReadUpTo(fd, buffer, size, offset) == static_cast<int64_t>(size);
}

int WriteAt(int fd, const void* data, size_t size, int64_t offset) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t wrote =
        ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : ENOSPC;
    done += static_cast<size_t>(wrote);
  }
  return 0;
}
