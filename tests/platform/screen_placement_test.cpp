/*
 * Checks place_screen, which fits the 640 x 480 screen into a window: a whole-number factor when
 * both sides fit at least once, centred with the spare pixels split evenly, and a picture shrunk
 * to the tighter side with factor 0 when either side is too small.
 */
#include "platform/screen_placement.h"

#include <gtest/gtest.h>

namespace vertil {
namespace {

struct PlacementCase {
  const char* name;
  int window_width;
  int window_height;
  ScreenPlacement expected;
};

class PlaceScreen : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlaceScreen, ScalesAndCentres) {
  const PlacementCase& c = GetParam();
  EXPECT_EQ(place_screen(c.window_width, c.window_height, 640, 480), c.expected);
}

// 1919 x 1439 is one pixel short of 1920 wide, so the factor stays 2 and x is (1919 - 1280) / 2 =
// 319, rounded down; 600 x 900 shrinks to 600 x 450 at y (900 - 450) / 2 = 225; 0 x 0 still gives
// a 1 x 1 picture.
INSTANTIATE_TEST_SUITE_P(
    Windows, PlaceScreen,
    ::testing::Values(
        PlacementCase{"SameSize", 640, 480, {0, 0, 640, 480, 1}},
        PlacementCase{"Double", 1280, 960, {0, 0, 1280, 960, 2}},
        PlacementCase{"WideFullScreenKeepsWholeFactor", 1920, 1080, {320, 60, 1280, 960, 2}},
        PlacementCase{"JustUnderTripleStaysDouble", 1919, 1439, {319, 239, 1280, 960, 2}},
        PlacementCase{"QuadrupleOnALargeDisplay", 3840, 2160, {640, 120, 2560, 1920, 4}},
        PlacementCase{"WideButLowStaysUnscaled", 900, 500, {130, 10, 640, 480, 1}},
        PlacementCase{"LargerButUnderDoubleStaysUnscaled", 1000, 800, {180, 160, 640, 480, 1}},
        PlacementCase{"DisplayUnderDoubleStaysUnscaled", 1024, 768, {192, 144, 640, 480, 1}},
        PlacementCase{"TwiceAsWideButNotTallStaysUnscaled", 1280, 600, {320, 60, 640, 480, 1}},
        PlacementCase{"TooNarrowShrinksToTheWidth", 600, 900, {0, 225, 600, 450, 0}},
        PlacementCase{"TooLowShrinksToTheHeight", 900, 240, {290, 0, 320, 240, 0}},
        PlacementCase{"SmallerShrinks", 320, 240, {0, 0, 320, 240, 0}},
        PlacementCase{"TinyNeverZero", 1, 1, {0, 0, 1, 1, 0}},
        PlacementCase{"EmptyWindow", 0, 0, {0, 0, 1, 1, 0}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vertil
