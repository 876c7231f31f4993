// The recovery set of a split made afterwards from its pieces: for standard input, whose bytes
// can not be read a second time.
#include <unistd.h>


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
    result =
        PassPiece(static_cast<int32_t>(j), fd, 0, pieceSizes[j], buffer, capacity, done, progress);
    ::close(fd);
  }
  if (result != RecoveryPass::kDone) encoder_.reset();
  return result;
}
