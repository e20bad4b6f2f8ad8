// An RGBA drawing surface for the generated pictures.
//
// Pixels are premultiplied floats in [0, 1]. Shapes are described by signed
// distance functions (negative inside) so every edge gets one pixel of
// anti-aliasing from the same code, whatever the shape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace assetgen {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // straight (not premultiplied) colour
};

Rgba rgb(int r, int g, int b, float a = 1.0f);
Rgba mix(const Rgba& x, const Rgba& y, float t);
Rgba lighten(const Rgba& c, float amount);  // towards white
Rgba darken(const Rgba& c, float amount);   // towards black
Rgba with_alpha(const Rgba& c, float a);

struct Vec2 {
  float x = 0, y = 0;
};

// Signed distance from a point to a shape's outline, negative inside.
using Sdf = std::function<float(float x, float y)>;
// Colour of a shape at a point; d is the signed distance there.
using Paint = std::function<Rgba(float x, float y, float d)>;

Paint solid(const Rgba& c);
Paint vertical_gradient(const Rgba& top, const Rgba& bottom, float y0, float y1);

// Signed distance functions.
Sdf sd_circle(float cx, float cy, float r);
Sdf sd_ring(float cx, float cy, float r, float half_thickness);
Sdf sd_round_rect(float x0, float y0, float x1, float y1, float radius);
Sdf sd_segment(float ax, float ay, float bx, float by, float half_width);
// Convex polygon, vertices in either winding.
Sdf sd_convex(std::vector<Vec2> pts);
Sdf sd_union(Sdf a, Sdf b);
Sdf sd_intersect(Sdf a, Sdf b);
Sdf sd_subtract(Sdf a, Sdf b);

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height);

  int width() const { return w_; }
  int height() const { return h_; }

  // Premultiplied access.
  float* px(int x, int y) { return &data_[(static_cast<size_t>(y) * w_ + x) * 4]; }
  const float* px(int x, int y) const { return &data_[(static_cast<size_t>(y) * w_ + x) * 4]; }

  // Source-over of a straight colour with an extra coverage factor.
  void blend(int x, int y, const Rgba& c, float coverage);
  // Additive light: adds colour * coverage, alpha grows like a screen blend.
  void add_light(int x, int y, const Rgba& c, float coverage);

  // Fills the shape, only looking at pixels inside [x0, x1) x [y0, y1)
  // (clipped to the canvas); pass a whole-canvas box when unsure.
  void fill(const Sdf& shape, const Paint& paint, int x0, int y0, int x1, int y1);
  void fill(const Sdf& shape, const Paint& paint);
  void fill_rect(int x0, int y0, int x1, int y1, const Rgba& c);
  // A soft shadow or glow: the shape's coverage blurred by `radius`.
  void glow(const Sdf& shape, const Rgba& c, float radius, float dx = 0, float dy = 0);

  // Source-over of another canvas at an integer offset, with opacity.
  void draw(const Canvas& src, int dx, int dy, float opacity = 1.0f);
  // Uses src's alpha only, painted with the given paint (for text masks).
  void draw_mask(const Canvas& mask, int dx, int dy, const Paint& paint);

  Canvas crop(int x, int y, int w, int h) const;
  void box_blur(int radius);  // three passes make it close to a Gaussian
  void multiply_alpha(float f);

  // 8-bit straight RGBA. Fully transparent pixels become pure green with
  // alpha 0 so the picture also works with a green colour key; visible
  // pixels never are pure green.
  std::vector<std::uint8_t> to_rgba8() const;
  // 8-bit RGB composited over black (for opaque pictures).
  std::vector<std::uint8_t> to_rgb8() const;

 private:
  int w_ = 0, h_ = 0;
  std::vector<float> data_;
};

float clamp01(float v);
float smoothstep(float e0, float e1, float x);

}  // namespace assetgen
