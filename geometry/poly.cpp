#include "geometry/poly.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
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

namespace {

// The bounds behind separation_allowance. Within +-8192 a coordinate's unit
// in the last place is below 2e-12; building an outline rounds each vertex
// by at most some tens of those (the circle's twelve turns are the most),
// so two builds of one box at two centres differ from an exact shift by
// far less than `rebuild_slack`.
constexpr double coordinate_limit = 8192;
constexpr double rebuild_slack = 1e-8;
// A side product needs this much (each of the two) for its product with
// another to stay at or above geometry_tolerance (1e-10) after rounding.
constexpr double product_margin = 2e-5;
// What the whole allowance gives up to its own rounding.
constexpr double allowance_slack = 1e-7;
// Below this the allowance is not worth the rest of its work: it would
// spare only tries within a twentieth of a pixel.
constexpr double useful_allowance = 0.05;

// A length for the rates (how fast a product changes with the shift); its
// rounding is far inside the slacks.
double length_of(Point d) {
  return std::sqrt(d.real() * d.real() + d.imag() * d.imag());
}
// Never below the length: enough for the slacks, which only need a bound.
double length_bound(Point d) {
  return std::abs(d.real()) + std::abs(d.imag());
}

// The part of a side product cross(x, y) that the vertices' rebuild and the
// rounding of the product itself may take away: the rebuild moves each of
// the up to three points involved by rebuild_slack, and the differences and
// products round (relative errors of about 1e-16, here 1e-15).
double product_slack(double x_length, double y_length) {
  return 3 * rebuild_slack * (1 + x_length + y_length) + 1e-15 * x_length * y_length;
}

// How far a side product cross(x, y) of this value may be carried, when one
// displacement moves the point behind y and `rate` bounds its change per
// pixel of it, before it could reach `margin` towards zero... from the
// side it is on: the allowance it grants (<= 0: none).
double keeps_sign(double product, double rate, double x_length, double y_length, double margin) {
  const double room = std::abs(product) - product_slack(x_length, y_length) - margin;
  return room / (rate + 3 * rebuild_slack + 1e-15 * x_length);
}

// The allowance from a pair of side products that must keep one strict sign
// and stay beyond product_margin (a product of them at or above the
// tolerance); <= 0 when they do not.
double keeps_product(double s1, double s2, double rate, double x_length, double y1_length,
                     double y2_length) {
  if (!(s1 * s2 > 0)) return 0;
  return std::min(keeps_sign(s1, rate, x_length, y1_length, product_margin),
                  keeps_sign(s2, rate, x_length, y2_length, product_margin));
}

bool exactly_level(Point d) {
  return d.imag() == 0;
}
bool exactly_upright(Point d) {
  return d.real() == 0;
}

bool sane(const Poly& p) {
  if (p.size() < 3) return false;
  for (int i = 0; i < p.size(); ++i) {
    const Point& v = p.vertex(static_cast<std::size_t>(i));
    if (!(std::abs(v.real()) <= coordinate_limit && std::abs(v.imag()) <= coordinate_limit)) {
      return false;
    }
  }
  return true;
}

// The allowance of "point is outside the outline" (contains answers false)
// when the point and the outline are displaced against each other: the
// best edge that keeps the point strictly on its outer side.
double stays_outside(const Poly& outline, Point point) {
  double best = 0;
  const int n = outline.size();
  for (int i = 0; i < n; ++i) {
    const Point& a = outline.vertex(static_cast<std::size_t>(i));
    const Point& b = outline.vertex(static_cast<std::size_t>((i + 1) % n));
    const Point x = b - a;
    const Point y = point - a;
    const double c = cross(x, y);
    if (!(c < 0)) continue;
    const double x_length = length_of(x);
    best = std::max(best, keeps_sign(c, x_length, x_length, length_bound(y), 0));
  }
  return best;
}

// The allowance of "outline.crosses_segment(p, q) does not count edge
// (v, w)", one of the outlines displaced against the other. The three ways
// the test lets an edge go, each shown for the whole displacement: the
// edge's ends on one side of PQ, P and Q on one side of the edge, or the two
// exactly parallel for good (`parallel_for_good`).
// `enough`: an allowance the caller has no use for more than, so the second
// way is not looked at when the first gives that much.
double edge_clear(Point p, Point q, Point v, Point w, bool parallel_for_good, double enough) {
  if (parallel_for_good) return std::numeric_limits<double>::infinity();
  const Point pq = q - p;
  const double pq_length = length_of(pq);
  const double by_ends = keeps_product(cross(pq, v - p), cross(pq, w - p), pq_length, pq_length,
                                       length_bound(v - p), length_bound(w - p));
  if (by_ends >= enough) return by_ends;
  const Point vw = w - v;
  const double vw_length = length_of(vw);
  const double by_segment = keeps_product(cross(vw, p - v), cross(vw, q - v), vw_length, vw_length,
                                          length_bound(p - v), length_bound(q - v));
  return std::max(by_ends, by_segment);
}

bool parallel_for_good(Point moving_edge, Point fixed_edge, bool moving_keeps_axes) {
  if (!moving_keeps_axes) return false;
  return (exactly_level(moving_edge) && exactly_level(fixed_edge)) ||
         (exactly_upright(moving_edge) && exactly_upright(fixed_edge));
}

}  // namespace

double separation_allowance(const Poly& moving, const Poly& fixed, bool moving_keeps_axes) {
  if (!sane(moving) || !sane(fixed)) return 0;
  const int m = moving.size();
  const int f = fixed.size();
  double allowance = std::numeric_limits<double>::infinity();
  const auto at = [](const Poly& poly, int i) -> const Point& {
    return poly.vertex(static_cast<std::size_t>(i % poly.size()));
  };
  // No vertex of either inside the other.
  for (int j = 0; j < f && allowance >= useful_allowance; ++j) {
    allowance = std::min(allowance, stays_outside(moving, at(fixed, j)));
  }
  for (int i = 0; i < m && allowance >= useful_allowance; ++i) {
    allowance = std::min(allowance, stays_outside(fixed, at(moving, i)));
  }
  // No edge of either crossing an edge of the other, asked as each side
  // asks it: moving.crosses_segment(fixed edge) goes over the moving edges,
  // fixed.crosses_segment(moving edge) over the fixed ones, with the
  // products taken from different ends.
  for (int i = 0; i < m && allowance >= useful_allowance; ++i) {
    const Point& a = at(moving, i);
    const Point& b = at(moving, i + 1);
    for (int j = 0; j < f && allowance >= useful_allowance; ++j) {
      const Point& c = at(fixed, j);
      const Point& d = at(fixed, j + 1);
      const bool parallel = parallel_for_good(b - a, d - c, moving_keeps_axes);
      allowance = std::min(allowance, edge_clear(c, d, a, b, parallel, allowance));
      allowance = std::min(allowance, edge_clear(a, b, c, d, parallel, allowance));
    }
  }
  if (!(allowance >= useful_allowance)) return 0;
  return allowance - allowance_slack;
}

bool box_keeps_axes(const Box& box) {
  if (box.shape == 1) return false;
  const double half_width = box.scale * box.width / 2;
  const double half_height = box.scale * box.height / 2;
  if (!(std::abs(half_width) > 1e-3 && std::abs(half_height) > 1e-3)) return false;
  return sin_deg(box.angle) == 0 && cos_deg(box.angle) == 1;
}

}  // namespace vertil
