// A box turned about its centre, with one of the outline shape kinds in it:
// what an outline is built from. The sizes are unscaled; the edges apply the
// scale with the very expressions objects use for theirs, so an outline
// built from an object's box has the bits it always had.
#pragma once

#include "geometry/point.h"

namespace vertil {

struct Box {
  Point centre{0.0, 0.0};
  double width = 0.0;
  double height = 0.0;
  double scale = 1.0;
  // Degrees, clockwise on screen.
  double angle = 0.0;
  // 0 rectangle, 1 circle, 2 to 5 right angles, 6 to 9 pointing triangles.
  int shape = 0;

  double x() const { return centre.real(); }
  double y() const { return centre.imag(); }
  double left() const { return x() - scale * width / 2; }
  double right() const { return x() + scale * width / 2; }
  double top() const { return y() - scale * height / 2; }
  double bottom() const { return y() + scale * height / 2; }
};

// Every field the same bits (see same_bits): an outline built from one box
// is then the one built from the other.
inline bool same_bits(const Box& a, const Box& b) {
  return same_bits(a.centre, b.centre) && same_bits(a.width, b.width) &&
         same_bits(a.height, b.height) && same_bits(a.scale, b.scale) &&
         same_bits(a.angle, b.angle) && a.shape == b.shape;
}

}  // namespace vertil
