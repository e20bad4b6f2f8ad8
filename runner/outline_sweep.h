// Distances between outlines along the axes, for judging where a piece
// would come to rest without moving it pixel by pixel.
//
// The motion step moves bodies in whole pixels and refuses the step that
// would make outlines touch, so a body swept a free distance d along an
// axis takes ceil(d) - 1 steps (d > 0) and comes to rest less than a pixel
// short of contact. These functions give d itself.
#pragma once

#include <array>
#include <limits>

#include "geometry/poly.h"

namespace vertil {

inline constexpr double no_contact = std::numeric_limits<double>::infinity();

// An object's outline as plain points (in the order of Poly, whose
// vertices it copies), for the many judgements of one plan.
struct Outline {
  std::array<Point, Poly::capacity> points;
  int count = 0;
};
Outline outline_of(const Poly& poly);

// The four directions a body can be swept in.
enum class Sweep { down, up, right, left };

struct Extent {
  double left = 0, right = 0, top = 0, bottom = 0;
};

// The smallest box holding the outline (all zero when it is empty).
Extent box_of(const Outline& outline);

// How far `moving` can travel along the direction before its outline meets
// `fixed`'s (0 when they touch), or no_contact when it never does. The two
// must not overlap (see outlines_overlap); for overlapping outlines the
// answer means nothing.
double sweep_distance(const Outline& moving, const Outline& fixed, Sweep direction);

// Whether the outlines overlap (touching counts), for convex outlines.
bool overlap(const Outline& a, const Outline& b);

// Where the vertical line at x crosses the outline: false when it misses.
bool vertical_span(const Outline& outline, double x, double& top, double& bottom);

// A copy of the outline moved by (dx, dy).
Outline moved_outline(const Outline& outline, double dx, double dy);

}  // namespace vertil
