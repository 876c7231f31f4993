/*
 * Runs one thread per task, each calling its own task once per round. One mutex guards round_,
 * busy_ and stopping_: Post waits for the last round to finish, sets busy_ to the thread count and
 * bumps round_. Each thread runs its task unlocked, then decrements busy_, and the last one wakes
 * Post, Wait and Stop.
 */
#include "recovery/work_crew.h"

WorkCrew::WorkCrew(std::vector<std::function<void()>> tasks) : tasks_(std::move(tasks)) {
  try {
    for (size_t i = 0; i < tasks_.size(); ++i) threads_.emplace_back([this, i] { Run(i); });
  } catch (...) {
    Stop();
    throw;
  }
}

WorkCrew::~WorkCrew() {
  Stop();
}

void WorkCrew::Stop() {
  {
    std::unique_lock lock(mutex_);
    // A posted round drains first, so no task is cut off by the stop.
    finished_.wait(lock, [this] { return busy_ == 0; });
    stopping_ = true;
  }
  posted_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void WorkCrew::Post() {
  {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return busy_ == 0; });
    busy_ = threads_.size();
    ++round_;
  }
  posted_.notify_all();
}

void WorkCrew::Wait() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return busy_ == 0; });
}

void WorkCrew::Run(size_t index) {
  unsigned long long seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    posted_.wait(lock, [&] { return stopping_ || round_ != seen; });
    if (round_ == seen) return;  // stopping, with no round left
    seen = round_;
    lock.unlock();
    tasks_[index]();
    lock.lock();
    if (--busy_ == 0) finished_.notify_all();
  }
}
