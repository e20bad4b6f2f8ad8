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

INSTANTIATE_TEST_SUITE_P(
    Windows, PlaceScreen,
    ::testing::Values(
        PlacementCase{"SameSize", 640, 480, {0, 0, 640, 480, false}},
        PlacementCase{"Double", 1280, 960, {0, 0, 1280, 960, true}},
        PlacementCase{"WideFullScreenKeepsWholeFactor", 1920, 1080, {320, 60, 1280, 960, true}},
        PlacementCase{"JustUnderTripleStaysDouble", 1919, 1439, {319, 239, 1280, 960, true}},
        PlacementCase{"LargerButUnderDoubleFits", 1000, 600, {100, 0, 800, 600, false}},
        PlacementCase{"TallWindowFitsTheWidth", 800, 900, {0, 150, 800, 600, false}},
        PlacementCase{"TwiceAsWideOnlyFits", 1280, 600, {240, 0, 800, 600, false}},
        PlacementCase{"SmallerShrinks", 320, 240, {0, 0, 320, 240, false}},
        PlacementCase{"TinyNeverZero", 1, 1, {0, 0, 1, 1, false}},
        PlacementCase{"EmptyWindow", 0, 0, {0, 0, 1, 1, false}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vertil
