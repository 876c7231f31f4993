// The shared loop of Split and Join: opening, pieces, end-of-run rules.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

#include "common/numbers.h"
#include "engine/block_rule.h"
#include "engine/convert.h"
#include "engine/medium.h"
#include "engine/transfer_window.h"
#include "platform/files.h"
#include "platform/media.h"
#include "platform/memory.h"
#include "texts/help.h"

namespace {

constexpr int kProgressMaximum = 1000;

std::string FileNamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PiecePath(const std::string& base, const std::string& ending, int32_t n) {
  return base + ending + NumberText(n);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int32_t Convert::EndWith(int32_t code) {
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
  return writeHandle_ == &bigHandle_ ? BigFilePath : CurrentPiecePath;
}

Convert::Step Convert::AskRetry(int64_t result, bool wasRead, int32_t& ramPercent,
                                int32_t& filePercent) {
  if (result >= 0) return std::nullopt;
  const Answer answer = Window().DetailedMessageBox(
      Text(238), Text(wasRead ? 236 : 237), Buttons::YesNo, Icon::Exclamation, LastFailureDetail());
  buffer_.Release();
  pieceHandle_.Close();
  bigHandle_.Close();
  ramPercent /= 2;
  filePercent /= 2;
  if (answer == Answer::Yes) return Exit{true, 0};
  Window().SelectPieceLine(-1);
  Window().SetProgress(0);
  return Exit{false, kSizeMismatch};
}

Convert::Step Convert::StopCheck() {
  if (!StopRequested) return std::nullopt;
  StopRequested = false;
  const Answer answer = Window().MessageBox(Text(166), Text(219), Buttons::YesNo, Icon::Question);
  Window().ShowHourglass();
  if (answer == Answer::Yes) return std::nullopt;
  return Exit{false, EndWith(kStopped)};
}

int32_t Convert::PieceThatIsBigFile(const std::string& ending) const {
  if (!bigId_) return 0;
  for (int32_t j = 1; j <= PieceCount; ++j) {
    if (platform::IdentityOf(PiecePath(PieceBasePath, ending, j)) == bigId_) return j;
  }
  return 0;
}

bool Convert::IsAPiece(const std::optional<platform::FileId>& id, const std::string& ending) const {
  if (!id) return false;
  for (int32_t j = 1; j <= PieceCount; ++j) {
    if (platform::IdentityOf(PiecePath(PieceBasePath, ending, j)) == id) return true;
  }
  return false;
}

bool Convert::OpenTarget(bool restarting, const std::string& ending) {
  platform::Error error;
  // A restart appends again from the size the target had when the call began, so no byte
  // is appended twice.
  if (AppendOn && !restarting) initialTargetSize_ = FileSize(BigFilePath);
  const bool ontoExisting = AppendOn && initialTargetSize_ >= 0;
  bigHandle_ = ontoExisting ? platform::File::OpenWriteExisting(BigFilePath, &error)
                            : platform::File::OpenOutput(BigFilePath, &error);
  if (!bigHandle_.IsOpen()) {
    NoteFailure(BigFilePath, error);
    return false;
  }
  // The name was checked before, but another program may have put a piece under it since:
  // the file now open is what counts, and it is emptied only after this check.
  if (IsAPiece(bigHandle_.Identity(), ending)) {
    bigHandle_.Close();
    return false;
  }
  if (AppendOn) OldTargetSize = ontoExisting ? initialTargetSize_ : 0;
  const bool cut = ontoExisting ? !restarting || bigHandle_.Truncate(initialTargetSize_, &error)
                                : bigHandle_.Empty(&error);
  if (!cut) {
    NoteFailure(BigFilePath, error);
    bigHandle_.Close();
  }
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
    return AskRetry(-1, false, request.ramPercent, request.filePercent);
  }
  // The bytes read beyond the piece's end are read again for the next piece.
  const int64_t start = (ExtractOn ? SplitOffset : 0) +
                        std::accumulate(PieceSizes.begin() + 1, PieceSizes.begin() + j, int64_t{0});
  if (!bigHandle_.SeekFromStart(start + size, &error)) {
    NoteFailure(BigFilePath, error);
    return AskRetry(-1, true, request.ramPercent, request.filePercent);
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
      Window().MessageBox(Text(239) + BigFilePath, Text(53), Buttons::Ok, Icon::Exclamation);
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
  const std::string folder = FolderOf(request.splitting ? PieceBasePath : BigFilePath);
  const bool flushed = platform::FlushFolder(folder);
  return AskRetry(flushed ? 0 : -1, false, request.ramPercent, request.filePercent);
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
  Window().MessageBox(Text(244) + BigFilePath, Text(53), Buttons::Ok, Icon::Exclamation);
}

Convert::Exit Convert::Attempt(Request& request, bool restarting) {
  TransferWindow& window = Window();
  const bool splitting = request.splitting;
  platform::Error error;
  bigId_.reset();
  bigStamp_.reset();
  joinedPieces_.clear();
  lastFailure_ = {};

  if (splitting) {
    bigHandle_ = platform::File::OpenRead(BigFilePath, &error);
    if (!bigHandle_.IsOpen()) {
      NoteFailure(BigFilePath, error);
      return {false, kBigFileUnreadable};
    }
    bigId_ = bigHandle_.Identity();
    bigStamp_ = bigHandle_.Stamp();
    readHandle_ = &bigHandle_;
    // Nothing is written when a planned piece is the big file itself.
    if (!request.freeSpace) {
      if (const int32_t clash = PieceThatIsBigFile(request.ending)) {
        return {false, EndWith(clash)};
      }
      // Nor when the medium cannot hold a planned piece: it would fail only after the pieces
      // before it were written.
      if (const int32_t large = PieceTooLargeForMedium(1, PieceCount)) {
        NoteFailure(PiecePath(PieceBasePath, request.ending, large), {EFBIG, {}});
        return {false, EndWith(kPieceTooLarge)};
      }
    }
  } else {
    // Nothing is opened for writing when the target is one of the pieces.
    if (IsAPiece(platform::IdentityOf(BigFilePath), request.ending)) {
      return {false, kTargetUnwritable};
    }
    if (!OpenTarget(restarting, request.ending)) return {false, kTargetUnwritable};
    writeHandle_ = &bigHandle_;
  }

  // A split always asks: pieces on removable media are flushed before success is reported.
  const bool removable = (splitting || request.pauseMode == 1) && IsRemovableDrive(PieceBasePath);
  const bool pauses = PausesBeforePieces(request.pauseMode, removable);
  flushing_ = FlushesAsItWrites(splitting, pauses, splitting && removable,
                                splitting && request.removeBig && !ExtractOn,
                                !splitting && request.removeSmall);

  if (PieceCount < 0) PieceCount = 0;
  const bool freeSpace = splitting && request.freeSpace;
  if (freeSpace) {
    stillToPlace_ = SplitLength;
    PieceCount = 1;
    PieceSizes.assign(2, 0);
    FreeDrive = DriveOf(PieceBasePath);
  }
  if (PieceSizes.size() < static_cast<size_t>(PieceCount) + 1) {
    PieceSizes.resize(static_cast<size_t>(PieceCount) + 1, 0);
  }

  window.ClearPieceList();
  window.SetProgressRange(0, kProgressMaximum);
  window.SetProgress(0);
  scale_ = 0;
  if (splitting) {
    SetScale(SplitLength, kProgressMaximum);
  } else if (!pauses) {
    SetScale(
        std::accumulate(PieceSizes.begin() + 1, PieceSizes.begin() + 1 + PieceCount, int64_t{0}),
        kProgressMaximum);
  }

  if (splitting && ExtractOn && !bigHandle_.SeekFromStart(SplitOffset, &error)) {
    NoteFailure(BigFilePath, error);
    return {false, EndWith(kBigFileUnreadable)};
  }
  if (!splitting && AppendOn && !bigHandle_.SeekFromStart(OldTargetSize, &error)) {
    NoteFailure(BigFilePath, error);
    return {false, EndWith(kTargetUnwritable)};
  }
  if (!splitting) BeginOutput();

  writtenThisRun_ = 0;
  outputRunStart_ = 0;  // a join's one output began before the run's count
  // Joining with pauses learns the sizes piece by piece: no time left to tell.
  meter_.Start(splitting ? SplitLength
               : pauses  ? 0
                         : std::accumulate(PieceSizes.begin() + 1,
                                           PieceSizes.begin() + 1 + PieceCount, int64_t{0}));
  int64_t verified = 0;
  buffer_.Release();
  const int64_t bigSize = splitting ? FileSize(BigFilePath) : -1;
  const int64_t ramLimit = RamLimit(request.ramPercent, platform::PhysicalMemory());

  mediumFull_ = false;
  askNextMedium_ = false;
  for (int32_t j = 1; j <= PieceCount; ++j) {
    if (askNextMedium_) {
      // The medium is full, whatever free space it still reports (ext4 keeps a few KiB it
      // will not give to a file). Asked before erasing, which must meet the next medium.
      askNextMedium_ = false;
      const Answer answer =
          window.DetailedMessageBox(Text(198) + Text(62) + NumberText(j) + "?", Text(63),
                                    Buttons::YesNo, Icon::Exclamation, LastFailureDetail());
      if (answer != Answer::Yes) return {false, EndWith(kNotAllMedia)};
      lastFailure_ = {};
      window.RepaintMainWindow();
    } else if (pauses) {
      const Answer answer = window.MessageBox(Text(62) + NumberText(j) + "?", Text(63),
                                              Buttons::YesNo, Icon::Question);
      if (answer != Answer::Yes) return {false, EndWith(kNotAllMedia)};
      window.RepaintMainWindow();
    }

    if (splitting && ErasesBeforePiece(request.erase, removable, pauses, erasedThisCall_)) {
      EraseMedium();
      erasedThisCall_ = true;
    }

    if (freeSpace) {
      while (FreeSpace(FreeDrive) <= 0) {
        const Answer answer = window.MessageBox(Text(198) + Text(62) + NumberText(j) + "?",
                                                Text(63), Buttons::YesNo, Icon::Exclamation);
        if (answer != Answer::Yes) return {false, EndWith(kNotAllMedia)};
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
    }

    CurrentPiecePath = PiecePath(PieceBasePath, request.ending, j);
    // With pauses each piece meets a medium of its own, known only now.
    if (splitting && pauses && !freeSpace && PieceTooLargeForMedium(j, j) != 0) {
      NoteFailure(CurrentPiecePath, {EFBIG, {}});
      return {false, EndWith(kPieceTooLarge)};
    }
    if (splitting) {
      pieceHandle_ = platform::File::OpenOutput(CurrentPiecePath, &error);
      writeHandle_ = &pieceHandle_;
      // Whatever the name led to before, the file now open is what gets emptied: it must not
      // be the big file (a link to it, or moved there meanwhile).
      if (pieceHandle_.IsOpen() && bigId_ && pieceHandle_.Identity() == bigId_) {
        return {false, EndWith(j)};
      }
      if (pieceHandle_.IsOpen() && !pieceHandle_.Empty(&error)) pieceHandle_.Close();
      if (pieceHandle_.IsOpen()) BeginOutput();
    } else {
      if (pauses) {
        PieceSizes[j] = FileSize(CurrentPiecePath);
        const int64_t total =
            std::accumulate(PieceSizes.begin() + 1, PieceSizes.begin() + 1 + j, int64_t{0});
        SetScale(total,
                 PieceCount > j ? kProgressMaximum * j / (PieceCount - 0.5) : kProgressMaximum);
      }
      pieceHandle_ = platform::File::OpenRead(CurrentPiecePath, &error);
      readHandle_ = &pieceHandle_;
    }
    if (!pieceHandle_.IsOpen()) {
      NoteFailure(CurrentPiecePath, error);
      return {false, EndWith(j)};
    }
    const auto pieceId = pieceHandle_.Identity();
    const auto pieceStamp = pieceHandle_.Stamp();
    // A piece that only appeared after the check (the next medium) may still be the target.
    if (!splitting && pieceId && pieceId == bigHandle_.Identity()) {
      return {false, EndWith(kTargetUnwritable)};
    }

    window.SetStatus(0, FileNamePart(CurrentPiecePath));
    if (!(splitting && request.cutOn)) ListPieceSize(j);

    BlockPlan = PlanBlock(
        {PieceSizes[j], request.filePercent, splitting && request.cutOn, bigSize, ramLimit});
    BlockSize = static_cast<int32_t>(buffer_.Ensure(BlockPlan));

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
    if (splitting && (flushing_ || askNextMedium_)) {
      if (Step step = FlushOutput(request)) return *step;
    }
    if (splitting && (pauses || askNextMedium_)) {
      if (Step step = FlushFolder(request)) return *step;
    }

    pieceHandle_.Close();
    if (FileSize(CurrentPiecePath) != PieceSizes[j]) {
      NoteFailure(CurrentPiecePath, {});
      return {false, EndWith(kSizeMismatch)};
    }
    verified += PieceSizes[j];
    if (splitting && request.cutOn) ListPieceSize(j);
    if (!splitting && request.removeSmall && pieceStamp) {
      joinedPieces_.push_back({CurrentPiecePath, *pieceStamp});
    }
  }
  if (!splitting && flushing_) {
    if (Step step = FlushOutput(request)) return *step;
  }

  window.SelectPieceLine(-1);
  bigHandle_.Close();
  window.SetProgress(0);
  buffer_.Release();

  if (!splitting && AppendOn) verified += OldTargetSize;

  // An extract is not a copy of the big file: it keeps its piece name, wherever it is.
  if (splitting && PieceCount == 1 && !ExtractOn) {
    if (BigFilePath == PieceBasePath) {
      platform::DeleteFile(CurrentPiecePath);
      return {false, kSinglePiece};
    }
    if (platform::RenameNoReplace(CurrentPiecePath, PieceBasePath)) {
      if (Step step = FlushFolder(request)) return *step;
      return {false, kSinglePiece};
    }
  }

  if (Step step = FlushFolder(request)) return *step;

  const int64_t expected = splitting && ExtractOn ? SplitLength : FileSize(BigFilePath);
  if (verified != expected) {
    NoteFailure(BigFilePath, {});
    return {false, kSizeMismatch};
  }

  if (splitting && request.removeBig && !ExtractOn) DeleteBigFile();
  // Pieces go only now that the whole target is verified: a failure or a retry never leaves
  // deleted pieces behind a partial target.
  if (!splitting && request.removeSmall) DeleteJoinedPieces();
  return {false, kDone};
}
