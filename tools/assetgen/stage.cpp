// The play field: per-mode stage backgrounds with the walls where the well
// map puts them, the information panels drawn over the right-hand side, and
// the large scrolling backdrop of mode C.
//
// Drawing order in the game: the background, then the preview, the arrow and
// the black miniature of the well, then (modes A and C) the information panel.
// So the background carries the light bed under the miniature, and the panel
// leaves a window open over the preview, the arrow and the miniature.
#include <cmath>
#include <string>

#include "canvas.h"
#include "image_io.h"
#include "outputs.h"
#include "rng.h"
#include "scenery.h"
#include "text.h"
#include "theme.h"

namespace assetgen {
namespace {

constexpr int kW = 640, kH = 480;
constexpr int kStageW = 448;

const char* const kWellMap[15] = {
    "    #    #    ", "#####    #####", "#            #", "#            #", "#            #",
    "#            #", "#            #", "#            #", "#            #", "#            #",
    "#            #", "#            #", "#            #", "#            #", "##############",
};

bool is_wall(int row, int col) {
  return kWellMap[row][col] == '#';
}

Rgba wall_colour(int mode) {
  if (mode == 1) return rgb(74, 104, 142);
  if (mode == 2) return rgb(122, 86, 182);
  return rgb(162, 108, 64);
}

// Where the miniature sits (top-left) and where the panel window opens.
struct PanelLayout {
  int mini_y;     // 96 in modes A and C, 128 in mode B
  int preview_y;  // centre of the preview
};

PanelLayout layout(int mode) {
  return mode == 1 ? PanelLayout{128, 80} : PanelLayout{96, 48};
}

void draw_well(Canvas& c, int mode) {
  Rgba deep = mode == 1 ? rgb(10, 18, 34) : mode == 2 ? rgb(20, 12, 40) : rgb(12, 14, 32);
  Rgba low = mode == 1 ? rgb(26, 44, 72) : mode == 2 ? rgb(52, 30, 84) : rgb(40, 30, 62);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kStageW; ++x) c.blend(x, y, mix(deep, low, y / static_cast<float>(kH)), 1);
  if (mode == 0) {
    // A distant, dimmed skyline: scenery, never competing with the pieces.
    Canvas city(kStageW, kH);
    draw_skyline(city, 32, 416, 448, 300, 77, 0.6f);
    c.draw(city, 0, 0, 0.4f);
  }
  // Faint 32-pixel guide grid inside the well.
  for (int y = 64; y < 448; ++y)
    for (int x = 32; x < 416; ++x)
      if (x % 32 == 0 || y % 32 == 0) c.blend(x, y, rgb(255, 255, 255, 0.045f), 1);
  // Inner shadow along the walls.
  auto inner = sd_round_rect(32, 64, 416, 448, 0);
  c.fill(
      inner, [](float, float, float d) { return rgb(0, 0, 0, 0.35f * clamp01(1 + d / 10)); }, 32,
      64, 416, 448);
  Rgba wc = wall_colour(mode);
  for (int r = 0; r < 15; ++r)
    for (int col = 0; col < 14; ++col)
      if (is_wall(r, col)) draw_wall_tile(c, col * 32, r * 32, wc, 1000 + r * 14 + col);
}

void vertical_tab(Canvas& c, const std::string& text, float cx, float cy, const Rgba& colour) {
  Canvas m = rotate_left(text_mask(text, 11, true, 2));
  int dx = static_cast<int>(std::lround(cx - m.width() * 0.5f));
  int dy = static_cast<int>(std::lround(cy - m.height() * 0.5f));
  c.draw_mask(m, dx, dy, solid(colour));
}

// The right-hand side as the background sees it: the panel body, the dark
// preview bay and the light bed for the miniature.
void draw_side(Canvas& c, int mode) {
  PanelLayout lay = layout(mode);
  Rgba accent = mode_accent(mode);
  for (int y = 0; y < kH; ++y)
    for (int x = kStageW; x < kW; ++x)
      c.blend(x, y, mix(theme::kNightLight, theme::kNight, y / static_cast<float>(kH)), 1);
  // Preview bay.
  float py = static_cast<float>(lay.preview_y);
  auto bay = sd_round_rect(488, py - 40, 600, py + 44, 8);
  c.fill(bay, [&](float x, float y, float) {
    float g = clamp01(1 - std::hypot(x - 544, y - py) / 60);
    return mix(rgb(10, 12, 26), with_alpha(darken(accent, 0.5f), 1), g * 0.6f);
  });
  // Miniature bed: 112 x 120 at (488, mini_y), walls at a quarter scale.
  c.fill_rect(488, lay.mini_y, 600, lay.mini_y + 120, rgb(220, 216, 206));
  for (int r = 0; r < 15; ++r)
    for (int col = 0; col < 14; ++col)
      if (is_wall(r, col))
        c.fill_rect(488 + col * 8, lay.mini_y + r * 8, 496 + col * 8, lay.mini_y + r * 8 + 8,
                    mix(rgb(220, 216, 206), wall_colour(mode), 0.55f));
  for (int y = lay.mini_y + 16; y < lay.mini_y + 112; ++y)
    for (int x = 496; x < 592; ++x)
      if ((x - 496) % 8 == 0 || (y - lay.mini_y - 16) % 8 == 0)
        c.blend(x, y, rgb(0, 0, 40, 0.05f), 1);
}

// Frame and labels over the right-hand side. The area over
// the preview, arrow and miniature always stays open; `opaque_body` also fills
// the rest of the side (information panels; mode B draws on its own background).
void draw_panel_chrome(Canvas& c, int mode, bool opaque_body) {
  PanelLayout lay = layout(mode);
  Rgba accent = mode_accent(mode);
  float top = lay.preview_y - 40.0f, bottom = lay.mini_y + 120.0f;
  auto window = sd_round_rect(486, top - 2, 602, bottom + 2, 8);
  if (opaque_body) {
    auto body = sd_subtract(sd_round_rect(kStageW, 0, kW, kH, 0), window);
    c.fill(
        body,
        [&](float, float y, float) {
          return mix(theme::kNightLight, theme::kNight, y / static_cast<float>(kH));
        },
        kStageW, 0, kW, kH);
  }
  // Separation from the well.
  c.fill_rect(kStageW, 0, kStageW + 3, kH, darken(accent, 0.6f));
  c.fill_rect(kStageW + 3, 0, kStageW + 4, kH, with_alpha(accent, 0.6f));
  // Window frame.
  auto frame = sd_subtract(sd_round_rect(482, top - 6, 606, bottom + 6, 10), window);
  c.fill(frame, [&](float, float y, float d) {
    Rgba col =
        mix(lighten(accent, 0.2f), darken(accent, 0.3f), clamp01((y - top) / (bottom - top)));
    return d > -1 ? theme::kInk : col;
  });
  // Vertical tabs naming the preview bay and the map.
  vertical_tab(c, "NEXT", 466, lay.preview_y, accent);
  vertical_tab(c, "MAP", 466, lay.mini_y + 64.0f, accent);
}

void number_field(Canvas& c, const std::string& label, int box_x, int box_y, int mode) {
  draw_number_well(c, box_x + 2.0f, box_y + 3.0f, box_x + 78.0f, box_y + 29.0f);
  draw_text(c, label, box_x - 6.0f, box_y + 16.0f, Align::right,
            label_style(12, mode_accent(mode)));
}

void mode_badge(Canvas& c, int mode, float cy) {
  const char* names[3] = {"MODE A", "MODE B", "MODE C"};
  auto badge = sd_round_rect(500, cy - 10, 588, cy + 10, 10);
  c.fill(badge, solid(mode_accent(mode)));
  TextStyle st = label_style(11, theme::kInk);
  st.shadow = 0;
  st.letter_spacing = 1;
  draw_text(c, names[mode], 544, cy, Align::centre, st);
}

Canvas stage_background(int mode) {
  Canvas c(kW, kH);
  draw_well(c, mode);
  draw_side(c, mode);
  if (mode == 1) {
    // Mode B has no information panel: everything it shows lives here.
    draw_panel_chrome(c, mode, false);
    mode_badge(c, mode, 290);
    draw_number_well(c, 554, 403, 630, 429);
    draw_text(c, "COVER %", 546, 416, Align::right, label_style(12, mode_accent(mode)));
    TextStyle hint = label_style(10, rgb(190, 200, 225));
    draw_text(c, "FILL THE WELL", 544, 340, Align::centre, hint);
    draw_text(c, "AS FULL AS YOU CAN", 544, 356, Align::centre, hint);
  }
  return c;
}

Canvas stage_info(int mode) {
  Canvas c(kW, kH);
  draw_panel_chrome(c, mode, true);
  mode_badge(c, mode, 236);
  number_field(c, "LEVEL", 544, 256, mode);
  number_field(c, "BLOCKS", 544, 304, mode);
  if (mode == 0) number_field(c, "SCORE", 544, 352, mode);
  // Chain: the number in the left 48 pixels, the timer bar in the rest.
  draw_text(c, "CHAIN", 464, 418, Align::left, label_style(12, mode_accent(mode)));
  draw_number_well(c, 464, 431, 511, 449);
  auto track = sd_round_rect(511, 431, 625, 449, 3);
  c.fill(track, [](float, float, float d) { return d > -1 ? theme::kInk : rgb(12, 14, 30); });
  return c;
}

// Mode C's backdrop: a dawn sky of soft light bands, bright enough that the
// black miniature stays readable over it.
Canvas mode_c_backdrop() {
  const int w = 960, h = 720;
  Canvas c(w, h);
  Rgba top = rgb(92, 70, 160), mid = rgb(176, 120, 196), low = rgb(244, 176, 160);
  for (int y = 0; y < h; ++y) {
    float t = y / static_cast<float>(h);
    Rgba base = t < 0.55f ? mix(top, mid, t / 0.55f) : mix(mid, low, (t - 0.55f) / 0.45f);
    for (int x = 0; x < w; ++x) {
      float fx = x / static_cast<float>(w);
      float band = 0;
      for (int k = 0; k < 3; ++k) {
        float centre = 0.3f + 0.18f * k + 0.06f * std::sin(fx * 6.283f * (1 + k * 0.5f) + k * 1.3f);
        float d = (t - centre) / (0.035f + 0.01f * k);
        band += std::exp(-d * d) * (0.22f - 0.05f * k);
      }
      float sun =
          std::exp(-(std::pow((fx - 0.62f) * 3.2f, 2.0f) + std::pow((t - 0.72f) * 4.0f, 2.0f)));
      Rgba col = lighten(base, band + 0.35f * sun);
      c.blend(x, y, col, 1);
    }
  }
  Rng rng(4242);
  for (int i = 0; i < 420; ++i) {
    float x = rng.range(0, w), y = rng.range(0, h * 0.6f);
    float r = rng.range(0.4f, 1.3f);
    c.fill(sd_circle(x, y, r),
           solid(rgb(255, 255, 255, rng.range(0.3f, 0.8f) * (1 - y / (h * 0.6f)))),
           static_cast<int>(x) - 3, static_cast<int>(y) - 3, static_cast<int>(x) + 4,
           static_cast<int>(y) + 4);
  }
  // Floating translucent shapes echoing the pieces.
  for (int i = 0; i < 26; ++i) {
    float x = rng.range(0, w), y = rng.range(0, h), s = rng.range(10, 34);
    Rgba col = rgb(255, 255, 255, rng.range(0.06f, 0.14f));
    int kind = rng.below(3);
    Sdf sh = kind == 0   ? sd_round_rect(x - s, y - s, x + s, y + s, 3)
             : kind == 1 ? sd_circle(x, y, s)
                         : sd_convex({{x, y - s}, {x + s, y + s}, {x - s, y + s}});
    c.fill(sh, solid(col), static_cast<int>(x - s - 2), static_cast<int>(y - s - 2),
           static_cast<int>(x + s + 3), static_cast<int>(y + s + 3));
  }
  return c;
}

}  // namespace

void add_stage_pictures(std::vector<Output>& out) {
  const char* names[3] = {"aback", "bback", "cback"};
  for (int m = 0; m < 3; ++m)
    out.push_back({std::string("image/") + names[m] + ".png",
                   [m](const std::string& p) { write_png(p, stage_background(m)); }});
  out.push_back(
      {"image/astageinfo.png", [](const std::string& p) { write_png(p, stage_info(0)); }});
  out.push_back(
      {"image/cstageinfo.png", [](const std::string& p) { write_png(p, stage_info(2)); }});
  out.push_back(
      {"back.jpg", [](const std::string& p) { write_jpeg(p, mode_c_backdrop(), 90); }, 2});
}

}  // namespace assetgen
