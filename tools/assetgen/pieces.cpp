// The nine piece pictures. Each has ten cells side by side: 0-6 the seven
// colours, 7 a spare grey, 8 the darker overlay drawn while the falling piece
// touches a block, 9 the single colour of mode B. The picture covers exactly
// the outline the collision code uses.
#include <algorithm>
#include <cmath>
#include <vector>

#include "pieces.h"

#include "canvas.h"
#include "image_io.h"
#include "outputs.h"

namespace assetgen {
namespace {

using Shape = PieceShape;

struct PieceColour {
  Rgba colour;
  int mark;  // -1 none
};

// Chosen so every pair stays at least 25 apart in CIELAB under normal
// vision and under simulated protanopia, deuteranopia and tritanopia
// (tools/colour_distance.py measures the pictures); each also carries a
// symbol of its own, so no colour has to be told by hue alone.
const PieceColour kColours[10] = {
    {rgb(198, 34, 47), 0},     // red, dot
    {rgb(244, 202, 47), 1},    // yellow, ring
    {rgb(156, 220, 122), 2},   // green, plus
    {rgb(92, 215, 252), 3},    // sky, triangle
    {rgb(0, 46, 173), 4},      // blue, bar
    {rgb(192, 121, 250), 5},   // violet, star
    {rgb(248, 243, 235), 6},   // white, pair of dots
    {rgb(128, 128, 136), -1},  // spare grey
    {rgb(0, 0, 0), -1},        // touch overlay (drawn specially)
    {rgb(150, 176, 210), -1},  // mode B
};

}  // namespace

Rgba piece_colour(int cell) {
  return kColours[cell].colour;
}

namespace {

// Relative luminance (sRGB), as contrast ratios are computed.
float luminance(const Rgba& c) {
  auto lin = [](float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

Sdf shape_sdf(Shape s, float ox, float oy, float w, float h) {
  switch (s) {
    case Shape::rect:
      return sd_round_rect(ox, oy, ox + w, oy + h, 0);
    case Shape::circle:
      return sd_circle(ox + w * 0.5f, oy + h * 0.5f, w * 0.5f);
    case Shape::tri_up:
      return sd_convex({{ox + w * 0.5f, oy}, {ox + w, oy + h}, {ox, oy + h}});
  }
  return sd_circle(0, 0, 0);
}

// Radius of the largest circle inside the shape, and its centre.
struct Inside {
  Vec2 centre;
  float radius;
};

Inside inside_circle(Shape s, float ox, float oy, float w, float h) {
  if (s != Shape::tri_up) return {{ox + w * 0.5f, oy + h * 0.5f}, std::min(w, h) * 0.5f};
  float side = std::hypot(w * 0.5f, h);
  float r = w * h / (w + 2 * side);  // area over half the perimeter
  return {{ox + w * 0.5f, oy + h - r}, r};
}

// A star with `points` spikes between radii `inner` and `outer`, one spike up.
Sdf sd_star(Vec2 c, float inner, float outer, int points) {
  std::vector<Vec2> corners;
  for (int i = 0; i < points * 2; ++i) {
    float a = -1.5707963f + i * 3.14159265f / points;
    float r = i % 2 == 0 ? outer : inner;
    corners.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  // A star is not convex: the union of the spikes' triangles with the core.
  Sdf shape = sd_circle(c.x, c.y, inner);
  for (int i = 0; i < points; ++i) {
    const Vec2& tip = corners[2 * i];
    const Vec2& left = corners[(2 * i + 2 * points - 1) % (2 * points)];
    const Vec2& right = corners[2 * i + 1];
    shape = sd_union(shape, sd_convex({tip, right, c, left}));
  }
  return shape;
}

// The symbols tell the colours apart without colour. Each stays itself
// when the piece turns (no two are turns of each other): dot, ring, plus,
// triangle, bar, star, pair of dots. `r` is half the symbol's size.
Sdf mark_sdf(int mark, Vec2 c, float r) {
  float t = std::max(1.4f, r * 0.24f);  // stroke half-width
  switch (mark) {
    case 0:
      return sd_circle(c.x, c.y, r * 0.78f);
    case 1:
      return sd_ring(c.x, c.y, r * 0.78f, t);
    case 2:
      return sd_union(sd_segment(c.x - r, c.y, c.x + r, c.y, t),
                      sd_segment(c.x, c.y - r, c.x, c.y + r, t));
    case 3:
      return sd_convex(
          {{c.x, c.y - r}, {c.x + r * 0.95f, c.y + r * 0.7f}, {c.x - r * 0.95f, c.y + r * 0.7f}});
    case 4:
      return sd_segment(c.x - r, c.y, c.x + r, c.y, t * 1.25f);
    case 5:
      return sd_star(c, r * 0.55f, r * 1.25f, 5);
    case 6: {
      float k = r * 0.6f;
      return sd_union(sd_circle(c.x - k, c.y, r * 0.5f), sd_circle(c.x + k, c.y, r * 0.5f));
    }
  }
  return [](float, float) { return 1e9f; };
}

}  // namespace

void draw_piece(Canvas& c, PieceShape s, int cell, float ox, float oy, float w, float h) {
  Sdf sdf = shape_sdf(s, ox, oy, w, h);
  // Outward normal from the distance field, for the bevel light.
  auto normal = [&](float x, float y) {
    float e = 0.5f;
    float nx = sdf(x + e, y) - sdf(x - e, y), ny = sdf(x, y + e) - sdf(x, y - e);
    float len = std::hypot(nx, ny);
    return len > 0 ? Vec2{nx / len, ny / len} : Vec2{0, -1};
  };
  const float lx = -0.55f, ly = -0.83f;  // light from the upper left
  float bevel = std::max(2.0f, std::min(w, h) * 0.07f);

  if (cell == 8) {
    c.fill(sdf, [&](float, float, float d) {
      if (d > -1.2f) return rgb(10, 10, 20, 0.75f);
      if (d > -1.2f - bevel) return rgb(255, 255, 255, 0.38f);
      return rgb(8, 8, 24, 0.34f);
    });
    return;
  }

  Rgba base = kColours[cell].colour;
  Rgba rim = darken(base, 0.55f);
  // Light from above, shading about the row that halves the shape's area,
  // so the colour most of the piece shows is the chosen one.
  float half = s == Shape::tri_up ? h * 0.7071f : h * 0.5f;
  c.fill(sdf, [&](float x, float y, float d) {
    float py = y - oy;
    Rgba col = py < half ? lighten(base, 0.2f * (half - py) / half)
                         : darken(base, 0.16f * (py - half) / (h - half));
    if (d > -1.25f) return rim;
    if (d > -1.25f - bevel) {
      Vec2 n = normal(x, y);
      float l = n.x * lx + n.y * ly;
      float k = clamp01(1 - (-(d + 1.25f)) / bevel);  // stronger near the edge
      col = l > 0 ? lighten(col, 0.5f * l * (0.5f + 0.5f * k)) : darken(col, -0.25f * l);
    }
    // A soft gloss in the upper left of the body.
    float gx = (x - (ox + w * 0.36f)) / (w * 0.34f), gy = (y - oy - h * 0.3f) / (h * 0.22f);
    if (s == Shape::tri_up)
      gy = (y - oy - h * 0.55f) / (h * 0.18f), gx = (x - (ox + w * 0.42f)) / (w * 0.2f);
    float g = clamp01(1 - (gx * gx + gy * gy));
    col = lighten(col, 0.28f * g * g);
    return col;
  });

  int mark = kColours[cell].mark;
  if (mark < 0) return;
  // At least 12 pixels across on the 32-pixel pieces; larger on larger ones.
  Inside in = inside_circle(s, ox, oy, w, h);
  float r = std::max(6.5f, std::min(in.radius - 4.0f, std::min(w, h) * 0.2f));
  Sdf m = mark_sdf(mark, in.centre, r);
  // Black or white, whichever stands further from the body, with a thin
  // halo of the other so the edge holds over the bevel and the gloss.
  bool light = luminance(base) > 0.18f;  // where black and white contrast equally
  Rgba ink = light ? rgb(16, 14, 26) : rgb(238, 238, 242);  // a step below the count's white
  Rgba halo = light ? rgb(255, 255, 255, 0.45f) : rgb(10, 8, 20, 0.55f);
  int x0 = static_cast<int>(ox), x1 = static_cast<int>(ox + w);
  int y0 = static_cast<int>(oy), y1 = static_cast<int>(oy + h);
  c.fill([&](float x, float y) { return m(x, y) - 0.8f; }, solid(halo), x0, y0, x1, y1);
  c.fill(m, solid(ink), x0, y0, x1, y1);
}

namespace {

void add_piece(std::vector<Output>& out, const std::string& name, Shape s, int w, int h) {
  out.push_back({"image/" + name + ".png", [s, w, h](const std::string& path) {
                   Canvas c(w * 10, h);
                   for (int cell = 0; cell < 10; ++cell)
                     draw_piece(c, s, cell, static_cast<float>(cell * w), 0.0f,
                                static_cast<float>(w), static_cast<float>(h));
                   write_png(path, c);
                 }});
}

}  // namespace

void add_piece_pictures(std::vector<Output>& out) {
  add_piece(out, "square32x32", Shape::rect, 32, 32);
  add_piece(out, "square32x64", Shape::rect, 32, 64);
  add_piece(out, "square64x64", Shape::rect, 64, 64);
  add_piece(out, "circle32x32", Shape::circle, 32, 32);
  add_piece(out, "circle64x64", Shape::circle, 64, 64);
  add_piece(out, "tri_up32x32", Shape::tri_up, 32, 32);
  add_piece(out, "tri_up32x64", Shape::tri_up, 32, 64);
  add_piece(out, "tri_up64x32", Shape::tri_up, 64, 32);
  add_piece(out, "tri_up64x64", Shape::tri_up, 64, 64);
}

}  // namespace assetgen
