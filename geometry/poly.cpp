#include "geometry/poly.h"

#include <bit>
#include <cstdint>
#include <stdexcept>

#include "geometry/geometry.h"

namespace vertil {

namespace {

// The circle's outline: a regular polygon stepped from its rightmost point.
constexpr int circle_sides = 12;
constexpr double circle_step_deg = 30;
const double circle_step_sin = sin_deg(circle_step_deg);
const double circle_step_cos = cos_deg(circle_step_deg);

// sin_deg and cos_deg of the last angle turned by. Nearly every outline is
// built at the angle of the one before (most bodies stand at 0), and the
// values are the same bits whether recomputed or remembered.
struct TurnCache {
  // sin_deg(0.0) and cos_deg(0.0) are exactly 0 and 1.
  std::uint64_t angle_bits = std::bit_cast<std::uint64_t>(0.0);
  double sine = 0.0;
  double cosine = 1.0;

  void set(double angle) {
    const auto bits = std::bit_cast<std::uint64_t>(angle);
    if (bits == angle_bits) return;
    angle_bits = bits;
    sine = sin_deg(angle);
    cosine = cos_deg(angle);
  }
};

constinit thread_local TurnCache turn_cache;

}  // namespace

int Poly::build_from(const Box& box) {
  clear();
  const double l = box.left();
  const double r = box.right();
  const double t = box.top();
  const double b = box.bottom();
  const double cx = box.x();
  const double cy = box.y();
  switch (box.shape) {
    case 0:  // rectangle
      add_vertex({r, b});
      add_vertex({l, b});
      add_vertex({l, t});
      add_vertex({r, t});
      break;
    case 1: {  // circle; the radius is the half width whatever the height
      Point p(r, cy);
      add_vertex(p);
      for (int k = 1; k < circle_sides; ++k) {
        // Each point turns from the previous one, so rounding accumulates the
        // same way every time the outline is built.
        rotate_about(p, {cx, cy}, circle_step_sin, circle_step_cos);
        add_vertex(p);
      }
      break;
    }
    case 2:  // right angle top-left
      add_vertex({l, t});
      add_vertex({r, t});
      add_vertex({l, b});
      break;
    case 3:  // right angle bottom-left
      add_vertex({l, b});
      add_vertex({l, t});
      add_vertex({r, b});
      break;
    case 4:  // right angle top-right
      add_vertex({r, t});
      add_vertex({r, b});
      add_vertex({l, t});
      break;
    case 5:  // right angle bottom-right
      add_vertex({r, b});
      add_vertex({l, b});
      add_vertex({r, t});
      break;
    case 6:  // pointing right
      add_vertex({r, cy});
      add_vertex({l, b});
      add_vertex({l, t});
      break;
    case 7:  // pointing up
      add_vertex({r, b});
      add_vertex({l, b});
      add_vertex({cx, t});
      break;
    case 8:  // pointing down
      add_vertex({r, t});
      add_vertex({cx, b});
      add_vertex({l, t});
      break;
    case 9:  // pointing left
      add_vertex({r, t});
      add_vertex({r, b});
      add_vertex({l, cy});
      break;
    default:
      break;
  }
  // Applied at angle 0 too: c + (p - c) need not give back p to the last
  // bit, and resting distances depend on those bits.
  rotate_all(box.angle, cx, cy);
  return size();
}

void Poly::add_vertex(Point p) {
  if (count_ == capacity) throw std::length_error("Poly: more than 12 vertices");
  vertices_[count_++] = p;
}

Point& Poly::vertex(std::size_t i) {
  if (i >= count_) throw std::out_of_range("vector:: at(size_t)");
  return vertices_[i];
}

const Point& Poly::vertex(std::size_t i) const {
  if (i >= count_) throw std::out_of_range("vector:: at(size_t)");
  return vertices_[i];
}

void Poly::rotate_all(double angle, double cx, double cy) {
  const Point c(cx, cy);
  turn_cache.set(angle);
  for (std::size_t i = 0; i < count_; ++i) {
    rotate_about(vertices_[i], c, turn_cache.sine, turn_cache.cosine);
  }
}

int Poly::nearest_vertex_to(const Poly& other, double& distance) const {
  int best = -1;
  double best_distance = 0;
  for (std::size_t i = 0; i < count_; ++i) {
    double d = 0;
    if (other.nearest_edge_to(vertices_[i], d) < 0) continue;
    if (i == 0 || d <= best_distance) {
      best = static_cast<int>(i);
      best_distance = d;
    }
  }
  distance = best_distance;
  return best;
}

int Poly::nearest_edge_to(Point point, double& distance) const {
  int best = -1;
  double best_distance = 0;
  for (std::size_t i = 0; i < count_; ++i) {
    const double d = point_segment_distance(vertices_[i], next(i), point);
    if (i == 0 || d <= best_distance) {
      best = static_cast<int>(i);
      best_distance = d;
    }
  }
  distance = best_distance;
  return best;
}

bool Poly::contains(Point point) const {
  for (std::size_t i = 0; i < count_; ++i) {
    const Point& v = vertices_[i];
    // Written as "not counted" rather than "< 0" so that a NaN side product
    // leaves the point outside, as counting the edges would.
    if (!(cross(next(i) - v, point - v) >= 0)) return false;
  }
  return true;
}

bool Poly::crosses_segment(Point p, Point q) const {
  // segments_intersect(p, q, v, w), with the side of every vertex against
  // PQ worked out once: each vertex starts one edge and ends another, and
  // the products are the very same expressions, so the answer keeps its
  // bits. Most edges fail this first test.
  const Point pq = q - p;
  std::array<double, capacity> side;
  for (std::size_t i = 0; i < count_; ++i) side[i] = cross(pq, vertices_[i] - p);
  for (std::size_t i = 0; i < count_; ++i) {
    const double s1 = side[i];
    const double s2 = side[i + 1 == count_ ? 0 : i + 1];
    if (s1 * s2 >= geometry_tolerance) continue;
    const Point& v = vertices_[i];
    const Point& w = next(i);
    const Point vw = w - v;
    if (!(cross(vw, p - v) * cross(vw, q - v) < geometry_tolerance)) continue;
    if (!segments_parallel(p, q, v, w)) return true;
  }
  return false;
}

bool Poly::overlaps(const Poly& other) const {
  for (std::size_t i = 0; i < other.count_; ++i) {
    const Point& v = other.vertices_[i];
    if (contains(v)) return true;
    if (crosses_segment(v, other.next(i))) return true;
  }
  return false;
}

bool outlines_overlap(const Poly& mine, const Poly& theirs) {
  // The outline test is one-sided; a body wholly inside the other is only
  // seen from the larger one.
  return mine.overlaps(theirs) || theirs.overlaps(mine);
}

}  // namespace vertil
