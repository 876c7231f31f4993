// A join checked against the checksum list beside its pieces: the list's count is the
// series' count, every piece must be there with its listed size and hash, and so must the
// whole file. Nothing is deleted unless all of that holds.
#include <algorithm>

#include "common/numbers.h"
#include "engine/convert.h"
#include "integrity/manifest.h"
#include "naming/manifest_name.h"
#include "naming/naming.h"
#include "platform/files.h"

Convert::Exit Convert::CheckFailed(CheckKind kind, const std::string& path) {
  checkFinding_ = {kind, path};
  NoteFailure(path, {});
  return {false,
          EndWith(kind == CheckKind::kManifestUnusable ? kManifestUnusable : kChecksumMismatch)};
}

Convert::Step Convert::StartChecks(const Request& request, bool pauses) {
  manifest_.reset();
  checkFinding_ = {};
  allHashed_ = true;
  pieceDigests_.assign(static_cast<size_t>(std::max(PieceCount, 0)) + 1, std::string());
  // With pauses the list may come only with a later medium, so every piece is hashed.
  hashing_ = pauses;
  if (Step step = LookForManifest(request, 0, !pauses)) return step;
  if (hashing_) hashes_.Start();
  return std::nullopt;
}

Convert::Step Convert::LookForManifest(const Request& request, int32_t joined, bool sizesKnown) {
  if (manifest_) return std::nullopt;
  const std::string path = ManifestPath(PieceBasePath, request.ending);
  if (!platform::StampOf(path)) return std::nullopt;
  ManifestReading reading = ReadManifestFile(path, request.ending);
  // A list that claims to protect the series but cannot be read is no ground to join on.
  if (reading.error != ManifestError::kNone) {
    return CheckFailed(CheckKind::kManifestUnusable,
                       reading.line > 0 ? path + ":" + NumberText(reading.line) : path);
  }
  manifest_ = std::move(reading.manifest);
  const int64_t count = manifest_->PieceCount();
  // A file beyond the listed count is no part of the series (a leftover of an older split).
  if (PieceCount > count && joined <= count) {
    PieceCount = static_cast<int32_t>(count);
    PieceSizes.resize(static_cast<size_t>(PieceCount) + 1);
  }
  // A gap ends the series on disk before its end: the first number missing is named.
  if (PieceCount < count) {
    return CheckFailed(CheckKind::kMissing,
                       PiecePath(request, PieceCount + 1));
  }
  if (sizesKnown) {
    for (int32_t j = 1; j <= PieceCount; ++j) {
      if (PieceSizes[static_cast<size_t>(j)] != manifest_->pieces.at(j).size) {
        return CheckFailed(CheckKind::kWrongSize, PiecePath(request, j));
      }
    }
  }
  // Found only with a later medium: the pieces read before it are checked now.
  for (int32_t j = 1; j <= joined && j <= count; ++j) {
    const std::string piece = PiecePath(request, j);
    if (PieceSizes[static_cast<size_t>(j)] != manifest_->pieces.at(j).size) {
      return CheckFailed(CheckKind::kWrongSize, piece);
    }
    const std::string& digest = pieceDigests_[static_cast<size_t>(j)];
    if (!digest.empty() && digest != manifest_->pieces.at(j).sha256) {
      return CheckFailed(CheckKind::kWrongContent, piece);
    }
  }
  if (!hashing_) {
    hashing_ = true;
    hashes_.Start();
  }
  return std::nullopt;
}

Convert::Step Convert::CheckPieceAgainstList(int32_t j) {
  if (!manifest_) return std::nullopt;
  const int64_t size = FileSize(CurrentPiecePath);
  if (size < 0) return CheckFailed(CheckKind::kMissing, CurrentPiecePath);
  if (size != manifest_->pieces.at(j).size) {
    return CheckFailed(CheckKind::kWrongSize, CurrentPiecePath);
  }
  return std::nullopt;
}

Convert::Step Convert::CheckPieceHash(int32_t j) {
  if (!hashing_) return std::nullopt;
  const std::string digest = hashes_.FinishPiece();
  if (digest.empty()) allHashed_ = false;
  if (static_cast<size_t>(j) >= pieceDigests_.size())
    pieceDigests_.resize(static_cast<size_t>(j) + 1);
  pieceDigests_[static_cast<size_t>(j)] = digest;
  if (!manifest_ || digest.empty()) return std::nullopt;
  if (digest != manifest_->pieces.at(j).sha256) {
    return CheckFailed(CheckKind::kWrongContent, CurrentPiecePath);
  }
  return std::nullopt;
}

Convert::Step Convert::CheckWholeHash() {
  if (!manifest_) return std::nullopt;
  const std::string digest = hashes_.FinishWhole();
  if (digest.empty()) allHashed_ = false;
  if (!digest.empty() && digest != manifest_->sha256) {
    return CheckFailed(CheckKind::kWrongContent, BigFilePath);
  }
  JoinVerified = allHashed_;
  return std::nullopt;
}
