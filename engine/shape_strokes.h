// The kit calls that draw one of the outline shapes of a box: worked out
// once, drawn any number of times in any colour. Drawing the strokes of a
// box makes exactly the calls, in the same order and with the same
// arguments, that Obj::draw_shape_as makes for an object with that box.
#pragma once

#include <array>

#include "geometry/box.h"
#include "platform/kit.h"

namespace vertil {

struct ShapeStrokes {
  enum Kind {
    nothing,        // an unknown shape, or an outline with too few corners
    box,            // kit_draw_box: left, top, right, bottom
    circle,         // kit_draw_circle: x, y, radius
    two_triangles,  // a filled four-cornered outline as two kit_draw_triangle
    four_lines,     // an unfilled four-cornered outline as four kit_draw_line
    triangle,       // one kit_draw_triangle
  };
  Kind kind = nothing;
  bool fill = false;
  // The calls' coordinates in call order, truncated toward zero.
  std::array<int, 16> at{};

  bool operator==(const ShapeStrokes&) const = default;
};

// The strokes of the shape of that kind (0 rectangle, 1 circle, 2 to 9 the
// triangles) drawn over the box. Past 1, the outline follows the box's own
// shape and the kind only picks how many of its corners are used.
ShapeStrokes shape_strokes(const Box& box, int shape, bool fill);

// Makes the kit calls of the strokes in that colour; nothing for `nothing`.
void draw_strokes(Kit& kit, const ShapeStrokes& strokes, int colour);

// draw_strokes(kit, shape_strokes(box, shape, fill), colour).
void draw_built_strokes(Kit& kit, const Box& box, int shape, bool fill, int colour);

// The same calls, with an unturned rectangle (every block of a minimap)
// drawn in place, without building its strokes first: as shape_strokes'
// first case, the edges truncated toward zero.
inline void draw_shape_strokes(Kit& kit, const Box& box, int shape, bool fill, int colour) {
  if (shape == 0 && box.angle == 0) {
    kit.kit_draw_box(static_cast<int>(box.left()), static_cast<int>(box.top()),
                     static_cast<int>(box.right()), static_cast<int>(box.bottom()), colour,
                     fill ? 1 : 0);
    return;
  }
  // A copy of its own: the caller's box need not be kept in memory for the
  // rare way.
  const Box rare = box;
  draw_built_strokes(kit, rare, shape, fill, colour);
}

}  // namespace vertil
