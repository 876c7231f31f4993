// Moving the blocks of one piece. A block can be up to 2 GiB; it moves in slices of about a
// quarter of a second (plus a medium's fixed cost of a write) so the window is served, and
// Stop is taken, at least every slice, and,
// where no byte has to be looked at, the kernel copies it without passing it through the
// buffer.
#include <algorithm>
#include <cerrno>
#include <optional>

#include "engine/convert.h"
#include "engine/cut_scan.h"
#include "engine/transfer_window.h"
#include "platform/files.h"
#include "texts/help.h"

namespace {

// A slice that is hashed is read three times after it arrives (by both hashers and by the
// write); kept to the size of a core's cache, those reads come from the cache, not from
// memory, which on a two-core machine is what bounds the copy.
constexpr int64_t kHashedSlice = int64_t{1} << 20;

}  // namespace

Convert::Step Convert::MovePiece(int32_t j, Request& request, int64_t& done) {
  TransferWindow& window = Window();
  meteredPiece_ = j;
  done = 0;
  bool cutFound = false;
  // In free-space mode any block may meet a full medium, and with cut-at-character the piece
  // then ends after the last chosen byte it got: its bytes are hashed once that end is known.
  const bool hashAtEnd = request.freeSpace && request.cutOn;
  // Hashed bytes must pass through the buffer.
  copyWorks_ = !PassesBytes() || hashAtEnd;
  while (done < PieceSizes[j] && !cutFound && BlockSize > 0) {
    const bool last = !(done + BlockSize < PieceSizes[j]);
    const int64_t count = last ? PieceSizes[j] - done : BlockSize;
    int64_t moved = 0;
    const bool scan = last && request.cutOn && j < PieceCount;
    const Step step = scan ? MoveScannedBlock(j, done, count, request, moved, cutFound)
                           : MoveBlock(count, request, moved, !hashAtEnd);
    if (step) return step;
    // Of a scanned block only what stayed in the piece is known now: it is hashed from there.
    if (scan && !hashAtEnd) {
      if (Step hashed = HashWrittenBytes(done, moved, request)) return hashed;
    }
    done += moved;
    writtenThisRun_ += moved;
    window.PumpMessages();
    ShowProgress(writtenThisRun_);
    if (Step stop = StopCheck()) return stop;
    // The source ended early (the piece's size check reports it), or the medium is full.
    if (mediumFull_ || (!cutFound && moved < count)) break;
  }
  if (mediumFull_ && request.cutOn) {
    const int64_t got = done;
    if (Step step = CutAtLastCharacterWritten(request, done)) return step;
    writtenThisRun_ -= got - done;
  }
  Sharing.written += done;
  if (hashAtEnd) return HashWrittenBytes(0, done, request);
  return std::nullopt;
}

Convert::Step Convert::CutAtLastCharacterWritten(Request& request, int64_t& size) {
  // The piece keeps at least its first byte, as a scanned block keeps its own.
  if (size <= 1) return std::nullopt;
  platform::Error error;
  platform::File piece = platform::File::OpenRead(CurrentPiecePath, &error);
  if (!piece.IsOpen()) {
    NoteFailure(CurrentPiecePath, error);
    return RetryAfterFailedRead(request);
  }
  TransferWindow& window = Window();
  // Backwards through what the piece got, a slice at a time; the end of the piece is found
  // only here, so what follows the last chosen byte goes to the next piece.
  int64_t end = size;
  while (end > 1) {
    const int64_t slice = std::min({end - 1, meter_.SliceBytes(), buffer_.Capacity()});
    if (slice <= 0 || !piece.SeekFromStart(end - slice, &error) ||
        piece.Read(buffer_.Data(), slice, &error) != slice) {
      NoteFailure(CurrentPiecePath, error);
      return RetryAfterFailedRead(request);
    }
    const int64_t at = LastIndexOf(buffer_.Data(), slice, request.cutCode);
    if (at >= 0) {
      size = end - slice + at + 1;
      return std::nullopt;
    }
    end -= slice;
    window.PumpMessages();
    if (Step stop = StopCheck()) return stop;
  }
  return std::nullopt;
}

