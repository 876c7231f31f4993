// A block of a checked join: read and written through the buffer, so that every byte can be
// hashed on its way (the kernel's copy would pass it by).
#include <algorithm>

#include "engine/convert.h"
#include "engine/transfer_window.h"
#include "platform/files.h"
#include "texts/help.h"

Convert::Step Convert::MoveHashedBlock(int64_t count, Request& request, int64_t& moved) {
  TransferWindow& window = Window();
  window.SetStatus(1, Text(kTextReading));
  moved = 0;
  while (moved < count) {
    const int64_t slice = std::min(count - moved, meter_.SliceBytes());
    platform::Error error;
    const int64_t got = readHandle_->Read(buffer_.Data(), slice, &error);
    if (Step step = AskRetry(got, true, request)) return step;
    bytesMoved_ = got;
    window.SetStatus(1, Text(kTextWriting));
    ShowProgress(writtenThisRun_ + moved + got / 2);
    window.PumpMessages();
    if (got > 0) {
      // The slice is hashed while it is written; the hashers are done with it before the
      // buffer is read into, or released, again.
      hashes_.Submit(buffer_.Data(), static_cast<size_t>(got));
      platform::Error writeError;
      const int64_t put = writeHandle_->Write(buffer_.Data(), got, &writeError);
      hashes_.Wait();
      if (put != got) {
        NoteFailure(WritePath(), writeError);
        return RetryAfterFailedWrite(request);
      }
      if (Step step = WrittenSlice(request)) return step;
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
