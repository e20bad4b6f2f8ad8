// Small effect pictures: explosion bursts, heat rings, the ignition clock,
// the lock-down gauge, the next-piece arrow, countdown digits and the menu
// cursor arrows.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "canvas.h"
#include "image_io.h"
#include "outputs.h"
#include "rng.h"
#include "text.h"
#include "theme.h"

namespace assetgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The look of each explosion rank: every rank is larger, has more flames
// and rings, and a hotter colour (orange, gold, then white-blue with violet).
struct BurstLook {
  Rgba core, flame, edge, ring, spark;
  int flames, rings, sparks;
};

// Core, flame, edge, ring and spark colours; flames, rings, sparks.
const BurstLook kBurstLooks[3] = {
    {rgb(255, 246, 200), rgb(255, 170, 40), rgb(236, 70, 20), rgb(255, 150, 40), rgb(255, 230, 150),
     7, 0, 8},
    {rgb(255, 255, 230), rgb(255, 214, 50), rgb(255, 110, 20), rgb(255, 226, 90),
     rgb(255, 250, 190), 11, 1, 14},
    {rgb(255, 255, 255), rgb(150, 220, 255), rgb(200, 90, 255), rgb(170, 235, 255),
     rgb(230, 250, 255), 15, 2, 22},
};

const BurstLook& burst_look(int rank) {
  return kBurstLooks[std::clamp(rank, 1, 3) - 1];
}

// A ragged fireball: a disc with `flames` tongues of given lengths (0..1).
Sdf sd_fireball(float cx, float cy, float radius, const std::vector<float>& tongues) {
  return [=](float x, float y) {
    float n = static_cast<float>(tongues.size());
    float a = std::atan2(y - cy, x - cx) / (2 * kPi) * n;
    if (a < 0) a += n;
    int i = static_cast<int>(a) % static_cast<int>(n);
    float f = a - std::floor(a);
    float tip = 1 - std::fabs(2 * f - 1);  // 1 in the middle of a sector
    float edge = radius * (0.72f + 0.55f * tongues[static_cast<size_t>(i)] * tip * tip);
    return (std::hypot(x - cx, y - cy) - edge) * 0.8f;
  };
}

