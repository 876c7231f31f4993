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