Convert::Step Convert::MoveBlock(int64_t count, Request& request, int64_t& moved, bool hash) {
  TransferWindow& window = Window();
  window.SetStatus(1, Text(kTextReading));
  bool writing = false;
  moved = 0;
  // A slice that reached the output without a write from the buffer (copied by the kernel, or
  // sharing the input's blocks) is shown, flushed and served like a written one.
  const auto reached = [&](int64_t bytes) -> Step {
    if (!writing) window.SetStatus(1, Text(kTextWriting));
    writing = true;
    bytesMoved_ = bytes;
    moved += bytes;
    if (Step step = WrittenSlice(request)) return step;
    ShowProgress(writtenThisRun_ + moved);
    window.PumpMessages();
    return std::nullopt;
  };
  while (moved < count) {
    int64_t slice = std::min(
        {count - moved, meter_.SliceBytes(), PassesBytes() && hash ? kHashedSlice : count});
    const double began = meter_.Counted();
    int64_t shared = 0;
    if (hash) {
      if (Step step = ShareSlice(slice, request, shared)) return step;
    }
    std::optional<int64_t> copied;
    if (shared == 0 && copyWorks_) {
      copied = platform::CopyRange(*readHandle_, *writeHandle_, slice);
      // Not here (or a real error): read and write, which tell the two failures apart.
      if (!copied) copyWorks_ = false;
    }
    if (shared > 0 || copied) {
      const int64_t arrived = shared > 0 ? shared : *copied;
      if (Step step = reached(arrived)) return step;
      meter_.NoteSlice(arrived, meter_.Counted() - began);
      if (copied && *copied < slice) break;
      if (moved < count) {
        if (Step stop = StopCheck()) return stop;
      }
      continue;
    }
    platform::Error error;
    const int64_t got = readHandle_->Read(buffer_.Data(), slice, &error);
    if (Step step = AskRetry(got, true, request)) return step;
    bytesMoved_ = got;
    window.SetStatus(1, Text(kTextWriting));
    writing = true;
    ShowProgress(writtenThisRun_ + moved + got / 2);
    window.PumpMessages();
    if (got > 0) {
      // The hashers work on the slice while it is written. In free-space mode a write may
      // stop short at a full medium, so there only what reached the piece is hashed.
      const bool hashWhileWriting = hash && !request.freeSpace;
      if (hashWhileWriting) SubmitToHashers(got);
      int64_t put = 0;
      const Step written = WriteBuffer(got, request, put);
      if (!written && hash && !hashWhileWriting) SubmitToHashers(put);
      WaitForHashers();
      if (written) return written;
      if (mediumFull_) {
        moved += put;
        break;
      }
      if (Step step = WrittenSlice(request)) return step;
      meter_.NoteSlice(got, meter_.Counted() - began);
    }
    moved += got;
    if (got < slice) break;
    if (moved < count) {
      window.PumpMessages();
      if (Step stop = StopCheck()) return stop;
    }
  }
  return std::nullopt;
}

Convert::Step Convert::WriteBuffer(int64_t count, Request& request, int64_t& put) {
  platform::Error error;
  put = writeHandle_->Write(buffer_.Data(), count, &error);
  if (put == count) return std::nullopt;
  NoteFailure(WritePath(), error);
  // Free space is only an estimate: the file system keeps blocks of its own, FAT or a file
  // size limit stop a file short. In free-space mode that ends the piece at what it got.
  if (request.freeSpace && (error.code == ENOSPC || error.code == EFBIG)) {
    mediumFull_ = true;
    if (put < 0) put = 0;
    return std::nullopt;
  }
  // Otherwise a short write is a failure: the piece would be missing bytes.
  return RetryAfterFailedWrite(request);
}

