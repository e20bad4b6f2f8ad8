// Small effect pictures: explosion bursts, heat rings, the ignition clock,
// the lock-down gauge, the next-piece arrow, countdown digits and the menu
// cursor arrows.
#include <cmath>
#include <numbers>

#include "canvas.h"
#include "image_io.h"
#include "outputs.h"
#include "rng.h"
#include "text.h"
#include "theme.h"

namespace assetgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Additive light of a soft round blob.
void light_blob(Canvas& c, float cx, float cy, float r, const Rgba& col, int x0, int y0, int x1,
                int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
      if (d >= 1) continue;
      float k = (1 - d) * (1 - 0.5f * d);
      c.add_light(x, y, col, k);
    }
}

// One explosion frame, t from 0 (flash) to 1 (gone).
void burst_frame(Canvas& c, int ox, int oy, int size, float t, int strength, Rng& rng) {
  float cx = ox + size * 0.5f, cy = oy + size * 0.5f, R = size * 0.5f;
  Rgba hot = strength == 3 ? rgb(220, 240, 255) : rgb(255, 246, 214);
  Rgba warm = strength == 1   ? rgb(255, 150, 60)
              : strength == 2 ? rgb(255, 196, 70)
                              : rgb(150, 180, 255);
  Rgba cool = strength == 3 ? rgb(190, 110, 255) : rgb(230, 70, 40);
  float fade = (1 - t) * (1 - t * 0.4f);
  int x0 = ox, y0 = oy, x1 = ox + size, y1 = oy + size;
  // Glow and core.
  light_blob(c, cx, cy, R * (0.5f + 0.45f * t), with_alpha(mix(warm, cool, t), 1.5f * fade), x0, y0,
             x1, y1);
  light_blob(c, cx, cy, R * (0.34f + 0.25f * t) * (1 - t * 0.6f),
             with_alpha(hot, 1.8f * fade * fade), x0, y0, x1, y1);
  // Shock ring.
  float rr = R * (0.25f + 0.68f * std::sqrt(t));
  float th = std::max(0.8f, R * 0.09f * (1 - t));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - rr) / th;
      if (d < 1.5f)
        c.add_light(x, y, with_alpha(mix(hot, warm, t), 0.8f * fade), std::exp(-d * d * 2));
    }
  // Sparks flying outwards on fixed rays.
  int sparks = 6 + 4 * strength;
  for (int i = 0; i < sparks; ++i) {
    float ang = rng.range(0, 2 * kPi);
    float speed = rng.range(0.55f, 1.0f);
    float len = R * 0.18f * (1 - t);
    float dist = R * (0.15f + 0.75f * speed * std::sqrt(t));
    float ax = cx + std::cos(ang) * dist, ay = cy + std::sin(ang) * dist;
    float bx = cx + std::cos(ang) * (dist - len - 1), by = cy + std::sin(ang) * (dist - len - 1);
    Sdf seg = sd_segment(ax, ay, bx, by, std::max(0.7f, R * 0.035f));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        float d = seg(x + 0.5f, y + 0.5f);
        if (d < 1.5f) c.add_light(x, y, with_alpha(hot, fade), clamp01(0.8f - d * 0.6f));
      }
  }
}

void add_exploser(std::vector<Output>& out, int index, int size) {
  out.push_back({"image/exploser" + std::to_string(index) + ".png",
                 [index, size](const std::string& p) {
                   Canvas c(size * 4, size * 3);
                   for (int f = 0; f < 12; ++f) {
                     Rng rng(100 + index);  // same rays in every frame, so sparks travel
                     burst_frame(c, (f % 4) * size, (f / 4) * size, size, f / 11.0f, index, rng);
                   }
                   write_png(p, c);
                 },
                 3});
}

const Rgba kRingColours[7] = {rgb(255, 110, 110), rgb(255, 228, 110), rgb(120, 236, 130),
                              rgb(140, 226, 255), rgb(120, 150, 255), rgb(206, 140, 255),
                              rgb(255, 255, 255)};

