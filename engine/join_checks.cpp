// A join checked against the checksum list beside its pieces. Slivver's own manifest gives the
// series' count, and every piece must be there with its listed size and hash, and so must the
// whole file. Another tool's checksum file (a .crc, .sfv, .sha256, .md5, SHA256SUMS or
// MD5SUMS) is held to whatever it lists: the pieces it names and the whole file when it names
// it. Nothing is deleted unless all of that holds.
#include <algorithm>

#include "common/numbers.h"
#include "engine/convert.h"
#include "engine/other_tools_list.h"
#include "integrity/check_list_finder.h"
#include "integrity/manifest.h"
#include "integrity/text_file.h"
#include "naming/manifest_name.h"
#include "naming/naming.h"
#include "platform/files.h"
#include "platform/listing.h"

Convert::Exit Convert::CheckFailed(CheckKind kind, const std::string& path) {
  checkFinding_ = {kind, path};
  NoteFailure(path, {});
  return {false,
          EndWith(kind == CheckKind::kManifestUnusable ? kManifestUnusable : kChecksumMismatch)};
}

Convert::Step Convert::StartChecks(const Request& request, bool pauses) {
  list_.reset();
  checkFinding_ = {};
  allHashed_ = true;
  wholeFromStart_ = true;
  hashKind_ = DigestKind::kSha256;
  pieceDigests_.assign(static_cast<size_t>(std::max(PieceCount, 0)) + 1, std::string());
  // With pauses the list may come only with a later medium, so every piece is hashed.
  hashing_ = pauses;
  if (Step step = LookForManifest(request, 0, !pauses)) return step;
  if (hashing_) hashes_.Start(hashKind_);
  return std::nullopt;
}

Convert::Step Convert::ReadJoinList(const Request& request) {
  if (request.form.kind != SeriesKind::kSlivver) return ReadOtherToolsList(request);
  const std::string path = ManifestPath(PieceBasePath, request.ending);
  // A link that leads nowhere, or round in a loop, is a list that cannot be read.
  if (!NameTaken(path)) return std::nullopt;
  ManifestReading reading = ReadManifestFile(path, request.ending);
  // A list that claims to protect the series but cannot be read is no ground to join on.
  if (reading.error != ManifestError::kNone) {
    return CheckFailed(CheckKind::kManifestUnusable, UnusableManifestText(path, reading));
  }
  list_ = JoinListOf(reading.manifest);
  return std::nullopt;
}

Convert::Step Convert::ReadOtherToolsList(const Request& request) {
  OtherToolsList found = FindOtherToolsList(request.form, PieceBasePath, BigFilePath, PieceCount);
  if (!found.unusable.empty()) return CheckFailed(CheckKind::kManifestUnusable, found.unusable);
  if (found.list) list_ = std::move(*found.list);
  return std::nullopt;
}

Convert::Step Convert::LookForManifest(const Request& request, int32_t joined, bool sizesKnown) {
  if (list_) return std::nullopt;
  if (Step step = ReadJoinList(request)) return step;
  if (!list_) return std::nullopt;
  // The list names a piece of the series that the series on disk does not reach.
  if (!list_->otherPiece.empty()) return CheckFailed(CheckKind::kMissing, list_->otherPiece);
  const int64_t count = list_->Count();
  // A file beyond the listed count is no part of the series (a leftover of an older split).
  if (list_->countsSeries && PieceCount > count && joined <= count) {
    PieceCount = static_cast<int32_t>(count);
    PieceSizes.resize(static_cast<size_t>(PieceCount) + 1);
  }
  // A gap ends the series on disk before its end: the first number missing is named.
  if (PieceCount < count) {
    return CheckFailed(CheckKind::kMissing, PiecePath(request, PieceCount + 1));
  }
  if (sizesKnown) {
    for (const auto& [j, listed] : list_->pieces) {
      if (listed.size >= 0 && PieceSizes[static_cast<size_t>(j)] != listed.size) {
        return CheckFailed(CheckKind::kWrongSize, PiecePath(request, j));
      }
    }
    if (list_->whole && list_->whole->size >= 0 && SumOfPieces(PieceCount) != list_->whole->size) {
      return CheckFailed(CheckKind::kWrongSize, BigFilePath);
    }
  }
  // The hashes so far are of another kind than the list's: those of the pieces already read,
  // and the whole file's, can no longer be checked.
  if (hashing_ && list_->kind != hashKind_) {
    if (joined > 0) {
      allHashed_ = false;
      wholeFromStart_ = false;
    }
    std::fill(pieceDigests_.begin(), pieceDigests_.end(), std::string());
  }
  // Found only with a later medium: the pieces read before it are checked now.
  for (int32_t j = 1; j <= joined && j <= count; ++j) {
    const auto listed = list_->pieces.find(j);
    if (listed == list_->pieces.end()) continue;
    const std::string piece = PiecePath(request, j);
    if (listed->second.size >= 0 && PieceSizes[static_cast<size_t>(j)] != listed->second.size) {
      return CheckFailed(CheckKind::kWrongSize, piece);
    }
    const std::string& digest = pieceDigests_[static_cast<size_t>(j)];
    if (!digest.empty() && digest != listed->second.digest) {
      return CheckFailed(CheckKind::kWrongContent, piece);
    }
  }
  if (!hashing_ || list_->kind != hashKind_) {
    hashing_ = true;
    hashKind_ = list_->kind;
    hashes_.Start(hashKind_);
  }
  return std::nullopt;
}

Convert::Step Convert::CheckPieceAgainstList(int32_t j) {
  if (!list_) return std::nullopt;
  const auto listed = list_->pieces.find(j);
  if (listed == list_->pieces.end()) return std::nullopt;
  const int64_t size = FileSize(CurrentPiecePath);
  if (size < 0) return CheckFailed(CheckKind::kMissing, CurrentPiecePath);
  if (listed->second.size >= 0 && size != listed->second.size) {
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
  if (!list_ || digest.empty()) return std::nullopt;
  const auto listed = list_->pieces.find(j);
  if (listed != list_->pieces.end() && digest != listed->second.digest) {
    return CheckFailed(CheckKind::kWrongContent, CurrentPiecePath);
  }
  return std::nullopt;
}

Convert::Step Convert::CheckWholeHash() {
  if (!list_) return std::nullopt;
  const std::string digest = hashes_.FinishWhole();
  // Every byte is vouched for by the whole file's entry, or else by one entry per piece.
  bool covered = true;
  if (list_->whole) {
    if (list_->whole->size >= 0 && SumOfPieces(PieceCount) != list_->whole->size) {
      return CheckFailed(CheckKind::kWrongSize, BigFilePath);
    }
    if (digest.empty() || !wholeFromStart_) {
      allHashed_ = false;
    } else if (digest != list_->whole->digest) {
      return CheckFailed(CheckKind::kWrongContent, BigFilePath);
    }
  } else {
    for (int32_t j = 1; j <= PieceCount; ++j) covered = covered && list_->pieces.count(j) > 0;
  }
  JoinVerified = allHashed_ && covered;
  return std::nullopt;
}
