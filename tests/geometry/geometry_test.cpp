// Angle conversions with the single-precision factors, the segment tests
// with their tolerance, and rotation about a centre.
#include "geometry/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace vertil {
namespace {

// One scalar computed by a captureless lambda and the value it must give. Because `f` is a plain
// function pointer, each lambda in the table may name only globals such as `origin`, never locals.
struct ScalarCase {
  const char* name;
  double (*f)();
  double expected;
  double tolerance;  // 0: bit for bit
};

// Lets failure messages show the case's name instead of the struct's raw bytes.
void PrintTo(const ScalarCase& c, std::ostream* os) {
  *os << c.name;
}

class GeometryValue : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(GeometryValue, MatchesTheDocumentedDigits) {
  // Exact cases use EXPECT_EQ so that any last-bit difference from the listed digits fails.
  const ScalarCase& c = GetParam();
  const double got = c.f();
  if (c.tolerance == 0) {
    EXPECT_EQ(got, c.expected);
  } else {
    EXPECT_NEAR(got, c.expected, c.tolerance);
  }
}

// Kept at namespace scope and constexpr so the captureless lambdas below can use it.
constexpr Point origin(0, 0);

// The name generator turns each case's name into the test name, so names must be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, GeometryValue,
    ::testing::Values(
        ScalarCase{"normalize_360", [] { return normalize_deg(360); }, 0, 0},
        ScalarCase{"normalize_minus_90", [] { return normalize_deg(-90); }, 270, 0},
        ScalarCase{"normalize_725", [] { return normalize_deg(725); }, 5, 0},
        ScalarCase{"normalize_minus_360", [] { return normalize_deg(-360); }, 0, 0},
        // One addition of 360 only: below -360 stays negative.
        ScalarCase{"normalize_minus_400", [] { return normalize_deg(-400); }, -40, 0},
        ScalarCase{"deg_to_rad_90", [] { return deg_to_rad(90); }, 1.5707963705062866, 0},
        ScalarCase{"angle_down", [] { return angle_of(origin, Point(0, 10)); }, 89.9999974955219,
                   1e-12},
        ScalarCase{"angle_left", [] { return angle_of(origin, Point(-10, 0)); }, 179.99999499104376,
                   1e-12},
        ScalarCase{"angle_right", [] { return angle_of(origin, Point(10, 0)); }, 0, 0},
        ScalarCase{"angle_up_is_negative", [] { return angle_of(origin, Point(0, -10)); },
                   -89.9999974955219, 1e-12},
        ScalarCase{"rotate_90_x",
                   [] {
                     // Rotating (6, 5) a quarter about (5, 5): the cosine of the single-precision
                     // quarter turn is about -4.37e-8, not zero, so x lands that far left of the
                     // centre.
                     Point p(6, 5);
                     rotate_about(p, Point(5, 5), 90);
                     return p.real() - 5;
                   },
                   -0.0000000437, 1e-10},
        ScalarCase{"rotate_90_y",
                   [] {
                     // The same rotation's y offset is the sine of that angle times 1, a hair
                     // under 1.
                     Point p(6, 5);
                     rotate_about(p, Point(5, 5), 90);
                     return p.imag() - 5;
                   },
                   0.999999999999999, 1e-15},
        ScalarCase{"dot", [] { return dot(1, 2, 3, 4); }, 11, 0},
        ScalarCase{"cross", [] { return cross(1, 2, 3, 4); }, -2, 0},
        ScalarCase{"distance_beyond_b",
                   [] { return point_segment_distance(Point(0, 0), Point(10, 0), Point(13, 4)); },
                   5, 0},
        ScalarCase{"distance_before_a",
                   [] { return point_segment_distance(Point(0, 0), Point(10, 0), Point(-3, -4)); },
                   5, 0},
        ScalarCase{"distance_perpendicular",
                   [] { return point_segment_distance(Point(0, 0), Point(10, 0), Point(4, -7)); },
                   7, 0},
        ScalarCase{"distance_degenerate_segment",
                   [] { return point_segment_distance(Point(2, 2), Point(2, 2), Point(5, 6)); }, 5,
                   0}),
    [](const ::testing::TestParamInfo<ScalarCase>& info) { return std::string(info.param.name); });

