// The nine piece pictures. Each has ten cells side by side: 0-6 the seven
// colours, 7 a spare grey, 8 the darker overlay drawn while the falling piece
// touches a block, 9 the single colour of mode B. The picture covers exactly
// the outline the collision code uses.
#include <cmath>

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

// Lightness rises from blue to white so the colours stay apart without hue;
// each also carries its own small mark.
const PieceColour kColours[10] = {
    {rgb(214, 52, 58), 0},     // red, dot
    {rgb(246, 204, 52), 1},    // yellow, ring
    {rgb(66, 190, 86), 2},     // green, plus
    {rgb(92, 206, 240), 3},    // sky, diamond
    {rgb(48, 76, 206), 4},     // blue, bar
    {rgb(160, 86, 214), 5},    // violet, cross
    {rgb(236, 236, 242), 6},   // white, square
    {rgb(128, 128, 136), -1},  // spare grey
    {rgb(0, 0, 0), -1},        // touch overlay (drawn specially)
    {rgb(150, 176, 210), -1},  // mode B
};

}  // namespace

Rgba piece_colour(int cell) {
  return kColours[cell].colour;
}

namespace {

float luminance(const Rgba& c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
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

// Where the mark sits: the middle of the shape (the triangle's is lower).
Vec2 mark_centre(Shape s, float ox, float oy, float w, float h) {
  if (s == Shape::tri_up) return {ox + w * 0.5f, oy + h * 0.64f};
  return {ox + w * 0.5f, oy + h * 0.5f};
}

Sdf mark_sdf(int mark, Vec2 c, float r) {
  float t = std::max(1.1f, r * 0.28f);  // stroke half-width
  switch (mark) {
    case 0:
      return sd_circle(c.x, c.y, r * 0.62f);
    case 1:
      return sd_ring(c.x, c.y, r * 0.72f, t * 0.8f);
    case 2:
      return sd_union(sd_segment(c.x - r, c.y, c.x + r, c.y, t),
                      sd_segment(c.x, c.y - r, c.x, c.y + r, t));
    case 3:
      return sd_convex({{c.x, c.y - r}, {c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}});
    case 4:
      return sd_segment(c.x - r, c.y, c.x + r, c.y, t * 1.2f);
    case 5: {
      float k = r * 0.78f;
      return sd_union(sd_segment(c.x - k, c.y - k, c.x + k, c.y + k, t),
                      sd_segment(c.x - k, c.y + k, c.x + k, c.y - k, t));
    }
    case 6: {
      float k = r * 0.7f;
      return sd_subtract(
          sd_round_rect(c.x - k, c.y - k, c.x + k, c.y + k, 1),
          sd_round_rect(c.x - k + 2 * t, c.y - k + 2 * t, c.x + k - 2 * t, c.y + k - 2 * t, 0.5f));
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
  float bevel = std::max(2.0f, std::min(w, h) * 0.09f);

  if (cell == 8) {
    c.fill(sdf, [&](float, float, float d) {
      if (d > -1.2f) return rgb(10, 10, 20, 0.75f);
      if (d > -1.2f - bevel) return rgb(255, 255, 255, 0.38f);
      return rgb(8, 8, 24, 0.34f);
    });
    return;
  }

  Rgba base = kColours[cell].colour;
  Rgba top = lighten(base, 0.22f), bottom = darken(base, 0.2f);
  Rgba rim = darken(base, 0.55f);
  Vec2 mc = mark_centre(s, ox, oy, w, h);
  c.fill(sdf, [&](float x, float y, float d) {
    Rgba col = mix(top, bottom, clamp01((y - oy) / h));
    if (d > -1.25f) return rim;
    if (d > -1.25f - bevel) {
      Vec2 n = normal(x, y);
      float l = n.x * lx + n.y * ly;
      float k = clamp01(1 - (-(d + 1.25f)) / bevel);  // stronger near the edge
      col = l > 0 ? lighten(col, 0.5f * l * (0.5f + 0.5f * k)) : darken(col, -0.35f * l);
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
  float r = std::min(w, h) * (s == Shape::tri_up ? 0.15f : 0.19f);
  Sdf m = mark_sdf(mark, mc, r);
  bool light = luminance(base) > 0.45f;
  Rgba ink = light ? darken(base, 0.5f) : lighten(base, 0.55f);
  Rgba emboss = light ? lighten(base, 0.5f) : darken(base, 0.5f);
  c.fill([&](float x, float y) { return m(x - 0.8f, y - 0.8f); }, solid(with_alpha(emboss, 0.7f)),
         static_cast<int>(ox), static_cast<int>(oy), static_cast<int>(ox + w),
         static_cast<int>(oy + h));
  c.fill(m, solid(ink), static_cast<int>(ox), static_cast<int>(oy), static_cast<int>(ox + w),
         static_cast<int>(oy + h));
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
