/*
 * Builds the shared menu look on canvases: accent colours chosen by mode number, then plates,
 * panels and number wells, each drawn as a rounded rectangle (with a soft glow beneath for plates
 * and panels), and the two text styles handed to draw_text. Each fill lambda picks its colour from
 * the row and from d, and the bands of d nearest the edge become the border and the sheen.
 */
#include "theme.h"

namespace assetgen {

// Any mode other than 1 or 2, including out-of-range numbers, gets amber.
Rgba mode_accent(int mode) {
  if (mode == 1) return theme::kBlue;
  if (mode == 2) return theme::kViolet;
  return theme::kAmber;
}

Rgba mode_accent_deep(int mode) {
  if (mode == 1) return theme::kBlueDeep;
  if (mode == 2) return theme::kVioletDeep;
  return theme::kAmberDeep;
}

void draw_plate(Canvas& c, float x0, float y0, float x1, float y1, const Rgba& accent) {
  // The corner radius is 0.3 of the height, for example 12 on a 40-pixel plate.
  float r = (y1 - y0) * 0.3f;
  auto body = sd_round_rect(x0, y0, x1, y1, r);
  c.glow(body, {0, 0, 0, 0.45f}, 4, 0, 2);
  Rgba top = theme::kNightLight, bottom = theme::kNight;
  c.fill(body, [&](float x, float y, float d) {
    Rgba base = mix(top, bottom, clamp01((y - y0) / (y1 - y0)));
    if (d > -1.6f) return mix(base, accent, 0.85f);            // border
    if (y < y0 + 3 && d > -3.2f) return lighten(base, 0.15f);  // top sheen
    (void)x;
    return base;
  });
}

void draw_panel(Canvas& c, float x0, float y0, float x1, float y1, const Rgba& accent,
                float opacity) {
  auto body = sd_round_rect(x0, y0, x1, y1, 14);
  c.glow(body, {0, 0, 0, 0.55f}, 10, 0, 4);
  c.fill(body, [&](float, float y, float d) {
    Rgba base = mix(with_alpha(theme::kNightLight, opacity), with_alpha(theme::kNight, opacity),
                    clamp01((y - y0) / (y1 - y0)));
    // The border is forced opaque, so it stays solid however translucent the body is.
    if (d > -2.0f) return with_alpha(mix(base, accent, 0.7f), 1.0f);
    if (d > -4.0f) return with_alpha(lighten(base, 0.08f), opacity);
    return base;
  });
}

void draw_number_well(Canvas& c, float x0, float y0, float x1, float y1) {
  auto body = sd_round_rect(x0, y0, x1, y1, 6);
  c.fill(body, [&](float, float y, float d) {
    Rgba base = mix(theme::kCream, darken(theme::kCream, 0.06f), clamp01((y - y0) / (y1 - y0)));
    if (d > -1.2f) return darken(theme::kCream, 0.45f);
    if (y < y0 + 3.5f) return darken(base, 0.12f);  // inset shadow under the top edge
    return base;
  });
}

TextStyle label_style(int size, const Rgba& colour) {
  TextStyle s;
  s.size = size;
  s.bold = true;
  s.fill = solid(colour);
  s.shadow = 2.5f;
  s.shadow_colour = {0, 0, 0, 0.7f};
  s.shadow_offset = {1, 1.5f};
  return s;
}

TextStyle title_style(int size, const Rgba& top, const Rgba& bottom) {
  TextStyle s;
  s.size = size;
  s.bold = true;
  s.gradient = true;
  s.top = top;
  s.bottom = bottom;
  // Outlines are 2.5 pixels from size 24 up and 1.6 below; the shadow grows with the size,
  // reaching 6 pixels at size 30.
  s.outline = size >= 24 ? 2.5f : 1.6f;
  s.outline_colour = theme::kInk;
  s.shadow = size / 5.0f;
  s.shadow_colour = {0, 0, 0, 0.65f};
  s.shadow_offset = {2, 3};
  return s;
}

Canvas rotate_left(const Canvas& c) {
  Canvas out(c.height(), c.width());
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) std::copy_n(c.px(x, y), 4, out.px(y, c.width() - 1 - x));
  return out;
}

}  // namespace assetgen
