/*
 * Hashes submitted slices on a worker thread through a single hand-over slot guarded by mutex_.
 * Submit waits until the previous slice is done before filling the slot, and every other call
 * waits for the slot to empty before touching digest_.
 */
#include "integrity/background_hasher.h"

BackgroundHasher::BackgroundHasher(DigestKind kind) : digest_(kind), worker_([this] { Work(); }) {}

BackgroundHasher::~BackgroundHasher() {
  {
    std::lock_guard lock(mutex_);
    // The flag is set under the lock, so the worker cannot miss it between its check and its wait.
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void BackgroundHasher::Submit(const unsigned char* data, size_t size) {
  if (size == 0) return;
  {
    std::unique_lock lock(mutex_);
    WaitLocked(lock);
    data_ = data;
    size_ = size;
    pending_ = true;
  }
  changed_.notify_all();
}

void BackgroundHasher::WaitLocked(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return !pending_; });
}

void BackgroundHasher::Wait() {
  std::unique_lock lock(mutex_);
  WaitLocked(lock);
}

std::string BackgroundHasher::Finish() {
  std::unique_lock lock(mutex_);
  WaitLocked(lock);
  return digest_.Finish();
}

void BackgroundHasher::Reset() {
  std::unique_lock lock(mutex_);
  WaitLocked(lock);
  digest_.Reset();
}

void BackgroundHasher::Reset(DigestKind kind) {
  std::unique_lock lock(mutex_);
  WaitLocked(lock);
  digest_.Reset(kind);
}

void BackgroundHasher::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ || stopping_; });
    // A slice handed over before the stop is still hashed, so no Wait can miss its wake-up.
    if (!pending_) return;
    const unsigned char* data = data_;
    const size_t size = size_;
    // Hashing runs unlocked. While pending_ stays true, the owner keeps away from digest_ and the
    // buffer until the notify below.
    lock.unlock();
    digest_.Update(data, size);
    lock.lock();
    pending_ = false;
    data_ = nullptr;
    changed_.notify_all();
  }
}
