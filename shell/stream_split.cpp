#include "shell/stream_split.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "engine/join_check.h"
#include "engine/series_temporaries.h"
#include "integrity/digest.h"
#include "integrity/manifest.h"
#include "naming/manifest_name.h"
#include "naming/naming.h"
#include "naming/series_form.h"
#include "planning/series_discovery.h"
#include "platform/files.h"
#include "platform/media.h"
#include "recovery/recovery_files.h"
#include "shell/interrupt.h"
#include "shell/shell_output.h"
#include "shell/shell_series.h"
#include "shell/stream_recovery.h"
#include "texts/filled_text.h"
#include "texts/help.h"

namespace {

constexpr int64_t kBlock = int64_t{1} << 20;

// Thrown inside the split to end it; the message has been printed already.
struct Ended {
  int code = kExitFailed;
};

class StreamSplit {
 public:
  StreamSplit(const StreamSplitRequest& request, const PieceSizeRule& rule,
              ProgressDisplay& progress)
      : request_(request), rule_(rule), progress_(progress), buffer_(kBlock) {
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) == 0) input_ = platform::FileId{info.st_dev, info.st_ino};
    flush_ = platform::IsRemovable(request.base);
    streamHashing_ = request.writeChecksums && request.cutAfter < 0;
    if (streamHashing_) hashes_.Start();
  }

  int Run();

 private:
  // Puts bytes that come after everything written so far into the pieces.
  void Feed(const unsigned char* data, int64_t count);
  void OpenPiece();
  // Piece j is complete at its size; with a cut it may still give its tail to the next one.
  void ClosePiece();
  // The full piece before the one about to open ends after its last chosen byte; the bytes
  // after it go on into the new piece, read back from the full one's file.
  void CutPreviousPiece();
  void RemoveStaleRecovery();
  void WriteOut(platform::File& file, const std::string& path, const unsigned char* data,
                int64_t count);
  int Finish();
  [[noreturn]] void Fail(const std::string& path, const platform::Error& error);
  void CheckInterrupt();

  const StreamSplitRequest& request_;
  const PieceSizeRule& rule_;
  ProgressDisplay& progress_;
  std::vector<unsigned char> buffer_;
  std::optional<platform::FileId> input_;
  bool flush_ = false;
  // Without a cut every byte is written once, in order: each piece and the whole are hashed
  // on worker threads while the bytes are written. A cut changes pieces after they were
  // written, so then the input is hashed as it is read, and the pieces once they are final.
  bool streamHashing_ = false;
  StreamHashes hashes_;
  Digest whole_;
  int64_t read_ = 0;
  // The piece being written (its number, file, planned and written size), and whether the
  // one before it is full and not yet cut.
  int64_t j_ = 0;
  platform::File out_;
  int64_t planned_ = 0;
  int64_t written_ = 0;
  bool full_ = false;
  std::vector<int64_t> sizes_{0};
  std::vector<std::string> digests_{""};
};

void StreamSplit::CheckInterrupt() {
  if (InterruptSignal() == 0) return;
  progress_.Clear();
  PrintError(Text(kTextNotFinished));
  throw Ended{InterruptExitCode()};
}

void StreamSplit::Fail(const std::string& path, const platform::Error& error) {
  CheckInterrupt();
  progress_.Clear();
  PrintFileError(path, error.message.empty() ? std::strerror(EIO) : error.message);
  throw Ended{kExitFailed};
}

void StreamSplit::WriteOut(platform::File& file, const std::string& path, const unsigned char* data,
                           int64_t count) {
  platform::Error error;
  if (file.Write(data, count, &error) != count) Fail(path, error);
}

void StreamSplit::OpenPiece() {
  ++j_;
  const std::string path = PieceName(request_.base, request_.ending, j_);
  platform::Error error;
  // Opened without emptying it first: standard input may be this very file.
  out_ = platform::File::OpenOutput(path, &error);
  if (!out_.IsOpen()) Fail(path, error);
  if (input_ && out_.Identity() == input_) {
    progress_.Clear();
    PrintError(FilledText(kTextSameOutputName, "-", path));
    throw Ended{kExitFailed};
  }
  if (!out_.Empty(&error)) Fail(path, error);
  planned_ = rule_(j_);
  written_ = 0;
  sizes_.push_back(0);
  digests_.emplace_back();
}

void StreamSplit::ClosePiece() {
  const std::string path = PieceName(request_.base, request_.ending, j_);
  platform::Error error;
  if (flush_ && !out_.FlushData(&error)) Fail(path, error);
  out_.Close();
  sizes_[static_cast<size_t>(j_)] = written_;
  if (streamHashing_) digests_[static_cast<size_t>(j_)] = hashes_.FinishPiece();
  if (j_ == 1) RemoveStaleRecovery();
  if (j_ == 1) RemoveDeadSeriesTemporaries(request_.base, request_.ending);
}

void StreamSplit::RemoveStaleRecovery() {
  // Recovery files of that name beside the new pieces would rebuild the old ones.
  for (const std::string& path : RecoveryFilesOf(request_.base, request_.ending)) {
    if (input_ && platform::IdentityOf(path) == input_) continue;
    platform::DeleteFile(path);
  }
}

