// The shared loop of Split and Join: opening, pieces, end-of-run rules.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

#include "common/numbers.h"
#include "engine/block_rule.h"
#include "engine/convert.h"
#include "engine/medium.h"
#include "engine/series_temporaries.h"
#include "engine/transfer_window.h"
#include "naming/naming.h"
#include "platform/files.h"
#include "platform/media.h"
#include "platform/memory.h"
#include "texts/help.h"

namespace {

constexpr int kProgressMaximum = 1000;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int32_t Convert::EndWith(int32_t code) {
  WaitForHashers();
  buffer_.Release();
  pieceHandle_.Close();
  bigHandle_.Close();
  Window().SetProgress(0);
  return code;
}

void Convert::ShowProgress(int64_t bytes) {
  // Bytes still on their way to the medium are not done yet.
  if (flushing_) bytes = std::min(bytes, outputRunStart_ + waitedTo_ - outputStart_);
  meter_.Note(bytes);
  Window().SetProgress(static_cast<int>(static_cast<float>(bytes) * scale_));
  if (meter_.LineDue()) {
    Window().ShowProgressLine(ProgressLine(meteredPiece_, PieceCount, meter_.ShownBytesPerSecond(),
                                           meter_.SecondsLeft()));
  }
}

void Convert::SetScale(int64_t total, double share) {
  scale_ = total > 0 ? static_cast<float>(share / static_cast<double>(total)) : 0.0f;
}

std::string Convert::LastFailureDetail() const {
  if (lastFailure_.path.empty()) return lastFailure_.reason;
  return lastFailure_.reason.empty() ? lastFailure_.path
                                     : lastFailure_.path + ": " + lastFailure_.reason;
}

void Convert::NoteFailure(const std::string& path, const platform::Error& error) {
  lastFailure_ = {
      path, error.message.empty() && error.code != 0 ? std::strerror(error.code) : error.message};
}

const std::string& Convert::ReadPath() const {
  return readHandle_ == &bigHandle_ ? BigFilePath : CurrentPiecePath;
}

const std::string& Convert::WritePath() const {
  return writeHandle_ == &bigHandle_ ? joinFile_ : CurrentPiecePath;
}

Convert::Step Convert::AskRetry(int64_t result, bool wasRead, Request& request) {
  if (result >= 0) return std::nullopt;
  return wasRead ? RetryAfterFailedRead(request) : RetryAfterFailedWrite(request);
}

Convert::Step Convert::RetryAfterFailedRead(Request& request) {
  return AskToRetry(236, request);
}

Convert::Step Convert::RetryAfterFailedWrite(Request& request) {
  return AskToRetry(237, request);
}

Convert::Step Convert::AskToRetry(int captionText, Request& request) {
  const Answer answer =
      Window().DetailedMessageBox(Text(kTextRetryWithSmallerBlocks), Text(captionText),
                                  Buttons::YesNo, Icon::Exclamation, LastFailureDetail());
  WaitForHashers();
  buffer_.Release();
  pieceHandle_.Close();
  bigHandle_.Close();
  request.ramPercent /= 2;
  request.filePercent /= 2;
  if (answer == Answer::Yes) return Exit{true, 0};
  Window().SelectPieceLine(-1);
  Window().SetProgress(0);
  return Exit{false, kSizeMismatch};
}

Convert::Step Convert::StopCheck() {
  if (!StopRequested) return std::nullopt;
  StopRequested = false;
  const Answer answer = Window().MessageBox(Text(kTextGoOnQuestion), Text(kTextGoOnOrQuit),
                                            Buttons::YesNo, Icon::Question);
  Window().ShowHourglass();
  if (answer == Answer::Yes) return std::nullopt;
  return Exit{false, EndWith(kStopped)};
}

std::string Convert::PiecePath(const Request& request, int64_t j) const {
  if (const auto standIn = request.standIns.find(j); standIn != request.standIns.end()) {
    return standIn->second;
  }
  return PieceNameIn(request.form, PieceBasePath, request.ending, j);
}

int32_t Convert::PieceThatIsBigFile(const Request& request) const {
  if (!bigId_) return 0;
  for (int32_t j = 1; j <= PieceCount; ++j) {
    if (platform::IdentityOf(PiecePath(request, j)) == bigId_) return j;
  }
  return 0;
}

bool Convert::IsAPiece(const std::optional<platform::FileId>& id, const Request& request) const {
  if (!id) return false;
  for (int32_t j = 1; j <= PieceCount; ++j) {
    if (platform::IdentityOf(PiecePath(request, j)) == id) return true;
  }
  return false;
}

bool Convert::OpenTarget(bool restarting, const Request& request) {
  // Nothing is opened for writing when the target is one of the pieces.
  if (IsAPiece(platform::IdentityOf(BigFilePath), request)) return false;
  const bool appending = request.range.AppendOn;
  platform::Error error;
  // A restart appends again from the size the target had when the call began, so no byte
  // is appended twice.
  if (appending && !restarting) initialTargetSize_ = FileSize(BigFilePath);
  const bool ontoExisting = appending && initialTargetSize_ >= 0;
  if (!ChooseJoinFile(ontoExisting, request)) return false;
  // A file of the join's own is new and empty; the target itself is written only when it is
  // appended to, or is no plain file (a device).
  const bool ownFile = joinFile_ != joinTarget_;
  bigHandle_ = ontoExisting ? platform::File::OpenWriteExisting(joinFile_, &error)
               : ownFile    ? platform::File::CreateNew(joinFile_, &error)
                            : platform::File::OpenOutput(joinFile_, &error);
  if (!bigHandle_.IsOpen()) {
    NoteFailure(joinFile_, error);
    return false;
  }
  // The name was checked before, but another program may have put a piece under it since:
  // the file now open is what counts, and it is emptied only after this check.
  if (IsAPiece(bigHandle_.Identity(), request)) {
    bigHandle_.Close();
    return false;
  }
  joinId_ = bigHandle_.Identity();
  if (appending) OldTargetSize = ontoExisting ? initialTargetSize_ : 0;
  if (ontoExisting) cutBackTo_ = initialTargetSize_;
  const bool cut = ontoExisting ? !restarting || bigHandle_.Truncate(initialTargetSize_, &error)
                                : ownFile || bigHandle_.Empty(&error);
  if (!cut) {
    NoteFailure(joinFile_, error);
    bigHandle_.Close();
  }
  writeHandle_ = &bigHandle_;
  return bigHandle_.IsOpen();
}

int32_t Convert::PieceTooLargeForMedium(int32_t from, int32_t to) const {
  const int64_t largest = LargestFile(PieceBasePath);
  if (largest < 0) return 0;
  for (int32_t j = std::max(from, 1); j <= to && static_cast<size_t>(j) < PieceSizes.size(); ++j) {
    if (PieceSizes[static_cast<size_t>(j)] > largest) return j;
  }
  return 0;
}

Convert::Step Convert::EndPieceOnFullMedium(int32_t j, int64_t size, Request& request) {
  mediumFull_ = false;
  askNextMedium_ = true;
  stillToPlace_ += PieceSizes[j] - size;
  PieceSizes[j] = size;
  // A piece that got something is done; an empty one is made again on the next medium.
  PieceCount = size > 0 ? j + 1 : j;
  PieceSizes.resize(static_cast<size_t>(PieceCount) + 1, 0);
  PieceSizes[static_cast<size_t>(PieceCount)] = stillToPlace_;
  platform::Error error;
  if (!pieceHandle_.Truncate(size, &error)) {
    NoteFailure(CurrentPiecePath, error);
    return RetryAfterFailedWrite(request);
  }
  // The bytes read beyond the piece's end are read again for the next piece.
  const TransferRange& range = request.range;
  const int64_t start = (range.ExtractOn ? range.SplitOffset : 0) + SumOfPieces(j - 1);
  if (!bigHandle_.SeekFromStart(start + size, &error)) {
    NoteFailure(BigFilePath, error);
    return RetryAfterFailedRead(request);
  }
  // The piece list shows the sizes the pieces really got.
  if (!request.cutOn) {
    Window().ClearPieceList();
    for (int32_t n = 1; n <= (size > 0 ? j : j - 1); ++n) ListPieceSize(n);
  }
  return std::nullopt;
}

void Convert::EraseMedium() {
  const std::string root = DriveOf(PieceBasePath);
  // A system started from a stick has its root file system on removable media; erasing
  // that would take the whole system with it.
  if (root.empty() || root == "/") return;
  if (DriveOf(BigFilePath) == root) {
    if (!eraseRefused_) {
      Window().MessageBox(Text(kTextMediumHoldsBigFile) + BigFilePath, Text(kTextDelete),
                          Buttons::Ok, Icon::Exclamation);
    }
    eraseRefused_ = true;
    return;
  }
  EraseDepth = 0;
  spared_ = bigId_;
  EraseTree(root);
  spared_.reset();
}

bool Convert::StillTheFileRead(const std::string& path, const platform::FileStamp& stamp) {
  return platform::StampOf(path) == stamp;
}

void Convert::DeleteJoinedPieces() {
  // Only a piece that is still the very file that was read goes: with pauses, the media of
  // earlier pieces may have left the drive, and a file of the same name may stand there.
  for (const JoinedPiece& piece : joinedPieces_) {
    if (StillTheFileRead(piece.path, piece.stamp)) platform::DeleteFile(piece.path);
  }
  joinedPieces_.clear();
}

Convert::Step Convert::FlushFolder(Request& request) {
  if (!flushing_ && !askNextMedium_) return std::nullopt;
  // The new names are durable too before anything is deleted or a medium leaves.
  const std::string folder = FolderOf(splitting_ ? PieceBasePath : joinTarget_);
  if (platform::FlushFolder(folder)) return std::nullopt;
  return RetryAfterFailedWrite(request);
}

void Convert::DeleteBigFile() {
  // Another program may have put a different file under the name (a move), or written to the
  // file, while it was being split: the pieces do not hold that file, so it stays.
  if (bigStamp_ && StillTheFileRead(BigFilePath, *bigStamp_)) {
    platform::DeleteFile(BigFilePath);
    return;
  }
  // A file that is gone already needs neither deleting nor keeping.
  if (!platform::StampOf(BigFilePath)) return;
  BigFileKept = true;
  Window().MessageBox(Text(kTextBigFileChanged) + BigFilePath, Text(kTextDelete), Buttons::Ok,
                      Icon::Exclamation);
}

Convert::Exit Convert::Attempt(Request& request, bool restarting) {
  bigId_.reset();
  bigStamp_.reset();
  joinedPieces_.clear();
  lastFailure_ = {};
  if (splitting_) return SplitAttempt(request);
  // A restart takes over what the attempt before it wrote, to clear or discard it.
  if (!restarting) joinId_.reset();
  const Exit exit = JoinAttempt(request, restarting);
  // A join that did not end done leaves nothing of its own under the target's name.
  if (!exit.restart && exit.code != kDone) {
    DiscardJoinOutput();
    NoteTakenIn(request);
  }
  return exit;
}

Convert::Exit Convert::SplitAttempt(Request& request) {
  const TransferRange& range = request.range;
  if (Step step = OpenBigFile(request)) return *step;
  // A restart hashes everything again from the first byte.
  if (hashing_) hashes_.Start();
  pieceDigests_.assign(1, std::string());
  StartRecovery(request);

  // A split always asks: pieces on removable media are flushed before success is reported.
  const bool removable = IsRemovableDrive(PieceBasePath);
  const bool pauses = PausesBeforePieces(request.pauseMode, removable);
  flushing_ =
      FlushesAsItWrites(true, pauses, removable, request.removeBig && !range.ExtractOn, false);
  BeginSharing(pauses);
  if (request.freeSpace) {
    stillToPlace_ = range.SplitLength;
    PieceCount = 1;
    PieceSizes.assign(2, 0);
    FreeDrive = DriveOf(PieceBasePath);
  }
  StartPieces();
  SetScale(range.SplitLength, kProgressMaximum);
  platform::Error error;
  if (range.ExtractOn && !bigHandle_.SeekFromStart(range.SplitOffset, &error)) {
    NoteFailure(BigFilePath, error);
    return {false, EndWith(kBigFileUnreadable)};
  }
  const BlockLimits limits = StartBlocks(FileSize(BigFilePath), request.ramPercent);
  meter_.Start(range.SplitLength);

  int64_t verified = 0;
  for (int32_t j = 1; j <= PieceCount; ++j) {
    if (Step step = AskForMedium(j, pauses)) return *step;
    if (ErasesBeforePiece(request.erase, removable, pauses, erasedThisCall_)) {
      EraseMedium();
      erasedThisCall_ = true;
    }
    if (request.freeSpace) {
      if (Step step = SizeByFreeSpace(j)) return *step;
    }
    CurrentPiecePath = PiecePath(request, j);
    // With pauses each piece meets a medium of its own, known only now.
    if (pauses && !request.freeSpace && PieceTooLargeForMedium(j, j) != 0) {
      NoteFailure(CurrentPiecePath, {EFBIG, {}});
      return {false, EndWith(kPieceTooLarge)};
    }
    if (Step step = CreatePiece(j)) return *step;
    PlanPiece(j, request, limits);
    recovery_.BeginPiece(j);
    int64_t done = 0;
    if (Step step = MovePiece(j, request, done)) return *step;
    if (mediumFull_) {
      if (Step step = EndPieceOnFullMedium(j, done, request)) return *step;
      if (done == 0) {
        // Nothing fitted: no empty piece stays behind, and the number goes to the next medium.
        pieceHandle_.Close();
        platform::DeleteFile(CurrentPiecePath);
        --j;
        continue;
      }
    }
    // Before the next medium is asked for, and before anything is deleted, the piece is there;
    // a medium that may leave after this piece takes the piece's name with it too.
    if (flushing_ || askNextMedium_) {
      if (Step step = FlushOutput(request)) return *step;
    }
    if (pauses || askNextMedium_) {
      if (Step step = FlushFolder(request)) return *step;
    }
    if (Step step = CheckPiece(j)) return *step;
    recovery_.EndPiece();
    if (j == 1) RemoveStaleRecovery(request);
    if (j == 1) RemoveDeadSeriesTemporaries(PieceBasePath, request.ending);
    if (j == 1 && !hashing_) RemoveStaleManifests(request);
    if (hashing_) {
      pieceDigests_.resize(static_cast<size_t>(j) + 1);
      pieceDigests_[static_cast<size_t>(j)] = hashes_.FinishPiece();
    }
    verified += PieceSizes[j];
    if (request.cutOn) ListPieceSize(j);
  }

  EndOfRun();
  // An extract is not a copy of the big file: it keeps its piece name, wherever it is.
  if (PieceCount == 1 && !range.ExtractOn) {
    if (Step step = NameSinglePiece(request)) return *step;
  }
  if (Step step = FlushFolder(request)) return *step;
  const int64_t expected = range.ExtractOn ? range.SplitLength : FileSize(BigFilePath);
  if (Step step = CheckTotal(verified, expected)) return *step;
  // The split's result stands whether or not its checksum file could be written.
  WriteManifests(request);
  if (Step step = FinishRecovery(request, pauses, removable)) return *step;
  if (request.removeBig && !range.ExtractOn && !RecoveryNotWritten) DeleteBigFile();
  return {false, kDone};
}

Convert::Exit Convert::JoinAttempt(Request& request, bool restarting) {
  const bool appending = request.range.AppendOn;
  const bool removable = request.pauseMode == 1 && IsRemovableDrive(PieceBasePath);
  const bool pauses = PausesBeforePieces(request.pauseMode, removable);
  // A consuming join that is tried again goes on from its journal: its pieces may be gone.
  if (restarting && consuming_) request.resume = true;
  if (Step step = TakeJournalledSeries(request, pauses)) return *step;
  // A series that fails its checksum list before any byte is read leaves the target alone.
  if (Step step = StartChecks(request, pauses)) return *step;
  int32_t first = 1;
  int64_t verified = 0;
  if (Step step = OpenJoinOutput(request, restarting, pauses, first, verified)) return *step;

  flushing_ = FlushesAsItWrites(false, pauses, false, false, request.removeSmall);
  BeginSharing(pauses);
  StartPieces();
  // A continued join lists the pieces its file holds already.
  for (int32_t j = 1; j < first; ++j) ListPieceSize(j);
  // With pauses the pieces' sizes, and so the bar's scale, are known one piece at a time.
  if (!pauses) SetScale(SumOfPieces(PieceCount), kProgressMaximum);
  platform::Error error;
  if (appending && !bigHandle_.SeekFromStart(OldTargetSize, &error)) {
    NoteFailure(BigFilePath, error);
    return {false, EndWith(kTargetUnwritable)};
  }
  BeginOutput();
  const BlockLimits limits = StartBlocks(-1, request.ramPercent);
  // Joining with pauses learns the sizes piece by piece: no time left to tell.
  meter_.Start(pauses ? 0 : SumOfPieces(PieceCount) - verified);

  for (int32_t j = first; j <= PieceCount; ++j) {
    if (Step step = AskForMedium(j, pauses)) return *step;
    CurrentPiecePath = PiecePath(request, j);
    if (pauses) {
      // The checksum list may come with this medium.
      if (Step step = LookForManifest(request, j - 1, false)) return *step;
      if (j > PieceCount) break;
      PieceSizes[j] = FileSize(CurrentPiecePath);
      SetScale(SumOfPieces(j),
               PieceCount > j ? kProgressMaximum * j / (PieceCount - 0.5) : kProgressMaximum);
    }
    if (Step step = CheckPieceAgainstList(j)) return *step;
    if (j == 1 && RenamesFirstPiece()) {
      if (Step step = ConsumeFirstPiece(request, limits)) return *step;
      if (RenamesFirstPiece()) {
        verified += PieceSizes[j];
        continue;
      }
    }
    std::optional<platform::FileStamp> stamp;
    if (Step step = OpenPieceToRead(j, stamp)) return *step;
    PlanPiece(j, request, limits);
    int64_t done = 0;
    if (Step step = MovePiece(j, request, done)) return *step;
    if (Step step = CheckPiece(j)) return *step;
    if (Step step = CheckPieceHash(j)) return *step;
    verified += PieceSizes[j];
    bool takenIn = false;
    if (Step step = PieceJoined(stamp, request, takenIn)) return *step;
    // A piece that is not taken in goes only at the end; a link loses only its own name then.
    if (request.removeSmall && !takenIn && stamp) {
      joinedPieces_.push_back({CurrentPiecePath, *stamp});
    }
  }
  // The joined file is on the medium before it takes the place of a file there, and before
  // the pieces go; a new file is left to the system, as a copy is.
  const bool replaces = joinFile_ != joinTarget_ && platform::StampOf(joinTarget_).has_value();
  if (flushing_ || replaces) {
    if (Step step = FlushOutput(request)) return *step;
  }

  EndOfRun();
  if (appending) verified += OldTargetSize;
  if (Step step = CheckTotal(verified, FileSize(joinFile_))) return *step;
  if (Step step = CheckWholeHash()) return *step;
  if (Step step = RecordChecksPassed(request)) return *step;
  if (Step step = PlaceJoinedFile(request)) return *step;
  EndJournal();
  // Pieces go only now that the whole target is verified and in place: a failure or a retry
  // never leaves deleted pieces behind a partial target.
  if (request.removeSmall) DeleteJoinedPieces();
  return {false, kDone};
}

Convert::Step Convert::OpenBigFile(const Request& request) {
  platform::Error error;
  bigHandle_ = platform::File::OpenRead(BigFilePath, &error);
  if (!bigHandle_.IsOpen()) {
    NoteFailure(BigFilePath, error);
    return Exit{false, kBigFileUnreadable};
  }
  bigId_ = bigHandle_.Identity();
  bigStamp_ = bigHandle_.Stamp();
  readHandle_ = &bigHandle_;
  if (request.freeSpace) return std::nullopt;
  // Nothing is written when a planned piece is the big file itself.
  if (const int32_t clash = PieceThatIsBigFile(request)) return Exit{false, EndWith(clash)};
  // Nor when the medium cannot hold a planned piece: it would fail only after the pieces
  // before it were written.
  if (const int32_t large = PieceTooLargeForMedium(1, PieceCount)) {
    NoteFailure(PiecePath(request, large), {EFBIG, {}});
    return Exit{false, EndWith(kPieceTooLarge)};
  }
  return std::nullopt;
}

void Convert::StartPieces() {
  if (PieceCount < 0) PieceCount = 0;
  if (PieceSizes.size() < static_cast<size_t>(PieceCount) + 1) {
    PieceSizes.resize(static_cast<size_t>(PieceCount) + 1, 0);
  }
  TransferWindow& window = Window();
  window.ClearPieceList();
  window.SetProgressRange(0, kProgressMaximum);
  window.SetProgress(0);
  scale_ = 0;
}

Convert::BlockLimits Convert::StartBlocks(int64_t bigSize, int32_t ramPercent) {
  writtenThisRun_ = 0;
  outputRunStart_ = 0;  // a join's one output began before the run's count
  buffer_.Release();
  mediumFull_ = false;
  askNextMedium_ = false;
  return {bigSize, RamLimit(ramPercent, platform::PhysicalMemory())};
}

int64_t Convert::SumOfPieces(int32_t n) const {
  return std::accumulate(PieceSizes.begin() + 1, PieceSizes.begin() + 1 + n, int64_t{0});
}

Convert::Step Convert::AskForMedium(int32_t j, bool pauses) {
  TransferWindow& window = Window();
  if (askNextMedium_) {
    // The medium is full, whatever free space it still reports (ext4 keeps a few KiB it
    // will not give to a file). Asked before erasing, which must meet the next medium.
    askNextMedium_ = false;
    const Answer answer = window.DetailedMessageBox(
        Text(kTextNoSpaceOnDisk) + Text(kTextReadyForDisk) + NumberText(j) + "?",
        Text(kTextChangeDiskette), Buttons::YesNo, Icon::Exclamation, LastFailureDetail());
    if (answer != Answer::Yes) return Exit{false, EndWith(kNotAllMedia)};
    lastFailure_ = {};
    window.RepaintMainWindow();
  } else if (pauses) {
    const Answer answer =
        window.MessageBox(Text(kTextReadyForDisk) + NumberText(j) + "?", Text(kTextChangeDiskette),
                          Buttons::YesNo, Icon::Question);
    if (answer != Answer::Yes) return Exit{false, EndWith(kNotAllMedia)};
    window.RepaintMainWindow();
  }
  return std::nullopt;
}

Convert::Step Convert::SizeByFreeSpace(int32_t j) {
  while (FreeSpace(FreeDrive) <= 0) {
    const Answer answer = Window().MessageBox(
        Text(kTextNoSpaceOnDisk) + Text(kTextReadyForDisk) + NumberText(j) + "?",
        Text(kTextChangeDiskette), Buttons::YesNo, Icon::Exclamation);
    if (answer != Answer::Yes) return Exit{false, EndWith(kNotAllMedia)};
  }
  int64_t free = FreeSpace(FreeDrive);
  // FAT holds no file of 4 GiB or more, however much room is left.
  const int64_t largest = LargestFile(PieceBasePath);
  if (largest >= 0 && free > largest) free = largest;
  if (free < stillToPlace_) {
    PieceSizes[j] = free;
    stillToPlace_ -= free;
    ++PieceCount;
    PieceSizes.resize(static_cast<size_t>(PieceCount) + 1, 0);
  } else {
    PieceSizes[j] = stillToPlace_;
    stillToPlace_ = 0;
  }
  return std::nullopt;
}

Convert::Step Convert::CreatePiece(int32_t j) {
  platform::Error error;
  pieceHandle_ = platform::File::OpenOutput(CurrentPiecePath, &error);
  writeHandle_ = &pieceHandle_;
  // Whatever the name led to before, the file now open is what gets emptied: it must not
  // be the big file (a link to it, or moved there meanwhile).
  if (pieceHandle_.IsOpen() && bigId_ && pieceHandle_.Identity() == bigId_) {
    return Exit{false, EndWith(j)};
  }
  if (pieceHandle_.IsOpen() && !pieceHandle_.Empty(&error)) pieceHandle_.Close();
  if (!pieceHandle_.IsOpen()) {
    NoteFailure(CurrentPiecePath, error);
    return Exit{false, EndWith(j)};
  }
  BeginOutput();
  return std::nullopt;
}

Convert::Step Convert::OpenPieceToRead(int32_t j, std::optional<platform::FileStamp>& stamp) {
  platform::Error error;
  pieceHandle_ = platform::File::OpenRead(CurrentPiecePath, &error);
  readHandle_ = &pieceHandle_;
  if (!pieceHandle_.IsOpen()) {
    NoteFailure(CurrentPiecePath, error);
    return Exit{false, EndWith(j)};
  }
  // A piece that only appeared after the check (the next medium) may still be the target.
  const auto pieceId = pieceHandle_.Identity();
  if (pieceId &&
      (pieceId == bigHandle_.Identity() || pieceId == platform::IdentityOf(joinTarget_))) {
    return Exit{false, EndWith(kTargetUnwritable)};
  }
  stamp = pieceHandle_.Stamp();
  return std::nullopt;
}

void Convert::PlanPiece(int32_t j, const Request& request, const BlockLimits& limits) {
  Window().SetStatus(0, FileNamePart(CurrentPiecePath));
  // A piece cut at a character is listed once its size is known.
  if (!request.cutOn) ListPieceSize(j);
  BlockPlan = PlanBlock(
      {PieceSizes[j], request.filePercent, request.cutOn, limits.bigSize, limits.ramLimit});
  BlockSize = static_cast<int32_t>(buffer_.Ensure(BlockPlan));
}

Convert::Step Convert::CheckPiece(int32_t j) {
  pieceHandle_.Close();
  if (FileSize(CurrentPiecePath) == PieceSizes[j]) return std::nullopt;
  NoteFailure(CurrentPiecePath, {});
  return Exit{false, EndWith(kSizeMismatch)};
}

void Convert::EndOfRun() {
  TransferWindow& window = Window();
  window.SelectPieceLine(-1);
  bigHandle_.Close();
  window.SetProgress(0);
  WaitForHashers();
  buffer_.Release();
}

Convert::Step Convert::NameSinglePiece(Request& request) {
  if (BigFilePath == PieceBasePath) {
    platform::DeleteFile(CurrentPiecePath);
    return Exit{false, kSinglePiece};
  }
  // A file of that name stays; the piece then keeps its numbered name.
  if (!platform::RenameNoReplace(CurrentPiecePath, PieceBasePath)) return std::nullopt;
  if (Step step = FlushFolder(request)) return step;
  return Exit{false, kSinglePiece};
}

Convert::Step Convert::CheckTotal(int64_t verified, int64_t expected) {
  if (verified == expected) return std::nullopt;
  NoteFailure(BigFilePath, {});
  return Exit{false, kSizeMismatch};
}
