#pragma once
// Makes a series' PAR 2.0 recovery set while its bytes stream past, piece after piece, in the
// order of the pieces: the hashes of each piece and slice, and the recovery slices. The work
// runs on worker threads (MD5 on one, CRC-32 and the GF(2^16) sums on the others), so the
// caller only hands over its blocks, as it does to the background SHA-256 hasher.
//
// The constants of the slices depend on the order of the File IDs, and a File ID on the MD5 of
// its piece's first 16 KiB, so those hashes must be known before the first byte: a pre-pass
// reads them (recovery/first_blocks.h). A piece whose first 16 KiB then stream past different
// from the pre-pass ends with kChanged.
//
// The recovery slices stay in memory as far as the caller's budget goes; the rest wait in an
// unnamed file and take each staged block by reading, adding to and writing back the same
// part of their slice, which gives the same bytes as in memory.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "recovery/md5.h"
#include "recovery/recovery_layout.h"

class WorkCrew;

struct RecoveryPiece {
  std::string name;    // the bare file name, as the set stores it
  int64_t size = 0;    // as planned; a piece of 0 bytes takes no part in the set
  Md5Hash first16k{};  // MD5 of its first min(16384, size) bytes
};

enum class RecoveryError {
  kNone,
  kNoMemory,     // the recovery slices or a hash did not get their memory
  kNoThread,     // a worker thread could not start
  kOutOfOrder,   // pieces begun out of order, bytes outside a piece, or the set not complete
  kSizeDiffers,  // a piece ended with other than its planned size
  kChanged,      // a piece's first 16 KiB differ from what the pre-pass read
  kUnreadable,   // a file could not be opened or read, or is not a plain file
  kNotWritten,   // a recovery file or the spill file could not be written (errno says why)
};

// Where the recovery slices are kept: in memory as far as budget bytes go, the rest in an
// unnamed file in the first of the folders that takes one.
struct RecoveryMemory {
  int64_t budget = std::numeric_limits<int64_t>::max();
  std::vector<std::string> spillFolders;
};

class RecoveryEncoder {
 public:
  // Sets up the recovery slices (all zeros; those beyond the memory budget in the spill file)
  // and starts the workers: one for MD5 and gfWorkers (0: one fewer than the cores, at least
  // one) that share the exponents. Nothing when that fails; error says why (kNotWritten with
  // SpillError when no folder took the spill file).
  static std::unique_ptr<RecoveryEncoder> Start(std::vector<RecoveryPiece> pieces,
                                                const RecoveryLayout& layout, RecoveryError& error,
                                                unsigned gfWorkers = 0,
                                                const RecoveryMemory& memory = {});
  ~RecoveryEncoder();
  RecoveryEncoder(const RecoveryEncoder&) = delete;
  RecoveryEncoder& operator=(const RecoveryEncoder&) = delete;

  // Begins piece index (0-based, the order of the pieces, each once).
  void BeginPiece(size_t index);
  // Hands a block of the current piece to the workers and returns at once. The bytes must stay
  // untouched until the next Submit, Wait or EndPiece returns.
  void Submit(const unsigned char* data, size_t size);
  // Blocks until the workers hold no block.
  void Wait();
  // Ends the current piece once its bytes are through.
  RecoveryError EndPiece();
  // After the last piece: builds the packets. kOutOfOrder when a piece is missing or an earlier
  // step failed (its error is returned again).
  RecoveryError Finish();

  // True after a Finish that returned kNone; what follows is valid only then.
  bool Finished() const { return finished_; }
  const Md5Hash& SetId() const { return setId_; }
  // Main, then File Description and Input File Slice Checksum packets, by File ID.
  const std::string& CriticalPackets() const { return critical_; }
  const std::string& CreatorPacket() const { return creator_; }
  int64_t RecoverySlices() const { return layout_.recoverySlices; }
  int64_t SliceSize() const { return layout_.sliceSize; }
  // The 64-byte header of the Recovery Slice packet of this exponent.
  const std::string& RecoveryHeader(int64_t exponent) const { return headers_[exponent]; }
  // Writes its S bytes of recovery data to fd at offset: 0 or the system's error number.
  int WriteRecoveryData(int64_t exponent, int fd, int64_t offset) const;
  // The recovery slices held in memory (exponents 0 on); the others are in the spill file.
  int64_t SlicesInMemory() const { return inMemory_; }
  // The system's error number of the spill file's first failed read or write, or 0.
  int SpillError() const { return spillError_.load(); }

 private:
  struct Member;
  class GfWorker;
  enum class Job { kData, kEndPiece, kHeaders };

  RecoveryEncoder(std::vector<RecoveryPiece> pieces, const RecoveryLayout& layout);
  void HashTask();
  void HeaderTask(size_t worker);
  // Adds source, times the coefficient, to size bytes of a spilled slice from offset on, using
  // scratch; false (with SpillError) when the file fails.
  bool AddToSpilled(int64_t exponent, uint16_t coefficient, const unsigned char* source,
                    unsigned char* scratch, size_t size, int64_t offset);
  // The recovery data of an exponent held in memory.
  unsigned char* RamSlice(int64_t exponent) const;
  // Reads size bytes of the recovery data of exponent from offset on.
  bool ReadRecoveryData(int64_t exponent, int64_t offset, unsigned char* buffer, size_t size) const;
  void NoteSpillError(int error) const;

  RecoveryLayout layout_;
  std::vector<Member> members_;  // in the order of the pieces
  size_t accumulatorStride_ = 0;
  struct FreeAligned {
    void operator()(unsigned char* p) const;
  };
  std::unique_ptr<unsigned char[], FreeAligned> accumulators_;
  int64_t inMemory_ = 0;  // exponents below this are in accumulators_
  int spillFd_ = -1;      // exponent e >= inMemory_ at (e - inMemory_) * accumulatorStride_
  mutable std::atomic<int> spillError_{0};
  std::vector<std::unique_ptr<GfWorker>> gfWorkers_;

  // The job in hand; written by the owner only while no worker runs.
  Job job_ = Job::kData;
  const unsigned char* data_ = nullptr;
  size_t size_ = 0;
  int64_t offset_ = 0;  // of data_ in the current piece
  size_t current_ = 0;
  bool inPiece_ = false;
  size_t ended_ = 0;  // pieces ended so far
  RecoveryError error_ = RecoveryError::kNone;

  // The MD5 worker's state for the current piece.
  Md5 fileMd5_;
  Md5 firstMd5_;
  Md5 sliceMd5_;
  bool md5Failed_ = false;
  size_t workers_ = 0;

  bool finished_ = false;
  Md5Hash setId_{};
  std::string critical_;
  std::string creator_;
  std::vector<std::string> headers_;

  std::unique_ptr<WorkCrew> crew_;  // last, so it stops before what it uses goes
};
