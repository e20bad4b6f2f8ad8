/*
 * Paints the shared backgrounds onto a Canvas: a graded night sky with stars, two rows of
 * buildings with lit windows, and bevelled 32-pixel wall tiles. Each routine seeds its own Rng
 * from the caller's seed, so a given seed redraws the same picture. The order of random draws is
 * part of that result: adding or moving a draw changes everything drawn after it.
 */
#include "scenery.h"

#include <cmath>

#include "rng.h"

namespace assetgen {

void draw_night_sky(Canvas& c, int x0, int y0, int x1, int y1, std::uint64_t seed) {
  Rgba top = rgb(8, 10, 28), mid = rgb(28, 28, 72), low = rgb(92, 52, 96);
  for (int y = y0; y < y1; ++y) {
    // The top 60% of the band blends top to mid, the rest mid to low; an empty band never enters
    // the loop, so there is no division by zero.
    float t = static_cast<float>(y - y0) / (y1 - y0);
    Rgba col = t < 0.6f ? mix(top, mid, t / 0.6f) : mix(mid, low, (t - 0.6f) / 0.4f);
    for (int x = x0; x < x1; ++x) c.blend(x, y, col, 1);
  }
  Rng rng(seed);
  // One star per 900 pixels, so a 640 x 480 sky gets 341.
  int stars = (x1 - x0) * (y1 - y0) / 900;
  for (int i = 0; i < stars; ++i) {
    float x = rng.range(static_cast<float>(x0), static_cast<float>(x1));
    float y = rng.range(static_cast<float>(y0), y0 + (y1 - y0) * 0.7f);
    float r = rng.range(0.35f, 1.0f);
    // Stars keep to the upper 70% and fade linearly toward the band's bottom.
    float a = rng.range(0.25f, 0.9f) * (1 - static_cast<float>(y - y0) / (y1 - y0));
    c.fill(sd_circle(x, y, r), solid(rgb(255, 255, 240, a)), static_cast<int>(x) - 2,
           static_cast<int>(y) - 2, static_cast<int>(x) + 3, static_cast<int>(y) + 3);
  }
}

void draw_skyline(Canvas& c, int x0, int x1, int base_y, int top_y, std::uint64_t seed,
                  float haze) {
  // Both rows share this generator, so the near row depends on how many draws the far row used.
  Rng rng(seed);
  // Two rows of buildings: a hazy far row, then the near row.
  for (int row = 0; row < 2; ++row) {
    float depth = row == 0 ? 1.0f : 0.0f;
    Rgba body = mix(rgb(14, 14, 34), rgb(50, 40, 86), depth * haze);
    // Starts up to 29 pixels left of x0 so the first building covers the left edge.
    int x = x0 - rng.below(30);
    while (x < x1) {
      int w = 26 + rng.below(54);
      float hfrac = rng.range(0.25f, 1.0f);
      // The far row spans 0.55 to 1.0 of the height range; the near row 0.25 to 1.0, then scaled
      // by 0.8.
      if (row == 0) hfrac = 0.4f + hfrac * 0.6f;
      int h = static_cast<int>((base_y - top_y) * hfrac * (row == 0 ? 1.0f : 0.8f));
      int bt = base_y - h;
      c.fill_rect(x, bt, x + w, base_y, body);
      // Roof details: a step or an antenna.
      if (rng.below(3) == 0) c.fill_rect(x + w / 4, bt - 8, x + w * 3 / 4, bt, body);
      if (rng.below(4) == 0) {
        c.fill(sd_segment(x + w * 0.5f, bt - 8.0f, x + w * 0.5f, bt - 22.0f, 0.8f), solid(body));
        c.fill(sd_circle(x + w * 0.5f, bt - 22.0f, 1.6f), solid(rgb(255, 70, 70, 0.9f)));
      }
      // Windows, warm and a few cool ones.
      for (int wy = bt + 6; wy < base_y - 4; wy += 7)
        for (int wx = x + 4; wx < x + w - 5; wx += 6) {
          if (rng.uniform() > (row == 0 ? 0.22f : 0.35f)) continue;
          Rgba lit = rng.below(5) == 0 ? rgb(170, 220, 255) : rgb(255, 214, 140);
          lit.a = row == 0 ? 0.35f : rng.range(0.6f, 0.95f);
          c.fill_rect(wx, wy, wx + 3, wy + 4, lit);
        }
      x += w + rng.below(6);
    }
  }
}

void draw_wall_tile(Canvas& c, int x, int y, const Rgba& colour, std::uint64_t seed) {
  Rng rng(seed);
  float fx = static_cast<float>(x), fy = static_cast<float>(y);
  Rgba base = mix(colour, rgb(128, 128, 128), rng.range(0.0f, 0.12f));
  auto tile = sd_round_rect(fx + 1, fy + 1, fx + 31, fy + 31, 4);
  // The tile is inset 1 pixel, leaving a 2-pixel joint between neighbouring tiles.
  c.fill_rect(x, y, x + 32, y + 32, darken(colour, 0.75f));  // mortar
  c.fill(tile, [&](float px, float py, float d) {
    Rgba col = mix(lighten(base, 0.12f), darken(base, 0.18f), clamp01((py - fy) / 32));
    if (d > -1.0f) return darken(base, 0.55f);
    if (d > -3.5f) {
      float lx = px - fx, ly = py - fy;
      // Within 3.5 pixels of the edge, the diagonal lx + ly = 32 splits light from shade: at lx
      // 28, ly 2 the sum is 30, so that pixel is lightened and not darkened.
      if (ly < 6 || lx < 6) col = lighten(col, (lx + ly < 32) ? 0.35f : 0.0f);
      if (ly > 26 || lx > 26) col = darken(col, (lx + ly > 32) ? 0.3f : 0.0f);
    }
    return col;
  });
  // A few soft speckles so the wall reads as material, not flat colour.
  for (int i = 0; i < 6; ++i) {
    float sx = fx + rng.range(6, 26), sy = fy + rng.range(6, 26);
    c.fill(sd_circle(sx, sy, rng.range(0.6f, 1.4f)), solid(rgb(255, 255, 255, 0.08f)));
  }
}

}  // namespace assetgen
