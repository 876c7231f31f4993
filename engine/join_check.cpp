/*
 * Turns check findings and unusable lists into outcome text, and turns a manifest or another
 * tool's checksum list into a JoinList keyed by piece number. StreamHashes feeds each slice to a
 * piece hasher and a whole-file hasher: on two background threads when both could start, otherwise
 * in the caller's thread. Start comes before Submit, and Wait must return before the submitted
 * bytes change.
 */
#include "engine/join_check.h"

#include <system_error>

#include "common/numbers.h"
#include "texts/help.h"

std::string FindingText(const CheckFinding& finding) {
  switch (finding.kind) {
    case CheckKind::kWrongContent:
      return Text(kTextWrongContent) + finding.path;
    case CheckKind::kWrongSize:
      return Text(kTextWrongSize) + finding.path;
    case CheckKind::kMissing:
      return Text(kTextMissingPiece) + finding.path;
    case CheckKind::kManifestUnusable:
      return finding.path;
    case CheckKind::kNone:
      break;
  }
  return {};
}

std::string UnusableListText(const std::string& path, int64_t line, bool tooLarge,
                             bool tooManyPieces) {
  std::string text = line > 0 ? path + ":" + NumberText(line) : path;
  if (tooLarge) text += "\n" + Text(kTextListTooLarge);
  if (tooManyPieces) text += "\n" + Text(kTextListTooManyPieces);
  return text;
}

std::string UnusableManifestText(const std::string& path, const ManifestReading& reading) {
  return UnusableListText(path, reading.line, reading.error == ManifestError::kTooLarge,
                          reading.error == ManifestError::kTooManyPieces);
}

JoinList JoinListOf(const Manifest& manifest) {
  JoinList list;
  // A manifest lists its whole series, so a file beyond its highest number is not a piece.
  list.countsSeries = true;
  list.whole = ListedFile{manifest.sha256, manifest.bigFileBytes};
  for (const auto& [number, piece] : manifest.pieces) {
    list.pieces[number] = {piece.sha256, piece.size};
  }
  return list;
}

JoinList JoinListOf(const CheckList& list, const std::vector<std::string>& pieceNames,
                    const std::vector<std::string>& wholeNames) {
  JoinList join;
  join.kind = list.kind;
  for (size_t i = 0; i < pieceNames.size(); ++i) {
    const auto listed = list.files.find(pieceNames[i]);
    if (listed == list.files.end()) continue;
    // Piece numbers start at 1, so the name at index 0 is piece 1.
    join.pieces[static_cast<int64_t>(i) + 1] = {listed->second.digest, listed->second.size};
  }
  for (const std::string& name : wholeNames) {
    const auto listed = list.files.find(name);
    if (listed == list.files.end()) continue;
    join.whole = ListedFile{listed->second.digest, listed->second.size};
    // Only the first whole-file name the list holds is used.
    break;
  }
  return join;
}

void StreamHashes::Start(DigestKind kind) {
  // The hashers are built once and kept across Starts; after a failed build, the next Start tries
  // again.
  if (!piece_ || !whole_) {
    try {
      piece_ = std::make_unique<BackgroundHasher>(kind);
      whole_ = std::make_unique<BackgroundHasher>(kind);
    } catch (const std::system_error&) {
      piece_.reset();
      whole_.reset();
    }
  }
  threads_ = piece_ && whole_;
  if (threads_) {
    piece_->Reset(kind);
    whole_->Reset(kind);
  }
  pieceHere_.Reset(kind);
  wholeHere_.Reset(kind);
}

void StreamHashes::Submit(const unsigned char* data, size_t size) {
  if (threads_) {
    piece_->Submit(data, size);
    whole_->Submit(data, size);
    return;
  }
  pieceHere_.Update(data, size);
  wholeHere_.Update(data, size);
}

void StreamHashes::Wait() {
  if (!threads_) return;
  piece_->Wait();
  whole_->Wait();
}

std::string StreamHashes::FinishPiece() {
  return threads_ ? piece_->Finish() : pieceHere_.Finish();
}

std::string StreamHashes::FinishWhole() {
  return threads_ ? whole_->Finish() : wholeHere_.Finish();
}
