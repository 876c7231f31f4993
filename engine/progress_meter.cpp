#include "engine/progress_meter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "common/numbers.h"
#include "texts/filled_text.h"
#include "texts/help.h"

Clock SteadyClock() {
  return [] {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  };
}

void ProgressMeter::Start(int64_t total) {
  total_ = total > 0 ? total : 0;
  done_ = 0;
  start_ = lastLine_ = clock_();
  paused_ = 0;
  lastSlice_ = 0;
  lastSliceSeconds_ = shortestSlice_ = 0;
  // A question open now still counts as one.
  if (pauseDepth_ > 0) pausedSince_ = start_;
}

void ProgressMeter::Note(int64_t done) {
  done_ = std::max<int64_t>(done, 0);
}

void ProgressMeter::Pause() {
  if (pauseDepth_++ == 0) pausedSince_ = clock_();
}

void ProgressMeter::Resume() {
  if (pauseDepth_ == 0) return;
  if (--pauseDepth_ == 0) paused_ += std::max(0.0, clock_() - pausedSince_);
}

double ProgressMeter::Counted() const {
  const double now = pauseDepth_ > 0 ? pausedSince_ : clock_();
  return std::max(0.0, now - start_ - paused_);
}

double ProgressMeter::BytesPerSecond() const {
  const double counted = Counted();
  if (counted <= 0 || done_ <= 0) return 0;
  return static_cast<double>(done_) / counted;
}

double ProgressMeter::ShownBytesPerSecond() const {
  return Counted() >= kShownAfterSeconds ? BytesPerSecond() : 0;
}

double ProgressMeter::SecondsLeft() const {
  const double speed = ShownBytesPerSecond();
  if (speed <= 0 || total_ <= 0) return -1;
  return static_cast<double>(std::max<int64_t>(total_ - done_, 0)) / speed;
}

void ProgressMeter::NoteSlice(int64_t bytes, double seconds) {
  // A slice that took no measurable time tells nothing about the medium.
  if (bytes <= 0 || seconds <= 0) return;
  shortestSlice_ = lastSlice_ > 0 ? std::min(shortestSlice_, seconds) : seconds;
  lastSlice_ = bytes;
  lastSliceSeconds_ = seconds;
}

int64_t ProgressMeter::SliceBytes() const {
  if (lastSlice_ <= 0) return SliceFor(BytesPerSecond());
  const double wanted = std::min(kSliceSeconds + shortestSlice_, kLongestSliceSeconds);
  const double grown = static_cast<double>(lastSlice_) * std::min(2.0, wanted / lastSliceSeconds_);
  // Whole 64 KiB units, rounded up: rounded down, a slice a little short of its time could
  // never grow past a fixed cost.
  const double units = std::ceil(std::min(grown, static_cast<double>(kLargestSlice)) /
                                 static_cast<double>(kSmallestSlice));
  return std::clamp(static_cast<int64_t>(units) * kSmallestSlice, kSmallestSlice, kLargestSlice);
}

int64_t ProgressMeter::SliceFor(double speed) {
  if (speed <= 0) return kFirstSlice;
  const double wanted = std::min(speed * kSliceSeconds, static_cast<double>(kLargestSlice));
  // Whole 64 KiB units, which the page cache and the medium's writeback handle well.
  const int64_t slice = static_cast<int64_t>(wanted) / kSmallestSlice * kSmallestSlice;
  return std::clamp(slice, kSmallestSlice, kLargestSlice);
}

bool ProgressMeter::LineDue() {
  const double now = clock_();
  if (now - lastLine_ < kLineSeconds) return false;
  lastLine_ = now;
  return true;
}

namespace {

// One decimal below 100, with the language's decimal mark.
std::string Decimal(double value) {
  if (value >= 99.95) return NumberText(static_cast<int64_t>(std::lround(value)));
  const int64_t tenths = std::llround(value * 10);
  return NumberText(tenths / 10) + Text(kTextDecimalMark) + NumberText(tenths % 10);
}

std::string SpeedText(double bytesPerSecond) {
  static const char* const kUnits[] = {"B/s", "kB/s", "MB/s", "GB/s", "TB/s"};
  double value = bytesPerSecond;
  size_t unit = 0;
  // Sizes shown to the user are powers of 1024; a value that would round to 1024 goes up.
  while (unit + 1 < std::size(kUnits) && value >= 1023.95) {
    value /= 1024;
    ++unit;
  }
  if (unit == 0) return NumberText(static_cast<int64_t>(std::lround(value))) + " " + kUnits[0];
  return Decimal(value) + " " + kUnits[unit];
}

std::string TwoDigits(int64_t n) {
  // Appended rather than prefixed: g++ 12 mistakes a prefix for an overlapping copy.
  std::string text(n < 10 ? 1 : 0, '0');
  return text += NumberText(n);
}

// m:ss, or h:mm:ss from an hour on; a part of a second counts as a second.
std::string TimeText(double seconds) {
  const auto whole = static_cast<int64_t>(std::ceil(seconds));
  const int64_t hours = whole / 3600;
  const int64_t minutes = whole / 60 % 60;
  const std::string rest = TwoDigits(whole % 60);
  if (hours > 0) return NumberText(hours) + ":" + TwoDigits(minutes) + ":" + rest;
  return NumberText(minutes) + ":" + rest;
}

}  // namespace

std::string ProgressLine(int32_t piece, int32_t pieces, double bytesPerSecond, double secondsLeft) {
  static const std::string kBetween = " \u00B7 ";
  std::string line = FilledText(kTextPieceOfPieces, NumberText(piece), NumberText(pieces));
  if (bytesPerSecond > 0) line += kBetween + SpeedText(bytesPerSecond);
  if (secondsLeft >= 0) line += kBetween + FilledText(kTextTimeLeft, TimeText(secondsLeft));
  return line;
}
