// Outlines of every shape kind, and the containment, crossing and overlap
// tests the hit test is built from.
#include "geometry/poly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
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

// The clearance between a moving outline and a fixed one: how far the moving
// box may be shifted, any way, with the overlap test still answering "no".

Poly outline_of(const Box& box) {
  Poly p;
  p.build_from(box);
  return p;
}

Box shifted(Box box, Point by) {
  box.centre += by;
  return box;
}

double allowance_of(const Box& moving, const Box& fixed) {
  return separation_allowance(outline_of(moving), outline_of(fixed), box_keeps_axes(moving));
}

// Every shift in 32 directions at a quarter, half, three quarters and the
// whole of the allowance (capped at `reach`), the moving box rebuilt there.
void expect_clear_within(const Box& moving, const Box& fixed, double allowance, double reach) {
  const Poly theirs = outline_of(fixed);
  const double d = std::min(allowance, reach);
  for (int k = 0; k < 32; ++k) {
    const double a = 360.0 * k / 32;
    for (const double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      const Point by(cos_deg(a) * d * f, sin_deg(a) * d * f);
      EXPECT_FALSE(outlines_overlap(outline_of(shifted(moving, by)), theirs))
          << "shift " << by << " of allowance " << allowance;
    }
  }
}

struct ClearanceCase {
  const char* name;
  Box moving;
  Box fixed;
  // The allowance lies in [at_least, at_most]; at_most 0: none is given.
  double at_least;
  double at_most;
};

void PrintTo(const ClearanceCase& c, std::ostream* os) {
  *os << c.name;
}

class Clearance : public ::testing::TestWithParam<ClearanceCase> {};

TEST_P(Clearance, AllowanceIsBoundedAndHolds) {
  const ClearanceCase& c = GetParam();
  const double d = allowance_of(c.moving, c.fixed);
  EXPECT_GE(d, c.at_least);
  EXPECT_LE(d, c.at_most);
  if (d > 0) expect_clear_within(c.moving, c.fixed, d, 1e3);
}

// The fixed square: 30 x 30 at (200, 300), so L 185, R 215, T 285, B 315.
constexpr Box fixed_square{Point(200, 300), 30, 30, 1, 0, 0};

Box square_at(double x, double y, double angle = 0, int shape = 0) {
  return Box{Point(x, y), 30, 30, 1, angle, shape};
}

INSTANTIATE_TEST_SUITE_P(
    Table, Clearance,
    ::testing::Values(
        // Beside it, tops level with each other: 5 apart.
        ClearanceCase{"BesideLevelTops", square_at(165, 300), fixed_square, 4.99, 5},
        ClearanceCase{"HalfAPixelAbove", square_at(200, 269.5), fixed_square, 0.49, 0.5},
        // Corner to corner, its left side in line with the fixed right one.
        ClearanceCase{"CornerAboveInLine", square_at(230, 260), fixed_square, 9.9, 10},
        ClearanceCase{"Touching", square_at(170, 300), fixed_square, 0, 0},
        ClearanceCase{"Overlapping", square_at(190, 290), fixed_square, 0, 0},
        ClearanceCase{"FarApart", square_at(500, 300), fixed_square, 269.9, 270},
        // Turned a quarter, the square's edges are off level by 4e-8: its top
        // and the fixed one's are nearly in one line, where the tolerances
        // decide, so next to no clearance is claimed however far apart.
        ClearanceCase{"QuarterTurnedLevelTops", square_at(165, 300, 90), fixed_square, 0, 1e-6},
        ClearanceCase{"QuarterTurnedBelowAndOff", square_at(160, 340, 90), fixed_square, 9, 14.2},
        ClearanceCase{"TurnedThirty", square_at(150, 300, 30), fixed_square, 8, 14.6},
        // One witness must serve every direction of the shift, so a slanted
        // edge ending in line with a fixed one grants less than the gap.
        ClearanceCase{"CircleBeside", square_at(160, 300, 0, 1), fixed_square, 6.4, 10},
        ClearanceCase{"TriangleAbove", square_at(200, 260, 0, 7), fixed_square, 4.4, 10},
        // An outline of no width has edges of no length in line with the
        // fixed top and bottom: nothing shows they stay clear.
        ClearanceCase{"NoWidth", Box{Point(150, 300), 0, 30, 1, 0, 0}, fixed_square, 0, 0},
        ClearanceCase{"UnknownKind", square_at(100, 300, 0, 12), fixed_square, 0, 0},
        ClearanceCase{"BeyondTheCoordinateLimit", square_at(9000, 300),
                      Box{Point(9100, 300), 30, 30, 1, 0, 0}, 0, 0}),
    [](const ::testing::TestParamInfo<ClearanceCase>& info) {
      return std::string(info.param.name);
    });

// Many boxes around the fixed one, on a half-pixel grid so that edges line
// up, at the angles the game turns pieces by and some others: wherever an
// allowance is claimed, shifts within it never make the test say "overlap",
// and a box the test sees overlapping never gets one.
TEST(Clearance, RandomBoxesNeverOverlapWithinTheirAllowance) {
  std::mt19937 random(20261214);
  const double angles[] = {0, 90, 180, 270, 45, 30, -90, 360};
  int claimed = 0;
  for (int n = 0; n < 1500; ++n) {
    const double x = 200 + 0.5 * static_cast<int>(random() % 161) - 40;
    const double y = 300 + 0.5 * static_cast<int>(random() % 161) - 40;
    const double w = 10 + static_cast<int>(random() % 5) * 10;
    const double h = 10 + static_cast<int>(random() % 5) * 10;
    const double angle = angles[random() % 8];
    const int shape = static_cast<int>(random() % 10);
    const Box moving{Point(x, y), w, h, 1, angle, shape};
    const Box fixed{
        Point(200, 300), 30, 30, 1, angles[random() % 8], static_cast<int>(random() % 10)};
    const double d = allowance_of(moving, fixed);
    if (outlines_overlap(outline_of(moving), outline_of(fixed))) {
      EXPECT_EQ(d, 0) << n;
      continue;
    }
    if (d == 0) continue;
    ++claimed;
    const Poly theirs = outline_of(fixed);
    for (int k = 0; k < 8; ++k) {
      const double a = 360.0 * (random() % 3600) / 3600;
      const double f = k == 0 ? 1.0 : (random() % 1000) / 1000.0;
      const Point by(cos_deg(a) * d * f, sin_deg(a) * d * f);
      EXPECT_FALSE(outlines_overlap(outline_of(shifted(moving, by)), theirs))
          << n << ": shift " << by << " of allowance " << d;
    }
  }
  // Most of the boxes that miss get some allowance: the test is not empty.
  EXPECT_GT(claimed, 500);
}

}  // namespace
}  // namespace vertil
