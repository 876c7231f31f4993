#pragma once
#include <vector>

// A rectangle in screen pixels.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct ScreenPoint {
  int left = 0;
  int top = 0;
};

// Where a window goes whose frame's top-left corner was stored as `stored`: there, as long as
// enough of its title bar (the top titleHeight pixels of the frame) lies on one of the
// screens' usable areas for the pointer to grab it. Otherwise the screen nearest to the
// stored place takes it, the whole frame as far as it fits, moved as little as it can be.
// Without any screen the stored place stands.
ScreenPoint ReachablePosition(ScreenPoint stored, int frameWidth, int frameHeight, int titleHeight,
                              const std::vector<ScreenRect>& screens);

// Where the client area goes whose top-left corner was stored as `stored`, for a frame that is
// reckoned as a title bar of titleHeight above it and a border around it: the frame placed by
// ReachablePosition. Any stored corner, the ends of the int range included, gives a place on
// a screen; without screens the stored corner stands.
ScreenPoint PlacedClientArea(ScreenPoint stored, int clientWidth, int clientHeight, int titleHeight,
                             int border, const std::vector<ScreenRect>& screens);