// The exact-equality checks pin each conversion to its single-precision factor: 0.3183… for 1/pi,
// 3.1415927… for pi and 6.2831854… for 2 pi.
TEST(Geometry, ConversionFactorsAreSinglePrecisionPi) {
  // Exact pi would give 180 and pi/2 here; the game's resting distances
  // depend on the difference.
  EXPECT_EQ(rad_to_deg(M_PI), M_PI * 180 * 0.31830987732601135);
  // Guards against the factor being replaced by an exact one, which would make this exactly 180.
  EXPECT_NE(rad_to_deg(M_PI), 180.0);
  EXPECT_EQ(deg_to_rad(180), 3.1415927410125732);
  EXPECT_EQ(sin_deg(30), std::sin(30 * 6.2831854820251465 * (1.0 / 360)));
  EXPECT_EQ(cos_deg(30), std::cos(30 * 6.2831854820251465 * (1.0 / 360)));
}

// Two segments, a-b and c-d, with the expected answers of the parallel test and the intersection
// test.
struct SegmentCase {
  const char* name;
  Point a, b, c, d;
  bool parallel;
  bool intersect;
};

void PrintTo(const SegmentCase& c, std::ostream* os) {
  *os << c.name;
}

class Segments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(Segments, ParallelAndIntersect) {
  const SegmentCase& c = GetParam();
  // Parallelism is checked only in the given order. Meeting is checked both ways round.
  EXPECT_EQ(segments_parallel(c.a, c.b, c.c, c.d), c.parallel);
  EXPECT_EQ(segments_intersect(c.a, c.b, c.c, c.d), c.intersect);
  // Meeting does not depend on which segment is named first.
  EXPECT_EQ(segments_intersect(c.c, c.d, c.a, c.b), c.intersect);
}

// The cases cover a crossing, touching at an end or mid-segment, lines that meet beyond a segment,
// collinear pieces and a tolerance probe. The probe is an offset of 1e-13 that counts as touching,
// against one of 1e-5 that does not.
INSTANTIATE_TEST_SUITE_P(
    Table, Segments,
    ::testing::Values(
        SegmentCase{"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, false, true},
        SegmentCase{"shared_end_point", {0, 0}, {10, 0}, {10, 0}, {10, 10}, false, true},
        SegmentCase{"t_touch", {0, 0}, {10, 0}, {5, 0}, {5, 7}, false, true},
        SegmentCase{"apart", {0, 0}, {10, 0}, {0, 1}, {5, 9}, false, false},
        SegmentCase{
            "line_crosses_but_segment_short", {0, 0}, {10, 0}, {20, -1}, {20, 1}, false, false},
        // Collinear segments pass both side tests even when disjoint.
        SegmentCase{"collinear_disjoint", {0, 0}, {1, 0}, {5, 0}, {6, 0}, true, true},
        SegmentCase{"parallel_apart", {0, 0}, {10, 0}, {0, 3}, {10, 3}, true, false},
        // A side product below the tolerance counts as touching.
        SegmentCase{"nearly_touching", {0, 0}, {10, 0}, {5, 1e-13}, {5, 7}, false, true},
        SegmentCase{"just_clear", {0, 0}, {10, 0}, {5, 1e-5}, {5, 7}, false, false}),
    [](const ::testing::TestParamInfo<SegmentCase>& info) { return std::string(info.param.name); });

// The point (10, 0) turned 30 degrees about the origin.
TEST(Geometry, RotateAboutTurnsClockwiseOnScreen) {
  Point p(10, 0);
  rotate_about(p, Point(0, 0), 30);
  // Bit-for-bit equality with x' = cos·dx − sin·dy, y' = sin·dx + cos·dy. This is ordinary
  // counter-clockwise rotation maths, which looks clockwise when y points down.
  EXPECT_EQ(p, Point(cos_deg(30) * 10 - sin_deg(30) * 0, sin_deg(30) * 10 + cos_deg(30) * 0));
  EXPECT_GT(p.imag(), 0);  // y grows downward
}

}  // namespace
}  // namespace vertil