void draw_ring(Canvas& c, int cell) {
  float cx = cell * 32 + 16.0f, cy = 16.0f;
  Rgba col = kRingColours[cell];
  // Two arcs with gaps, so the turning is visible, and two beads.
  auto arcs = [cx, cy](float x, float y) {
    float ring = std::fabs(std::hypot(x - cx, y - cy) - 13.0f) - 1.4f;
    float a = std::atan2(y - cy, x - cx);
    float gap = std::fabs(std::sin(a)) < 0.26f ? 1.0f : -1.0f;  // gaps left and right
    return gap > 0 ? std::max(ring, 1.0f) : ring;
  };
  c.glow(arcs, with_alpha(col, 0.6f), 3);
  c.fill([&](float x, float y) { return arcs(x, y) - 0.9f; }, solid(rgb(20, 20, 36, 0.8f)));
  c.fill(arcs, solid(col));
  for (float s : {-1.0f, 1.0f}) {
    auto bead = sd_circle(cx, cy + s * 13.0f, 2.6f);
    c.fill(bead, solid(rgb(20, 20, 36, 0.9f)));
    c.fill(sd_circle(cx, cy + s * 13.0f, 2.0f), solid(lighten(col, 0.6f)));
  }
}

void draw_clock(Canvas& c) {
  float cx = 16, cy = 16;
  c.glow(sd_circle(cx, cy, 11), rgb(0, 0, 0, 0.5f), 3, 0, 1);
  c.fill(sd_circle(cx, cy, 11.5f), solid(rgb(20, 22, 40, 0.95f)));
  c.fill(sd_circle(cx, cy, 10.2f), [&](float, float y, float) {
    return mix(rgb(255, 250, 236, 0.92f), rgb(236, 222, 196, 0.92f), clamp01((y - 6) / 20));
  });
  for (int i = 0; i < 12; ++i) {
    float a = i * kPi / 6;
    float r0 = i % 3 == 0 ? 6.6f : 7.8f;
    c.fill(sd_segment(cx + std::sin(a) * r0, cy - std::cos(a) * r0, cx + std::sin(a) * 9.0f,
                      cy - std::cos(a) * 9.0f, i % 3 == 0 ? 0.8f : 0.45f),
           solid(rgb(40, 40, 60)));
  }
  // The hand points straight up at angle 0.
  c.fill(sd_segment(cx, cy + 1.5f, cx, cy - 8.6f, 1.1f), solid(rgb(206, 40, 40)));
  c.fill(sd_circle(cx, cy, 1.9f), solid(rgb(40, 40, 60)));
}

void draw_target(Canvas& c, int cell) {
  float cx = cell * 32 + 16.0f, cy = 16.0f;
  // Four quarters light up one by one, clockwise from the top.
  for (int q = 0; q < 4; ++q) {
    bool lit = q < cell;
    auto quarter = [=](float x, float y) {
      float ring = std::fabs(std::hypot(x - cx, y - cy) - 9.0f) - 1.7f;
      float a = std::atan2(x - cx, -(y - cy));  // 0 at the top, clockwise
      if (a < 0) a += 2 * kPi;
      float lo = q * kPi / 2 + 0.12f, hi = (q + 1) * kPi / 2 - 0.12f;
      float inside = (a >= lo && a <= hi) ? 0.0f : 1.0f;
      return inside > 0 ? std::max(ring, 1.0f) : ring;
    };
    c.fill([&](float x, float y) { return quarter(x, y) - 0.9f; },
           solid(rgb(16, 16, 30, lit ? 0.8f : 0.4f)));
    c.fill(quarter, solid(lit ? rgb(255, 236, 170) : rgb(255, 255, 255, 0.35f)));
  }
  if (cell == 4) c.glow(sd_ring(cx, cy, 9, 1.7f), rgb(255, 220, 120, 0.7f), 3);
  c.fill(sd_circle(cx, cy, 1.6f), solid(rgb(255, 255, 255, 0.8f)));
}

