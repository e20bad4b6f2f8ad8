#include "runner/outline_sweep.h"

#include <algorithm>
#include <cmath>

namespace vertil {

namespace {

// The y where the edge from a to b crosses the vertical line at x; false
// when it does not (vertical edges never count: their ends do).
bool edge_y_at(Point a, Point b, double x, double& y) {
  const double ax = a.real();
  const double bx = b.real();
  if (ax == bx) return false;
  if (x < std::min(ax, bx) || x > std::max(ax, bx)) return false;
  const double t = (x - ax) / (bx - ax);
  y = a.imag() + t * (b.imag() - a.imag());
  return true;
}

// The shortest distance from a vertex of `from` down to an edge of `to`
// (direction +1), or up to one (direction -1), with both outlines seen
// through `turn`, which makes the sweep run down the y axis. Edges behind
// the vertex do not count: for outlines apart, the one that lies ahead is
// met first along every line of travel, and the nearest meeting is at a
// vertex.
template <typename Turn>
double vertex_rays(const Outline& from, const Outline& to, int direction, double best, Turn turn) {
  const int n = to.count;
  if (n == 0) return best;
  for (int i = 0; i < from.count; ++i) {
    const Point v = turn(from.points[static_cast<std::size_t>(i)]);
    Point a = turn(to.points[static_cast<std::size_t>(n - 1)]);
    for (int j = 0; j < n; ++j) {
      const Point b = turn(to.points[static_cast<std::size_t>(j)]);
      double y = 0;
      if (edge_y_at(a, b, v.real(), y)) {
        const double ahead = (y - v.imag()) * direction;
        if (ahead >= 0) best = std::min(best, ahead);
      }
      a = b;
    }
  }
  return best;
}

template <typename Turn>
double sweep_with(const Outline& moving, const Outline& fixed, Turn turn) {
  double best = no_contact;
  best = vertex_rays(moving, fixed, 1, best, turn);
  best = vertex_rays(fixed, moving, -1, best, turn);
  return best;
}

// Whether some edge of `a` separates the outlines: all of `b` lies on its
// outer side (strictly; touching outlines are not separated).
bool separated_by_edge_of(const Outline& a, const Outline& b) {
  for (int i = 0; i < a.count; ++i) {
    const Point p = a.points[static_cast<std::size_t>(i)];
    const Point q = a.points[static_cast<std::size_t>(i + 1 == a.count ? 0 : i + 1)];
    const Point edge = q - p;
    bool all_outside = true;
    for (int j = 0; j < b.count && all_outside; ++j) {
      const Point d = b.points[static_cast<std::size_t>(j)] - p;
      // The interior lies where the cross product is 0 or more.
      all_outside = edge.real() * d.imag() - edge.imag() * d.real() < 0;
    }
    if (all_outside) return true;
  }
  return false;
}

}  // namespace

Outline outline_of(const Poly& poly) {
  Outline o;
  o.count = poly.size();
  for (int i = 0; i < o.count; ++i) {
    o.points[static_cast<std::size_t>(i)] = poly.vertex(static_cast<std::size_t>(i));
  }
  return o;
}

bool overlap(const Outline& a, const Outline& b) {
  if (a.count == 0 || b.count == 0) return false;
  return !separated_by_edge_of(a, b) && !separated_by_edge_of(b, a);
}

Extent box_of(const Outline& outline) {
  Extent box;
  if (outline.count == 0) return box;
  box.left = box.right = outline.points[0].real();
  box.top = box.bottom = outline.points[0].imag();
  for (int i = 1; i < outline.count; ++i) {
    const Point v = outline.points[static_cast<std::size_t>(i)];
    box.left = std::min(box.left, v.real());
    box.right = std::max(box.right, v.real());
    box.top = std::min(box.top, v.imag());
    box.bottom = std::max(box.bottom, v.imag());
  }
  return box;
}

double sweep_distance(const Outline& moving, const Outline& fixed, Sweep direction) {
  switch (direction) {
    case Sweep::down:
      return sweep_with(moving, fixed, [](Point p) { return p; });
    case Sweep::up:
      return sweep_with(moving, fixed, [](Point p) { return Point(p.real(), -p.imag()); });
    case Sweep::right:
      return sweep_with(moving, fixed, [](Point p) { return Point(p.imag(), p.real()); });
    case Sweep::left:
      return sweep_with(moving, fixed, [](Point p) { return Point(p.imag(), -p.real()); });
  }
  return no_contact;
}

bool vertical_span(const Outline& outline, double x, double& top, double& bottom) {
  bool found = false;
  const int n = outline.count;
  for (int i = 0; i < n; ++i) {
    const Point a = outline.points[static_cast<std::size_t>(i)];
    const Point b = outline.points[static_cast<std::size_t>(i + 1 == n ? 0 : i + 1)];
    double y = 0;
    if (!edge_y_at(a, b, x, y)) continue;
    if (!found) {
      top = bottom = y;
      found = true;
    } else {
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return found;
}

Outline moved_outline(const Outline& outline, double dx, double dy) {
  Outline moved = outline;
  for (int i = 0; i < moved.count; ++i) moved.points[static_cast<std::size_t>(i)] += Point(dx, dy);
  return moved;
}

}  // namespace vertil
