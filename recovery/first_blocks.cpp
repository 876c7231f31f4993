/*
 * Hashes the first 16 KiB of each planned piece, or the whole piece when it is smaller, and pairs
 * the digest with the piece's name and size. ReadFirstBlocks reads every piece from one big file
 * at its offset. ReadFirstBlocksOfFiles calls it once per file with a single piece at offset 0 and
 * gathers the results. On any error the output vector is left empty.
 */
#include "recovery/first_blocks.h"

#include <unistd.h>

#include <algorithm>
#include <new>

#include "recovery/file_io.h"

namespace {

constexpr int64_t kFirstBlock = 16384;

}  // namespace

RecoveryError ReadFirstBlocks(const std::string& bigFilePath,
                              const std::vector<PlannedPiece>& planned,
                              std::vector<RecoveryPiece>& pieces) {
  pieces.clear();
  const int fd = OpenPlainFile(bigFilePath.c_str());
  if (fd < 0) return RecoveryError::kUnreadable;
  RecoveryError error = RecoveryError::kNone;
  try {
    unsigned char block[kFirstBlock];
    for (size_t i = 0; i < planned.size() && error == RecoveryError::kNone; ++i) {
      RecoveryPiece piece;
      piece.name = planned[i].name;
      piece.size = planned[i].size;
      // A piece of 5000 bytes hashes 5000 bytes, one of 1 MiB hashes 16384, and a negative size
      // hashes nothing.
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
  // All or nothing: a partial list is never handed back.
  if (error != RecoveryError::kNone) pieces.clear();
  return error;
}

RecoveryError ReadFirstBlocksOfFiles(const std::vector<std::string>& paths,
                                     const std::vector<PlannedPiece>& planned,
                                     std::vector<RecoveryPiece>& pieces) {
  pieces.clear();
  if (paths.size() != planned.size()) return RecoveryError::kOutOfOrder;
  std::vector<RecoveryPiece> one;
  for (size_t i = 0; i < planned.size(); ++i) {
    const RecoveryError error =
        ReadFirstBlocks(paths[i], {{planned[i].name, 0, planned[i].size}}, one);
    if (error != RecoveryError::kNone) {
      pieces.clear();
      return error;
    }
    pieces.push_back(std::move(one.front()));
  }
  return RecoveryError::kNone;
}
