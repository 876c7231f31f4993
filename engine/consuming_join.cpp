// Joins that can be continued, and joins that consume their pieces. A join that builds a file
// of its own beside the target keeps a journal beside that file: written before the first
// byte, and again after each piece once the piece's bytes are on the medium. A join that was
// stopped, failed or killed is continued from what the journal records.
//
// Where the pieces would otherwise need the room of the whole file twice, a join that deletes
// its pieces anyway consumes them: piece 1 becomes the file by a rename, and every later piece
// is deleted as soon as it is appended, flushed and recorded. Nothing is ever deleted that the
// file on the medium does not hold, so a crash at any step loses nothing.
#include <algorithm>

#include "engine/consuming_join_rule.h"
#include "engine/convert.h"
#include "engine/join_journal_check.h"
#include "engine/medium.h"
#include "engine/transfer_window.h"
#include "platform/files.h"
#include "platform/listing.h"
#include "texts/help.h"

namespace {

// Hashing by reading goes in slices a core's cache holds.
constexpr int64_t kReadSlice = int64_t{1} << 20;

std::optional<dev_t> DeviceOf(const std::string& path) {
  const auto id = platform::IdentityOf(path);
  if (!id) return std::nullopt;
  return id->device;
}

std::string FolderPath(const std::string& path) {
  std::string folder = platform::FolderOf(path);
  if (folder.empty()) return ".";
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

Convert::Step Convert::TakeJournalledSeries(const Request& request, bool pauses) {
  if (pauses || request.range.AppendOn) return std::nullopt;
  const std::string place = JoinPlaceOf(BigFilePath);
  if (place.empty()) return std::nullopt;
  const std::string joinFile = JoinFileOf(place);
  const std::string journal = JournalOf(joinFile);
  // A journal that cannot be trusted is neither continued nor replaced: it may be all that
  // tells what the file beside it holds.
  const JournalLookup lookup = LookUpJournal(journal);
  if (lookup.standing == JournalStanding::kRefused) {
    NoteFailure(journal, {});
    return Exit{false, kJournalRefused};
  }
  // Ended by its rename into place, with only its journal left: the file stands there.
  if (request.resume) {
    const std::optional<JoinJournal> ended = ReadJoinJournal(journal);
    if (ended && ended->file && ended->PiecesDone() == ended->PieceCount() &&
        JournalOfSeries(*ended, PieceBasePath, request.ending, request.form) &&
        !platform::StampOf(joinFile) && platform::IdentityOf(place) == ended->file &&
        FileSize(place) == ended->FileSize()) {
      journalPath_ = journal;
      EndJournal();
      JoinVerified = ended->verified;
      return Exit{false, kDone};
    }
  }
  const std::optional<InterruptedJoin>& found = lookup.join;
  if (!found) return std::nullopt;
  if (request.resume &&
      JournalOfSeries(found->journal, PieceBasePath, request.ending, request.form)) {
    // Nothing changes unless what is on disk is what the journal records.
    if (const auto misfit = JournalMisfit(*found, request.resumeUnproven)) {
      NoteFailure(*misfit, {});
      return Exit{false, kJournalMismatch};
    }
    PieceCount = found->journal.PieceCount();
    PieceSizes = found->journal.sizes;
    return std::nullopt;
  }
  // The pieces a consuming join took in are only in its file: it is never started afresh,
  // nor is its file replaced by another series' join.
  if (!found->journal.consuming) return std::nullopt;
  NoteFailure(journal, {});
  return Exit{false, kCannotStartAfresh};
}

bool Convert::ConsumesPieces(const Request& request, bool pauses) const {
  // Files rebuilt in the stead of pieces are the join's own, not pieces to take in.
  if (!request.removeSmall || !request.mayConsume || !request.standIns.empty() || pauses ||
      request.range.AppendOn || joinFile_ == joinTarget_ || PieceCount < 1) {
    return false;
  }
  // A rename cannot leave its file system. The pieces' folder tells, not where a link leads.
  const auto folder = DeviceOf(FolderPath(joinFile_));
  if (!folder || folder != DeviceOf(FolderPath(PiecePath(request, 1)))) return false;
  // A piece is deleted only once it is known to be right: a list that vouches for the whole
  // file alone tells that only at the end.
  if (!list_) return true;
  for (int32_t j = 1; j <= PieceCount; ++j) {
    const auto listed = list_->pieces.find(j);
    if (listed == list_->pieces.end() || listed->second.digest.empty()) return false;
  }
  return true;
}

void Convert::ChoosePiecesToConsume(const Request& request, int32_t first) {
  consumable_.assign(static_cast<size_t>(std::max(PieceCount, 0)) + 1, false);
  if (!consuming_) return;
  for (int32_t j = std::max(first, 1); j <= PieceCount; ++j) {
    consumable_[static_cast<size_t>(j)] = ConsumablePiece(platform::EntryOf(PiecePath(request, j)));
  }
}

bool Convert::TakesInNow(const std::string& path, const platform::FileStamp& stamp) const {
  return consuming_ && StillConsumable(platform::EntryOf(path), platform::StampOf(path), stamp);
}

Convert::Step Convert::RoomForJoin(int64_t inFileAlready, int32_t first, const Request& request) {
  const int64_t free = FreeSpace(DriveOf(joinTarget_));
  // Free space that cannot be asked for (0) is no reason to refuse.
  if (free <= 0) return std::nullopt;
  if (consuming_) {
    // Room for one piece at a time, which it gives back, and for every piece that is copied.
    const std::vector<int64_t> sizes(PieceSizes.begin(), PieceSizes.begin() + PieceCount + 1);
    const int64_t needed =
        RoomToConsume(sizes, consumable_, first, RenamesFirstPiece()) + JournalRoom(PieceCount);
    if (free >= needed) return std::nullopt;
    NoteFailure(joinTarget_, {ENOSPC, {}});
    return Exit{false, kNoRoomToConsume};
  }
  if (free >= SumOfPieces(PieceCount) - inFileAlready) return std::nullopt;
  NoteFailure(joinTarget_, {ENOSPC, {}});
  // Pieces on another file system can make no room where the file goes.
  const auto folder = DeviceOf(FolderPath(joinFile_.empty() ? joinTarget_ : joinFile_));
  const bool apart = folder && folder != DeviceOf(FolderPath(PiecePath(request, 1)));
  return Exit{false, apart ? kNoRoomOnOtherFileSystem : kNoRoomForJoin};
}

bool Convert::WriteJournal(platform::Error* error) {
  return journal_ && WriteJoinJournal(journalPath_, *journal_, error);
}

Convert::Step Convert::OpenJoinOutput(Request& request, bool restarting, bool pauses,
                                      int32_t& first, int64_t& verified) {
  first = 1;
  verified = 0;
  const bool wasConsuming = consuming_;
  journal_.reset();
  journalPath_.clear();
  consuming_ = false;
  // An append, or media that come one at a time, are joined as they always were.
  const std::string place = JoinPlaceOf(BigFilePath);
  if (request.range.AppendOn || pauses || place.empty()) {
    if (!OpenTarget(restarting, request)) return Exit{false, kTargetUnwritable};
    return std::nullopt;
  }
  if (IsAPiece(platform::IdentityOf(BigFilePath), request)) return Exit{false, kTargetUnwritable};
  joinTarget_ = place;
  joinFile_ = JoinFileOf(place);
  journalPath_ = JournalOf(joinFile_);
  JournalLookup lookup = LookUpJournal(journalPath_);
  // Refused before the checks already; looked at again now that the join is to begin.
  if (lookup.standing == JournalStanding::kRefused) {
    NoteFailure(journalPath_, {});
    return Exit{false, kJournalRefused};
  }
  std::optional<InterruptedJoin>& interrupted = lookup.join;
  const bool ofThisSeries = interrupted && JournalOfSeries(interrupted->journal, PieceBasePath,
                                                           request.ending, request.form);
  if (ofThisSeries && (request.resume || (restarting && wasConsuming))) {
    return ContinueJoin(request, std::move(interrupted->journal), first, verified);
  }
  if (interrupted && interrupted->journal.consuming) {
    NoteFailure(journalPath_, {});
    return Exit{false, kCannotStartAfresh};
  }
  consuming_ = ConsumesPieces(request, pauses);
  ChoosePiecesToConsume(request, 1);
  // A series of links only is copied as a whole; its journal need not bar a fresh start.
  if (std::find(consumable_.begin(), consumable_.end(), true) == consumable_.end()) {
    consuming_ = false;
  }
  // Nothing is changed before it is known to fit.
  if (Step step = RoomForJoin(0, 1, request)) return step;
  // Whatever an earlier join of this target left goes, and its journal with it.
  if (platform::StampOf(journalPath_)) platform::DeleteFile(journalPath_);
  if (RenamesFirstPiece()) {
    if (!ChooseJoinFile(false, request)) return Exit{false, kTargetUnwritable};
  } else if (!OpenTarget(restarting, request)) {
    return Exit{false, kTargetUnwritable};
  }
  journal_ =
      JoinJournal{joinTarget_,
                  PieceBasePath,
                  request.ending,
                  request.form,
                  consuming_,
                  std::vector<int64_t>(PieceSizes.begin(), PieceSizes.begin() + PieceCount + 1),
                  {},
                  joinId_,
                  false};
  // Without a journal a copying join still restores, only not in parts; a consuming one
  // never deletes what no journal records, so it copies instead.
  if (!WriteJournal()) {
    journal_.reset();
    const bool renames = RenamesFirstPiece();
    consuming_ = false;
    if (renames && !OpenTarget(restarting, request)) return Exit{false, kTargetUnwritable};
  }
  PiecesConsumed = consuming_;
  return std::nullopt;
}

bool Convert::OpenJoinFileAt(int64_t size) {
  platform::Error error;
  bigHandle_ = platform::File::OpenWriteExisting(joinFile_, &error);
  writeHandle_ = &bigHandle_;
  if (!bigHandle_.IsOpen() || !bigHandle_.Truncate(size, &error) ||
      !bigHandle_.SeekFromStart(size, &error)) {
    NoteFailure(joinFile_, error);
    bigHandle_.Close();
    return false;
  }
  joinId_ = bigHandle_.Identity();
  return true;
}

Convert::Step Convert::ContinueJoin(Request& request, JoinJournal journal, int32_t& first,
                                    int64_t& verified) {
  const int32_t done = journal.PiecesDone();
  const int64_t size = journal.FileSize();
  journal_ = std::move(journal);
  consuming_ = journal_->consuming && request.removeSmall;
  PiecesConsumed = journal_->consuming;
  PieceCount = journal_->PieceCount();
  PieceSizes = journal_->sizes;
  const std::string firstPiece = PiecePath(request, 1);
  ChoosePiecesToConsume(request, done + 1);
  // Nothing is changed before it is known to fit.
  if (Step step = RoomForJoin(size, done + 1, request)) return step;
  // Killed between recording piece 1 and renaming it: the rename is done now, of the very plain
  // file of one name that was read.
  if (journal_->consuming && !platform::StampOf(joinFile_) &&
      StillConsumable(platform::EntryOf(firstPiece), platform::StampOf(firstPiece),
                      journal_->done.front().stamp)) {
    platform::Error error;
    if (!platform::RenameNoReplace(firstPiece, joinFile_, &error)) {
      NoteFailure(joinFile_, error);
      return Exit{false, kCannotContinue};
    }
  }
  // The file must hold every byte the journal records; a crash may have left part of the next
  // piece after them, which goes.
  const int64_t onDisk = FileSize(joinFile_);
  if (onDisk < size || SumOfPieces(done) != size ||
      IsAPiece(platform::IdentityOf(joinFile_), request)) {
    NoteFailure(joinFile_, {});
    return Exit{false, kCannotContinue};
  }
  if (!OpenJoinFileAt(size)) return Exit{false, kCannotContinue};
  // Pieces recorded but not yet deleted when the join ended.
  for (int32_t j = 1; j <= done; ++j) {
    const std::string path = PiecePath(request, j);
    const platform::FileStamp& stamp = journal_->done[static_cast<size_t>(j) - 1].stamp;
    if (!StillTheFileRead(path, stamp)) continue;
    if (TakesInNow(path, stamp)) {
      platform::DeleteFile(path);
    } else if (request.removeSmall) {
      joinedPieces_.push_back({path, stamp});
    }
  }
  // A verified join checks the whole file: the bytes already in it are read again.
  if (hashing_) {
    platform::Error error;
    platform::File file = platform::File::OpenRead(joinFile_, &error);
    if (!file.IsOpen()) {
      NoteFailure(joinFile_, error);
      return Exit{false, kCannotContinue};
    }
    if (Step step = HashByReading(file, joinFile_, size, request)) return step;
    // The bytes of the pieces before went into the piece's digest too; they were checked then.
    hashes_.FinishPiece();
  }
  first = done + 1;
  verified = size;
  return std::nullopt;
}

Convert::Step Convert::HashByReading(platform::File& file, const std::string& path, int64_t count,
                                     Request& request) {
  if (!hashing_) return std::nullopt;
  TransferWindow& window = Window();
  window.SetStatus(1, Text(kTextReading));
  if (buffer_.Ensure(kReadSlice) <= 0) return Exit{false, EndWith(kSizeMismatch)};
  while (count > 0) {
    const int64_t slice = std::min({count, meter_.SliceBytes(), buffer_.Capacity()});
    platform::Error error;
    const int64_t got = file.Read(buffer_.Data(), slice, &error);
    if (got <= 0) {
      NoteFailure(path, error);
      return RetryAfterFailedRead(request);
    }
    SubmitToHashers(got);
    WaitForHashers();
    count -= got;
    window.PumpMessages();
    if (Step stop = StopCheck()) return stop;
  }
  return std::nullopt;
}

Convert::Step Convert::ConsumeFirstPiece(Request& request, const BlockLimits& limits) {
  std::optional<platform::FileStamp> stamp;
  if (Step step = OpenPieceToRead(1, stamp)) return step;
  // The file opened is what counts: a link put there since the pieces were looked at is copied.
  if (!stamp || !TakesInNow(CurrentPiecePath, *stamp)) {
    pieceHandle_.Close();
    consumable_[1] = false;
    if (!OpenTarget(false, request)) return Exit{false, EndWith(kTargetUnwritable)};
    if (journal_) journal_->file = joinId_;
    BeginOutput();
    return std::nullopt;
  }
  PlanPiece(1, request, limits);
  meteredPiece_ = 1;
  if (Step step = HashByReading(pieceHandle_, CurrentPiecePath, PieceSizes[1], request)) {
    return step;
  }
  if (Step step = CheckPiece(1)) return step;
  if (Step step = CheckPieceHash(1)) return step;
  // Made a link while it was read: nothing is recorded or renamed.
  if (!TakesInNow(CurrentPiecePath, *stamp)) {
    NoteFailure(CurrentPiecePath, {});
    return Exit{false, EndWith(1)};
  }
  platform::Error error;
  std::optional<JournalPiece> taken = PieceTakenIn(CurrentPiecePath, PieceSizes[1], *stamp, &error);
  if (!taken) {
    NoteFailure(CurrentPiecePath, error);
    return RetryAfterFailedRead(request);
  }
  // Recorded before the rename: a join killed in between does the rename when continued.
  journal_->done.push_back(std::move(*taken));
  journal_->file = stamp->id;
  if (!WriteJournal(&error)) {
    journal_->done.pop_back();
    NoteFailure(journalPath_, error);
    return RetryAfterFailedWrite(request);
  }
  if (!platform::RenameNoReplace(CurrentPiecePath, joinFile_, &error)) {
    NoteFailure(joinFile_, error);
    return Exit{false, EndWith(kTargetUnwritable)};
  }
  // A link made in the moment before the rename goes back, and nothing was taken in.
  if (!StillConsumable(platform::EntryOf(joinFile_), platform::StampOf(joinFile_), *stamp)) {
    platform::RenameNoReplace(joinFile_, CurrentPiecePath);
    platform::DeleteFile(journalPath_);
    journal_.reset();
    NoteFailure(CurrentPiecePath, {});
    return Exit{false, EndWith(1)};
  }
  if (!OpenJoinFileAt(PieceSizes[1])) return Exit{false, EndWith(kTargetUnwritable)};
  BeginOutput();
  writtenThisRun_ += PieceSizes[1];
  ShowProgress(writtenThisRun_);
  return std::nullopt;
}

Convert::Step Convert::PieceJoined(const std::optional<platform::FileStamp>& stamp,
                                   Request& request, bool& takenIn) {
  takenIn = false;
  if (!journal_ || !stamp) return std::nullopt;
  // The journal never runs ahead of the medium.
  if (Step step = FlushOutput(request)) return step;
  platform::Error error;
  std::optional<JournalPiece> taken =
      PieceTakenIn(CurrentPiecePath, bigHandle_.Position(), *stamp, &error);
  if (!taken) {
    // A copying join goes on, its journal left as it was (every piece it records is in
    // order); a consuming one never deletes what is not recorded.
    if (!consuming_) {
      journal_.reset();
      return std::nullopt;
    }
    NoteFailure(CurrentPiecePath, error);
    return RetryAfterFailedRead(request);
  }
  journal_->done.push_back(std::move(*taken));
  if (!WriteJournal(&error)) {
    journal_->done.pop_back();
    // A copying join goes on; its journal, behind now, still tells only the truth, and is
    // not written again: a later piece recorded after a gap would make it false.
    if (!consuming_) {
      journal_.reset();
      return std::nullopt;
    }
    NoteFailure(journalPath_, error);
    return RetryAfterFailedWrite(request);
  }
  if (TakesInNow(CurrentPiecePath, *stamp)) {
    platform::DeleteFile(CurrentPiecePath);
    takenIn = true;
  }
  return std::nullopt;
}

Convert::Step Convert::RecordChecksPassed(Request& request) {
  if (!journal_) return std::nullopt;
  journal_->verified = JoinVerified;
  platform::Error error;
  // A copying join's pieces are all there: its journal may stay behind.
  if (WriteJournal(&error) || !journal_->consuming) return std::nullopt;
  NoteFailure(journalPath_, error);
  return RetryAfterFailedWrite(request);
}

void Convert::EndJournal() {
  if (journalPath_.empty() || !platform::StampOf(journalPath_)) return;
  // The joined file's new name is on the medium before the journal that leads to it goes.
  platform::FlushFolder(FolderPath(journalPath_));
  platform::DeleteFile(journalPath_);
  journal_.reset();
}

void Convert::NoteTakenIn(const Request& request) {
  PiecesTakenIn = {};
  // A file that holds less than its journal records does not hold those pieces.
  if (RestoreKept.empty() || !journal_ || FileSize(RestoreKept) < journal_->FileSize()) return;
  // Told from what the folder holds now, so that every word of it is true.
  TakenIn taken{journal_->PiecesDone(), PieceCount, {}};
  bool gone = false;
  for (int32_t j = 1; j <= taken.count; ++j) {
    const std::string path = PiecePath(request, j);
    if (platform::EntryOf(path)) {
      taken.stillThere[j] = path;
    } else if (j <= taken.inFile) {
      gone = true;
    }
  }
  if (gone) PiecesTakenIn = std::move(taken);
}
