#include "app/window_position.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Enough of a title bar to grab and drag with the pointer.
constexpr int kGrip = 48;

int64_t Right(const ScreenRect& r) {
  return int64_t{r.left} + r.width;
}
int64_t Bottom(const ScreenRect& r) {
  return int64_t{r.top} + r.height;
}

int64_t Overlap(int64_t start1, int64_t end1, int64_t start2, int64_t end2) {
  return std::max<int64_t>(0, std::min(end1, end2) - std::max(start1, start2));
}

bool TitleBarOn(const ScreenRect& title, const ScreenRect& screen) {
  const bool wholeHeight = title.top >= screen.top && Bottom(title) <= Bottom(screen);
  const int64_t grip = std::min<int64_t>(kGrip, title.width);
  return wholeHeight && Overlap(title.left, Right(title), screen.left, Right(screen)) >= grip;
}

// How far apart the two are along one axis; 0 where they overlap.
int64_t Gap(int64_t start1, int64_t end1, int64_t start2, int64_t end2) {
  if (end1 <= start2) return start2 - end1;
  if (end2 <= start1) return start1 - end2;
  return 0;
}

// In floating point: two gaps of up to 2^32 pixels square past any 64-bit integer.
double SquaredDistance(const ScreenRect& a, const ScreenRect& b) {
  const auto dx = static_cast<double>(Gap(a.left, Right(a), b.left, Right(b)));
  const auto dy = static_cast<double>(Gap(a.top, Bottom(a), b.top, Bottom(b)));
  return dx * dx + dy * dy;
}

int ClampToInt(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The start that keeps [start, start + length) inside [low, low + room), or low when it is
// longer than the room.
int Fit(int start, int length, int low, int room) {
  if (length >= room) return low;
  return static_cast<int>(std::clamp<int64_t>(start, low, int64_t{low} + room - length));
}

}  // namespace

ScreenPoint ReachablePosition(ScreenPoint stored, int frameWidth, int frameHeight, int titleHeight,
                              const std::vector<ScreenRect>& screens) {
  const ScreenRect title{stored.left, stored.top, frameWidth, titleHeight};
  if (screens.empty()) return stored;
  for (const ScreenRect& screen : screens) {
    if (TitleBarOn(title, screen)) return stored;
  }
  const ScreenRect frame{stored.left, stored.top, frameWidth, frameHeight};
  const ScreenRect* nearest = &screens.front();
  double best = std::numeric_limits<double>::infinity();
  for (const ScreenRect& screen : screens) {
    const double distance = SquaredDistance(frame, screen);
    if (distance < best) {
      best = distance;
      nearest = &screen;
    }
  }
  return {Fit(stored.left, frameWidth, nearest->left, nearest->width),
          Fit(stored.top, frameHeight, nearest->top, nearest->height)};
}

ScreenPoint PlacedClientArea(ScreenPoint stored, int clientWidth, int clientHeight, int titleHeight,
                             int border, const std::vector<ScreenRect>& screens) {
  if (screens.empty()) return stored;
  // A stored corner near the ends of the int range has its frame corner beyond them; no
  // screen lies out there, so the clamped corner is moved onto one all the same.
  const ScreenPoint frame = ReachablePosition(
      {ClampToInt(int64_t{stored.left} - border), ClampToInt(int64_t{stored.top} - titleHeight)},
      ClampToInt(int64_t{clientWidth} + 2 * int64_t{border}),
      ClampToInt(int64_t{clientHeight} + titleHeight + border), titleHeight, screens);
  return {ClampToInt(int64_t{frame.left} + border), ClampToInt(int64_t{frame.top} + titleHeight)};
}
