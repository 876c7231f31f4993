// A hashed split or join on btrfs or XFS: each slice is read once for the hashers, and where
// its blocks line up the output shares them with the input instead of getting a written copy;
// the rest is written as anywhere else. A file system that cannot share is told by its first
// refusal, and the run then copies.
#include "engine/convert.h"
#include "engine/shared_slice.h"
#include "platform/reflink.h"

void Convert::BeginSharing(bool pauses) {
  // Pieces that wait for the next medium are on a medium of their own.
  sharing_ = !pauses;
  shareAlignment_ = 0;
  SharedBlocks = false;
}

Convert::Step Convert::PutSlice(int64_t count, Request& request, int64_t& put) {
  put = 0;
  if (!sharing_ || !hashing_) return WriteBuffer(count, request, put);
  if (shareAlignment_ == 0) shareAlignment_ = platform::ShareAlignment(*writeHandle_);
  // The slice was just read: it ends at the input's position.
  const int64_t inEnd = readHandle_->Position();
  const int64_t outAt = writeHandle_->Position();
  const SharedSlice plan = inEnd < count || outAt < 0
                               ? SharedSlice{}
                               : PlanSharedSlice(inEnd - count, outAt, count, shareAlignment_);
  if (plan.shared == 0) return WriteBuffer(count, request, put);
  if (plan.head > 0) {
    if (Step step = WriteBuffer(plan.head, request, put)) return step;
    if (put < plan.head) return std::nullopt;  // the medium is full
  }
  const int64_t from = inEnd - count + plan.head;
  const int64_t to = outAt + plan.head;
  if (platform::ShareRange(*readHandle_, from, *writeHandle_, to, plan.shared) &&
      writeHandle_->SeekFromStart(to + plan.shared)) {
    SharedBlocks = true;
    put += plan.shared;
  } else {
    sharing_ = false;
  }
  if (put == count) return std::nullopt;
  int64_t rest = 0;
  const Step step = WriteBuffer(count - put, request, rest, put);
  put += rest;
  return step;
}
