// The object: construction, spans, edges, angle, box tests and the callback
// protocol's flag rules.
#include <gtest/gtest.h>

#include "tests/shell/scene_fixture.h"

namespace vertil {
namespace {

using testing::callback_log;
using testing::logging_callback;

class ObjTest : public ::testing::Test, public testing::SceneFixture {};

TEST_F(ObjTest, NominalSizePutsTheCentreAtLeftTop) {
  Obj o(&scene, "player", "default", nullptr, 225.0, 32.0, nominal_size, nominal_size, 0);
  EXPECT_NEAR(o.x(), 225.0, 1e-10);
  EXPECT_NEAR(o.y(), 32.0, 1e-10);
  // nominal_size stands in for a size of 1e-10, so left and top end up as the centre within that
  // tolerance.
  EXPECT_EQ(o.width(), 1e-10);
  EXPECT_EQ(o.height(), 1e-10);
  EXPECT_EQ(o.scale(), 1.0);
  // Before the object joins a table it has id -1, cell -1 and kind plain, and it is transparent.
  EXPECT_EQ(o.id(), -1);
  EXPECT_TRUE(o.transparent());
  EXPECT_EQ(o.cell(), -1);
  EXPECT_EQ(o.kind(), obj_kind::plain);
}

TEST_F(ObjTest, ZeroSizeKeepsThatDimension) {
  Obj o(&scene, "", "", nullptr, 10, 20, 0, 0, 0);
  EXPECT_EQ(o.position(), Point(10, 20));
  EXPECT_EQ(o.width(), 0);
  o.set_width(40);
  // A zero span moves x to 10 and keeps the width of 40 set just before.
  o.set_x_span(10, 0);
  EXPECT_EQ(o.x(), 10);
  EXPECT_EQ(o.width(), 40);
}

TEST_F(ObjTest, ScaledEdges) {
  Obj o(&scene, "", "", nullptr, 0, 0, 10, 6, 0);
  o.set_position(Point(50, 50));
  o.set_scale(2);
  // At scale 2 the 10 x 6 box reaches 10 and 6 from its centre (50, 50); move_x and move_y return
  // the new coordinate.
  EXPECT_EQ(o.left(), 40);
  EXPECT_EQ(o.right(), 60);
  EXPECT_EQ(o.top(), 44);
  EXPECT_EQ(o.bottom(), 56);
  EXPECT_EQ(o.move_x(5), 55);
  EXPECT_EQ(o.move_y(-5), 45);
}

TEST_F(ObjTest, TurnNormalises) {
  Obj o(&scene);
  o.set_angle(350);
  // 350 + 30 = 380 wraps to 20. The turned copy wraps 20 - 30 to 350 and leaves the original at
  // 20.
  EXPECT_EQ(o.turn(30), 20);
  EXPECT_EQ(o.turned_copy(-30).angle(), 350);
  EXPECT_EQ(o.angle(), 20);
}

TEST_F(ObjTest, MovedCopyGoesAlongTheAngle) {
  Obj o(&scene, "", "", nullptr, 0, 0, 2, 2, 0);
  const Obj right = o.moved_copy(0, 3);
  // The 2 x 2 box at left/top (0, 0) has centre (1, 1), so 3 along angle 0 gives x 4.
  EXPECT_DOUBLE_EQ(right.x(), 4);
  EXPECT_DOUBLE_EQ(right.y(), 1);
  const Obj down = o.moved_copy(90, 1.5);
  // Angle 90 moves toward larger y; x gets a looser tolerance for rounding in the cosine.
  EXPECT_NEAR(down.x(), 1, 1e-7);
  EXPECT_NEAR(down.y(), 2.5, 1e-12);
  EXPECT_EQ(down.width(), 2);
}

struct BoxCase {
  const char* name;
  double ax, ay, aw, ah;
  double bx, by, bw, bh;
  bool overlaps;
  bool inside;
};

class BoxTest : public ObjTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxTest, OverlapAndInside) {
  const BoxCase& c = GetParam();
  Obj a(&scene, "", "", nullptr, c.ax, c.ay, c.aw, c.ah, 0);
  Obj b(&scene, "", "", nullptr, c.bx, c.by, c.bw, c.bh, 0);
  // Distinct ids are needed because objects sharing an id never overlap.
  a.set_id(1);
  b.set_id(2);
  EXPECT_EQ(a.overlaps_box(b), c.overlaps);
  // Overlap is checked both ways, since it must be symmetric; a shared edge does not count.
  EXPECT_EQ(b.overlaps_box(a), c.overlaps);
  EXPECT_EQ(a.inside(b), c.inside);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxTest,
    ::testing::Values(BoxCase{"shared_edge", 0, 0, 10, 10, 10, 0, 10, 10, false, false},
                      BoxCase{"overlap_by_one", 0, 0, 10, 10, 9, 0, 10, 10, true, false},
                      BoxCase{"same_box", 0, 0, 10, 10, 0, 0, 10, 10, true, true},
                      BoxCase{"small_in_large", 2, 2, 4, 4, 0, 0, 10, 10, true, true},
                      BoxCase{"apart", 0, 0, 10, 10, 30, 30, 10, 10, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjTest, SameIdNeverOverlaps) {
  Obj a(&scene, "", "", nullptr, 0, 0, 10, 10, 0);
  const Obj b = a;
  // The copy keeps id -1, so the overlap tests refuse it, while inside still compares the boxes.
  EXPECT_FALSE(a.overlaps_box(b));
  EXPECT_FALSE(a.overlaps_reach(b));
  EXPECT_TRUE(a.inside(b));
}

TEST_F(ObjTest, ReachBoxCoversEveryRotation) {
  Obj a(&scene, "", "", nullptr, 0, 0, 10, 10, 0);
  Obj b(&scene, "", "", nullptr, 14, 0, 10, 10, 0);
  a.set_id(1);
  b.set_id(2);
  EXPECT_FALSE(a.overlaps_box(b));
  EXPECT_TRUE(a.overlaps_reach(b)) << "reach is twice the largest side";
  b.set_x_span(20, 10);
  EXPECT_FALSE(a.overlaps_reach(b));
}

TEST_F(ObjTest, EndedObjectIsNeitherSteppedNorDrawnNorAged) {
  Obj o(&scene, "x", "default", logging_callback, 0, 0, 4, 4, 0);
  o.set_ended(true);
  o.start();
  o.step();
  // An ended object skips start, step and draw, and it does not age.
  o.draw(phase::draw);
  EXPECT_TRUE(callback_log().empty());
  EXPECT_EQ(o.age(), 0);
  o.finish();
  // The logged phase is 4.
  EXPECT_EQ(callback_log(), (std::vector<std::string>{"x:4"})) << "finish tests no flag";
}

TEST_F(ObjTest, AsleepObjectIsSkippedButStillStarts) {
  Obj o(&scene, "x", "default", logging_callback, 0, 0, 4, 4, 0);
  o.set_asleep(true);
  o.start();
  o.step();
  o.draw(phase::draw);
  // Only start runs, logging phase 0; step and draw are skipped, and the age stays 0.
  EXPECT_EQ(callback_log(), (std::vector<std::string>{"x:0"}));
  EXPECT_EQ(o.age(), 0);
}

TEST_F(ObjTest, CallbackResolvesThroughTheFunctionTableByName) {
  Func f;
  f.set_handler(logging_callback);
  data.funcs().add("logger", f);
  Obj o(&scene, "named", "default", nullptr, 0, 0, 4, 4, 0);
  o.set_callback_name("logger");
  o.step();
  // With no callback pointer, the name is looked up in the core's function table; the step logs
  // phase 2 and ages the object by 1.
  EXPECT_EQ(callback_log(), (std::vector<std::string>{"named:2"}));
  EXPECT_EQ(o.age(), 1);
  Obj missing(&scene, "missing", "default", nullptr, 0, 0, 4, 4, 0);
  missing.set_callback_name("nobody");
  missing.step();
  // An unknown name skips the call but the step still counts.
  EXPECT_EQ(missing.age(), 1) << "no callback, but it still ages";
  EXPECT_EQ(callback_log().size(), 1u);
}

}  // namespace
}  // namespace vertil
