// Where the planner imagines a falling piece comes to rest: the swept
// distance between outlines, checked against the motion step itself.
#include "runner/outline_sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "sim/actions.h"
#include "tests/shell/well_fixture.h"

namespace vertil {
namespace {

// Turns an object's box into a polygon and then into an Outline, the form that sweep_distance and
// overlap take.
Outline outline_of_object(const Obj& o) {
  Poly poly;
  poly.build_from(o.box());
  return outline_of(poly);
}

// A body of a shape and angle dropped from (x, 100) onto an obstacle of a
// shape and angle resting on the floor at obstacle_x.
struct DropCase {
  const char* name;
  int shape;
  double width, height, angle, x;
  int obstacle_shape;
  double obstacle_width, obstacle_height, obstacle_angle, obstacle_x;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const DropCase& c, std::ostream* os) {
  *os << c.name;
}

class DropTest : public ::testing::Test,
                 public testing::WellFixture,
                 public ::testing::WithParamInterface<DropCase> {};

// The motion step refuses the pixel that would make outlines touch, so a
// body swept a free distance d falls ceil(d) - 1 pixels: exactly where the
// game leaves it.
TEST_P(DropTest, TheSweptDistanceGivesTheRestingPlace) {
  const DropCase& c = GetParam();
  Obj obstacle =
      make_body(c.obstacle_x, 300, c.obstacle_width, c.obstacle_height, c.obstacle_shape);
  obstacle.set_angle(c.obstacle_angle);
  // A fall count of 999 lets a single frame carry the obstacle down, and the assertion below
  // checks that it has stopped falling after that one frame.
  obstacle.set_int("action_fallFlag", 1);
  obstacle.set_real("action_fallCount", 999);
  Obj& placed = add(obstacle);
  frame(placed);
  ASSERT_EQ(placed.get_int("action_fallFlag"), 0) << "the obstacle rests on the floor";

  Obj body = make_body(c.x, 100, c.width, c.height, c.shape, "player");
  body.set_angle(c.angle);
  body.set_int("action_fallFlag", 1);
  body.set_real("action_fallCount", 999);
  Obj& falling = add(body);
  const Outline start = outline_of_object(falling);
  double free = no_contact;
  // Takes the smallest downward sweep from the falling body's starting outline to every other
  // hittable object that has not ended. That is the free distance the game's single frame has to
  // honour.
  for (int id = 0; id < scene.id(); ++id) {
    Obj& o = scene.object(id);
    if (id == falling.id() || !o.hittable() || o.ended()) continue;
    free = std::min(free, sweep_distance(start, outline_of_object(o), Sweep::down));
  }
  const double y0 = falling.y();
  frame(falling);
  ASSERT_EQ(falling.get_int("action_fallFlag"), 0);
  // With free = 9.3 the body moves ceil(9.3) - 1 = 9 pixels. With exactly 10.0 it also moves 9,
  // since the tenth pixel would make the outlines touch.
  EXPECT_EQ(falling.y() - y0, std::ceil(free) - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DropTest,
    ::testing::Values(
        DropCase{"SquareOnSquare", 0, 32, 32, 0, 200, 0, 64, 64, 0, 210},
        DropCase{"TurnedRectangleOnTriangleTip", 0, 32, 64, 30, 190, 7, 64, 64, 0, 200},
        DropCase{"TriangleOnCircle", 7, 64, 32, 195, 230, 1, 64, 64, 0, 200},
        DropCase{"CircleOnTurnedSquare", 1, 32, 32, 0, 220, 0, 64, 64, 45, 200},
        DropCase{"BesideTheObstacleOntoTheFloor", 0, 32, 32, 0, 300, 0, 32, 32, 0, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// A square of side size centred on (x, y), with its four corners added in turn.
Outline square_at(double x, double y, double size) {
  Poly p;
  p.add_vertex({x + size / 2, y + size / 2});
  p.add_vertex({x - size / 2, y + size / 2});
  p.add_vertex({x - size / 2, y - size / 2});
  p.add_vertex({x + size / 2, y - size / 2});
  return outline_of(p);
}

struct SweepCase {
  const char* name;
  double other_x, other_y;  // centre of a 32-pixel square; the moving one is at (0, 0)
  Sweep direction;
  double distance;
};

void PrintTo(const SweepCase& c, std::ostream* os) {
  *os << c.name;
}

class SweepTest : public ::testing::TestWithParam<SweepCase> {};

// The moving square sits at (0, 0) with side 32, so its edges lie at ±16.
TEST_P(SweepTest, MeetsWhatLiesAheadOnly) {
  const SweepCase& c = GetParam();
  EXPECT_EQ(sweep_distance(square_at(0, 0, 32), square_at(c.other_x, c.other_y, 32), c.direction),
            c.distance);
}

// Below: the other top is at 42 - 16 = 26 and the moving bottom at 16, a gap of 10, and the
// centres are only 5 apart across, so the paths cross. Right: 35 - 16 - 16 = 3. BesideIsNotMet has
// centres 40 apart across, more than 32, so the squares never meet, and BehindIsNotMet lies above
// while the sweep goes down.
INSTANTIATE_TEST_SUITE_P(
    Table, SweepTest,
    ::testing::Values(SweepCase{"Below", 5, 42, Sweep::down, 10},
                      SweepCase{"Above", -5, -40, Sweep::up, 8},
                      SweepCase{"Right", 35, 20, Sweep::right, 3},
                      SweepCase{"Left", -44, -31, Sweep::left, 12},
                      SweepCase{"BehindIsNotMet", 0, -50, Sweep::down, no_contact},
                      SweepCase{"BesideIsNotMet", 40, 0, Sweep::down, no_contact},
                      SweepCase{"Touching", 0, 32, Sweep::down, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Squares of side 32 with centres 32 apart share an edge and count as overlapping; at 33 apart
// they do not.
TEST(OutlineTest, OverlapCountsTouchingAndNotApart) {
  EXPECT_TRUE(overlap(square_at(0, 0, 32), square_at(20, 20, 32)));
  EXPECT_TRUE(overlap(square_at(0, 0, 32), square_at(32, 0, 32)));
  EXPECT_FALSE(overlap(square_at(0, 0, 32), square_at(33, 0, 32)));
  EXPECT_TRUE(overlap(square_at(0, 0, 64), square_at(0, 0, 8))) << "one inside the other";
}

// A 32-pixel square turned 45 degrees is a diamond whose corners lie h = 16√2 from its centre. At
// x = h / 2 its edges give y = ±h / 2, and the vertical line at x = h + 1 misses it.
TEST(OutlineTest, VerticalSpanOfATurnedSquare) {
  Poly p;
  const double h = std::sqrt(2.0) * 16;
  p.add_vertex({h, 0});
  p.add_vertex({0, h});
  p.add_vertex({-h, 0});
  p.add_vertex({0, -h});
  const Outline diamond = outline_of(p);
  double top = 0;
  double bottom = 0;
  ASSERT_TRUE(vertical_span(diamond, h / 2, top, bottom));
  EXPECT_NEAR(top, -h / 2, 1e-12);
  EXPECT_NEAR(bottom, h / 2, 1e-12);
  EXPECT_FALSE(vertical_span(diamond, h + 1, top, bottom));
}

}  // namespace
}  // namespace vertil
