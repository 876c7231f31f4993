/*
 * Builds a split's recovery set around one RecoveryEncoder. Start plans the layout from the piece
 * sizes (index 0 skipped), reads each piece's first blocks from the big file or from the pieces'
 * own files, and starts the encoder. The pieces' bytes then go in piece by piece through
 * BeginPiece, Submit, Wait and EndPiece: either as the transfer streams them, or afterwards
 * through ReadBigFile and PassPiece. Write ends the set and writes every file; Finish followed by
 * WritePart writes it in parts instead. error_ keeps the first error, and encoder_ is reset on a
 * stop, a failed pass or after Write, which makes the feeding calls do nothing.
 */
#include "engine/recovery_split.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "recovery/file_io.h"
#include "recovery/first_blocks.h"
#include "recovery/recovery_files.h"
#include "recovery/recovery_layout.h"

namespace {

// Index 0 holds no piece, so it is dropped: {0, 100, 200} gives {100, 200}, and a vector of zero
// or one entries gives an empty one.
std::vector<int64_t> SizesOfPieces(const std::vector<int64_t>& pieceSizes) {
  return pieceSizes.size() > 1 ? std::vector<int64_t>(pieceSizes.begin() + 1, pieceSizes.end())
                               : std::vector<int64_t>();
}

// "a/b" gives "a", "/x" gives "/", and a bare "x" gives ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// The budget is clamped at 0 when the buffer exceeds the limit (limit 1000, buffer 1200 gives 0).
// Spill folders go in order: the pieces' folder unless there are pauses, then the big file's
// folder, then TMPDIR or /tmp.
RecoveryMemory RecoveryMemoryFor(int64_t ramLimit, int64_t buffer, const std::string& pieceBase,
                                 const std::string& bigFilePath, bool pauses) {
  RecoveryMemory memory;
  memory.budget = std::max<int64_t>(ramLimit - buffer, 0);
  if (!pauses) memory.spillFolders.push_back(FolderOf(pieceBase));
  memory.spillFolders.push_back(FolderOf(bigFilePath));
  const char* temporary = std::getenv("TMPDIR");
  memory.spillFolders.emplace_back(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp");
  return memory;
}

// The share is slices times slice size over the pieces' bytes: 2 slices of 50 bytes over pieces of
// 100 and 100 give 50. It is -1 on a plan error, with fewer than two pieces, or with no bytes.
double RecoveryShare(const std::vector<int64_t>& pieceSizes, int64_t recoveryPieces) {
  const std::vector<int64_t> sizes = SizesOfPieces(pieceSizes);
  const LayoutPlan plan = PlanRecovery(sizes, recoveryPieces);
  int64_t total = 0;
  for (const int64_t size : sizes) total += size;
  if (plan.error != LayoutError::kNone || sizes.size() < 2 || total <= 0) return -1;
  return 100.0 * static_cast<double>(plan.layout.recoverySlices) *
         static_cast<double>(plan.layout.sliceSize) / static_cast<double>(total);
}

RecoveryStart RecoverySplit::Start(const std::string& bigFilePath, int64_t offset,
                                   const std::vector<int64_t>& pieceSizes,
                                   const std::vector<std::string>& pieceNames,
                                   int64_t recoveryPieces, const RecoveryMemory& memory,
                                   const std::vector<std::string>& piecePaths) {
  // Clearing both first keeps a failed or refused restart from leaving the previous set running.
  encoder_.reset();
  error_ = RecoveryError::kNone;
  const std::vector<int64_t> sizes = SizesOfPieces(pieceSizes);
  if (recoveryPieces < 1 || sizes.size() < 2 || sizes.size() != pieceNames.size()) {
    return RecoveryStart::kNotWanted;
  }
  const LayoutPlan plan = PlanRecovery(sizes, recoveryPieces);
  switch (plan.error) {
    case LayoutError::kNone:
      break;
    case LayoutError::kTooManyInputSlices:
    case LayoutError::kTooManyRecoverySlices:
      return RecoveryStart::kTooManySlices;
    case LayoutError::kNoRecovery:
    case LayoutError::kNoBytes:
      return RecoveryStart::kNotWanted;
  }
  std::vector<PlannedPiece> planned;
  // Each piece starts where the one before it ends: offset 10 with sizes {100, 200} puts the
  // pieces at 10 and 110.
  int64_t at = offset;
  for (size_t i = 0; i < sizes.size(); ++i) {
    planned.push_back({pieceNames[i], at, sizes[i]});
    at += sizes[i];
  }
  std::vector<RecoveryPiece> pieces;
  error_ = piecePaths.empty() ? ReadFirstBlocks(bigFilePath, planned, pieces)
                              : ReadFirstBlocksOfFiles(piecePaths, planned, pieces);
  if (error_ == RecoveryError::kNone) {
    // Start sets error_ through its reference and returns null on failure, which turns into
    // kFailed.
    encoder_ = RecoveryEncoder::Start(std::move(pieces), plan.layout, error_, 0, memory);
  }
  return encoder_ ? RecoveryStart::kStarted : RecoveryStart::kFailed;
}

void RecoverySplit::BeginPiece(int32_t j) {
  // j is 1-based, while the encoder counts pieces from 0.
  if (encoder_) encoder_->BeginPiece(static_cast<size_t>(j - 1));
}

void RecoverySplit::Submit(const unsigned char* data, size_t size) {
  if (encoder_ && size > 0) encoder_->Submit(data, size);
}

void RecoverySplit::Wait() {
  if (encoder_) encoder_->Wait();
}

void RecoverySplit::EndPiece() {
  if (!encoder_) return;
  const RecoveryError error = encoder_->EndPiece();
  // Only the first error is kept; later ones do not overwrite it.
  if (error_ == RecoveryError::kNone) error_ = error;
}

RecoveryPass RecoverySplit::ReadBigFile(const std::string& bigFilePath, int64_t offset,
                                        const std::vector<int64_t>& pieceSizes,
                                        unsigned char* buffer, size_t capacity,
                                        const std::function<bool(int64_t)>& progress) {
  // A capacity of 0 would never advance the read loop.
  if (!encoder_ || capacity == 0) return RecoveryPass::kUnreadable;
  const int fd = OpenPlainFile(bigFilePath.c_str());
  if (fd < 0) return RecoveryPass::kUnreadable;
  RecoveryPass result = RecoveryPass::kDone;
  int64_t at = offset;
  int64_t done = 0;
  // The loop starts at 1 because index 0 holds no piece, and it ends at the first pass that is not
  // kDone.
  for (size_t j = 1; j < pieceSizes.size() && result == RecoveryPass::kDone; ++j) {
    result =
        PassPiece(static_cast<int32_t>(j), fd, at, pieceSizes[j], buffer, capacity, done, progress);
    at += pieceSizes[j];
  }
  ::close(fd);
  // With the encoder dropped, Running is false and Write returns EINVAL.
  if (result != RecoveryPass::kDone) encoder_.reset();
  return result;
}

RecoveryPass RecoverySplit::PassPiece(int32_t j, int fd, int64_t at, int64_t size,
                                      unsigned char* buffer, size_t capacity, int64_t& done,
                                      const std::function<bool(int64_t)>& progress) {
  RecoveryPass result = RecoveryPass::kDone;
  BeginPiece(j);
  for (const int64_t end = at + size; at < end;) {
    // Each read is capped at the buffer's capacity: a 3 MiB piece read through 1 MiB takes three
    // reads.
    const size_t want =
        static_cast<size_t>(std::min<int64_t>(end - at, static_cast<int64_t>(capacity)));
    // The encoder still reads the slice before: the buffer is free only after Wait.
    encoder_->Wait();
    if (!ReadAt(fd, buffer, want, at)) {
      result = RecoveryPass::kUnreadable;
      break;
    }
    encoder_->Submit(buffer, want);
    at += static_cast<int64_t>(want);
    done += static_cast<int64_t>(want);
    // progress gets the bytes of the whole pass, not of this piece alone.
    if (!progress(done)) {
      result = RecoveryPass::kStopped;
      break;
    }
  }
  // Waiting here even after a break means the encoder no longer reads the buffer once the caller
  // reuses it.
  encoder_->Wait();
  // Only a piece fed to its end is closed.
  if (result == RecoveryPass::kDone) EndPiece();
  return result;
}

int RecoverySplit::Write(const std::string& base, const std::string& ending,
                         const std::string& bigFilePath, std::vector<std::string>& written) {
  written.clear();
  if (!encoder_) return EINVAL;
  const RecoveryError finished = encoder_->Finish();
  if (error_ == RecoveryError::kNone) error_ = finished;
  // Any failure other than no memory or a spill error reports EIO.
  int error = EIO;
  if (error_ == RecoveryError::kNone) {
    error = WriteRecoveryFiles(*encoder_, base, ending, bigFilePath, written);
  } else if (error_ == RecoveryError::kNoMemory) {
    error = ENOMEM;
  } else if (encoder_->SpillError() != 0) {
    error = encoder_->SpillError();
  }
  // The encoder is dropped whatever Write's outcome, so the set is written at most once.
  encoder_.reset();
  return error;
}

int RecoverySplit::Finish() {
  if (!encoder_) return EINVAL;
  // The encoder is finished only once, so Finish may be called again; the kept error is reported
  // on every call.
  if (!encoder_->Finished()) {
    const RecoveryError finished = encoder_->Finish();
    if (error_ == RecoveryError::kNone) error_ = finished;
  }
  if (error_ == RecoveryError::kNone) return 0;
  return error_ == RecoveryError::kNoMemory ? ENOMEM : EIO;
}

int64_t RecoverySplit::FileCount() const {
  // This stays 0 until Finish has ended the set.
  return encoder_ && encoder_->Finished() ? encoder_->RecoverySlices() : 0;
}

int RecoverySplit::WritePart(const std::string& base, const std::string& ending,
                             const std::string& bigFilePath, bool index, int64_t first,
                             int64_t count, std::vector<std::string>& written) {
  written.clear();
  // A part can be written only from a set that was finished without error.
  if (!encoder_ || !encoder_->Finished() || error_ != RecoveryError::kNone) return EINVAL;
  // The whole set in one folder: stale files of its name there go, as after a plain split.
  if (index && first == 0 && count == encoder_->RecoverySlices()) {
    return WriteRecoveryFiles(*encoder_, base, ending, bigFilePath, written);
  }
  return WriteSomeRecoveryFiles(*encoder_, base, ending, bigFilePath, index, first, count, written);
}
