// The recovery files of a split: planned and started before the first byte when the pieces'
// sizes are known, fed from the same pass as the checksums, else made afterwards from the big
// file; written once the split is verified, and before the big file may be deleted.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/block_rule.h"
#include "engine/convert.h"
#include "engine/medium.h"
#include "engine/transfer_window.h"
#include "naming/naming.h"
#include "platform/files.h"
#include "platform/media.h"
#include "recovery/recovery_files.h"
#include "texts/filled_text.h"
#include "texts/help.h"

namespace {

// The second pass reads as the hashed slices of a split do: a size the cache of a core holds.
constexpr int64_t kPassSlice = int64_t{1} << 20;
constexpr int kProgressMaximum = 1000;

// The recovery slices count against the memory limit, beside the transfer's buffer (the
// largest block of the pieces while they stream, else the second pass's slice).
RecoveryMemory MemoryForRecovery(const Convert& convert, const Convert::Request& request,
                                 bool streaming) {
  const int64_t ramLimit = RamLimit(request.ramPercent, platform::PhysicalMemory());
  int64_t buffer = kPassSlice;
  if (streaming) {
    const int64_t bigSize = Convert::FileSize(convert.BigFilePath);
    for (int32_t j = 1; j <= convert.PieceCount; ++j) {
      buffer = std::max(buffer, PlanBlock({convert.PieceSizes[j], request.filePercent, false,
                                           bigSize, ramLimit}));
    }
  }
  const bool pauses =
      PausesBeforePieces(request.pauseMode, IsRemovableDrive(convert.PieceBasePath));
  return RecoveryMemoryFor(ramLimit, buffer, convert.PieceBasePath, convert.BigFilePath, pauses);
}

}  // namespace

void Convert::StartRecovery(const Request& request) {
  const TransferRange& range = request.range;
  recovery_.Stop();
  // Extracts and appends are no copies of a whole big file, as for the checksum list.
  const bool wanted = request.recoveryPieces > 0 && !range.ExtractOn && !range.AppendOn;
  // Sizes found only while writing (free space, a cut at a character) make the set later.
  recoveryAfter_ = wanted && (request.freeSpace || request.cutOn);
  if (!wanted || recoveryAfter_) return;
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(PieceCount));
  for (int32_t j = 1; j <= PieceCount; ++j) names.push_back(FileNamePart(PiecePath(request, j)));
  const RecoveryStart start =
      recovery_.Start(BigFilePath, 0, PieceSizes, names, request.recoveryPieces,
                      MemoryForRecovery(*this, request, true));
  if (start == RecoveryStart::kTooManySlices) RecoveryNote = Text(kTextTooManyRecoverySlices);
  // A pre-pass that failed is told once the split is through: the pieces come first.
  if (start == RecoveryStart::kFailed) RecoveryNotWritten = true;
}

std::string Convert::WrittenRecoveryIndex(std::string_view ending) const {
  if (RecoveryNotWritten || RecoveryFilesWritten.empty()) return {};
  return FileNamePart(RecoveryIndexPath(PieceBasePath, ending));
}

void Convert::RemoveStaleRecovery(const Request& request) {
  // Recovery files of that name beside the new pieces would rebuild the old ones.
  for (const std::string& path : RecoveryFilesOf(PieceBasePath, request.ending)) {
    if (bigId_ && platform::IdentityOf(path) == bigId_) continue;
    platform::DeleteFile(path);
  }
}

Convert::Step Convert::FinishRecovery(const Request& request, bool pauses, bool removable) {
  if (recoveryAfter_) {
    recoveryAfter_ = false;
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(PieceCount));
    for (int32_t j = 1; j <= PieceCount; ++j) {
      names.push_back(FileNamePart(PiecePath(request, j)));
    }
    const std::vector<int64_t> sizes(PieceSizes.begin(), PieceSizes.begin() + PieceCount + 1);
    const RecoveryStart start =
        recovery_.Start(BigFilePath, 0, sizes, names, request.recoveryPieces,
                        MemoryForRecovery(*this, request, false));
    if (start == RecoveryStart::kTooManySlices) RecoveryNote = Text(kTextTooManyRecoverySlices);
    if (start == RecoveryStart::kFailed) RecoveryNotWritten = true;
    if (start == RecoveryStart::kStarted) {
      TransferWindow& window = Window();
      window.SetStatus(1, Text(kTextRecoveryFiles));
      SetScale(SumOfPieces(PieceCount), kProgressMaximum);
      const int64_t capacity = buffer_.Ensure(kPassSlice);
      std::optional<Exit> stopped;
      const RecoveryPass pass = recovery_.ReadBigFile(
          BigFilePath, 0, sizes, buffer_.Data(), static_cast<size_t>(capacity), [&](int64_t done) {
            window.SetProgress(static_cast<int>(static_cast<float>(done) * scale_));
            window.PumpMessages();
            stopped = StopCheck();
            return !stopped.has_value();
          });
      window.SetProgress(0);
      buffer_.Release();
      if (stopped) return stopped;
      if (pass != RecoveryPass::kDone) {
        NoteFailure(BigFilePath, {EIO, {}});
        RecoveryNotWritten = true;
      }
    }
  }
  if (!recovery_.Running() && !RecoveryNotWritten) return std::nullopt;
  // Each recovery file is about a piece's size: the last medium has no room for them.
  if (pauses && recovery_.Running()) return WriteRecoveryApart(request, removable);
  const std::string index = RecoveryIndexPath(PieceBasePath, request.ending);
  const int error = recovery_.Running() ? recovery_.Write(PieceBasePath, request.ending,
                                                          BigFilePath, RecoveryFilesWritten)
                                        : EIO;
  if (error == 0) return std::nullopt;
  RecoveryNotWritten = true;
  Window().DetailedMessageBox(Text(kTextRecoveryNotWritten) + index, Text(kTextRecoveryFiles),
                              Buttons::Ok, Icon::Exclamation, index + ": " + std::strerror(error));
  return std::nullopt;
}
