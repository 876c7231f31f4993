// The recovery set of a split made afterwards from its pieces: for standard input, whose bytes
// can not be read a second time.
#include <unistd.h>

#include <algorithm>

#include "engine/recovery_split.h"
#include "recovery/file_io.h"

RecoveryPass RecoverySplit::ReadPieces(const std::vector<std::string>& piecePaths,
                                       const std::vector<int64_t>& pieceSizes,
                                       unsigned char* buffer, size_t capacity,
                                       const std::function<bool(int64_t)>& progress) {
  if (!encoder_ || capacity == 0 || piecePaths.size() + 1 != pieceSizes.size()) {
    encoder_.reset();
    return RecoveryPass::kUnreadable;
  }
  RecoveryPass result = RecoveryPass::kDone;
  int64_t done = 0;
  for (size_t j = 1; j < pieceSizes.size() && result == RecoveryPass::kDone; ++j) {
    const int fd = OpenPlainFile(piecePaths[j - 1].c_str());
    if (fd < 0) {
      result = RecoveryPass::kUnreadable;
      break;
    }
    BeginPiece(static_cast<int32_t>(j));
    int64_t at = 0;
    while (at < pieceSizes[j]) {
      const size_t want = static_cast<size_t>(
          std::min<int64_t>(pieceSizes[j] - at, static_cast<int64_t>(capacity)));
      // The encoder still reads the slice before: the buffer is free only after Wait.
      encoder_->Wait();
      if (!ReadAt(fd, buffer, want, at)) {
        result = RecoveryPass::kUnreadable;
        break;
      }
      encoder_->Submit(buffer, want);
      at += static_cast<int64_t>(want);
      done += static_cast<int64_t>(want);
      if (!progress(done)) {
        result = RecoveryPass::kStopped;
        break;
      }
    }
    encoder_->Wait();
    ::close(fd);
    if (result == RecoveryPass::kDone) EndPiece();
  }
  if (result != RecoveryPass::kDone) encoder_.reset();
  return result;
}
