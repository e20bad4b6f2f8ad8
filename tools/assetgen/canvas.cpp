/*
 * Draws anti-aliased shapes into a premultiplied float RGBA canvas. Shapes are signed-distance
 * callables built by the sd_ functions and combined with min and max. fill samples each pixel
 * centre, turns the distance into coverage and blends the Paint colour through blend. glow fills a
 * scratch canvas, blurs it with box_blur and stamps its alpha back through draw_mask. to_rgba8 and
 * to_rgb8 turn the float buffer into 8-bit bytes at the end.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// A NaN fails both comparisons and is returned unchanged.
float clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Applies the Hermite ease 3t² − 2t³ to x's position between e0 and e1: t = 0.25 gives 0.15625,
// and t = 0.5 gives 0.5.
float smoothstep(float e0, float e1, float x) {
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Maps 0–255 channels to straight floats; alpha is passed through as given.
Rgba rgb(int r, int g, int b, float a) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// Interpolates all four channels, alpha included; t is not clamped, so values outside [0, 1]
// extrapolate.
Rgba mix(const Rgba& x, const Rgba& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
          x.a + (y.a - x.a) * t};
}

// The target keeps c's alpha, so only the colour moves: amount 0.25 on (0.2, 0.4, 0.6) gives (0.4,
// 0.55, 0.7).
Rgba lighten(const Rgba& c, float amount) {
  return mix(c, {1, 1, 1, c.a}, amount);
}
Rgba darken(const Rgba& c, float amount) {
  return mix(c, {0, 0, 0, c.a}, amount);
}
Rgba with_alpha(const Rgba& c, float a) {
  return {c.r, c.g, c.b, a};
}

Paint solid(const Rgba& c) {
  return [c](float, float, float) { return c; };
}

Paint vertical_gradient(const Rgba& top, const Rgba& bottom, float y0, float y1) {
  // t runs from 0 at y0 to 1 at y1 and is clamped, so rows outside that span keep the end colours.
  return [=](float, float y, float) { return mix(top, bottom, clamp01((y - y0) / (y1 - y0))); };
}

Sdf sd_circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Sdf sd_ring(float cx, float cy, float r, float half_thickness) {
  // fabs folds the distance to the circle of radius r, so the ring covers the radii r ±
  // half_thickness.
  return
      [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - half_thickness; };
}

Sdf sd_round_rect(float x0, float y0, float x1, float y1, float radius) {
  float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  // The box is shrunk by radius on each side and then inflated by radius, which rounds its
  // corners.
  float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
  return [=](float x, float y) {
    // Folds the point into one quadrant and takes its offset past the shrunk half-extents. For
    // (0,0)-(10,10) with radius 2, the point (12, 5) gives qx = 4 and qy = −3, so hypot(4, 0) + 0
    // − 2 = 2, its distance past the right edge.
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

Sdf sd_segment(float ax, float ay, float bx, float by, float half_width) {
  return [=](float x, float y) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    // t is the clamped projection onto the segment; a zero-length segment becomes a circle around
    // a.
    float t = len2 > 0 ? clamp01((px * dx + py * dy) / len2) : 0.0f;
    return std::hypot(px - dx * t, py - dy * t) - half_width;
  };
}

Sdf sd_convex(std::vector<Vec2> pts) {
  // Orient counter-clockwise in screen space (y down) so that every edge
  // normal below points outwards.
  float area = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2& a = pts[i];
    const Vec2& b = pts[(i + 1) % pts.size()];
    // This is the shoelace sum. For the square (0,0),(1,0),(1,1),(0,1) it is +2, and that order's
    // normals (dy, −dx) point away from the interior; a negative sum is reversed to match.
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) std::reverse(pts.begin(), pts.end());
  struct Edge {
    // a is the start vertex, n the unit outward normal, d the unit direction and len the edge
    // length.
    float ax, ay, nx, ny, len, dx, dy;
  };
  std::vector<Edge> edges;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2& a = pts[i];
    const Vec2& b = pts[(i + 1) % pts.size()];
    float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    edges.push_back({a.x, a.y, dy / len, -dx / len, len, dx / len, dy / len});
  }
  return [edges](float x, float y) {
    // Exact outside corners, plane distance inside.
    float inside = -1e9f;
    bool outside_any = false;
    float best = 1e9f;
    for (const Edge& e : edges) {
      float px = x - e.ax, py = y - e.ay;
      float d = px * e.nx + py * e.ny;
      // Inside a convex polygon every plane distance is negative, and the largest is the distance
      // to the nearest edge line.
      inside = std::max(inside, d);
      if (d > 0) {
        outside_any = true;
        // Only edges whose plane the point lies past can hold the nearest boundary point. The
        // clamped projection onto each of them gives a true Euclidean distance at corners.
        float t = std::clamp(px * e.dx + py * e.dy, 0.0f, e.len);
        best = std::min(best, std::hypot(px - e.dx * t, py - e.dy * t));
      }
    }
    return outside_any ? best : inside;
  };
}

// The combined values are negative exactly where the combined shape is, which is all fill's
// coverage needs; away from the outline they need not be true distances.
Sdf sd_union(Sdf a, Sdf b) {
  return [a, b](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Sdf sd_intersect(Sdf a, Sdf b) {
  return [a, b](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
Sdf sd_subtract(Sdf a, Sdf b) {
  return [a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Canvas::Canvas(int width, int height)
    : w_(width), h_(height), data_(static_cast<size_t>(width) * height * 4, 0.0f) {}

// Source-over with the straight colour premultiplied by a on the way in: red at a = 0.5 over
// opaque black gives (0.5, 0, 0, 1). Pixels outside the canvas are dropped.
void Canvas::blend(int x, int y, const Rgba& c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float a = clamp01(c.a * coverage);
  if (a <= 0) return;
  float* p = px(x, y);
  float k = 1 - a;
  p[0] = c.r * a + p[0] * k;
  p[1] = c.g * a + p[1] * k;
  p[2] = c.b * a + p[2] * k;
  p[3] = a + p[3] * k;
}

void Canvas::add_light(int x, int y, const Rgba& c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float a = clamp01(c.a * coverage);
  if (a <= 0) return;
  float* p = px(x, y);
  // Each channel saturates at 1: white at a = 0.5 added to an empty pixel gives (0.5, 0.5, 0.5,
  // 0.5).
  p[0] = std::min(1.0f, p[0] + c.r * a);
  p[1] = std::min(1.0f, p[1] + c.g * a);
  p[2] = std::min(1.0f, p[2] + c.b * a);
  p[3] = std::min(1.0f, p[3] + a * (1 - p[3]));
  // Keep premultiplied colour within alpha.
  p[3] = std::max({p[3], p[0], p[1], p[2]});
}

// The box is clipped first, so a tight box only saves shape evaluations and never changes the
// result for pixels inside it.
void Canvas::fill(const Sdf& shape, const Paint& paint, int x0, int y0, int x1, int y1) {
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  x1 = std::min(w_, x1);
  y1 = std::min(h_, y1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      float d = shape(fx, fy);
      // Gives a one-pixel ramp: a centre on the outline (d = 0) gets 0.5, d ≤ −0.5 gets full
      // coverage and d ≥ 0.5 gets none.
      float cov = clamp01(0.5f - d);
      if (cov <= 0) continue;
      blend(x, y, paint(fx, fy, d), cov);
    }
  }
}

void Canvas::fill(const Sdf& shape, const Paint& paint) {
  fill(shape, paint, 0, 0, w_, h_);
}

// Hard-edged and half-open like fill's box; coverage 1 leaves only c's own alpha.
void Canvas::fill_rect(int x0, int y0, int x1, int y1, const Rgba& c) {
  for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) blend(x, y, c, 1);
}

// Renders the shifted shape as an opaque white mask the size of this canvas and blurs it. The
// blurred alpha then becomes coverage for c. A radius of 3 gives a blur radius of 2 (3/1.7 ≈
// 1.76), and any radius under about 2.55 gives the minimum of 1.
void Canvas::glow(const Sdf& shape, const Rgba& c, float radius, float dx, float dy) {
  Canvas mask(w_, h_);
  mask.fill([&](float x, float y) { return shape(x - dx, y - dy); }, solid({1, 1, 1, 1}));
  int r = std::max(1, static_cast<int>(std::lround(radius / 1.7f)));
  mask.box_blur(r);
  draw_mask(mask, 0, 0, solid(c));
}

// src is already premultiplied, so its colour is scaled by opacity alone and not by its alpha
// again; only overlapping pixels are touched.
void Canvas::draw(const Canvas& src, int dx, int dy, float opacity) {
  for (int y = 0; y < src.h_; ++y) {
    int ty = y + dy;
    if (ty < 0 || ty >= h_) continue;
    for (int x = 0; x < src.w_; ++x) {
      int tx = x + dx;
      if (tx < 0 || tx >= w_) continue;
      const float* s = src.px(x, y);
      float a = s[3] * opacity;
      if (a <= 0) continue;
      float* p = px(tx, ty);
      float k = 1 - a;
      p[0] = s[0] * opacity + p[0] * k;
      p[1] = s[1] * opacity + p[1] * k;
      p[2] = s[2] * opacity + p[2] * k;
      p[3] = a + p[3] * k;
    }
  }
}

// Reads only the mask's alpha. The paint is sampled at the target pixel centre with d fixed at 0,
// and blend drops targets outside the canvas.
void Canvas::draw_mask(const Canvas& mask, int dx, int dy, const Paint& paint) {
  for (int y = 0; y < mask.h_; ++y) {
    for (int x = 0; x < mask.w_; ++x) {
      float a = mask.px(x, y)[3];
      if (a <= 0) continue;
      int tx = x + dx, ty = y + dy;
      blend(tx, ty, paint(tx + 0.5f, ty + 0.5f, 0), a);
    }
  }
}

// Any part of the crop rectangle outside this canvas stays transparent.
Canvas Canvas::crop(int x, int y, int w, int h) const {
  Canvas out(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      int sx = x + i, sy = y + j;
      if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) continue;
      std::copy_n(px(sx, sy), 4, out.px(i, j));
    }
  return out;
}

namespace {
// Computes a sliding box average along one line of n pixels spaced stride floats apart. Samples
// past either end count as zero, but the divisor stays 2r + 1, so edges fade toward transparent.
// Results go to tmp first because the window must keep reading unblurred neighbours.
void blur_line(float* base, int n, int stride, int r, std::vector<float>& tmp) {
  tmp.assign(static_cast<size_t>(n) * 4, 0);
  float sum[4] = {0, 0, 0, 0};
  float norm = 1.0f / (2 * r + 1);
  auto at = [&](int i) -> const float* { return base + static_cast<size_t>(i) * stride; };
  // Primes the window for pixel 0 with indices −r..r, clipped to the line.
  for (int i = -r; i <= r; ++i)
    if (i >= 0 && i < n)
      for (int c = 0; c < 4; ++c) sum[c] += at(i)[c];
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < 4; ++c) tmp[static_cast<size_t>(i) * 4 + c] = sum[c] * norm;
    // Drops the pixel leaving on the left and adds the one entering on the right; with r = 1,
    // pixel 0 gets (0 + p0 + p1) / 3.
    int out = i - r, in = i + r + 1;
    if (out >= 0)
      for (int c = 0; c < 4; ++c) sum[c] -= at(out)[c];
    if (in < n)
      for (int c = 0; c < 4; ++c) sum[c] += at(in)[c];
  }
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 4; ++c) base[static_cast<size_t>(i) * stride + c] = tmp[i * 4 + c];
}
}  // namespace

void Canvas::box_blur(int radius) {
  // Does nothing for a radius of 0 or less. Each pass blurs all rows and then all columns, which
  // gives a separable 2D box blur.
  if (radius <= 0) return;
  std::vector<float> tmp;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h_; ++y) blur_line(px(0, y), w_, 4, radius, tmp);
    for (int x = 0; x < w_; ++x) blur_line(px(x, 0), h_, w_ * 4, radius, tmp);
  }
}

// Scales all four premultiplied channels, which fades the pixel while keeping its straight colour.
void Canvas::multiply_alpha(float f) {
  for (float& v : data_) v *= f;
}

std::vector<std::uint8_t> Canvas::to_rgba8() const {
  std::vector<std::uint8_t> out(static_cast<size_t>(w_) * h_ * 4);
  for (size_t i = 0; i < static_cast<size_t>(w_) * h_; ++i) {
    const float* p = &data_[i * 4];
    // Alpha under 1/510 rounds to 0, so a pixel at 0.0015 becomes the transparent key colour.
    int a = static_cast<int>(std::lround(clamp01(p[3]) * 255));
    std::uint8_t* o = &out[i * 4];
    if (a == 0) {
      o[0] = 0, o[1] = 255, o[2] = 0, o[3] = 0;
      continue;
    }
    // Divides by alpha to recover the straight colour, then clamps it.
    float inv = 1.0f / p[3];
    for (int c = 0; c < 3; ++c)
      o[c] = static_cast<std::uint8_t>(std::lround(clamp01(p[c] * inv) * 255));
    o[3] = static_cast<std::uint8_t>(a);
    if (o[0] == 0 && o[1] == 255 && o[2] == 0) o[1] = 254;
  }
  return out;
}

// Premultiplied colour already equals the pixel composited over black, so alpha is just dropped.
std::vector<std::uint8_t> Canvas::to_rgb8() const {
  std::vector<std::uint8_t> out(static_cast<size_t>(w_) * h_ * 3);
  for (size_t i = 0; i < static_cast<size_t>(w_) * h_; ++i)
    for (int c = 0; c < 3; ++c)
      out[i * 3 + c] = static_cast<std::uint8_t>(std::lround(clamp01(data_[i * 4 + c]) * 255));
  return out;
}

}  // namespace assetgen
