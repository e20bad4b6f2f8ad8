// Outlines of every shape kind, and the containment, crossing and overlap
// tests the hit test is built from.
#include "geometry/poly.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

#include "geometry/geometry.h"

namespace vertil {
namespace {

// An unturned box of 40 x 20 centred at (100, 50): L 80, R 120, T 40, B 60.
Box box_of_kind(int kind) {
  return Box{Point(100, 50), 40, 20, 1, 0, kind};
}

struct KindCase {
  int kind;
  std::vector<Point> vertices;
};

void PrintTo(const KindCase& c, std::ostream* os) {
  *os << "kind " << c.kind;
}

class PolyKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(PolyKinds, VertexOrderOfTheShape) {
  const KindCase& c = GetParam();
  Poly p;
  ASSERT_EQ(p.build_from(box_of_kind(c.kind)), static_cast<int>(c.vertices.size()));
  for (std::size_t i = 0; i < c.vertices.size(); ++i) {
    EXPECT_NEAR(p.vertex(i).real(), c.vertices[i].real(), 1e-12) << "vertex " << i;
    EXPECT_NEAR(p.vertex(i).imag(), c.vertices[i].imag(), 1e-12) << "vertex " << i;
  }
}

TEST_P(PolyKinds, InteriorLiesOnTheClockwiseSide) {
  const KindCase& c = GetParam();
  Poly p;
  p.build_from(box_of_kind(c.kind));
  Point centroid(0, 0);
  for (int i = 0; i < p.size(); ++i) centroid += p.vertex(static_cast<std::size_t>(i));
  centroid /= static_cast<double>(p.size());
  EXPECT_TRUE(p.contains(centroid));
  EXPECT_FALSE(p.contains(Point(200, 50)));
}

INSTANTIATE_TEST_SUITE_P(Table, PolyKinds,
                         ::testing::Values(KindCase{0, {{120, 60}, {80, 60}, {80, 40}, {120, 40}}},
                                           KindCase{2, {{80, 40}, {120, 40}, {80, 60}}},
                                           KindCase{3, {{80, 60}, {80, 40}, {120, 60}}},
                                           KindCase{4, {{120, 40}, {120, 60}, {80, 40}}},
                                           KindCase{5, {{120, 60}, {80, 60}, {120, 40}}},
                                           KindCase{6, {{120, 50}, {80, 60}, {80, 40}}},
                                           KindCase{7, {{120, 60}, {80, 60}, {100, 40}}},
                                           KindCase{8, {{120, 40}, {100, 60}, {80, 40}}},
                                           KindCase{9, {{120, 40}, {120, 60}, {80, 50}}}));

TEST(Poly, UnknownKindHasNoVertexAndContainsEverything) {
  Poly p;
  EXPECT_EQ(p.build_from(box_of_kind(10)), 0);
  EXPECT_TRUE(p.contains(Point(1e6, -1e6)));
  double d = -1;
  EXPECT_EQ(p.nearest_edge_to(Point(0, 0), d), -1);
}

TEST(Poly, CircleIsATwelveGonFromTheHalfWidth) {
  const Box o{Point(100, 100), 32, 48, 1, 0, 1};  // height ignored
  Poly p;
  ASSERT_EQ(p.build_from(o), 12);
  EXPECT_NEAR(p.vertex(0).real(), 116, 1e-12);
  EXPECT_NEAR(p.vertex(0).imag(), 100, 1e-12);
  // 30 degrees below the horizontal: y grows downward.
  EXPECT_NEAR(p.vertex(1).real(), 100 + 16 * cos_deg(30), 1e-12);
  EXPECT_NEAR(p.vertex(1).imag(), 100 + 16 * sin_deg(30), 1e-12);
  EXPECT_NEAR(p.vertex(1).real(), 113.85640646, 1e-6);
  EXPECT_NEAR(p.vertex(1).imag(), 108, 1e-6);
  for (int i = 0; i < 12; ++i) {
    EXPECT_NEAR(std::abs(p.vertex(static_cast<std::size_t>(i)) - Point(100, 100)), 16, 1e-9);
  }
}

TEST(Poly, ScaleAndAngleApply) {
  const Box o{Point(50, 50), 20, 10, 2, 90, 0};
  Poly p;
  p.build_from(o);
  // (R, B) = (70, 60) turned a quarter clockwise about the centre.
  Point expected(70, 60);
  rotate_about(expected, Point(50, 50), 90);
  EXPECT_EQ(p.vertex(0), expected);
  EXPECT_NEAR(p.vertex(0).real(), 40, 1e-6);
  EXPECT_NEAR(p.vertex(0).imag(), 70, 1e-6);
}

TEST(Poly, VertexIsRangeChecked) {
  Poly p;
  p.add_vertex(Point(1, 2));
  EXPECT_EQ(p.vertex(0), Point(1, 2));
  try {
    p.vertex(1);
    FAIL() << "no throw";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "vector:: at(size_t)");
  }
  for (int i = 1; i < 12; ++i) p.add_vertex(Point(i, i));
  EXPECT_THROW(p.add_vertex(Point(0, 0)), std::length_error);
}

Poly square(double left, double top, double size) {
  Poly p;
  p.add_vertex({left + size, top + size});
  p.add_vertex({left, top + size});
  p.add_vertex({left, top});
  p.add_vertex({left + size, top});
  return p;
}

TEST(Poly, ContainsCountsTheOutline) {
  const Poly p = square(0, 0, 10);
  EXPECT_TRUE(p.contains({5, 5}));
  EXPECT_TRUE(p.contains({0, 5}));    // on an edge
  EXPECT_TRUE(p.contains({10, 10}));  // on a corner
  EXPECT_FALSE(p.contains({10.000001, 5}));
}

TEST(Poly, CrossesSegmentSkipsParallelEdges) {
  const Poly p = square(0, 0, 10);
  EXPECT_TRUE(p.crosses_segment({-5, 5}, {5, 5}));
  // Along the top edge and past both corners: the top edge itself is skipped
  // as parallel, but the side edges end on the segment, and touching counts.
  EXPECT_TRUE(p.crosses_segment({-5, 0}, {15, 0}));
  // Along the top edge, strictly inside it: only the parallel edge is met.
  EXPECT_FALSE(p.crosses_segment({2, 0}, {8, 0}));
  EXPECT_FALSE(p.crosses_segment({20, 0}, {20, 10}));
}

TEST(Poly, SquaresSharingAnEdgeOverlapBothWays) {
  const Poly a = square(0, 0, 32);
  const Poly b = square(32, 0, 32);
  EXPECT_TRUE(a.overlaps(b));
  EXPECT_TRUE(b.overlaps(a));
}

TEST(Poly, SquareInsideALargerOneIsFoundOnlyFromTheLarger) {
  const Poly big = square(0, 0, 64);
  const Poly small = square(16, 16, 8);
  EXPECT_TRUE(big.overlaps(small));
  EXPECT_FALSE(small.overlaps(big));
}

TEST(Poly, SeparateOutlinesDoNotOverlap) {
  const Poly a = square(0, 0, 10);
  const Poly b = square(10.5, 0, 10);
  EXPECT_FALSE(a.overlaps(b));
  EXPECT_FALSE(b.overlaps(a));
}

TEST(Poly, NearestEdgeTiesGoToTheLaterEdge) {
  const Poly p = square(0, 0, 10);  // edges: 0 bottom, 1 left, 2 top, 3 right
  double d = -1;
  EXPECT_EQ(p.nearest_edge_to({0, 0}, d), 2);  // corner of edges 1 and 2
  EXPECT_EQ(d, 0);
  EXPECT_EQ(p.nearest_edge_to({10, 10}, d), 3);  // corner of edges 3 and 0
  EXPECT_EQ(p.nearest_edge_to({5, 13}, d), 0);
  EXPECT_EQ(d, 3);
}

TEST(Poly, NearestVertexToAnotherOutline) {
  const Poly a = square(0, 0, 10);
  const Poly b = square(12, 3, 10);
  double d = -1;
  // a's right-hand vertices (10, 10) and (10, 0) are 2 from b's left edge
  // (the one at (10, 0) reaches its corner (12, 3) at sqrt(13)).
  EXPECT_EQ(a.nearest_vertex_to(b, d), 0);
  EXPECT_EQ(d, 2);
  const Poly empty;
  EXPECT_EQ(a.nearest_vertex_to(empty, d), -1);
}

}  // namespace
}  // namespace vertil
