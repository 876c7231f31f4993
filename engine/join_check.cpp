#include "engine/join_check.h"

#include <system_error>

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

void StreamHashes::Start() {
  if (!piece_ || !whole_) {
    try {
      piece_ = std::make_unique<BackgroundHasher>();
      whole_ = std::make_unique<BackgroundHasher>();
    } catch (const std::system_error&) {
      piece_.reset();
      whole_.reset();
    }
  }
  threads_ = piece_ && whole_;
  if (threads_) {
    piece_->Reset();
    whole_->Reset();
  }
  pieceHere_.Reset();
  wholeHere_.Reset();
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
