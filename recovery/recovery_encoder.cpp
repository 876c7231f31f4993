/*
 * Builds PAR 2.0 recovery data while the caller streams each input piece once. Pieces are fed in
 * index order through BeginPiece, Submit and EndPiece. Each call waits for the crew's previous job
 * before posting the next, so the caller's buffer must stay valid until then. One thread computes
 * the file, first-16k and slice MD5s, while GF workers split the recovery exponents and add each
 * block, times its coefficient, into slices held in memory or in a spill file. Finish builds the
 * Main, file description, IFSC and creator packets, then has every thread hash the recovery slice
 * headers.
 */
#include "recovery/recovery_encoder.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

#include "common/globals.h"
#include "recovery/file_io.h"
#include "recovery/galois16.h"
#include "recovery/par2_packets.h"
#include "recovery/region.h"
#include "recovery/spill_file.h"
#include "recovery/work_crew.h"

namespace {

// The first 16384 bytes of each piece are hashed apart and compared with the first16k the caller
// gave.
constexpr int64_t kFirstBlock = 16384;
// Each GF worker gathers the stream into a block of its own this large before it multiplies, so
// blocks of any size and alignment reach the vector kernel whole and aligned, and one block
// serves every exponent while it is in cache.
constexpr size_t kStagingSize = size_t{256} << 10;
// Spilled recovery data is hashed and written through a buffer this large.
constexpr size_t kSpillChunk = size_t{1} << 20;

// Rounds up to a whole multiple: 1000 with unit 64 gives 1024.
size_t RoundUp(size_t size, size_t unit) {
  return (size + unit - 1) / unit * unit;
}

// Rounds the size up because std::aligned_alloc takes a multiple of the alignment; the memory is
// released with std::free through FreeAligned.
unsigned char* AllocateAligned(size_t size) {
  return static_cast<unsigned char*>(
      std::aligned_alloc(kRegionAlignment, RoundUp(size, kRegionAlignment)));
}

// The CRC-32 of count zero bytes, built by doubling so a padding of a gigabyte costs nothing.
uint32_t ZeroCrc(uint64_t count) {
  static const unsigned char zero = 0;
  uLong result = 0;
  // power starts as the CRC of one zero byte and doubles its length each round; count's set bits
  // choose which powers are joined, so 5 = 4 + 1 joins the CRCs of one and of four zeros.
  uLong power = crc32_z(0, &zero, 1);
  uint64_t powerLength = 1;
  while (count > 0) {
    if ((count & 1) != 0) result = crc32_combine(result, power, static_cast<z_off_t>(powerLength));
    power = crc32_combine(power, power, static_cast<z_off_t>(powerLength));
    powerLength *= 2;
    count >>= 1;
  }
  return static_cast<uint32_t>(result);
}

}  // namespace

// Per-piece state filled while the piece streams, read by Finish when it builds the packets.
struct RecoveryEncoder::Member {
  RecoveryPiece piece;
  int64_t slices = 0;
  uint32_t firstSlice = 0;  // the number of its slice 0 in the order of the Main packet
  Md5Hash fileId{};
  Md5Hash md5{};
  Md5Hash streamedFirst16k{};
  std::vector<SliceChecksum> checksums;
  // Bytes submitted so far; EndPiece requires it to equal piece.size.
  int64_t received = 0;
};

void RecoveryEncoder::FreeAligned::operator()(unsigned char* p) const {
  std::free(p);
}

// Owns the exponents in [firstExponent, endExponent); only the worker built with crc set computes
// slice CRC-32s, so each is computed once.
class RecoveryEncoder::GfWorker {
 public:
  GfWorker(RecoveryEncoder& owner, int64_t firstExponent, int64_t endExponent, bool crc)
      : owner_(owner),
        firstExponent_(firstExponent),
        endExponent_(endExponent),
        crc_(crc),
        staging_(AllocateAligned(kStagingSize)),
        scratch_(endExponent > owner.inMemory_ ? AllocateAligned(kStagingSize) : nullptr) {
    // scratch_ is needed only when the range reaches spilled exponents; a failed allocation
    // throws, and Start turns that into kNoMemory.
    if (!staging_ || (endExponent > owner.inMemory_ && !scratch_)) throw std::bad_alloc();
  }

