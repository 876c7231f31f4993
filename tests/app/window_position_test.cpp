/*
 * Tests two placement functions against a fixed pair of screens. ReachablePosition takes a stored
 * top-left corner, the window's size, its title height and the screen rectangles, and gives back
 * where the window goes. PlacedClientArea does the same for a client area that sits inside a
 * border and below a title. The cases show that a window whose title bar stays reachable is left
 * where it is, and that any other window is moved onto the nearest screen and kept inside it. With
 * an empty screen list, the stored corner comes back unchanged.
 */
#include <gtest/gtest.h>

#include "app/window_position.h"

#include <limits>

namespace {

struct Case {
  const char* name;
  ScreenPoint stored;
  ScreenPoint expected;
};

// Two screens side by side, the right one lower and with a panel of 30 pixels on top.
const std::vector<ScreenRect> kScreens = {{0, 0, 1280, 1024}, {1280, 30, 1920, 1050}};
constexpr int kWidth = 440;
constexpr int kHeight = 350;
constexpr int kTitle = 20;

TEST(ReachablePosition, KeepsAGrabbableTitleBarAndMovesAnyOtherOntoTheNearestScreen) {
  // At left -380 the 440-wide window still has 60 pixels on screen and stays. At -420 only 20
  // remain, and it moves to 0. {5000, -3000} lands at {2760, 30}: the right screen's right edge
  // minus the width, just under its panel. At y 1070 the window is below the first screen but
  // within the second, so it goes up to 1080 - 350 = 730.
  const Case cases[] = {
      {"OnTheFirstScreen", {100, 50}, {100, 50}},
      {"OnTheSecondScreen", {2000, 500}, {2000, 500}},
      {"PartlyLeftOfTheScreenStillGrabbable", {-380, 200}, {-380, 200}},
      {"TitleBarAcrossTheSeam", {1100, 300}, {1100, 300}},
      {"TooFarLeft", {-420, 200}, {0, 200}},
      {"TitleBarAboveTheScreen", {100, -5}, {100, 0}},
      {"UnderTheSecondScreensPanel", {2000, 10}, {2000, 30}},
      {"FarAboveAndRight", {5000, -3000}, {3200 - kWidth, 30}},
      {"JustBelowTheFirst", {100, 1200}, {100, 1024 - kHeight}},
      {"BelowTheSeamNearerTheSecond", {1500, 1070}, {1500, 1080 - kHeight}},
  };
  for (const Case& c : cases) {
    const ScreenPoint got = ReachablePosition(c.stored, kWidth, kHeight, kTitle, kScreens);
    EXPECT_EQ(got.left, c.expected.left) << c.name;
    EXPECT_EQ(got.top, c.expected.top) << c.name;
  }
}

TEST(ReachablePosition, WindowLargerThanTheScreenTakesItsCorner) {
  // The 900 by 700 window cannot fit on an 800 by 600 screen, so it is pinned to the screen's
  // top-left corner.
  const ScreenPoint got = ReachablePosition({-3000, -3000}, 900, 700, kTitle, {{0, 0, 800, 600}});
  EXPECT_EQ(got.left, 0);
  EXPECT_EQ(got.top, 0);
}

TEST(ReachablePosition, WithoutScreensTheStoredPlaceStands) {
  const ScreenPoint got = ReachablePosition({5000, -3000}, kWidth, kHeight, kTitle, {});
  EXPECT_EQ(got.left, 5000);
  EXPECT_EQ(got.top, -3000);
}

// Guards: a stored corner at the ends of the int range ("mainTop"=dword:80000000) overflowed
// int on the way to the frame and back, which the sanitizer build aborts on.
TEST(PlacedClientArea, AnyStoredCornerEndsOnAScreen) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kBorder = 4;
  // Client 432 by 326 plus two 4-pixel borders, a 20-pixel title and one bottom border gives the
  // 440 by 350 frame used above. The expected client corners are therefore the frame's corner plus
  // {4, 20}, for example {kMax, kMax} gives a frame at {2760, 730} and a client at {2764, 750}.
  constexpr int kClientWidth = kWidth - 2 * kBorder;
  constexpr int kClientHeight = kHeight - kTitle - kBorder;
  const Case cases[] = {
      {"OnTheFirstScreen", {100, 50}, {100, 50}},
      {"BothAtTheLowestInt", {kMin, kMin}, {kBorder, kTitle}},
      {"TopAtTheLowestInt", {100, kMin}, {100, kTitle}},
      {"BothAtTheHighestInt", {kMax, kMax}, {3200 - kWidth + kBorder, 1080 - kHeight + kTitle}},
      {"LeftHighestTopLowest", {kMax, kMin}, {3200 - kWidth + kBorder, 30 + kTitle}},
  };
  for (const Case& c : cases) {
    const ScreenPoint got =
        PlacedClientArea(c.stored, kClientWidth, kClientHeight, kTitle, kBorder, kScreens);
    EXPECT_EQ(got.left, c.expected.left) << c.name;
    EXPECT_EQ(got.top, c.expected.top) << c.name;
  }
  // With no screens, even the int extremes come back unchanged.
  const ScreenPoint unseen =
      PlacedClientArea({kMin, kMax}, kClientWidth, kClientHeight, kTitle, kBorder, {});
  EXPECT_EQ(unseen.left, kMin);
  EXPECT_EQ(unseen.top, kMax);
}

}  // namespace