void StreamSplit::CutPreviousPiece() {
  const int64_t previous = j_ - 1;
  const std::string path = PieceName(request_.base, request_.ending, previous);
  const int64_t size = sizes_[static_cast<size_t>(previous)];
  platform::Error error;
  platform::File full = platform::File::OpenRead(path, &error);
  if (!full.IsOpen()) Fail(path, error);
  const ReadAt read = [&full](int64_t from, int64_t count, unsigned char* into) {
    return full.SeekFromStart(from) && full.Read(into, count) == count;
  };
  const std::optional<int64_t> at =
      LastCutIn(0, size, static_cast<unsigned char>(request_.cutAfter), read);
  if (!at) return;
  // The tail is fed on a buffer of its own: the caller's block is still being placed.
  std::vector<unsigned char> tail(static_cast<size_t>(std::min(kBlock, size)));
  for (int64_t from = *at + 1; from < size;) {
    const int64_t count = std::min<int64_t>(static_cast<int64_t>(tail.size()), size - from);
    if (!read(from, count, tail.data())) Fail(path, {});
    Feed(tail.data(), count);
    from += count;
  }
  platform::File cut = platform::File::OpenWriteExisting(path, &error);
  if (!cut.IsOpen() || !cut.Truncate(*at + 1, &error)) Fail(path, error);
  if (flush_ && !cut.FlushData(&error)) Fail(path, error);
  sizes_[static_cast<size_t>(previous)] = *at + 1;
}

void StreamSplit::Feed(const unsigned char* data, int64_t count) {
  while (count > 0) {
    if (!out_.IsOpen()) {
      OpenPiece();
      // Only now is it known that the full piece was not the last one.
      if (full_ && request_.cutAfter >= 0) {
        full_ = false;
        CutPreviousPiece();
        continue;
      }
      full_ = false;
    }
    const int64_t n = std::min(count, planned_ - written_);
    if (streamHashing_) hashes_.Submit(data, static_cast<size_t>(n));
    WriteOut(out_, PieceName(request_.base, request_.ending, j_), data, n);
    if (streamHashing_) hashes_.Wait();
    written_ += n;
    data += n;
    count -= n;
    if (written_ == planned_) {
      ClosePiece();
      full_ = true;
    }
  }
}

int StreamSplit::Run() {
  progress_.Start(0, 0);
  while (true) {
    CheckInterrupt();
    const ssize_t got = ::read(STDIN_FILENO, buffer_.data(), buffer_.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail("-", {errno, std::strerror(errno)});
    }
    if (request_.writeChecksums && !streamHashing_) {
      whole_.Update(buffer_.data(), static_cast<size_t>(got));
    }
    read_ += got;
    Feed(buffer_.data(), got);
    progress_.Update(read_, j_);
  }
  if (out_.IsOpen()) ClosePiece();
  return Finish();
}

int StreamSplit::Finish() {
  if (j_ == 0) {
    progress_.Finish(Text(kTextNoNeedToSplit));
    return kExitDone;
  }
  // A lone piece takes the name itself, as the window's split gives it.
  if (j_ == 1 &&
      platform::RenameNoReplace(PieceName(request_.base, request_.ending, 1), request_.base)) {
    progress_.Finish(Text(kTextNoNeedToSplit));
    return kExitDone;
  }
  const std::string list = ManifestPath(request_.base, request_.ending);
  if (request_.writeChecksums) {
    Manifest manifest;
    manifest.bigFileName = FileNamePart(request_.base);
    manifest.bigFileBytes = read_;
    manifest.sha256 = streamHashing_ ? hashes_.FinishWhole() : whole_.Finish();
    bool sound = !manifest.sha256.empty();
    for (int64_t j = 1; j <= j_; ++j) {
      const std::string path = PieceName(request_.base, request_.ending, j);
      std::string digest = digests_[static_cast<size_t>(j)];
      // Cut pieces were changed after they were written: hashed now, as they are.
      if (request_.cutAfter >= 0) digest = DigestOfFile(path, DigestKind::kSha256).value_or("");
      sound = sound && !digest.empty();
      manifest.pieces[j] = {sizes_[static_cast<size_t>(j)], digest, FileNamePart(path)};
    }
    const int error = sound ? WriteManifestFile(list, ManifestText(manifest), {}, flush_) : ENOMEM;
    if (error != 0) {
      progress_.Clear();
      PrintFileError(list, std::strerror(error));
      return kExitFailed;
    }
  } else {
    // A list of an earlier split would judge the new pieces by the old ones.
    platform::DeleteFile(list);
  }
  const double seconds = progress_.Elapsed();
  const int recovery =
      WriteRecoveryOfPieces(request_.base, request_.ending, sizes_, request_.recoveryPieces,
                            request_.ramPercent, progress_);
  if (recovery != kExitDone) return recovery;
  progress_.Finish(Text(kTextFilesSplit) + " " + Text(kTextNumberOfFiles) + NumberText(j_) +
                   RunFigures(read_, seconds));
  // A piece of an earlier, longer split beside the new ones would be taken in by a join
  // without the list: the pieces are sound, but the run is not the complete one it seems.
  const int64_t stale = PieceOnDiskAbove(SeriesForm{}, request_.base, request_.ending, j_);
  if (stale > 0) {
    PrintError(FilledText(kTextStalePieceKept, PieceName(request_.base, request_.ending, stale)));
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace

int SplitStandardInput(const StreamSplitRequest& request, const PieceSizeRule& rule,
                       ProgressDisplay& progress) {
  StreamSplit split(request, rule, progress);
  try {
    return split.Run();
  } catch (const Ended& ended) {
    return ended.code;
  }
}
