#include "recovery/first_blocks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace {

constexpr int64_t kFirstBlock = 16384;

bool ReadAt(int fd, unsigned char* buffer, size_t size, int64_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, buffer + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

RecoveryError ReadFirstBlocks(const std::string& bigFilePath,
                              const std::vector<PlannedPiece>& planned,
                              std::vector<RecoveryPiece>& pieces) {
  pieces.clear();
  // Non-blocking, so a FIFO under the name is refused rather than waited on.
  const int fd = ::open(bigFilePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return RecoveryError::kUnreadable;
  struct stat info {};
  RecoveryError error = RecoveryError::kNone;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) error = RecoveryError::kUnreadable;
  try {
    unsigned char block[kFirstBlock];
    for (size_t i = 0; i < planned.size() && error == RecoveryError::kNone; ++i) {
      RecoveryPiece piece;
      piece.name = planned[i].name;
      piece.size = planned[i].size;
      const size_t size = static_cast<size_t>(std::clamp<int64_t>(piece.size, 0, kFirstBlock));
      if (!ReadAt(fd, block, size, planned[i].offset)) {
        error = RecoveryError::kUnreadable;
        break;
      }
      Md5 md5;
      md5.Update(block, size);
      piece.first16k = md5.Finish();
      if (md5.Failed()) error = RecoveryError::kNoMemory;
      pieces.push_back(std::move(piece));
    }
  } catch (const std::bad_alloc&) {
    error = RecoveryError::kNoMemory;
  }
  ::close(fd);
  if (error != RecoveryError::kNone) pieces.clear();
  return error;
}
