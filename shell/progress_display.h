#pragma once
// The progress line on standard error, in the style of "dd status=progress" and pv: redrawn in
// place at most ten times a second, and replaced by a one-line summary at the end.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/progress_meter.h"

class ProgressDisplay {
 public:
  static constexpr double kFrameSeconds = 0.1;

  // shown: whether any line is drawn; out: where (standard error).
  explicit ProgressDisplay(bool shown, std::FILE* out = stderr, Clock clock = SteadyClock());

  // A run begins: total bytes and pieces, 0 for either when not known beforehand.
  void Start(int64_t total, int64_t pieces);
  // The bytes done by now and the piece being worked on; drawn when a tenth of a second has
  // passed since the last frame.
  void Update(int64_t done, int64_t piece);
  // Takes the line away, so a message can be printed on a line of its own.
  void Clear();
  // Replaces the line by the summary; nothing when no line is shown.
  void Finish(const std::string& summary);
  bool Shown() const { return shown_; }
  double Elapsed() const { return clock_() - start_; }

  // The text of one frame: "42% · 1.2 MiB / 3.0 MiB · Piece 2 of 5 · 24.5 MiB/s · 0:42 left";
  // without a known total only the bytes, the piece with "?" and the speed.
  static std::string Frame(int64_t done, int64_t total, int64_t piece, int64_t pieces,
                           double seconds);

 private:
  void Draw(const std::string& text);

  bool shown_;
  std::FILE* out_;
  Clock clock_;
  int64_t total_ = 0;
  int64_t pieces_ = 0;
  double start_ = 0;
  double lastFrame_ = -1;
  bool drawn_ = false;
};

// Bytes in powers of 1024 with the binary units' names, as dd status=progress gives them, in
// either language: "512 B", "1.5 KiB", "3.2 GiB".
std::string ShellSizeText(double bytes);
// Seconds as m:ss, or h:mm:ss from an hour on.
std::string ShellTimeText(double seconds);
