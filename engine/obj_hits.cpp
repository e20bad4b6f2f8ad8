// The precise hit test, kept apart from obj.cpp because it pulls in the
// outlines.
#include <algorithm>
#include <cmath>

#include "engine/obj.h"
#include "geometry/poly.h"

namespace vertil {

bool Obj::might_hit(const Obj& other) const {
  if (id() == other.id()) return false;
  // Quick rejects before any outline is built. The first uses the unscaled
  // sizes on purpose: it is a cheap bound, not a geometric truth.
  const double dx = x() - other.x();
  const double dy = y() - other.y();
  const double d = std::sqrt(dx * dx + dy * dy);
  if (std::max(width(), height()) + std::max(other.width(), other.height()) < d) return false;
  return overlaps_reach(other);
}

bool Obj::hits(const Obj& other) const {
  if (!might_hit(other)) return false;
  Poly mine;
  Poly theirs;
  mine.build_from(box());
  theirs.build_from(other.box());
  return outlines_overlap(mine, theirs);
}

}  // namespace vertil
