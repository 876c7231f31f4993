// A hashed split or join on btrfs or XFS: where the blocks of a slice line up, the output
// shares the input's blocks instead of getting a written copy, and the hashers get the bytes
// as the output then holds them, read once; the rest is written as anywhere else. A file
// system that cannot share is told by its first refusal, and the run then copies.
#include <cerrno>

#include "engine/convert.h"
#include "engine/shared_slice.h"
#include "platform/reflink.h"

void Convert::BeginSharing(bool pauses) {
  // Pieces that wait for the next medium are on a medium of their own.
  sharing_ = !pauses;
  shareAlignment_ = 0;
  Sharing = {};
}

Convert::Step Convert::ShareSlice(int64_t& slice, Request& request, int64_t& shared) {
  shared = 0;
  if (!sharing_ || !hashing_) return std::nullopt;
  if (shareAlignment_ == 0) shareAlignment_ = platform::ShareAlignment(*writeHandle_);
  const int64_t inAt = readHandle_->Position();
  const int64_t outAt = writeHandle_->Position();
  const SharedSlice plan =
      inAt < 0 || outAt < 0 ? SharedSlice{} : PlanSharedSlice(inAt, outAt, slice, shareAlignment_);
  if (plan.shared == 0) return std::nullopt;
  if (plan.head > 0) {
    slice = plan.head;
    return std::nullopt;
  }
  if (!platform::ShareRange(*readHandle_, inAt, *writeHandle_, outAt, plan.shared)) {
    sharing_ = false;
    return std::nullopt;
  }
  // The output is opened again to be read: it is written only. It must still be the file
  // being written, or another file's bytes would be hashed for it.
  const std::string& output = WritePath();
  platform::Error error{ESTALE, {}};
  platform::File reader = platform::File::OpenRead(output, &error);
  const bool read = reader.IsOpen() && reader.Identity() == writeHandle_->Identity() &&
                    reader.SeekFromStart(outAt, &error) &&
                    reader.Read(buffer_.Data(), plan.shared, &error) == plan.shared;
  if (!read) {
    NoteFailure(output, error);
    return RetryAfterFailedRead(request);
  }
  if (!readHandle_->SeekFromStart(inAt + plan.shared, &error)) {
    NoteFailure(ReadPath(), error);
    return RetryAfterFailedRead(request);
  }
  if (!writeHandle_->SeekFromStart(outAt + plan.shared, &error)) {
    NoteFailure(output, error);
    return RetryAfterFailedWrite(request);
  }
  SubmitToHashers(plan.shared);
  WaitForHashers();
  Sharing.shared += plan.shared;
  Sharing.alignment = shareAlignment_;
  shared = plan.shared;
  return std::nullopt;
}
