#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Seconds since any fixed moment. The transfer measures with the steady clock; tests give a
// clock of their own.
using Clock = std::function<double()>;
Clock SteadyClock();

// Measures a transfer's speed and sizes its slices by time: a slice takes about a quarter of a
// second, so the window (and Stop) is served that often also on a slow stick. Where every
// write costs a fixed time (a network share, some sticks), a slice takes that cost on top, up
// to half a second: sized by the average speed alone, such a medium would drive the slices
// down and the speed with them. Time while a question is open does not count.
class ProgressMeter {
 public:
  static constexpr int64_t kLargestSlice = int64_t{8} << 20;
  static constexpr int64_t kSmallestSlice = int64_t{64} << 10;
  // Before anything is measured: a quarter of a second on a medium taking 256 KiB/s, and on a
  // fast one the speed is known after the first slice or two.
  static constexpr int64_t kFirstSlice = int64_t{64} << 10;
  static constexpr double kSliceSeconds = 0.25;
  // The longest a slice is meant to take, fixed cost included, so that Stop is taken within
  // a second.
  static constexpr double kLongestSliceSeconds = 0.5;
  static constexpr double kLineSeconds = 0.5;
  // A speed measured over less time than this is not shown.
  static constexpr double kShownAfterSeconds = 1.0;

  explicit ProgressMeter(Clock clock = SteadyClock()) : clock_(std::move(clock)) {}
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  // A run begins; total is the bytes it moves, 0 when not known beforehand.
  void Start(int64_t total);
  // The bytes of the run done by now.
  void Note(int64_t done);
  // One slice was moved: its bytes and the seconds it took.
  void NoteSlice(int64_t bytes, double seconds);
  // A question is open from Pause to Resume (they may nest).
  void Pause();
  void Resume();

  // Bytes per second of the time that counts; 0 while nothing is measured.
  double BytesPerSecond() const;
  // The speed worth showing: 0 until the run has counted for a while.
  double ShownBytesPerSecond() const;
  // Seconds left at the shown speed; negative when not known.
  double SecondsLeft() const;
  // The bytes of the next slice: between kSmallestSlice and kLargestSlice. From the latest
  // slice once one is noted, so that it takes kSliceSeconds beyond the shortest time a slice
  // took (the most the fixed cost of a write can be), up to kLongestSliceSeconds, and grows at
  // most twofold; before that from the speed.
  int64_t SliceBytes() const;
  // The bytes that take about a slice's time at this speed, in the same bounds; kFirstSlice
  // for a speed not known (0).
  static int64_t SliceFor(double bytesPerSecond);
  // Seconds on the meter's clock.
  double Now() const { return clock_(); }
  // Seconds of the run that count: without the time questions were open.
  double Counted() const;
  // True about twice a second, for the progress line; each true starts the next wait.
  bool LineDue();

 private:
  Clock clock_;
  int64_t total_ = 0;
  int64_t done_ = 0;
  double start_ = 0;
  double paused_ = 0;       // seconds of finished pauses
  double pausedSince_ = 0;  // start of the open pause
  int pauseDepth_ = 0;
  double lastLine_ = 0;
  int64_t lastSlice_ = 0;  // bytes of the latest slice; 0: none yet
  double lastSliceSeconds_ = 0;
  double shortestSlice_ = 0;  // seconds of the quickest slice of the run
};

// "Piece 3 of 11 · 24.5 MB/s · 0:42 left" in the current language; the speed and the time
// are left out while they are not known (zero or negative).
std::string ProgressLine(int32_t piece, int32_t pieces, double bytesPerSecond, double secondsLeft);