  // Reads the job fields the owner set before Post. kData cuts the block at slice ends so CRCs and
  // staging never span two slices. kEndPiece flushes the last partial slice and extends its CRC
  // with zero padding.
  void Task() {
    Member& member = owner_.members_[owner_.current_];
    const int64_t sliceSize = owner_.layout_.sliceSize;
    if (owner_.job_ == Job::kData) {
      const unsigned char* data = owner_.data_;
      size_t size = owner_.size_;
      int64_t offset = owner_.offset_;
      while (size > 0) {
        // With sliceSize 1000, offset 2600 and size 900, the first take is 400 (the rest of slice
        // 2), then 500 in slice 3.
        const int64_t slice = offset / sliceSize;
        const int64_t within = offset % sliceSize;
        const size_t take =
            static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), sliceSize - within));
        // crcValue_ carries a slice's CRC across Submit calls until that slice ends.
        if (crc_) {
          crcValue_ = static_cast<uint32_t>(crc32_z(crcValue_, data, take));
          if (within + static_cast<int64_t>(take) == sliceSize) {
            member.checksums[slice].crc = crcValue_;
            crcValue_ = 0;
          }
        }
        Stage(member, slice, within, data, take);
        data += take;
        size -= take;
        offset += static_cast<int64_t>(take);
      }
    } else if (owner_.job_ == Job::kEndPiece) {
      // received - 1 is the last byte's offset: 2500 bytes of 1000-byte slices end in slice 2.
      // EndPiece posts this job only when the piece has slices, so received is above 0.
      const int64_t last = (member.received - 1) / sliceSize;
      Flush(member, last);
      // stageBase_ is reset so the next piece starts at the front of its first slice.
      stageBase_ = 0;
      const int64_t tail = member.received % sliceSize;
      // A full last slice already got its CRC in the data pass; a short one has its CRC extended
      // by the zeros that fill it.
      if (crc_ && tail != 0) {
        const uint64_t padding = static_cast<uint64_t>(sliceSize - tail);
        member.checksums[last].crc = static_cast<uint32_t>(
            crc32_combine(crcValue_, ZeroCrc(padding), static_cast<z_off_t>(padding)));
      }
      crcValue_ = 0;
    }
  }

 private:
  // Copies into staging_ and flushes when staging_ is full or the slice ends, so a flushed block
  // never mixes two slices.
  void Stage(const Member& member, int64_t slice, int64_t within, const unsigned char* data,
             size_t size) {
    while (size > 0) {
      const size_t now = std::min(size, kStagingSize - stageFill_);
      std::memcpy(staging_.get() + stageFill_, data, now);
      stageFill_ += now;
      data += now;
      size -= now;
      within += static_cast<int64_t>(now);
      if (stageFill_ == kStagingSize || within == owner_.layout_.sliceSize) {
        Flush(member, slice);
        // stageBase_ returns to 0 only when the slice is complete; a flush for a full staging
        // buffer keeps counting within the same slice.
        if (within == owner_.layout_.sliceSize) stageBase_ = 0;
      }
    }
  }

  // Adds the gathered bytes, times each exponent's coefficient, to the recovery slices.
  void Flush(const Member& member, int64_t slice) {
    // The block is padded with zeros to the alignment, so the extra bytes add nothing to the sums.
    if (stageFill_ == 0) return;
    const size_t rounded = RoundUp(stageFill_, kRegionAlignment);
    std::memset(staging_.get() + stageFill_, 0, rounded - stageFill_);
    // The slice's number across the set is the piece's firstSlice plus its slice within the piece.
    const uint16_t log = gf16::InputSliceLog(member.firstSlice + static_cast<uint32_t>(slice));
    for (int64_t e = firstExponent_; e < endExponent_; ++e) {
      const uint16_t coefficient = gf16::Coefficient(log, static_cast<uint32_t>(e));
      // Exponents from inMemory_ up live in the spill file and are read, added and written back
      // one block at a time.
      if (e >= owner_.inMemory_) {
        owner_.AddToSpilled(e, coefficient, staging_.get(), scratch_.get(), rounded,
                            static_cast<int64_t>(stageBase_));
        continue;
      }
      MultiplyAddRegion(coefficient, staging_.get(), owner_.RamSlice(e) + stageBase_, rounded);
    }
    stageBase_ += stageFill_;
    stageFill_ = 0;
  }

  RecoveryEncoder& owner_;
  const int64_t firstExponent_;
  const int64_t endExponent_;
  const bool crc_;
  // Running CRC-32 of the current slice, used only when crc_ is set.
  uint32_t crcValue_ = 0;
  std::unique_ptr<unsigned char[], FreeAligned> staging_;
  std::unique_ptr<unsigned char[], FreeAligned> scratch_;  // a spilled slice's part in hand
  size_t stageBase_ = 0;  // where the staged bytes start in their slice
  // Bytes gathered in staging_ and not yet flushed.
  size_t stageFill_ = 0;
};

