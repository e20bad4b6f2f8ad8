// The precise hit test, kept apart from obj.cpp because it pulls in the
// simulation's outlines.
#include <algorithm>
#include <cmath>

#include "engine/obj.h"
#include "sim/poly.h"

namespace vertil {

bool Obj::hits(const Obj& other) const {
  if (id() == other.id()) return false;
  // Quick rejects before any outline is built. The first uses the unscaled
  // sizes on purpose: it is a cheap bound, not a geometric truth.
  const double dx = x() - other.x();
  const double dy = y() - other.y();
  const double d = std::sqrt(dx * dx + dy * dy);
  if (std::max(width(), height()) + std::max(other.width(), other.height()) < d) return false;
  if (!overlaps_reach(other)) return false;
  Poly mine;
  Poly theirs;
  mine.build_from(*this);
  theirs.build_from(other);
  // The outline test is one-sided; a body wholly inside the other is only
  // seen from the larger one.
  return mine.overlaps(theirs) || theirs.overlaps(mine);
}

}  // namespace vertil
