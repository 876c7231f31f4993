/*
 * Draws a progress line that overwrites itself for terminal runs. Start records the totals and
 * takes the start time from the injected clock. Update allows at most one frame per kFrameSeconds,
 * builds the text with the static Frame, and draws it with a carriage return and an
 * erase-to-end-of-line sequence. Clear and Finish remove the line, and drawn_ records whether
 * anything is on screen to erase. A display built with shown set to false never draws.
 */
#include "shell/progress_display.h"

#include <cmath>
#include <iterator>

#include "common/numbers.h"
#include "texts/filled_text.h"
#include "texts/help.h"

namespace {

const std::string kBetween = " \u00B7 ";

std::string OneDecimal(double value) {
  // Rounding to whole tenths before splitting the number keeps the fraction to one digit: 1.96
  // becomes 20 tenths and prints as 2.0, with the language's decimal mark.
  const auto tenths = static_cast<int64_t>(std::llround(value * 10));
  return NumberText(tenths / 10) + Text(kTextDecimalMark) + NumberText(tenths % 10);
}

std::string TwoDigits(int64_t n) {
  std::string text(n < 10 ? 1 : 0, '0');
  return text += NumberText(n);
}

}  // namespace

std::string ShellSizeText(double bytes) {
  static const char* const kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB"};
  size_t unit = 0;
  // The threshold of 1023.95 moves up a unit before OneDecimal could print 1024.0: 1023.97 KiB
  // becomes 1.0 MiB.
  while (unit + 1 < std::size(kUnits) && bytes >= 1023.95) {
    bytes /= 1024;
    ++unit;
  }
  if (unit == 0) return NumberText(static_cast<int64_t>(std::llround(bytes))) + " B";
  return OneDecimal(bytes) + " " + kUnits[unit];
}

std::string ShellTimeText(double seconds) {
  // Negative times count as zero and fractions round up, so 59.2 s shows as 1:00 and 3725 s as
  // 1:02:05.
  const auto whole = static_cast<int64_t>(std::ceil(std::max(seconds, 0.0)));
  const int64_t hours = whole / 3600;
  const std::string rest = TwoDigits(whole / 60 % 60) + ":" + TwoDigits(whole % 60);
  if (hours > 0) return NumberText(hours) + ":" + rest;
  // Below an hour, the minutes have no leading zero and are not wrapped at 60.
  return NumberText(whole / 60) + ":" + TwoDigits(whole % 60);
}

ProgressDisplay::ProgressDisplay(bool shown, std::FILE* out, Clock clock)
    : shown_(shown), out_(out), clock_(std::move(clock)) {}

void ProgressDisplay::Start(int64_t total, int64_t pieces) {
  total_ = total;
  pieces_ = pieces;
  start_ = clock_();
  lastFrame_ = -1;
}

std::string ProgressDisplay::Frame(int64_t done, int64_t total, int64_t piece, int64_t pieces,
                                   double seconds) {
  std::string line;
  if (total > 0) {
    // The percentage is truncated, so it shows 100 only once done reaches total.
    const auto percent =
        static_cast<int64_t>(static_cast<double>(done) * 100 / static_cast<double>(total));
    line = NumberText(percent) + "%" + kBetween + ShellSizeText(static_cast<double>(done)) + " / " +
           ShellSizeText(static_cast<double>(total));
  } else {
    line = ShellSizeText(static_cast<double>(done));
  }
  if (piece > 0) {
    line += kBetween + FilledText(kTextPieceOfPieces, NumberText(piece),
                                  pieces > 0 ? NumberText(pieces) : "?");
  }
  // A speed over less than a second says little.
  if (seconds >= 1.0 && done > 0) {
    const double speed = static_cast<double>(done) / seconds;
    line += kBetween + ShellSizeText(speed) + "/s";
    if (total > done) {
      line += kBetween +
              FilledText(kTextTimeLeft, ShellTimeText(static_cast<double>(total - done) / speed));
    }
  }
  return line;
}

void ProgressDisplay::Update(int64_t done, int64_t piece) {
  if (!shown_) return;
  const double now = clock_();
  // Start sets lastFrame_ to -1, so the first update after it draws at once.
  if (lastFrame_ >= 0 && now - lastFrame_ < kFrameSeconds) return;
  lastFrame_ = now;
  Draw(Frame(done, total_, piece, pieces_, now - start_));
}

void ProgressDisplay::Draw(const std::string& text) {
  // Back to the start of the line, the frame, and the rest of the old frame erased.
  std::fputs(("\r" + text + "\x1b[K").c_str(), out_);
  std::fflush(out_);
  drawn_ = true;
}

void ProgressDisplay::Clear() {
  if (!drawn_) return;
  std::fputs("\r\x1b[K", out_);
  std::fflush(out_);
  drawn_ = false;
}

void ProgressDisplay::Finish(const std::string& summary) {
  if (!shown_) return;
  Clear();
  // The summary is written even when no frame was ever drawn, as long as the display is shown.
  std::fputs((summary + "\n").c_str(), out_);
  std::fflush(out_);
}
