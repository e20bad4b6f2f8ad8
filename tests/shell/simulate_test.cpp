// The collision probe: candidates through the partition, the filters, and
// the range checks of its hit list.
#include "sim/simulate.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "geometry/geometry.h"
#include "shell/loop.h"
#include "tests/shell/scene_fixture.h"

namespace vertil {
namespace {

class SimulateTest : public ::testing::Test, public testing::SceneFixture {
 protected:
  // A hittable 32 x 32 square with that label whose top-left is (left, top).
  int put_square(const std::string& label, double left, double top, bool hittable = true,
                 Callback callback = testing::quiet_callback) {
    Obj o = make(label, left, top, 32, 32, callback);
    o.set_hittable(hittable);
    return put(o);
  }

  // A probe body overlapping everything placed around (100, 100).
  Obj probe_body() { return make("player", 84, 84, 32, 32); }
};

void expect_out_of_range(Simulate& probe, int i) {
  try {
    probe.hit_object(i);
    ADD_FAILURE() << "no throw for " << i;
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "vector:: at(size_t)");
  }
}

TEST_F(SimulateTest, HitsComeInAscendingIdOrder) {
  const int a = put_square("block", 110, 90);
  put_square("block", 300, 300);  // far away
  const int b = put_square("block", 70, 90);
  const int c = put_square("wall", 90, 60);
  Simulate probe(probe_body());
  ASSERT_EQ(probe.find_hits(any_label, any_hittable), 3);
  EXPECT_EQ(probe.hit_list(), (std::vector<int>{a, b, c}));
  EXPECT_EQ(probe.hit_object(1).id(), b);
  EXPECT_EQ(&probe.hit_object(2), &scene.object(c));
}

TEST_F(SimulateTest, OnlyPartitionedObjectsAreCandidates) {
  // Without a callback an object never enters the partition.
  put_square("block", 100, 100, true, nullptr);
  Simulate probe(probe_body());
  EXPECT_EQ(probe.find_hits(any_label, any_hittable), 0);
  put_square("block", 100, 100);
  EXPECT_EQ(probe.find_hits(any_label, any_hittable), 1);
}

TEST_F(SimulateTest, NeverReportsItsSourceObject) {
  const int self = put_square("player", 84, 84);
  const int other = put_square("block", 100, 100);
  Simulate probe(scene.object(self));
  EXPECT_EQ(probe.find_hits(any_label, any_hittable), 1);
  EXPECT_EQ(probe.hit_list()[0], other);
}

struct FilterCase {
  const char* name;
  const char* label;
  int hittable;
  int expected;  // bit i set: object i is reported
};

void PrintTo(const FilterCase& c, std::ostream* os) {
  *os << c.name;
}

class SimulateFilter : public SimulateTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(SimulateFilter, LabelAndHittable) {
  const FilterCase& c = GetParam();
  // 0: hittable block, 1: hittable wall, 2: unhittable block, 3: hittable player
  const int ids[] = {put_square("block", 100, 100), put_square("wall", 90, 90),
                     put_square("block", 80, 80, false), put_square("player", 95, 70)};
  Simulate probe(probe_body());
  probe.find_hits(c.label, c.hittable);
  int got = 0;
  for (int id : probe.hit_list()) {
    for (int i = 0; i < 4; ++i) {
      if (ids[i] == id) got |= 1 << i;
    }
  }
  EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SimulateFilter,
                         ::testing::Values(FilterCase{"any", "", -1, 0b1111},
                                           FilterCase{"hittable", "", 1, 0b1011},
                                           FilterCase{"unhittable", "", 0, 0b0100},
                                           FilterCase{"landed_blocks", "block", 1, 0b0001},
                                           FilterCase{"any_block", "block", -1, 0b0101},
                                           FilterCase{"no_such_label", "arrow", -1, 0}),
                         [](const ::testing::TestParamInfo<FilterCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(SimulateTest, EndedObjectsAreInvisible) {
  const int id = put_square("block", 100, 100);
  Simulate probe(probe_body());
  ASSERT_EQ(probe.find_hits(any_label, 1), 1);
  // Still registered in the partition, but ended.
  scene.object(id).set_ended(true);
  EXPECT_EQ(probe.find_hits(any_label, 1), 0);
  EXPECT_EQ(probe.hit_count(), 0);
}

TEST_F(SimulateTest, DestroyedObjectsAreInvisibleAtOnce) {
  const int id = put_square("block", 100, 100);
  scene.destroy_object_at(id);
  Simulate probe(probe_body());
  EXPECT_EQ(probe.find_hits(any_label, any_hittable), 0);
}

TEST_F(SimulateTest, TryBodyReplacesBodyAndHits) {
  put_square("block", 100, 100);
  Simulate probe(probe_body());
  ASSERT_EQ(probe.find_hits(any_label, 1), 1);
  Obj away = probe_body();
  away.set_position(Point(400, 400));
  away.set_real("marker", 7);
  EXPECT_EQ(probe.try_body(away, any_label, 1), 0);
  EXPECT_TRUE(probe.hit_list().empty());
  EXPECT_EQ(probe.body().position(), Point(400, 400));
  EXPECT_EQ(probe.body_copy().get_real("marker"), 7);
}

TEST_F(SimulateTest, HitObjectIsRangeChecked) {
  put_square("block", 100, 100);
  Simulate probe(probe_body());
  expect_out_of_range(probe, 0);
  ASSERT_EQ(probe.find_hits(any_label, 1), 1);
  EXPECT_NO_THROW(probe.hit_object(0));
  expect_out_of_range(probe, 1);
  expect_out_of_range(probe, -1);
}

TEST_F(SimulateTest, BodyOutsideAnySceneFindsNothing) {
  put_square("block", 100, 100);
  Obj loose(nullptr, "", "", nullptr, 84, 84, 32, 32, 0);
  Simulate probe(loose);
  EXPECT_EQ(probe.find_hits(any_label, any_hittable), 0);
}

TEST_F(SimulateTest, TryMovedIsMovedCopyToTheLastBit) {
  Obj o = make("player", 225.0, 32.0, nominal_size, nominal_size);
  o.set_width(32);
  o.set_height(32);
  o.move(0.123456789, 0.987654321);
  Simulate probe(o);
  for (double angle : {0.0, 45.0, 90.0, 135.0, 180.0, 225.0, 270.0, 315.0, 360.0, 405.0, 450.0,
                       296.56505117707798, 116.56505117707799, 359.99999499104376}) {
    for (double distance : {1.0, 1.5, -1.0}) {
      probe.try_moved(o, angle, distance, any_label, 1);
      const Obj expected = o.moved_copy(angle, distance);
      EXPECT_EQ(probe.body().x(), expected.x()) << angle << " " << distance;
      EXPECT_EQ(probe.body().y(), expected.y()) << angle << " " << distance;
    }
  }
}

// A probe made from one object and then asked about another through
// try_geometry_moved must answer as a fresh copy of that other one would.
struct GeometryMovedCase {
  const char* name;
  double width;
  double height;
  double scale;
  double angle;
  int shape;
  double direction;
  double distance;
};

class SimulateGeometryMoved : public SimulateTest,
                              public ::testing::WithParamInterface<GeometryMovedCase> {};

TEST_P(SimulateGeometryMoved, AnswersAsTryMovedOfAFreshCopy) {
  const GeometryMovedCase& c = GetParam();
  // A ring of blocks around (200, 200), a pixel or so apart.
  for (int k = 0; k < 8; ++k) {
    const double a = k * 45.0;
    put_square("block", 184 + cos_deg(a) * 34, 184 + sin_deg(a) * 34);
  }
  Obj object = make("block", 184, 184, c.width, c.height);
  object.set_scale(c.scale);
  object.set_angle(c.angle);
  object.set_shape(c.shape);
  object.move(0.25, -0.125);
  object.set_real("marker", 3);
  const int id = put(object);
  Obj& placed = scene.object(id);

  // The probe starts as a copy of something else entirely.
  Obj other = make("player", 20, 20, 10, 50);
  other.set_angle(30);
  other.set_shape(6);
  Simulate reused(other);
  Simulate fresh(placed);
  for (int age = 0; age < 2; ++age) {
    const int want = fresh.try_moved(placed, c.direction, c.distance, "block", 1);
    const int got = reused.try_geometry_moved(placed, c.direction, c.distance, "block", 1);
    EXPECT_GT(want, 0) << "every case reaches into the ring";
    EXPECT_EQ(got, want);
    EXPECT_EQ(reused.hit_list(), fresh.hit_list());
    EXPECT_EQ(reused.body().id(), id);
    EXPECT_EQ(reused.body().age(), placed.age());
    EXPECT_EQ(reused.body().x(), fresh.body().x());
    EXPECT_EQ(reused.body().y(), fresh.body().y());
    // Variables are not copied: probes never read them.
    EXPECT_FALSE(reused.body().has("marker"));
    placed.add_age(1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SimulateGeometryMoved,
    ::testing::Values(GeometryMovedCase{"SquareRight", 32, 32, 1, 0, 0, 0, 2},
                      GeometryMovedCase{"SquareDown", 32, 32, 1, 0, 0, 90, 2},
                      GeometryMovedCase{"TurnedSquareUp", 32, 32, 1, 30, 0, 270, 2},
                      GeometryMovedCase{"WideLeft", 64, 16, 1, 0, 0, 180, 2},
                      GeometryMovedCase{"ScaledUp", 32, 32, 1.5, 0, 0, 0, 1},
                      GeometryMovedCase{"ScaledDown", 32, 32, 0.5, 0, 0, 90, 1},
                      GeometryMovedCase{"Circle", 32, 32, 1, 0, 1, 45, 3},
                      GeometryMovedCase{"TriangleTurned", 32, 32, 1, 105, 7, 135, 2},
                      GeometryMovedCase{"Backwards", 32, 32, 1, 0, 0, 0, -2}),
    [](const ::testing::TestParamInfo<GeometryMovedCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(SimulateTest, TryGeometryMovedFollowsTheObjectBetweenTries) {
  const int left = put_square("block", 40, 100);
  const int right = put_square("block", 160, 100);
  const int id = put(make("block", 100, 100, 32, 32));
  Obj& o = scene.object(id);
  Simulate probe(o);
  EXPECT_EQ(probe.try_geometry_moved(o, 180, 30, "block", 1), 1);
  EXPECT_EQ(probe.hit_list(), (std::vector<int>{left}));
  // Widened after the probe was made: the next try sees it.
  o.set_width(120);
  EXPECT_EQ(probe.try_geometry_moved(o, 0, 1, "block", 1), 2);
  EXPECT_EQ(probe.hit_list(), (std::vector<int>{left, right}));
  o.set_width(32);
  o.set_scale(0.25);
  EXPECT_EQ(probe.try_geometry_moved(o, 0, 1, "block", 1), 0);
}

// A probe keeps, for each candidate its body missed, how far the body may be
// tried from there with the miss certain, and leaves the outline test out
// within that distance. Each case keeps one such clearance (the body, a
// 30 x 30 square at (115, 115), misses the block), changes something, tries
// the body once more and compares the answer with a fresh probe's, which
// has nothing kept.

struct KeptCase {
  const char* name;
  // The block's centre and shape when the clearance is kept.
  Point block;
  int block_shape;
  // What changes after it was kept, then where the body is tried.
  void (*change)(Obj& block, Obj& body);
  Point try_at;
  // Whether the kept clearance answers, and the hits (of the block).
  bool spared;
  int hits;
};

void PrintTo(const KeptCase& c, std::ostream* os) {
  *os << c.name;
}

void no_change(Obj&, Obj&) {}

class SimulateKeptClearance : public SimulateTest,
                              public ::testing::WithParamInterface<KeptCase> {};

TEST_P(SimulateKeptClearance, AnswersAsAProbeWithNothingKept) {
  const KeptCase& c = GetParam();
  Obj block = make("block", 0, 0, 30, 30);
  block.set_position(c.block);
  block.set_shape(c.block_shape);
  block.set_hittable(true);
  const int block_id = put(block);
  Simulate probe(make("player", 100, 100, 30, 30));
  probe.measure_clearances(true);
  // The first miss is only noted; the second is measured.
  ASSERT_EQ(probe.try_at(Point(115, 115), any_label, any_hittable), 0);
  ASSERT_EQ(probe.try_at(Point(115, 115), any_label, any_hittable), 0);
  const long long spared_before = probe.spared_tests();

  c.change(scene.object(block_id), probe.body());
  scene.object(block_id).update_partition();
  const int hits = probe.try_at(c.try_at, any_label, any_hittable);
  Simulate fresh(probe.body());
  EXPECT_EQ(fresh.find_hits(any_label, any_hittable), hits);
  EXPECT_EQ(fresh.hit_list(), probe.hit_list());
  EXPECT_EQ(fresh.spared_tests(), 0);
  EXPECT_EQ(hits, c.hits);
  if (!scene.object(block_id).ended()) {
    EXPECT_EQ(probe.body().hits(scene.object(block_id)), c.hits == 1);
  }
  EXPECT_EQ(probe.spared_tests() - spared_before, c.spared ? 1 : 0);
}

// The block beside the body, 10 apart, tops level.
constexpr Point beside(155, 115);
// A right angle below and right of the body, its long side facing the
// body's corner 24 away; as a square its box comes within 2 of that corner.
constexpr Point below_right(147, 147);

INSTANTIATE_TEST_SUITE_P(
    Table, SimulateKeptClearance,
    ::testing::Values(
        KeptCase{"SameTryAgain", beside, 0, no_change, Point(115, 115), true, 0},
        KeptCase{"StepTowardsWithinTheClearance", beside, 0, no_change, Point(124, 115), true, 0},
        KeptCase{"MotionReversed", beside, 0, no_change, Point(106, 115), true, 0},
        KeptCase{"StepDiagonally", beside, 0, no_change, Point(121, 121), true, 0},
        // Touching counts as a hit, so the clearance ends short of it.
        KeptCase{"TouchingAtTheKeptDistance", beside, 0, no_change, Point(125, 115), false, 1},
        KeptCase{"PastTheClearance", beside, 0, no_change, Point(127, 115), false, 1},
        KeptCase{"NeighbourMoved", beside, 0, [](Obj& b, Obj&) { b.set_position(Point(148, 115)); },
                 Point(120, 115), false, 1},
        KeptCase{"NeighbourTurned", beside, 0, [](Obj& b, Obj&) { b.set_angle(45); },
                 Point(120, 115), false, 1},
        KeptCase{"NeighbourResized", beside, 0, [](Obj& b, Obj&) { b.set_width(46); },
                 Point(120, 115), false, 1},
        KeptCase{"NeighbourRescaled", beside, 0, [](Obj& b, Obj&) { b.set_scale(1.5); },
                 Point(120, 115), false, 1},
        KeptCase{"NeighbourReshaped", below_right, 5, [](Obj& b, Obj&) { b.set_shape(0); },
                 Point(117.5, 117.5), false, 1},
        KeptCase{"NeighbourNotReshaped", below_right, 5, no_change, Point(117.5, 117.5), true, 0},
        KeptCase{"NeighbourEnded", beside, 0, [](Obj& b, Obj&) { b.set_ended(true); },
                 Point(126, 115), false, 0},
        KeptCase{"BodyTurned", beside, 0, [](Obj&, Obj& body) { body.set_angle(45); },
                 Point(120, 115), false, 1},
        KeptCase{"BodyResized", beside, 0, [](Obj&, Obj& body) { body.set_width(50); },
                 Point(120, 115), false, 1},
        KeptCase{"BodyRescaledStillClear", beside, 0, [](Obj&, Obj& body) { body.set_scale(0.5); },
                 Point(120, 115), false, 0}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// A body turned a quarter beside a block with its top in line: its edges
// are off level by a hair, where the overlap test's tolerances decide, so
// nothing is kept and every try is tested.
TEST_F(SimulateTest, NothingIsKeptBesideEdgesNearlyInLine) {
  Obj block = make("block", 140, 100, 30, 30);
  block.set_hittable(true);
  put(block);
  Obj body = make("player", 100, 100, 30, 30);
  body.set_angle(90);
  Simulate probe(body);
  probe.measure_clearances(true);
  for (const double x : {115.0, 116.0, 117.0, 116.0}) {
    probe.try_at(Point(x, 115), any_label, any_hittable);
    Simulate fresh(probe.body());
    EXPECT_EQ(fresh.find_hits(any_label, any_hittable), probe.hit_count()) << x;
  }
  EXPECT_EQ(probe.spared_tests(), 0);
}

}  // namespace
}  // namespace vertil
