// Where a join writes. A restored file is built under a name of its own beside the target and
// takes the target's name only once every piece is in and every check has passed, so a join
// that fails or is stopped leaves any file that had the target's name as it was. An append
// writes into the file it extends, and a failed one cuts it back to its size before the join.
// A join that keeps a journal keeps what the journal records instead, to be continued.
#include <cerrno>
#include <string>

#include "engine/convert.h"
#include "integrity/text_file.h"
#include "platform/files.h"

bool Convert::ChooseJoinFile(bool ontoExisting, const Request& request) {
  joinId_.reset();
  cutBackTo_ = -1;
  const std::string place = ontoExisting ? std::string() : JoinPlaceOf(BigFilePath);
  joinTarget_ = place.empty() ? BigFilePath : place;
  joinFile_ = place.empty() ? BigFilePath : JoinFileOf(place);
  if (joinFile_ == joinTarget_ || !NameTaken(joinFile_)) return true;
  // A file left under that name by a join that was killed before it ended; never a piece.
  platform::Error error;
  if (IsAPiece(platform::IdentityOf(joinFile_), request)) {
    NoteFailure(joinFile_, {EEXIST, {}});
    return false;
  }
  if (platform::DeleteFile(joinFile_, &error)) return true;
  NoteFailure(joinFile_, error);
  return false;
}

Convert::Step Convert::PlaceJoinedFile(Request& request) {
  if (joinFile_ != joinTarget_) {
    // Checked again now that the name is about to change hands: another program may have put
    // a piece there meanwhile.
    if (IsAPiece(platform::IdentityOf(joinTarget_), request)) {
      NoteFailure(joinTarget_, {EEXIST, {}});
      return Exit{false, kTargetUnwritable};
    }
    platform::Error error;
    if (!platform::Rename(joinFile_, joinTarget_, &error)) {
      NoteFailure(joinTarget_, error);
      return Exit{false, kTargetUnwritable};
    }
    joinFile_ = joinTarget_;
  }
  // From here on nothing is the join's to take back.
  joinId_.reset();
  return FlushFolder(request);
}

void Convert::DiscardJoinOutput() {
  bigHandle_.Close();
  JoinVerified = false;
  // What the journal records stays, to be continued; bytes of a piece after it go. A copying
  // join whose whole file is wrong has nothing worth continuing: its pieces are all there.
  const bool wholeWrong =
      checkFinding_.kind != CheckKind::kNone && checkFinding_.path == BigFilePath;
  if (journal_ && journal_->PiecesDone() > 0 && !(wholeWrong && !journal_->consuming)) {
    platform::File file = platform::File::OpenWriteExisting(joinFile_);
    if (file.IsOpen() && joinId_ && file.Identity() == joinId_ &&
        file.Size() > journal_->FileSize()) {
      file.Truncate(journal_->FileSize());
    }
    RestoreKept = joinFile_;
    joinId_.reset();
    return;
  }
  // A journal of nothing joined yet has nothing to continue.
  if (journal_) platform::DeleteFile(journalPath_);
  journal_.reset();
  if (!joinId_) return;
  const std::optional<platform::FileId> written = joinId_;
  joinId_.reset();
  // Only the very file this join created or extended is touched.
  if (joinFile_ != joinTarget_) {
    if (platform::IdentityOf(joinFile_) == written) platform::DeleteFile(joinFile_);
    return;
  }
  if (cutBackTo_ < 0) return;
  platform::File file = platform::File::OpenWriteExisting(joinFile_);
  if (file.IsOpen() && file.Identity() == written && file.Size() > cutBackTo_) {
    file.Truncate(cutBackTo_);
  }
}