void draw_arrow_cell(Canvas& c, int cell) {
  float cx = cell * 32 + 16.0f;
  for (int k = 0; k < 2; ++k) {
    float phase = (cell / 8.0f + k * 0.5f);
    phase -= std::floor(phase);
    float y = 4 + phase * 20;
    float alpha = std::sin(phase * kPi);
    auto chevron =
        sd_union(sd_segment(cx - 8, y, cx, y + 7, 1.8f), sd_segment(cx, y + 7, cx + 8, y, 1.8f));
    c.fill([&](float x, float yy) { return chevron(x, yy) - 1.0f; },
           solid(rgb(18, 22, 40, 0.8f * alpha)), cell * 32, 0, cell * 32 + 32, 32);
    c.fill(chevron, solid(with_alpha(theme::kAmber, alpha)), cell * 32, 0, cell * 32 + 32, 32);
  }
}

void draw_cursor(Canvas& c, int cell) {
  bool right = cell % 2 == 1, lit = cell >= 2;
  float cx = cell * 32 + 16.0f, cy = 16;
  float s = right ? 1.0f : -1.0f;
  auto tri = sd_convex({{cx + s * 8, cy}, {cx - s * 6, cy - 9}, {cx - s * 6, cy + 9}});
  auto rounded = [tri](float x, float y) { return tri(x, y) - 1.5f; };
  if (lit) c.glow(rounded, rgb(255, 214, 140, 0.9f), 5);
  c.glow(rounded, rgb(0, 0, 0, 0.5f), 2, 1, 1.5f);
  Rgba fill_top = lit ? rgb(255, 250, 230) : theme::kAmber;
  Rgba fill_bottom = lit ? rgb(255, 214, 140) : theme::kAmberDeep;
  c.fill(rounded, [&](float, float y, float d) {
    if (d > -1.3f) return theme::kInk;
    return mix(fill_top, fill_bottom, clamp01((y - 6) / 20));
  });
}

}  // namespace

void add_effect_pictures(std::vector<Output>& out) {
  add_exploser(out, 1, 48);
  add_exploser(out, 2, 96);
  add_exploser(out, 3, 144);
  out.push_back({"image/ring.png", [](const std::string& p) {
                   Canvas c(32 * 7, 32);
                   for (int i = 0; i < 7; ++i) draw_ring(c, i);
                   write_png(p, c);
                 }});
  out.push_back({"image/clock.png", [](const std::string& p) {
                   Canvas c(32, 32);
                   draw_clock(c);
                   write_png(p, c);
                 }});
  out.push_back({"image/target.png", [](const std::string& p) {
                   Canvas c(32 * 5, 32);
                   for (int i = 0; i < 5; ++i) draw_target(c, i);
                   write_png(p, c);
                 }});
  out.push_back({"image/arrow.png", [](const std::string& p) {
                   Canvas c(32 * 8, 32);
                   for (int i = 0; i < 8; ++i) draw_arrow_cell(c, i);
                   write_png(p, c);
                 }});
  out.push_back({"image/cursor.png", [](const std::string& p) {
                   Canvas c(32 * 4, 32);
                   for (int i = 0; i < 4; ++i) draw_cursor(c, i);
                   write_png(p, c);
                 }});
  out.push_back({"image/count.png", [](const std::string& p) {
                   // Cell 0 stays empty: the countdown shows cells 3, 2, 1.
                   Canvas c(32 * 4, 32);
                   for (int i = 1; i <= 3; ++i) {
                     TextStyle st = title_style(28, rgb(255, 250, 236), theme::kAmber);
                     st.outline = 2.2f;
                     draw_text(c, std::to_string(i), i * 32 + 16.0f, 16, Align::centre, st);
                   }
                   write_png(p, c);
                 }});
  out.push_back({"image/ready.png", [](const std::string& p) {
                   Canvas c(128, 32);
                   TextStyle st = title_style(22, rgb(255, 255, 255), theme::kAmber);
                   st.letter_spacing = 2;
                   draw_text(c, "READY", 64, 16, Align::centre, st);
                   write_png(p, c);
                 }});
}

}  // namespace assetgen