// One explosion frame, t from 0 (flash) to 1 (gone). The game draws these
// half transparent and fading, so the shapes are solid and saturated, each
// with a dark rim that keeps it readable over light backgrounds too.
void burst_frame(Canvas& c, int ox, int oy, int size, float t, int rank, Rng& rng) {
  const BurstLook& look = burst_look(rank);
  float cx = ox + size * 0.5f, cy = oy + size * 0.5f, R = size * 0.5f - 2;
  float unit = size / 48.0f;  // 1 for the smallest burst
  float rim = std::max(1.0f, 1.2f * unit);
  int x0 = ox, y0 = oy, x1 = ox + size, y1 = oy + size;
  auto outlined = [&](const Sdf& shape, const Paint& paint, float alpha) {
    c.fill([&](float x, float y) { return shape(x, y) - rim; }, solid(rgb(20, 8, 24, alpha)), x0,
           y0, x1, y1);
    c.fill(shape, paint, x0, y0, x1, y1);
  };

  std::vector<float> tongues;
  for (int i = 0; i < look.flames; ++i) tongues.push_back(rng.range(0.45f, 1.0f));
  // After the first flash the middle stays clear: the score pop-up is
  // drawn there, under these pictures.
  const float clear = 12.0f;
  if (t == 0) {
    outlined(sd_fireball(cx, cy, R * 0.42f, tongues), solid(look.core), 0.9f);
    return;
  }
  // Shock rings run ahead of the fire.
  for (int k = 0; k < look.rings; ++k) {
    float u = (t - 0.08f * k) / 0.8f;
    if (u <= 0 || u >= 1) continue;
    float rr = clear + (R - clear) * (0.4f + 0.58f * std::sqrt(u));
    float th = std::max(0.8f, 1.8f * unit * (1 - u));
    outlined(sd_ring(cx, cy, rr, th), solid(look.ring), 0.8f);
  }
  // A ring of fire with ragged tongues opens out and burns away.
  float inner = clear + (R - clear) * 0.55f * t;
  float thick = (R - clear) * 0.5f * (1 - t) + 1.5f;
  if (t < 0.97f) {
    Sdf ball = sd_subtract(sd_fireball(cx, cy, (inner + thick) / 0.72f, tongues),
                           sd_circle(cx, cy, inner));
    float reach = (inner + thick) * 1.3f;
    Rgba core = look.core, flame = look.flame, edge = look.edge;
    outlined(
        ball,
        [=](float x, float y, float) {
          float r = clamp01((std::hypot(x - cx, y - cy) - inner) / (reach - inner));
          Rgba hot = mix(flame, core, clamp01(1 - t * 1.4f));  // the inside cools
          return r < 0.4f ? mix(hot, flame, r / 0.4f) : mix(flame, edge, (r - 0.4f) / 0.6f);
        },
        0.9f);
  }
  // Sparks fly out on fixed rays, leaving short streaks.
  for (int i = 0; i < look.sparks; ++i) {
    float ang = rng.range(0, 2 * kPi);
    float speed = rng.range(0.6f, 1.0f);
    float dist = clear + (R - clear) * (0.2f + 0.78f * speed * std::sqrt(t));
    float r = std::max(0.9f, 1.5f * unit * (1 - 0.5f * t));
    float tail = R * 0.12f * (1 - t);
    float sx = cx + std::cos(ang) * dist, sy = cy + std::sin(ang) * dist;
    if (dist + r + rim > R + 1.5f) continue;
    Sdf streak = sd_segment(sx, sy, sx - std::cos(ang) * tail, sy - std::sin(ang) * tail, r);
    outlined(streak, solid(look.spark), 0.75f);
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

// Heat rings take the colour of the block they sit on. A heated block draws
// one copy per rank, turned evenly over half a turn, so the two pointers of
// this picture become 2, 4 or 6: the rank can be counted, not only seen.
const Rgba kRingColours[7] = {rgb(255, 120, 120), rgb(255, 232, 120), rgb(130, 240, 140),
                              rgb(150, 230, 255), rgb(140, 165, 255), rgb(226, 150, 255),
                              rgb(255, 255, 255)};

void draw_ring(Canvas& c, int cell) {
  float cx = cell * 32 + 16.0f, cy = 16.0f;
  Rgba col = kRingColours[cell];
  auto circle = sd_ring(cx, cy, 12.5f, 1.0f);
  // Pointers: wedges on the ring at the top and the bottom, aimed inwards.
  auto pointer = [cx, cy](float s) {
    return sd_convex(
        {{cx - 5.5f, cy + s * 15.6f}, {cx + 5.5f, cy + s * 15.6f}, {cx, cy + s * 6.0f}});
  };
  auto shape = sd_union(circle, sd_union(pointer(-1), pointer(1)));
  c.fill([&](float x, float y) { return shape(x, y) - 1.3f; }, solid(rgb(14, 12, 28, 0.9f)),
         cell * 32, 0, cell * 32 + 32, 32);
  c.fill(shape, solid(col), cell * 32, 0, cell * 32 + 32, 32);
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
                   // Pure white on a dark rim: the brightest thing on the
                   // stage while it shows.
                   Canvas c(32 * 4, 32);
                   for (int i = 1; i <= 3; ++i) {
                     TextStyle st;
                     st.size = 36;
                     st.fill = solid(rgb(255, 255, 255));
                     st.outline = 2.4f;
                     st.outline_colour = theme::kInk;
                     draw_text(c, std::to_string(i), i * 32 + 16.0f, 16, Align::centre, st);
                   }
                   write_png(p, c);
                 }});
  out.push_back({"image/ready.png", [](const std::string& p) {
                   // Warm and a step darker than the count below it.
                   Canvas c(128, 32);
                   TextStyle st = title_style(24, rgb(255, 222, 160), theme::kAmberDeep);
                   st.letter_spacing = 2;
                   st.shadow = 2;
                   st.shadow_offset = {1, 1};
                   draw_text(c, "READY", 64, 15, Align::centre, st);
                   write_png(p, c);
                 }});
}

}  // namespace assetgen