// members_ keeps the caller's order of pieces, which BeginPiece's index refers to.
RecoveryEncoder::RecoveryEncoder(std::vector<RecoveryPiece> pieces, const RecoveryLayout& layout)
    : layout_(layout) {
  members_.resize(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) members_[i].piece = std::move(pieces[i]);
}

RecoveryEncoder::~RecoveryEncoder() {
  crew_.reset();  // the workers may still use the spill file
  if (spillFd_ >= 0) ::close(spillFd_);
}

std::unique_ptr<RecoveryEncoder> RecoveryEncoder::Start(std::vector<RecoveryPiece> pieces,
                                                        const RecoveryLayout& layout,
                                                        RecoveryError& error, unsigned gfWorkers,
                                                        const RecoveryMemory& memory) {
  error = RecoveryError::kNone;
  try {
    std::unique_ptr<RecoveryEncoder> encoder(new RecoveryEncoder(std::move(pieces), layout));
    const int64_t sliceSize = layout.sliceSize;
    int64_t slices = 0;
    std::vector<Member*> sorted;
    for (Member& member : encoder->members_) {
      // A piece with more than slicesPerPiece slices, or slice counts that disagree with the
      // layout below, give kOutOfOrder.
      member.slices = SlicesOf(member.piece.size, sliceSize);
      if (member.slices > layout.slicesPerPiece) {
        error = RecoveryError::kOutOfOrder;
        return nullptr;
      }
      slices += member.slices;
      // Empty pieces get no slice numbers or file id; they stay in members_ for BeginPiece's order
      // but are left out of the packets.
      if (member.slices == 0) continue;
      member.fileId = FileIdOf(member.piece.first16k, static_cast<uint64_t>(member.piece.size),
                               member.piece.name);
      member.checksums.resize(static_cast<size_t>(member.slices));
      sorted.push_back(&member);
    }
    // The total must match the layout and the field's limit, recoverySlices must be in range, and
    // sliceSize must be a multiple of 4.
    if (slices != layout.inputSlices || slices == 0 || slices > gf16::kMaxInputSlices ||
        layout.recoverySlices < 1 || layout.recoverySlices > kMaxRecoverySlices ||
        sliceSize % 4 != 0) {
      error = RecoveryError::kOutOfOrder;
      return nullptr;
    }
    // Slices are numbered in file-id order, stably for equal ids, whatever order the caller gave;
    // Finish sorts by firstSlice to list files the same way.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Member* a, const Member* b) {
      return FileIdBefore(a->fileId, b->fileId);
    });
    // If a 2-slice piece sorts first it gets slices 0 and 1, and a 3-slice piece after it starts
    // at 2.
    uint32_t next = 0;
    for (Member* member : sorted) {
      member->firstSlice = next;
      next += static_cast<uint32_t>(member->slices);
    }

    // Each recovery slice takes one stride, the slice size rounded up to the alignment.
    const size_t stride = RoundUp(static_cast<size_t>(sliceSize), kRegionAlignment);
    encoder->accumulatorStride_ = stride;
    // As many slices in memory as the budget holds; the others go to the spill file.
    const int64_t fit = std::max<int64_t>(memory.budget, 0) / static_cast<int64_t>(stride);
    encoder->inMemory_ = std::min(fit, layout.recoverySlices);
    const auto held = static_cast<size_t>(encoder->inMemory_);
    if (held > 0) {
      encoder->accumulators_.reset(AllocateAligned(stride * held));
      if (!encoder->accumulators_) {
        error = RecoveryError::kNoMemory;
        return nullptr;
      }
      // The sums start at zero, as they are only ever added to.
      std::memset(encoder->accumulators_.get(), 0, stride * held);
    }
    const int64_t spilled = layout.recoverySlices - encoder->inMemory_;
    if (spilled > 0) {
      int spillError = 0;
      // The spill file must hold every spilled slice at the stride; its error number is kept for
      // SpillError.
      encoder->spillFd_ =
          OpenSpillFile(memory.spillFolders, spilled * static_cast<int64_t>(stride), spillError);
      if (encoder->spillFd_ < 0) {
        encoder->spillError_ = spillError;
        error = RecoveryError::kNotWritten;
        return nullptr;
      }
    }
    // One header per recovery slice; one left empty after the header job means its hashing failed.
    encoder->headers_.resize(static_cast<size_t>(layout.recoverySlices));

    // MD5 is the slowest of the work, so it has a thread to itself; the GF sums share the rest.
    if (gfWorkers == 0) gfWorkers = std::max(2u, std::thread::hardware_concurrency()) - 1;
    // When gfWorkers is 0, it becomes one per hardware thread less the hash thread, but at least
    // one. No worker gets an empty range of exponents.
    const int64_t gfCount = std::min<int64_t>(gfWorkers, layout.recoverySlices);
    // The exponents are split evenly: 10 slices over 3 workers give [0,3), [3,6) and [6,10).
    for (int64_t g = 0; g < gfCount; ++g) {
      encoder->gfWorkers_.push_back(
          std::make_unique<GfWorker>(*encoder, layout.recoverySlices * g / gfCount,
                                     layout.recoverySlices * (g + 1) / gfCount, g == 0));
    }
    std::vector<std::function<void()>> tasks;
    RecoveryEncoder* self = encoder.get();
    // Task 0 is the hash thread and task g+1 runs GF worker g, except in the header job, when
    // every task hashes headers.
    tasks.emplace_back([self] { self->HashTask(); });
    for (size_t g = 0; g < self->gfWorkers_.size(); ++g) {
      tasks.emplace_back([self, g] {
        if (self->job_ == Job::kHeaders) {
          self->HeaderTask(g + 1);
        } else {
          self->gfWorkers_[g]->Task();
        }
      });
    }
    // workers_ is the step HeaderTask uses, so the tasks share the headers without overlap.
    encoder->workers_ = tasks.size();
    encoder->crew_ = std::make_unique<WorkCrew>(std::move(tasks));
    return encoder;
  } catch (const std::bad_alloc&) {
    error = RecoveryError::kNoMemory;
  } catch (const std::system_error&) {
    error = RecoveryError::kNoThread;
  }
  return nullptr;
}

