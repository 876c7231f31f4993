#pragma once
// A digest (SHA-256 unless told otherwise) that runs on a worker thread of its own, so the
// transfer can go on copying while a slice is hashed: one hasher for the piece being written
// (Finish per piece) and one for the whole file, each on its own core.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "integrity/digest.h"

class BackgroundHasher {
 public:
  // Starts the worker; throws std::system_error when no thread can start.
  explicit BackgroundHasher(DigestKind kind = DigestKind::kSha256);
  ~BackgroundHasher();  // lets the worker finish the slice it holds, then ends it
  BackgroundHasher(const BackgroundHasher&) = delete;
  BackgroundHasher& operator=(const BackgroundHasher&) = delete;

  // Hands a slice to the worker and returns at once. The bytes must stay untouched until Wait,
  // Finish or Reset returns, or until the next Submit returns (it waits for the slice before).
  void Submit(const unsigned char* data, size_t size);
  // Blocks until the worker holds no slice; the buffer may be reused afterwards.
  void Wait();
  // The digest of every slice submitted since the start or the last Finish/Reset (see
  // Digest::Finish: empty when libcrypto failed); the hasher then starts again.
  std::string Finish();
  // Drops what was submitted so far.
  void Reset();
  // Drops what was submitted so far and goes on with another kind.
  void Reset(DigestKind kind);

 private:
  void Work();
  // Waits for the worker with the lock held.
  void WaitLocked(std::unique_lock<std::mutex>& lock);

  Digest digest_;  // touched by the worker only while a slice is pending, else by the owner
  std::mutex mutex_;
  std::condition_variable changed_;
  const unsigned char* data_ = nullptr;
  size_t size_ = 0;
  bool pending_ = false;
  bool stopping_ = false;
  std::thread worker_;  // last, so it starts after everything it uses
};