Convert::Step Convert::MoveScannedBlock(int32_t j, int64_t done, int64_t count, Request& request,
                                        int64_t& moved, bool& cutFound) {
  TransferWindow& window = Window();
  // The block streams through the buffer a slice at a time, remembering where the chosen
  // byte last occurred; the bytes after it are then cut off the piece again and read anew
  // for the next one. So even a piece-sized block needs no more memory than a slice.
  int64_t got = 0;
  int64_t cutBack = -1;  // bytes after the chosen byte's latest occurrence so far; -1: none
  while (got < count) {
    const int64_t slice = std::min(count - got, meter_.SliceBytes());
    const double began = meter_.Counted();
    window.SetStatus(1, Text(kTextReading));
    platform::Error error;
    const int64_t read = readHandle_->Read(buffer_.Data(), slice, &error);
    if (Step step = AskRetry(read, true, request)) return step;
    bytesMoved_ = read;
    ShowProgress(writtenThisRun_ + got + read / 2);
    window.PumpMessages();
    window.SetStatus(1, Text(kTextWriting));
    int64_t put = read;
    if (read > 0) {
      if (Step step = WriteBuffer(read, request, put)) return step;
      if (!mediumFull_) {
        if (Step step = WrittenSlice(request)) return step;
        meter_.NoteSlice(read, meter_.Counted() - began);
      }
    }
    // Only what reached the piece can end it.
    const int64_t kept = mediumFull_ ? put : read;
    cutBack = FindCutBack(buffer_.Data(), kept, request.cutCode, got, cutBack);
    got += kept;
    if (mediumFull_) {
      // The piece ends after the chosen byte when the medium took one, else where it is full;
      // cutting it there and reading the rest again is left to the end of the piece.
      moved = cutBack >= 0 ? got - cutBack : got;
      return std::nullopt;
    }
    if (read < slice) break;
    if (got < count) {
      window.PumpMessages();
      if (Step stop = StopCheck()) return stop;
    }
  }

  moved = got;
  if (cutBack < 0) return std::nullopt;
  CutBack = static_cast<int32_t>(cutBack);
  cutFound = true;
  if (cutBack == 0) return std::nullopt;
  PieceSizes[j] -= cutBack;
  PieceSizes[j + 1] += cutBack;
  if (request.freeSpace) stillToPlace_ += cutBack;
  platform::Error error;
  if (!pieceHandle_.Truncate(done + got - cutBack, &error)) return RetryAfterFailedWrite(request);
  if (!bigHandle_.SeekRelative(-cutBack, &error)) return RetryAfterFailedRead(request);
  moved = got - cutBack;
  return std::nullopt;
}

void Convert::BeginOutput() {
  const int64_t position = writeHandle_ ? writeHandle_->Position() : 0;
  startedTo_ = waitedTo_ = position > 0 ? position : 0;
  outputStart_ = startedTo_;
  outputRunStart_ = writtenThisRun_;
}

Convert::Step Convert::WrittenSlice(Request& request) {
  if (!flushing_) return std::nullopt;
  const int64_t end = writeHandle_->Position();
  if (end < startedTo_) return std::nullopt;
  // The slice just written starts on its way; the one before it has had a slice's time and is
  // waited for. So the medium is never more than two slices behind, and the window is served
  // while it catches up.
  writeHandle_->StartWriteback(startedTo_, end - startedTo_);
  const int64_t before = startedTo_;
  startedTo_ = end;
  if (waitedTo_ >= before) return std::nullopt;
  TransferWindow& window = Window();
  window.SetStatus(1, Text(kTextWaitingForMedium));
  if (Step step = WaitForMedium(before, request)) return step;
  window.SetStatus(1, Text(kTextWriting));
  return std::nullopt;
}

Convert::Step Convert::WaitForMedium(int64_t to, Request& request) {
  TransferWindow& window = Window();
  // Each wait takes about a slice's time, so Stop is taken and the window served that often
  // even on a slow stick. The first is sized by the meter while flushing (it counts only what
  // is on the medium, so its speed is the medium's), else small; each wait then measures the
  // medium for the next, which grows at most twofold, so that a wait for bytes already written
  // cannot make the next one too long.
  int64_t step = flushing_ ? meter_.SliceBytes() : ProgressMeter::kFirstSlice;
  while (waitedTo_ < to) {
    const int64_t count = std::min(to - waitedTo_, step);
    const double began = meter_.Now();
    platform::Error error;
    if (!writeHandle_->WaitWriteback(waitedTo_, count, &error)) {
      return RetryAfterFailedWrite(request);
    }
    waitedTo_ += count;
    const double took = meter_.Now() - began;
    const int64_t measured = took > 0 ? ProgressMeter::SliceFor(static_cast<double>(count) / took)
                                      : ProgressMeter::kLargestSlice;
    step = std::min(measured, 2 * step);
    if (flushing_) ShowProgress(outputRunStart_ + waitedTo_ - outputStart_);
    window.PumpMessages();
    if (Step stop = StopCheck()) return stop;
  }
  return std::nullopt;
}

Convert::Step Convert::FlushOutput(Request& request) {
  TransferWindow& window = Window();
  window.SetStatus(1, Text(kTextWaitingForMedium));
  window.PumpMessages();
  // What is not on the medium yet is waited for in steps; the final flush then has little
  // left to do (the file's size and blocks).
  const int64_t end = writeHandle_->Position();
  if (end > startedTo_) {
    writeHandle_->StartWriteback(startedTo_, end - startedTo_);
    startedTo_ = end;
  }
  if (Step step = WaitForMedium(end, request)) return step;
  platform::Error error;
  if (!writeHandle_->FlushData(&error)) return RetryAfterFailedWrite(request);
  startedTo_ = waitedTo_ = std::max(startedTo_, writeHandle_->Position());
  ShowProgress(writtenThisRun_);
  return StopCheck();
}