// In the header job it acts as header worker 0; otherwise it hashes the submitted block for the
// current piece, or finishes the piece's hashes at its end.
void RecoveryEncoder::HashTask() {
  if (job_ == Job::kHeaders) {
    HeaderTask(0);
    return;
  }
  Member& member = members_[current_];
  const int64_t sliceSize = layout_.sliceSize;
  if (job_ == Job::kData) {
    fileMd5_.Update(data_, size_);
    // Only the part of the block below 16384 bytes goes into firstMd5_: offset 16000 with 1000
    // bytes adds 384.
    if (offset_ < kFirstBlock) {
      firstMd5_.Update(data_, static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size_),
                                                                    kFirstBlock - offset_)));
    }
    // A piece of one slice takes its slice hash from its own at the end; only longer ones need
    // a second hash of every byte.
    if (member.slices > 1) {
      // The block is cut at slice ends so each slice's hash closes as soon as its last byte
      // arrives, even within a block.
      const unsigned char* data = data_;
      size_t size = size_;
      int64_t offset = offset_;
      while (size > 0) {
        const int64_t within = offset % sliceSize;
        const size_t take =
            static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), sliceSize - within));
        sliceMd5_.Update(data, take);
        if (within + static_cast<int64_t>(take) == sliceSize) {
          member.checksums[offset / sliceSize].md5 = sliceMd5_.Finish();
        }
        data += take;
        size -= take;
        offset += static_cast<int64_t>(take);
      }
    }
    return;
  }
  // The end of a piece: the last slice is hashed as if zeros filled it up to the slice size.
  const int64_t tail = member.received % sliceSize;
  // A full last slice needs no padding.
  const uint64_t padding = tail == 0 ? 0 : static_cast<uint64_t>(sliceSize - tail);
  // A one-slice piece copies the file hash and pads the copy, so the file hash itself is not
  // padded.
  if (member.slices == 1) {
    Md5 slice(fileMd5_);
    slice.UpdateZeros(padding);
    member.checksums[0].md5 = slice.Finish();
    md5Failed_ = md5Failed_ || slice.Failed();
  } else if (padding != 0) {
    // A longer piece whose last slice is full already finished that slice's hash in the data pass.
    sliceMd5_.UpdateZeros(padding);
    member.checksums.back().md5 = sliceMd5_.Finish();
  }
  member.md5 = fileMd5_.Finish();
  member.streamedFirst16k = firstMd5_.Finish();
  // Any failed hash is remembered, and EndPiece reports it as kNoMemory.
  md5Failed_ = md5Failed_ || fileMd5_.Failed() || firstMd5_.Failed() || sliceMd5_.Failed();
  // Reset readies all three hashes for the next piece.
  fileMd5_.Reset();
  firstMd5_.Reset();
  sliceMd5_.Reset();
}

