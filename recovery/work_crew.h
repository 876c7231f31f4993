#pragma once
// A fixed set of worker threads that each run their own task once per round: the owner posts a
// round and goes on, and waits for it only before it posts the next one or needs the results.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkCrew {
 public:
  // Starts one thread per task; task(i) is the round's work of thread i. Throws
  // std::system_error when a thread cannot start (those started are ended first).
  explicit WorkCrew(std::vector<std::function<void()>> tasks);
  ~WorkCrew();  // lets the round in hand finish, then ends the threads
  WorkCrew(const WorkCrew&) = delete;
  WorkCrew& operator=(const WorkCrew&) = delete;

  // Waits for the round before, then starts one: every thread runs its task once.
  void Post();
  // Blocks until no thread is in a round; what the tasks wrote is then visible to the owner.
  void Wait();

 private:
  void Run(size_t index);
  void Stop();

  std::vector<std::function<void()>> tasks_;
  std::mutex mutex_;
  std::condition_variable posted_;
  std::condition_variable finished_;
  unsigned long long round_ = 0;
  size_t busy_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};
