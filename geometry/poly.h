// The convex outline of one object in world coordinates, for the precise hit
// test and the glide search of the motion step.
//
// Outlines run so that the interior lies where cross(next - current,
// point - current) >= 0, which is clockwise on screen (y grows downward).
//
// Probes build two outlines per candidate per pixel of motion, so the
// vertices live inline: no shape has more than 12 (the circle's 12-gon).
#pragma once

#include <array>
#include <cstddef>

#include "geometry/box.h"
#include "geometry/point.h"

namespace vertil {

class Poly {
 public:
  static constexpr std::size_t capacity = 12;

  // Replaces the vertices with the outline of the box's shape kind on the
  // unturned box, then turns them about its centre by its angle. Unknown
  // kinds give an empty outline. Returns the vertex count.
  int build_from(const Box& box);
  // Throws std::length_error beyond the capacity.
  void add_vertex(Point p);
  void clear() { count_ = 0; }
  // Throw std::out_of_range ("vector:: at(size_t)") when i is not below size().
  Point& vertex(std::size_t i);
  const Point& vertex(std::size_t i) const;
  int size() const { return static_cast<int>(count_); }

  void rotate_all(double angle, double cx, double cy);

  // The own vertex closest to an edge of other (ties go to the later vertex),
  // or -1 when other is empty; writes that distance.
  int nearest_vertex_to(const Poly& other, double& distance) const;
  // The edge closest to the point (ties go to the later edge), or -1 when
  // empty; writes that distance. Edge i runs from vertex i to vertex i + 1.
  int nearest_edge_to(Point point, double& distance) const;
  // Points on the outline are inside; an empty outline contains every point.
  bool contains(Point point) const;
  // Whether segment PQ meets an edge that is not parallel to it; parallel
  // (and collinear, overlapping) edges never count.
  bool crosses_segment(Point p, Point q) const;
  // One-sided: some vertex of other lies inside this outline or some edge of
  // other crosses it. A square inside a larger one is found only by asking
  // the larger, so symmetric callers ask both ways.
  bool overlaps(const Poly& other) const;

 private:
  const Point& next(std::size_t i) const { return vertices_[i + 1 == count_ ? 0 : i + 1]; }

  std::array<Point, capacity> vertices_;
  std::size_t count_ = 0;
};

// Whether two outlines overlap, asked both ways (the last step of the
// objects' precise hit test).
bool outlines_overlap(const Poly& mine, const Poly& theirs);

// How far the moving outline may be displaced, in any direction, with
// outlines_overlap(moving displaced, fixed) still false: for every other
// outline whose vertices lie within 1e-8 of those of moving shifted by one
// vector no longer than the result (an outline rebuilt by build_from from
// the same box with its centre moved by that vector is one), the overlap
// test, rounding and tolerances included, answers false. 0 when that
// cannot be shown or would be below a twentieth of a pixel: the outlines
// overlap or come near it, either has fewer
// than three vertices, a coordinate lies beyond 8192 or is not finite.
//
// Two edges in a line, or nearly, are where the test's tolerances decide,
// and they decide at any distance along the line; such a pair only counts
// as clear when both edges are exactly level (or both exactly upright) and
// stay so wherever the outline is rebuilt, which `moving_keeps_axes` states
// for the moving one (see box_keeps_axes).
double separation_allowance(const Poly& moving, const Poly& fixed, bool moving_keeps_axes);

// Whether an outline built from the box, wherever its centre, has its level
// edges exactly level and its upright ones exactly upright: no circle, a
// turn whose sine and cosine are exactly 0 and 1, and sides long enough
// that distinct corners never round to one coordinate.
bool box_keeps_axes(const Box& box);

}  // namespace vertil
