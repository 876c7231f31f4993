#pragma once
// A split's recovery files: how much space they take, and the set made while the pieces'
// bytes stream past, or afterwards from the big file when the pieces' sizes were not known
// before the split.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "recovery/recovery_encoder.h"

// The recovery slices' bytes as a share of the pieces' bytes, in percent; negative when R is
// 0 or the pieces (index 0 holds none) make no set.
double RecoveryShare(const std::vector<int64_t>& pieceSizes, int64_t recoveryPieces);

// What the recovery slices of a split may hold in memory, the memory limit less the transfer's
// buffer, and where the rest spills: beside the pieces, or beside the big file while media are
// changed (an open file would keep a medium from leaving), else in the temporary folder.
RecoveryMemory RecoveryMemoryFor(int64_t ramLimit, int64_t buffer, const std::string& pieceBase,
                                 const std::string& bigFilePath, bool pauses);

enum class RecoveryStart {
  kStarted,
  kNotWanted,      // R is 0, or the series is no set: fewer than two pieces, no bytes
  kTooManySlices,  // more slices than PAR 2.0 allows
  kFailed,         // the pre-pass or the encoder failed; Error() says why
};

enum class RecoveryPass { kDone, kUnreadable, kStopped };

// One split's recovery set.
class RecoverySplit {
 public:
  // Plans the set for these pieces (index 0 holds none), named as the split names them (bare
  // names), reads each piece's first 16 KiB from the big file at offset plus the sizes before
  // it, and starts the encoder, which keeps the slices beyond memory's budget in a file. With
  // piecePaths (piece j at j - 1), the pieces are written already and each is read from its
  // own file instead: a split of standard input.
  RecoveryStart Start(const std::string& bigFilePath, int64_t offset,
                      const std::vector<int64_t>& pieceSizes,
                      const std::vector<std::string>& pieceNames, int64_t recoveryPieces,
                      const RecoveryMemory& memory = {},
                      const std::vector<std::string>& piecePaths = {});
  bool Running() const { return encoder_ != nullptr; }
  void Stop() { encoder_.reset(); }

  // The bytes of piece j (1-based), as they pass. Submit's bytes stay untouched until the
  // next Submit, Wait or EndPiece.
  void BeginPiece(int32_t j);
  void Submit(const unsigned char* data, size_t size);
  void Wait();
  void EndPiece();

  // Reads the pieces' bytes from the big file, from offset on, slice by slice into buffer,
  // calling progress with the bytes read so far; progress returns false to stop.
  RecoveryPass ReadBigFile(const std::string& bigFilePath, int64_t offset,
                           const std::vector<int64_t>& pieceSizes, unsigned char* buffer,
                           size_t capacity, const std::function<bool(int64_t)>& progress);

  // The same from the pieces' own files (piece j at piecePaths[j - 1]), for a split whose big
  // file cannot be read again (recovery_split_pieces.cpp).
  RecoveryPass ReadPieces(const std::vector<std::string>& piecePaths,
                          const std::vector<int64_t>& pieceSizes, unsigned char* buffer,
                          size_t capacity, const std::function<bool(int64_t)>& progress);

  // Ends the set and writes its files beside the pieces: 0 or the system's error number.
  // written gets the files' paths. The encoder is gone afterwards.
  int Write(const std::string& base, const std::string& ending, const std::string& bigFilePath,
            std::vector<std::string>& written);

  // For a set that goes out in parts (onto several media): Finish ends it (0 or the system's
  // error number), then WritePart writes the index (when index is true) and the recovery files
  // of exponents [first, first + count) under base, as often as needed, until Stop.
  int Finish();
  int64_t FileCount() const;  // the recovery files of the finished set, index not counted
  int WritePart(const std::string& base, const std::string& ending, const std::string& bigFilePath,
                bool index, int64_t first, int64_t count, std::vector<std::string>& written);

 private:
  // Feeds piece j's size bytes from fd at offset at, slice by slice through buffer; done counts
  // the bytes of the whole pass for progress.
  RecoveryPass PassPiece(int32_t j, int fd, int64_t at, int64_t size, unsigned char* buffer,
                         size_t capacity, int64_t& done,
                         const std::function<bool(int64_t)>& progress);

  std::unique_ptr<RecoveryEncoder> encoder_;
  RecoveryError error_ = RecoveryError::kNone;
};
