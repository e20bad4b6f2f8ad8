// The motion step in the play well: sideways steps and glides, deceleration,
// falling, landing and lost support.
#include "sim/actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "geometry/geometry.h"
#include "sim/simulate.h"
#include "tests/shell/well_fixture.h"

namespace vertil {
namespace {

using testing::floor_top;
using testing::gravity;
using testing::inner_left;
using testing::inner_right;

// Side of the bodies made below; resting_y takes off half of it, 16, to turn a bottom into a
// centre.
constexpr double square = 32;
// Centre y of a 32-high body whose bottom is `gap` above the floor.
constexpr double resting_y(double gap) {
  // Example: resting_y(0.5) is floor_top - 16.5, which leaves half a pixel between the body's
  // bottom and the floor.
  return floor_top - gap - square / 2;
}

// Joins the gtest base with the well's helpers (make_body, add, add_block, frame) that every test
// below uses.
class ActionsTest : public ::testing::Test, public testing::WellFixture {};

// One row of the sideways table: a starting move count and facing, then the pixels and the count
// that one frame must leave.
struct StepCase {
  const char* name;
  double count;
  // 1 faces 180 degrees (left); any other value faces 0.
  int turn;
  int steps;           // pixels taken in the frame
  double count_after;  // "action_moveCount" after the frame
};

// Lets gtest print a row by its name instead of its raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.name;
}

class SidewaysSteps : public ActionsTest, public ::testing::WithParamInterface<StepCase> {};

// In the open every step goes straight along the facing: x by cos, y by sin
// of 0 or 180 degrees, as the fallback direction gives them.
TEST_P(SidewaysSteps, CountRoundsUpAndDecelerates) {
  const StepCase& c = GetParam();
  Obj o = make_body(200, 200, square, square, 0);
  o.set_real("action_moveCount", c.count);
  o.set_int("turnFlag", c.turn);
  Obj& body = add(o);
  Point expected = body.position();
  const double facing = c.turn == 1 ? 180 : 0;
  // The expected position adds one unit step per pixel, in the same order as the frame does, so
  // EXPECT_EQ can compare exactly despite rounding in cos and sin.
  for (int i = 0; i < c.steps; ++i) {
    expected = Point(expected.real() + cos_deg(facing), expected.imag() + sin_deg(facing));
  }
  frame(body);
  EXPECT_EQ(body.x(), expected.real());
  EXPECT_EQ(body.y(), expected.imag());
  // The count left after the frame is the starting count less 0.5 of deceleration.
  EXPECT_EQ(body.get_real("action_moveCount"), c.count_after);
}

// Traced: 2.3 rounds up to 3 pixels and drops to 1.8; 3.0 takes 3 pixels and leaves 2.5; 0.5 takes
// 1 pixel and falls to zero.
INSTANTIATE_TEST_SUITE_P(
    Table, SidewaysSteps,
    ::testing::Values(StepCase{"half_right", 0.5, 0, 1, 0.0}, StepCase{"half_left", 0.5, 1, 1, 0.0},
                      StepCase{"two_point_three", 2.3, 0, 3, 2.3 - 0.5},
                      StepCase{"three", 3.0, 0, 3, 2.5}, StepCase{"none", 0.0, 0, 0, 0.0},
                      // Braking: -0.5 - 0.5 truncates to -1, which clears it.
                      StepCase{"braking", -0.5, 0, 0, 0.0},
                      // -0.75 truncates to 0 and survives this frame.
                      StepCase{"small_negative", -0.25, 0, 0, -0.75}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// Half a pixel above the floor the body is supported, so its count drains without starting a fall,
// and the second frame moves nothing.
TEST_F(ActionsTest, HalfCountMovesOnePixelThenStops) {
  Obj o = make_body(200, resting_y(0.5), square, square, 0);
  o.set_real("action_moveCount", 0.5);
  Obj& body = add(o);
  const Point start = body.position();
  frame(body);
  EXPECT_EQ(body.position(), Point(start.real() + 1, start.imag()));
  EXPECT_EQ(body.get_real("action_moveCount"), 0);
  frame(body);
  EXPECT_EQ(body.position(), Point(start.real() + 1, start.imag()));
  EXPECT_EQ(body.get_int("action_fallFlag"), 0);
}

struct WallCase {
  const char* name;
  int turn;
  double x;  // centre: 2.5 pixels from the wall
};

void PrintTo(const WallCase& c, std::ostream* os) {
  *os << c.name;
}

class IntoAWall : public ActionsTest, public ::testing::WithParamInterface<WallCase> {};

// A count of 5 asks for 5 pixels but only 2 fit. After two steps the gap is 0.5, and a third step
// would overlap the wall, so the body halts and its count is cleared.
TEST_P(IntoAWall, StopsBeforeItAndLosesItsSpeed) {
  const WallCase& c = GetParam();
  Obj o = make_body(c.x, resting_y(0.5), square, square, 0);
  o.set_real("action_moveCount", 5);
  o.set_int("turnFlag", c.turn);
  Obj& body = add(o);
  frame(body);
  EXPECT_EQ(body.get_real("action_moveCount"), 0);
  // The gap is measured on the side the body faces.
  const double gap = c.turn == 0 ? inner_right - body.right() : body.left() - inner_left;
  EXPECT_GT(gap, 0);
  EXPECT_LT(gap, 1);
  EXPECT_NEAR(std::abs(body.x() - c.x), 2, 1e-9);
  // Blocked sideways only: still standing on the floor. A step along 180
  // degrees rises by 8.7e-8 pixel, so facing left lifts it a little.
  EXPECT_EQ(body.get_int("action_fallFlag"), 0);
  // The expected floor gap is 0.5 less the vertical part of two steps, so one check covers both
  // facings.
  EXPECT_NEAR(floor_top - body.bottom(), 0.5 - 2 * sin_deg(c.turn == 0 ? 0 : 180), 1e-12);
}

// The centre x is the wall less 2.5 less the half width 16, so the facing edge starts 2.5 pixels
// from the wall.
INSTANTIATE_TEST_SUITE_P(Table, IntoAWall,
                         ::testing::Values(WallCase{"right", 0, inner_right - 2.5 - 16},
                                           WallCase{"left", 1, inner_left + 2.5 + 16}),
                         [](const ::testing::TestParamInfo<WallCase>& info) {
                           return std::string(info.param.name);
                         });

// A count of 3.2 rounds up to 4 pixels down; the fall goes on, and gravity is added to the count
// after the move.
TEST_F(ActionsTest, FallCountRoundsUpInFreeFall) {
  Obj o = make_body(200, 200, square, square, 0);
  o.set_int("action_fallFlag", 1);
  o.set_real("action_fallCount", 3.2);
  Obj& body = add(o);
  frame(body);
  EXPECT_NEAR(body.y() - 200, 4, 1e-12);
  EXPECT_EQ(body.get_int("action_fallFlag"), 1);
  EXPECT_EQ(body.get_real("action_fallCount"), 3.2 + gravity);
}

// With a 2.5-pixel gap only 2 of the 4 steps fit; the body lands, the flag clears, and the count
// stays at 3.2.
TEST_F(ActionsTest, LandingKeepsTheFallCount) {
  Obj o = make_body(200, resting_y(2.5), square, square, 0);
  o.set_int("action_fallFlag", 1);
  o.set_real("action_fallCount", 3.2);
  Obj& body = add(o);
  frame(body);
  EXPECT_NEAR(body.y() - resting_y(2.5), 2, 1e-12);
  EXPECT_EQ(body.get_int("action_fallFlag"), 0);
  EXPECT_EQ(body.get_real("action_fallCount"), 3.2);
}

TEST_F(ActionsTest, LostSupportStartsAfterTwoFrames) {
  // add_block takes left-top, so this block's top sits half a pixel under the body's bottom (116),
  // in the same column.
  Obj& support = add_block(184, 116.5, square, square);
  Obj& body = add(make_body(200, 100, square, square, 0));
  frame(body);
  ASSERT_EQ(body.get_int("action_fallFlag"), 0);
  scene.destroy_object_at(support.id());

  // The drop for each frame after the support goes. The first frame only starts the fall with a
  // count of 0, and the second still drops nothing but leaves the count at gravity. After that,
  // each drop is the count rounded up, and the count grows by gravity every frame.
  const int expected[] = {0, 0, 1, 2, 2, 3, 3, 4};
  for (int f = 0; f < 8; ++f) {
    const double before = body.y();
    frame(body);
    EXPECT_NEAR(body.y() - before, expected[f], 1e-12) << "frame " << f + 1;
    if (f == 0) {
      EXPECT_EQ(body.get_int("action_fallFlag"), 1);
      EXPECT_EQ(body.get_real("action_fallCount"), 0);
    }
    if (f == 1) {
      EXPECT_EQ(body.get_real("action_fallCount"), gravity);
    }
  }
}

TEST_F(ActionsTest, DroppedSquareRestsJustAboveTheFloor) {
  // Built through the full constructor, then resized to square, so that the body carries its own
  // action_gravity.
  Obj o(&scene, "player", "default", testing::motion_callback, 225.0, 32.0, nominal_size,
        nominal_size, 0);
  o.set_width(square);
  o.set_height(square);
  o.set_hittable(true);
  o.set_real("action_gravity", gravity);
  o.set_int("action_fallFlag", 1);
  Obj& body = add(o);
  int frames = 0;
  // The 200-frame bound ends the loop if the body never lands.
  while (body.get_int("action_fallFlag") == 1 && frames < 200) {
    frame(body);
    ++frames;
  }
  ASSERT_EQ(body.get_int("action_fallFlag"), 0);
  // The body ends less than a pixel above the floor, because each step is a whole pixel and one
  // more would overlap the floor.
  EXPECT_NEAR(floor_top - body.bottom(), 0.99999999995, 1e-11);
  // At rest it stays put.
  const Point rest = body.position();
  frame(body);
  EXPECT_EQ(body.position(), rest);
  EXPECT_EQ(body.get_int("action_fallFlag"), 0);
}

// A kind-7 triangle (pointing up) resting with a gap just under one pixel.
class TriangleOnTheFloor : public ActionsTest {
 protected:
  // Puts a kind-7 body at the same under-a-pixel gap the dropped square came to rest at, with the
  // given facing and move count.
  Obj& resting_triangle(int turn, double count) {
    Obj o = make_body(200, resting_y(0.99999999995), square, square, 7);
    o.set_int("turnFlag", turn);
    o.set_real("action_moveCount", count);
    return add(o);
  }
};

TEST_F(TriangleOnTheFloor, GlidesUpItsOwnEdgeMovingRight) {
  Obj& body = resting_triangle(0, 0.5);
  const Point start = body.position();
  frame(body);
  const Point step = body.position() - start;
  EXPECT_NEAR(std::abs(step), 1, 1e-12);
  // At 296.57 degrees a unit step has x 0.447 and y -0.894: up and to the right, rising two for
  // each one across.
  EXPECT_NEAR(normalize_deg(angle_of(start, body.position())), 296.57, 0.005);
  EXPECT_NEAR(step.real(), 0.447, 0.0005);
  EXPECT_NEAR(step.imag(), -0.894, 0.0005);
}

TEST_F(TriangleOnTheFloor, ThenGoesLevelAndIsAirborne) {
  Obj& body = resting_triangle(0, 3);
  const Point start = body.position();
  // The glide of the first pixel, measured on a twin that takes only it.
  Obj& twin = resting_triangle(0, 0.5);
  // The twin is shifted 100 pixels right and repartitioned, so it stays clear of the body and the
  // two frames do not meet.
  twin.move(100, 0);
  twin.update_partition();
  const Point twin_start = twin.position();
  frame(twin);
  const Point glide = twin.position() - twin_start;

  frame(body);
  // The first pixel follows the glide and the other two go level. Having left the floor, the body
  // is airborne with a fall count of 0, and its move count of 3 has lost 0.5.
  EXPECT_NEAR(body.x() - start.real(), glide.real() + 2, 1e-12);
  EXPECT_NEAR(body.y() - start.imag(), glide.imag(), 1e-12);
  EXPECT_EQ(body.get_int("action_fallFlag"), 1);
  EXPECT_EQ(body.get_real("action_fallCount"), 0);
  EXPECT_EQ(body.get_real("action_moveCount"), 2.5);
}

TEST_F(TriangleOnTheFloor, GlidesDownIntoTheGapMovingLeft) {
  Obj& body = resting_triangle(1, 0.5);
  const Point start = body.position();
  frame(body);
  const Point step = body.position() - start;
  EXPECT_NEAR(std::abs(step), 1, 1e-12);
  // Facing left, the glide at 116.57 degrees goes down and to the left, yet the body still ends
  // above the floor.
  EXPECT_NEAR(normalize_deg(angle_of(start, body.position())), 116.57, 0.005);
  EXPECT_NEAR(step.real(), -0.447, 0.0005);
  EXPECT_NEAR(step.imag(), 0.894, 0.0005);
  EXPECT_GT(floor_top - body.bottom(), 0);
}

// A kind-1 body at the same half-pixel gap takes its 3 pixels level and stays supported.
TEST_F(ActionsTest, CircleOnTheFloorFindsNoGlide) {
  Obj o = make_body(200, resting_y(0.5), square, square, 1);
  o.set_real("action_moveCount", 3);
  Obj& body = add(o);
  const Point start = body.position();
  frame(body);
  EXPECT_EQ(body.position(), Point(start.real() + 3, start.imag()));
  EXPECT_EQ(body.get_int("action_fallFlag"), 0);
}

struct CeilingCase {
  const char* name;
  int turn;
};

void PrintTo(const CeilingCase& c, std::ostream* os) {
  *os << c.name;
}

class UnderACeiling : public ActionsTest, public ::testing::WithParamInterface<CeilingCase> {};

// A flat underside less than a pixel above carries a glide that is level to
// within 1e-7 pixel, and differs from the plain step along 0 or 180 degrees.
TEST_P(UnderACeiling, GlidesAlongTheUnderside) {
  const CeilingCase& c = GetParam();
  add_block(150, 50, 100, 32);  // underside at y 82
  // A centre y of 98.5 puts the body's top at 82.5, half a pixel under the block.
  Obj o = make_body(200, 82.5 + 16, square, square, 0);
  o.set_int("turnFlag", c.turn);
  o.set_real("action_moveCount", 0.5);
  Obj& body = add(o);
  const Point start = body.position();
  // The underside heads left: 179.99999499 degrees.
  const double underside = normalize_deg(angle_of(Point(1, 0), Point(0, 0)));
  // Facing right reverses the underside's heading; facing left follows it.
  const double glide = c.turn == 0 ? normalize_deg(underside + 180) : underside;
  const double plain = c.turn == 0 ? 0 : 180;
  // Guards the test: if the glide and the plain step had the same sine, a body that only stepped
  // plainly would pass.
  ASSERT_NE(sin_deg(glide), sin_deg(plain));
  frame(body);
  EXPECT_EQ(body.x(), start.real() + cos_deg(glide));
  EXPECT_EQ(body.y(), start.imag() + sin_deg(glide));
  EXPECT_LT(std::abs(body.y() - start.imag()), 1e-7);
}

INSTANTIATE_TEST_SUITE_P(Table, UnderACeiling,
                         ::testing::Values(CeilingCase{"facing_right", 0},
                                           CeilingCase{"facing_left", 1}),
                         [](const ::testing::TestParamInfo<CeilingCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ActionsTest, FindSlideAngleSeesOnlyTheObstaclesLowerSide) {
  // A body pressed up against a rectangle's underside, asked directly.
  add_block(150, 50, 100, 32);
  Obj& body = add(make_body(200, 82.5 + 16, square, square, 0));
  Simulate probe(body);
  // Moving up (270 degrees) by one pixel must hit the block before the slide is asked for.
  ASSERT_GT(probe.try_moved(body, 270, 1, any_label, 1), 0);
  const double right = find_slide_angle(body, probe, false);
  const double left = find_slide_angle(body, probe, true);
  // Facing right and facing left give headings 180 degrees apart.
  EXPECT_NEAR(right, 359.99999499104376, 1e-9);
  EXPECT_NEAR(left, 179.99999499104376, 1e-9);
  // Against a floor (its upper side) a rectangle finds nothing.
  Obj& on_floor = add(make_body(100, resting_y(0.5), square, square, 0));
  ASSERT_GT(probe.try_moved(on_floor, 90, 1, any_label, 1), 0);
  // -1 means no slide was found, here against the floor reached by moving down (90 degrees).
  EXPECT_EQ(find_slide_angle(on_floor, probe, false), -1);
  EXPECT_EQ(find_slide_angle(on_floor, probe, true), -1);
}

}  // namespace
}  // namespace vertil
