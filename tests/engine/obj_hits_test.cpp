// The precise hit test of two objects: its quick rejects and the two-way
// outline overlap.
#include <gtest/gtest.h>

#include "engine/obj.h"

namespace vertil {
namespace {

Obj body(int id, double x, double y, double width, double height, int shape = 0, double angle = 0) {
  Obj o(nullptr, "", "", nullptr, 0, 0, width, height, angle);
  o.set_position(Point(x, y));
  o.set_shape(shape);
  o.set_id(id);
  return o;
}

TEST(ObjHits, SameIdNeverHits) {
  const Obj a = body(3, 0, 0, 10, 10);
  const Obj b = body(3, 0, 0, 10, 10);
  EXPECT_FALSE(a.hits(b));
}

TEST(ObjHits, SharedEdgeCountsAsHit) {
  const Obj a = body(1, 16, 16, 32, 32);
  const Obj b = body(2, 48, 16, 32, 32);
  EXPECT_TRUE(a.hits(b));
  EXPECT_TRUE(b.hits(a));
}

TEST(ObjHits, AGapOfAFractionOfAPixelIsClear) {
  const Obj a = body(1, 16, 16, 32, 32);
  const Obj b = body(2, 48.0001, 16, 32, 32);
  EXPECT_FALSE(a.hits(b));
}

TEST(ObjHits, ContainedBodyIsFoundFromEitherSide) {
  // The outline test is one-sided; the hit test must ask both ways.
  const Obj big = body(1, 100, 100, 64, 64);
  const Obj small = body(2, 100, 100, 8, 8);
  EXPECT_TRUE(big.hits(small));
  EXPECT_TRUE(small.hits(big));
}

TEST(ObjHits, DistanceRejectUsesUnscaledSizes) {
  // Scaled three times the outlines overlap deeply, but the quick reject
  // compares the centre distance with the unscaled sizes: 10 + 10 < 25.
  Obj a = body(1, 0, 0, 10, 10);
  Obj b = body(2, 25, 0, 10, 10);
  a.set_scale(3);
  b.set_scale(3);
  EXPECT_FALSE(a.hits(b));
  b.set_position(Point(19, 0));
  EXPECT_TRUE(a.hits(b));
}

TEST(ObjHits, TheShapeAndAngleDecideNotTheBox) {
  // A triangle pointing up leaves its box's top corners empty.
  Obj tri = body(1, 50, 50, 32, 32, 7);
  const Obj near_corner = body(2, 40, 36, 4, 4);
  EXPECT_FALSE(tri.hits(near_corner));
  EXPECT_TRUE(body(3, 50, 50, 32, 32).hits(near_corner));
  // Turned half a circle, its base lies along the top of the box.
  tri.set_angle(180);
  EXPECT_TRUE(tri.hits(near_corner));
}

}  // namespace
}  // namespace vertil