// Worker w takes exponents w, w + workers_, w + 2·workers_ and so on. Each header hashes the set
// id, the packet type, the exponent and the slice's data.
void RecoveryEncoder::HeaderTask(size_t worker) {
  const std::string_view type = PacketTypeBytes(PacketKind::kRecoverySlice);
  for (size_t e = worker; e < headers_.size(); e += workers_) {
    try {
      // setId_ is set by Finish before this job is posted.
      std::string prefix(reinterpret_cast<const char*>(setId_.data()), setId_.size());
      prefix.append(type);
      AppendU32(prefix, static_cast<uint32_t>(e));
      Md5 md5;
      md5.Update(prefix);
      const auto exponent = static_cast<int64_t>(e);
      if (exponent < inMemory_) {
        md5.Update(RamSlice(exponent), static_cast<size_t>(layout_.sliceSize));
      } else {
        std::vector<unsigned char> chunk(kSpillChunk);
        for (int64_t at = 0; at < layout_.sliceSize;) {
          const auto now = static_cast<size_t>(
              std::min<int64_t>(layout_.sliceSize - at, static_cast<int64_t>(kSpillChunk)));
          // A spill read failure stops the loop, and the recorded error is checked just below.
          if (!ReadRecoveryData(exponent, at, chunk.data(), now)) break;
          md5.Update(chunk.data(), now);
          at += static_cast<int64_t>(now);
        }
        if (SpillError() != 0) continue;  // Finish tells
      }
      const Md5Hash hash = md5.Finish();
      if (md5.Failed()) continue;  // an empty header tells Finish
      // The body length counts the 4-byte exponent plus the slice.
      headers_[e] = PacketHeader(setId_, PacketKind::kRecoverySlice,
                                 4 + static_cast<uint64_t>(layout_.sliceSize), hash);
    } catch (const std::bad_alloc&) {
      // the header stays empty, which Finish takes as out of memory
    }
  }
}

// Exponent e's slice starts e strides into accumulators_; only meaningful below inMemory_.
unsigned char* RecoveryEncoder::RamSlice(int64_t exponent) const {
  return accumulators_.get() + accumulatorStride_ * static_cast<size_t>(exponent);
}

