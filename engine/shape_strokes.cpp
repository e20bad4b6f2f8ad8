/*
 * Turns a box and a shape kind into a record of kit call arguments, then replays that record as
 * kit calls. An unturned rectangle takes the box's edges and a circle its centre and scaled half
 * width. Other kinds build the box's outline polygon and take its corners. Every coordinate is
 * truncated toward zero.
 */
#include "engine/shape_strokes.h"

#include "geometry/poly.h"

namespace vertil {

namespace {

int trunc(double v) {
  // Toward zero: -2.7 gives -2.
  return static_cast<int>(v);
}

void put(ShapeStrokes& s, int& n, Point p) {
  s.at[static_cast<std::size_t>(n++)] = trunc(p.real());
  s.at[static_cast<std::size_t>(n++)] = trunc(p.imag());
}

}  // namespace

ShapeStrokes shape_strokes(const Box& box, int shape, bool fill) {
  ShapeStrokes s;
  s.fill = fill;
  // A turned rectangle falls through to the outline below.
  if (shape == 0 && box.angle == 0) {
    s.kind = ShapeStrokes::box;
    s.at[0] = trunc(box.left());
    s.at[1] = trunc(box.top());
    s.at[2] = trunc(box.right());
    s.at[3] = trunc(box.bottom());
    return s;
  }
  if (shape == 1) {
    s.kind = ShapeStrokes::circle;
    s.at[0] = trunc(box.x());
    s.at[1] = trunc(box.y());
    // The radius comes from the width alone, whatever the height or angle.
    s.at[2] = trunc(box.width * 0.5 * box.scale);
    return s;
  }
  if (shape < 0 || shape > 9) return s;

  Poly outline;
  const int corners = outline.build_from(box);
  int n = 0;
  if (shape == 0) {
    // A turned rectangle with fewer than four outline corners draws nothing.
    if (corners < 4) return s;
    const Point a = outline.vertex(0);
    const Point b = outline.vertex(1);
    const Point c = outline.vertex(2);
    const Point d = outline.vertex(3);
    if (fill) {
      s.kind = ShapeStrokes::two_triangles;
      // Split along the a–c diagonal into triangles abc and cda.
      for (const Point p : {a, b, c, c, d, a}) put(s, n, p);
    } else {
      s.kind = ShapeStrokes::four_lines;
      for (const Point p : {a, b, b, c, c, d, d, a}) put(s, n, p);
    }
    return s;
  }
  if (corners < 3) return s;
  s.kind = ShapeStrokes::triangle;
  // Shapes 2 to 9 all take the outline's first three corners.
  for (std::size_t i = 0; i < 3; ++i) put(s, n, outline.vertex(i));
  return s;
}

void draw_strokes(Kit& kit, const ShapeStrokes& s, int colour) {
  const int filled = s.fill ? 1 : 0;
  const auto& v = s.at;
  switch (s.kind) {
    case ShapeStrokes::nothing:
      return;
    case ShapeStrokes::box:
      kit.kit_draw_box(v[0], v[1], v[2], v[3], colour, filled);
      return;
    case ShapeStrokes::circle:
      kit.kit_draw_circle(v[0], v[1], v[2], colour, filled);
      return;
    case ShapeStrokes::two_triangles:
      kit.kit_draw_triangle(v[0], v[1], v[2], v[3], v[4], v[5], colour, filled);
      kit.kit_draw_triangle(v[6], v[7], v[8], v[9], v[10], v[11], colour, filled);
      return;
    case ShapeStrokes::four_lines:
      // Sixteen coordinates, four per line; lines are drawn with 1 whatever the fill.
      for (std::size_t i = 0; i < 16; i += 4) {
        kit.kit_draw_line(v[i], v[i + 1], v[i + 2], v[i + 3], colour, 1);
      }
      return;
    case ShapeStrokes::triangle:
      kit.kit_draw_triangle(v[0], v[1], v[2], v[3], v[4], v[5], colour, filled);
      return;
  }
}

void draw_built_strokes(Kit& kit, const Box& box, int shape, bool fill, int colour) {
  draw_strokes(kit, shape_strokes(box, shape, fill), colour);
}

}  // namespace vertil