// Only the first error sticks, as the exchange succeeds only while the value is still 0; a zero
// errno becomes EIO, so a recorded error is always nonzero.
void RecoveryEncoder::NoteSpillError(int error) const {
  int none = 0;
  spillError_.compare_exchange_strong(none, error != 0 ? error : EIO);
}

// Read, multiply-add and write back one part of a spilled slice. Exponent ranges are disjoint
// between workers, so no two workers touch the same part.
bool RecoveryEncoder::AddToSpilled(int64_t exponent, uint16_t coefficient,
                                   const unsigned char* source, unsigned char* scratch, size_t size,
                                   int64_t offset) {
  // After any spill error further sums are skipped; EndPiece or Finish reports it as kNotWritten.
  if (SpillError() != 0) return false;
  // Spilled slice e starts (e - inMemory_) strides in: with inMemory_ 10 and a 1 MiB stride,
  // exponent 12's byte 0 is at 2 MiB.
  const int64_t at = (exponent - inMemory_) * static_cast<int64_t>(accumulatorStride_) + offset;
  // The file was made at its full size, so every part reads whole, as zeros before its first
  // write.
  if (!ReadAt(spillFd_, scratch, size, at)) {
    NoteSpillError(errno);
    return false;
  }
  MultiplyAddRegion(coefficient, source, scratch, size);
  const int error = WriteAt(spillFd_, scratch, size, at);
  if (error != 0) NoteSpillError(error);
  return error == 0;
}

bool RecoveryEncoder::ReadRecoveryData(int64_t exponent, int64_t offset, unsigned char* buffer,
                                       size_t size) const {
  if (exponent < inMemory_) {
    std::memcpy(buffer, RamSlice(exponent) + offset, size);
    return true;
  }
  const int64_t at = (exponent - inMemory_) * static_cast<int64_t>(accumulatorStride_) + offset;
  if (ReadAt(spillFd_, buffer, size, at)) return true;
  NoteSpillError(errno);
  return false;
}

// Copies one recovery slice to fd at offset, directly from memory or through a chunk read from the
// spill file; returns 0 or an errno value.
int RecoveryEncoder::WriteRecoveryData(int64_t exponent, int fd, int64_t offset) const {
  if (exponent < inMemory_) {
    return WriteAt(fd, RamSlice(exponent), static_cast<size_t>(layout_.sliceSize), offset);
  }
  std::vector<unsigned char> chunk;
  try {
    chunk.resize(kSpillChunk);
  } catch (const std::bad_alloc&) {
    // A failed allocation becomes ENOMEM instead of an exception.
    return ENOMEM;
  }
  for (int64_t at = 0; at < layout_.sliceSize;) {
    const auto now = static_cast<size_t>(
        std::min<int64_t>(layout_.sliceSize - at, static_cast<int64_t>(kSpillChunk)));
    // A failed spill read returns the recorded spill error.
    if (!ReadRecoveryData(exponent, at, chunk.data(), now)) return SpillError();
    const int error = WriteAt(fd, chunk.data(), now, offset + at);
    if (error != 0) return error;
    at += static_cast<int64_t>(now);
  }
  return 0;
}

// Pieces must begin in index order, each after the previous one ended; once an error is set, later
// calls do nothing.
void RecoveryEncoder::BeginPiece(size_t index) {
  if (error_ != RecoveryError::kNone) return;
  if (inPiece_ || index != ended_ || index >= members_.size()) {
    error_ = RecoveryError::kOutOfOrder;
    return;
  }
  current_ = index;
  members_[index].received = 0;
  inPiece_ = true;
}

void RecoveryEncoder::Submit(const unsigned char* data, size_t size) {
  // An empty block is ignored, as there is nothing to post.
  if (error_ != RecoveryError::kNone || size == 0) return;
  if (!inPiece_) {
    error_ = RecoveryError::kOutOfOrder;
    return;
  }
  Member& member = members_[current_];
  // Feeding past the piece's size gives kSizeDiffers before anything is posted.
  if (static_cast<uint64_t>(member.piece.size - member.received) < size) {
    error_ = RecoveryError::kSizeDiffers;
    return;
  }
  // Waits for the previous job before changing the shared fields the tasks read.
  crew_->Wait();
  job_ = Job::kData;
  data_ = data;
  size_ = size;
  offset_ = member.received;
  // received advances now, so the next Submit takes its offset from it.
  member.received += static_cast<int64_t>(size);
  crew_->Post();
}

// Lets the caller reuse the last submitted buffer once every task is done with it.
void RecoveryEncoder::Wait() {
  crew_->Wait();
}

RecoveryError RecoveryEncoder::EndPiece() {
  // Waiting first means every submitted block has been processed before the piece's end is judged.
  crew_->Wait();
  if (error_ != RecoveryError::kNone) return error_;
  if (!inPiece_) return error_ = RecoveryError::kOutOfOrder;
  Member& member = members_[current_];
  if (member.received != member.piece.size) return error_ = RecoveryError::kSizeDiffers;
  // An empty piece posts no end job and has no hashes to check.
  if (member.slices > 0) {
    job_ = Job::kEndPiece;
    crew_->Post();
    crew_->Wait();
    if (SpillError() != 0) return error_ = RecoveryError::kNotWritten;
    if (md5Failed_) return error_ = RecoveryError::kNoMemory;
    // A different hash of the streamed first 16384 bytes gives kChanged.
    if (member.streamedFirst16k != member.piece.first16k) return error_ = RecoveryError::kChanged;
  }
  inPiece_ = false;
  // ended_ is the next index BeginPiece accepts.
  ++ended_;
  return RecoveryError::kNone;
}

RecoveryError RecoveryEncoder::Finish() {
  crew_->Wait();
  if (error_ != RecoveryError::kNone) return error_;
  // Every piece must have been begun and ended before the packets are built.
  if (inPiece_ || ended_ != members_.size()) return error_ = RecoveryError::kOutOfOrder;
  try {
    std::vector<const Member*> sorted;
    for (const Member& member : members_) {
      if (member.slices > 0) sorted.push_back(&member);
    }
    // Sorting by firstSlice lists the files in the order their slices were numbered.
    std::sort(sorted.begin(), sorted.end(),
              [](const Member* a, const Member* b) { return a->firstSlice < b->firstSlice; });
    std::vector<Md5Hash> ids;
    ids.reserve(sorted.size());
    for (const Member* member : sorted) ids.push_back(member->fileId);
    const std::string main = MainBody(static_cast<uint64_t>(layout_.sliceSize), ids);
    // The set id is the MD5 of the Main body, so it exists only once all file ids are known; the
    // recovery headers need it, which is why they are hashed last.
    setId_ = Md5Of(main);
    critical_ = Packet(setId_, PacketKind::kMain, main);
    for (const Member* member : sorted) {
      critical_ +=
          Packet(setId_, PacketKind::kFileDesc,
                 FileDescBody(member->fileId, member->md5, member->piece.first16k,
                              static_cast<uint64_t>(member->piece.size), member->piece.name));
    }
    for (const Member* member : sorted) {
      critical_ += Packet(setId_, PacketKind::kIfsc, IfscBody(member->fileId, member->checksums));
    }
    creator_ =
        Packet(setId_, PacketKind::kCreator,
               CreatorBody(std::string("Created by Slivver version ") + ProgramVersion + "."));
  } catch (const std::bad_alloc&) {
    return error_ = RecoveryError::kNoMemory;
  }
  // Every task now hashes headers in parallel over the finished recovery slices.
  job_ = Job::kHeaders;
  crew_->Post();
  crew_->Wait();
  if (SpillError() != 0) return error_ = RecoveryError::kNotWritten;
  // An empty header means a hash or allocation failure in HeaderTask.
  for (const std::string& header : headers_) {
    if (header.empty()) return error_ = RecoveryError::kNoMemory;
  }
  finished_ = true;
  return RecoveryError::kNone;
}
