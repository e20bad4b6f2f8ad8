// Menu and screen pictures. Positions follow the game's layout: menu items
// are rows 224 x 32 with their left edge at x 208, the highlight arrows sit
// in the outer 32 pixels of each row, so labels live between x 240 and 400.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "canvas.h"
#include "image_io.h"
#include "outputs.h"
#include "scenery.h"
#include "text.h"
#include "theme.h"

namespace assetgen {
namespace {

constexpr int kW = 640, kH = 480;

// The item plate of a row whose centre line is at cy.
void row_plate(Canvas& c, float cy, const Rgba& accent) {
  draw_plate(c, 242, cy - 14, 398, cy + 14, accent);
}

void row_label(Canvas& c, const std::string& text, float cy, int size = 16) {
  TextStyle st = label_style(size, theme::kWhite);
  st.letter_spacing = 1;
  draw_text(c, text, 320, cy, Align::centre, st);
}

void logo(Canvas& c, float cx, float cy, int size) {
  TextStyle st = title_style(size, rgb(255, 244, 220), theme::kAmber);
  st.letter_spacing = size * 0.12f;
  st.outline = size / 16.0f;
  st.shadow = size / 6.0f;
  c.glow(sd_round_rect(cx - size * 2.2f, cy - size * 0.35f, cx + size * 2.2f, cy + size * 0.35f,
                       size * 0.3f),
         rgb(255, 160, 90, 0.25f), size * 0.6f);
  draw_text(c, "VERTIL", cx, cy, Align::centre, st);
}

// Little falling pieces scattered as decoration.
void deco_piece(Canvas& c, int kind, float cx, float cy, float s, float ang, const Rgba& col) {
  float ca = std::cos(ang), sa = std::sin(ang);
  auto rot = [&](float x, float y) {
    float dx = x - cx, dy = y - cy;
    return Vec2{dx * ca + dy * sa, -dx * sa + dy * ca};
  };
  Sdf base;
  if (kind == 0) base = sd_round_rect(-s, -s, s, s, 1);
  if (kind == 1) base = sd_circle(0, 0, s);
  if (kind == 2) base = sd_convex({{0, -s}, {s, s}, {-s, s}});
  Sdf shape = [=](float x, float y) {
    Vec2 p = rot(x, y);
    return base(p.x, p.y);
  };
  c.glow(shape, with_alpha(col, 0.35f), s * 0.8f);
  c.fill(shape, [&](float, float y, float d) {
    if (d > -1.2f) return darken(col, 0.5f);
    return mix(lighten(col, 0.2f), darken(col, 0.15f), clamp01((y - cy + s) / (2 * s)));
  });
}

void city_backdrop(Canvas& c, std::uint64_t seed) {
  draw_night_sky(c, 0, 0, kW, kH, seed);
  draw_skyline(c, 0, kW, kH, 250, seed + 1, 1.0f);
}

Canvas menu_picture() {
  Canvas c(kW, kH);
  city_backdrop(c, 11);
  deco_piece(c, 0, 96, 120, 14, 0.3f, rgb(214, 52, 58));
  deco_piece(c, 1, 548, 96, 12, 0, rgb(92, 206, 240));
  deco_piece(c, 2, 560, 190, 13, -0.4f, rgb(246, 204, 52));
  deco_piece(c, 0, 70, 230, 9, 0.8f, rgb(160, 86, 214));
  logo(c, 320, 112, 64);
  TextStyle sub = label_style(13, rgb(220, 210, 240));
  sub.letter_spacing = 4;
  draw_text(c, "A FALLING BLOCK PUZZLE", 320, 160, Align::centre, sub);
  // Rows at y 224, 272, 320. The play row is covered by the mode picture.
  row_plate(c, 224, theme::kAmber);
  row_label(c, "PLAY", 224);
  row_plate(c, 272, theme::kAmber);
  row_label(c, "OPTIONS", 272);
  row_plate(c, 320, theme::kAmber);
  row_label(c, "EXIT", 320);
  return c;
}

Canvas title_picture() {
  Canvas c(kW, kH);
  city_backdrop(c, 21);
  const Rgba cols[7] = {rgb(214, 52, 58), rgb(246, 204, 52), rgb(66, 190, 86),  rgb(92, 206, 240),
                        rgb(48, 76, 206), rgb(160, 86, 214), rgb(236, 236, 242)};
  for (int i = 0; i < 7; ++i)
    deco_piece(c, i % 3, 80 + i * 80.0f, 300 + 30 * std::sin(i * 1.7f), 16 + (i % 2) * 6, i * 0.5f,
               cols[i]);
  logo(c, 320, 170, 96);
  TextStyle sub = label_style(16, rgb(230, 220, 250));
  sub.letter_spacing = 5;
  draw_text(c, "A FALLING BLOCK PUZZLE", 320, 240, Align::centre, sub);
  return c;
}

// Plates for the play row: the arrows at either end stay visible.
Canvas arcade_picture() {
  Canvas c(224, 96);
  const char* names[3] = {"MODE A", "MODE B", "MODE C"};
  for (int m = 0; m < 3; ++m) {
    float cy = m * 32 + 16.0f;
    draw_plate(c, 34, cy - 14, 190, cy + 14, mode_accent(m));
    // Opaque underlay so the menu's own label does not show through.
    TextStyle st = label_style(16, theme::kWhite);
    st.letter_spacing = 1;
    draw_text(c, names[m], 112, cy, Align::centre, st);
    c.fill(sd_circle(50, cy, 3.5f), solid(mode_accent(m)));
    c.fill(sd_circle(174, cy, 3.5f), solid(mode_accent(m)));
  }
  return c;
}

struct PanelField {
  std::string label;
  int box_x;  // the game draws the number centred in an 80 x 32 box from here
  std::string unit;
};

Canvas score_panel(int mode, int box_y, const std::vector<PanelField>& fields) {
  Canvas c(kW, kH);
  float y0 = box_y - 8.0f, y1 = box_y + 40.0f;
  auto strip = sd_round_rect(24, y0, 616, y1, 12);
  c.glow(strip, rgb(0, 0, 0, 0.6f), 8, 0, 3);
  c.fill(strip, [&](float, float, float d) {
    if (d > -2) return mode_accent(mode);
    return with_alpha(theme::kNight, 0.94f);
  });
  TextStyle tag = label_style(11, theme::kInk);
  tag.shadow = 0;
  auto badge = sd_round_rect(34, box_y + 6.0f, 92, box_y + 26.0f, 10);
  c.fill(badge, solid(mode_accent(mode)));
  const char* tags[3] = {"BEST A", "BEST B", "BEST C"};
  draw_text(c, tags[mode], 63, box_y + 16.0f, Align::centre, tag);
  for (const PanelField& f : fields) {
    draw_number_well(c, f.box_x + 4.0f, box_y + 3.0f, f.box_x + 76.0f, box_y + 29.0f);
    draw_text(c, f.label, f.box_x - 6.0f, box_y + 16.0f, Align::right,
              label_style(13, mode_accent(mode)));
    if (!f.unit.empty())
      draw_text(c, f.unit, f.box_x + 82.0f, box_y + 16.0f, Align::left,
                label_style(13, theme::kWhite));
  }
  return c;
}

void veil(Canvas& c, float alpha) {
  c.fill_rect(0, 0, kW, kH, rgb(6, 8, 22, alpha));
}

void panel_title(Canvas& c, const std::string& text, float cy, int mode, int size = 26) {
  TextStyle st = title_style(size, rgb(255, 250, 240), mode_accent(mode));
  st.letter_spacing = 3;
  draw_text(c, text, 320, cy, Align::centre, st);
}

Canvas setting_picture() {
  Canvas c(kW, kH);
  veil(c, 0.55f);
  draw_panel(c, 140, 128, 500, 352, theme::kAmber, 0.97f);
  panel_title(c, "DIFFICULTY", 170, 0);
  TextStyle sub = label_style(12, rgb(210, 206, 230));
  sub.letter_spacing = 2;
  draw_text(c, "MODE A", 320, 204, Align::centre, sub);
  row_plate(c, 240, theme::kAmber);
  TextStyle hint = label_style(11, rgb(190, 186, 214));
  draw_text(c, "LEFT / RIGHT TO CHOOSE", 320, 290, Align::centre, hint);
  draw_text(c, "HARDER SETTINGS FALL FASTER", 320, 310, Align::centre, hint);
  draw_text(c, "AND SCORE MORE", 320, 326, Align::centre, hint);
  return c;
}

struct Box {
  int x0, y0, x1, y1;
  bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Makes every pixel of `area` transparent except those inside `keep`.
void clear_outside(Canvas& c, const Box& area, std::initializer_list<Box> keep) {
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x)
      if (std::none_of(keep.begin(), keep.end(), [&](const Box& k) { return k.holds(x, y); }))
        std::fill_n(c.px(x, y), 4, 0.0f);
}

Canvas difficulty_picture() {
  Canvas c(160 * 4, 64);
  const char* names[4] = {"EASY", "NORMAL", "HARD", "EXTREME"};
  const Rgba tints[4] = {rgb(150, 230, 170), rgb(255, 230, 150), rgb(255, 170, 110),
                         rgb(255, 110, 120)};
  for (int i = 0; i < 4; ++i) {
    // Row 0: the chooser's label, with pips counting the level.
    float cx = i * 160 + 80.0f;
    TextStyle st = label_style(15, tints[i]);
    st.letter_spacing = 1;
    draw_text(c, names[i], cx, 13, Align::centre, st);
    for (int p = 0; p < 4; ++p) {
      float px = cx - 18 + p * 12.0f;
      bool on = p <= i;
      c.fill(sd_circle(px, 26, 2.8f), solid(rgb(10, 10, 24, 0.9f)));
      c.fill(sd_circle(px, 26, 2.1f), solid(on ? tints[i] : rgb(90, 90, 120)));
    }
    // Row 1: the watermark shown inside the well during play, drawn under
    // the countdown: "ready" covers the cell's upper half and the count the
    // middle of its lower half, so the name and the pips keep to the lower
    // half's two sides and nothing ever lies under either.
    float wy = 32 + 24.0f;
    TextStyle wm;
    wm.size = 12;
    wm.bold = true;
    wm.letter_spacing = 1;
    wm.fill = solid(with_alpha(tints[i], 0.55f));
    wm.outline = 1.2f;
    wm.outline_colour = rgb(0, 0, 0, 0.35f);
    draw_text(c, names[i], i * 160 + 62.0f, wy, Align::right, wm);
    for (int p = 0; p < 4; ++p) {
      float px = i * 160 + 104.0f + p * 12.0f;
      c.fill(sd_circle(px, wy, 3.6f), solid(rgb(0, 0, 0, 0.35f)));
      c.fill(sd_circle(px, wy, 2.8f),
             solid(p <= i ? with_alpha(tints[i], 0.6f) : rgb(255, 255, 255, 0.14f)));
    }
    int x0 = i * 160;
    clear_outside(c, {x0, 32, x0 + 160, 64}, {{x0, 48, x0 + 64, 64}, {x0 + 96, 48, x0 + 160, 64}});
  }
  return c;
}

// Music note and speaker icons for the option rows.
void note_icon(Canvas& c, float cx, float cy) {
  Rgba col = theme::kAmber;
  c.fill(sd_circle(cx - 4, cy + 5, 3.2f), solid(col));
  c.fill(sd_circle(cx + 6, cy + 3, 3.2f), solid(col));
  c.fill(sd_segment(cx - 1.4f, cy + 5, cx - 1.4f, cy - 7, 0.9f), solid(col));
  c.fill(sd_segment(cx + 8.6f, cy + 3, cx + 8.6f, cy - 9, 0.9f), solid(col));
  c.fill(sd_segment(cx - 1.4f, cy - 7, cx + 8.6f, cy - 9, 1.5f), solid(col));
}

void speaker_icon(Canvas& c, float cx, float cy) {
  Rgba col = theme::kAmber;
  c.fill(sd_convex({{cx - 9, cy - 3},
                    {cx - 4, cy - 3},
                    {cx + 2, cy - 8},
                    {cx + 2, cy + 8},
                    {cx - 4, cy + 3},
                    {cx - 9, cy + 3}}),
         solid(col));
  for (float r : {6.0f, 10.0f}) {
    auto arc = [=](float x, float y) {
      float ring = std::fabs(std::hypot(x - (cx + 1), y - cy) - r) - 0.9f;
      return x < cx + 3 ? std::max(ring, 1.0f) : std::max(ring, std::fabs(y - cy) - r * 0.7f);
    };
    c.fill(arc, solid(col));
  }
}

Canvas option_picture() {
  Canvas c(kW, kH);
  veil(c, 0.6f);
  draw_panel(c, 32, 100, 608, 360, theme::kAmber, 0.97f);
  panel_title(c, "OPTIONS", 136, 0);
  // Items: music row at y 192, effects at y 240, back at y 320.
  TextStyle lab = label_style(14, theme::kWhite);
  draw_text(c, "MUSIC", 202, 192, Align::right, lab);
  draw_text(c, "SOUND EFFECTS", 202, 240, Align::right, lab);
  row_plate(c, 192, theme::kAmber);
  row_plate(c, 240, theme::kAmber);
  note_icon(c, 276, 192);
  speaker_icon(c, 278, 240);
  row_plate(c, 320, theme::kAmber);
  row_label(c, "BACK", 320);
  // Button 3 (the C key on the common layouts) opens the controls screen.
  TextStyle hint = label_style(11, rgb(210, 206, 230));
  hint.letter_spacing = 1;
  draw_text(c, "BUTTON 3 (C): CONTROLS", 320, 346, Align::centre, hint);
  return c;
}

// The controls screen's backdrop: the game writes the rows of bindings
// into it, 22 pixels apart from y 96, with Default and Back below them.
Canvas controls_picture() {
  Canvas c(kW, kH);
  veil(c, 0.75f);
  draw_panel(c, 32, 12, 608, 470, theme::kAmber, 0.97f);
  panel_title(c, "CONTROLS", 44, 0, 22);
  TextStyle head = label_style(11, rgb(210, 206, 230));
  head.letter_spacing = 2;
  draw_text(c, "BUTTON", 64, 78, Align::left, head);
  draw_text(c, "KEY", 330, 78, Align::left, head);
  draw_text(c, "PAD", 470, 78, Align::left, head);
  c.fill_rect(56, 88, 584, 89, rgb(210, 206, 230, 0.5f));
  c.fill_rect(56, 401, 584, 402, rgb(210, 206, 230, 0.5f));
  return c;
}

Canvas onoff_picture() {
  Canvas c(160, 32);
  const char* words[2] = {"ON", "OFF"};
  for (int i = 0; i < 2; ++i) {
    float x0 = i * 80 + 10.0f, x1 = i * 80 + 70.0f;
    bool on = i == 0;
    auto pill = sd_round_rect(x0, 6, x1, 26, 10);
    Rgba fill = on ? rgb(255, 196, 110) : rgb(70, 74, 100);
    c.fill(pill, [&](float, float y, float d) {
      if (d > -1.3f) return theme::kInk;
      return mix(lighten(fill, 0.2f), darken(fill, 0.1f), clamp01((y - 6) / 20));
    });
    TextStyle st = label_style(13, on ? theme::kInk : rgb(200, 200, 220));
    st.shadow = 0;
    draw_text(c, words[i], (x0 + x1) * 0.5f, 16, Align::centre, st);
  }
  return c;
}

Canvas pause_picture(int mode) {
  Canvas c(kW, kH);
  veil(c, 0.5f);
  draw_panel(c, 170, 150, 470, 352, mode_accent(mode));
  panel_title(c, "PAUSE", 196, mode, 30);
  // Items: continue at y 256, quit at y 320.
  row_plate(c, 256, mode_accent(mode));
  row_label(c, "CONTINUE", 256);
  row_plate(c, 320, mode_accent(mode));
  row_label(c, "QUIT", 320);
  return c;
}

Canvas gameover_picture() {
  Canvas c(192, 32);
  // The rising water (dark green, at most half strength) is drawn over
  // these words: near-white letters on an opaque ink plate keep their
  // contrast under it, where a coloured caption would turn olive.
  auto plate = sd_round_rect(1, 1, 191, 31, 10);
  c.fill(plate, [](float, float, float d) {
    if (d > -1.6f) return rgb(226, 64, 64);
    return rgb(6, 8, 16);
  });
  TextStyle st;
  st.size = 24;
  st.bold = true;
  st.fill = solid(rgb(255, 255, 255));
  st.letter_spacing = 2;
  draw_text(c, "GAME OVER", 96, 16, Align::centre, st);
  return c;
}

Canvas gameclear_picture() {
  const char* lines[6] = {"CONGRATULATIONS!",       "YOU REACHED LEVEL 50",
                          "AND MASTERED THE WELL.", "THE CITY LIGHTS SHINE",
                          "A LITTLE BRIGHTER NOW.", "THANK YOU FOR PLAYING!"};
  Canvas c(384, 32 * 6);
  for (int i = 0; i < 6; ++i) {
    // Each line on its own light plate: readable over the white water and
    // whatever of the game shows through it.
    float y0 = i * 32.0f;
    auto plate = sd_round_rect(6, y0 + 2, 378, y0 + 30, 9);
    c.fill(plate, [](float, float, float d) {
      if (d > -1.4f) return theme::kAmberDeep;
      return rgb(255, 250, 238, 0.96f);
    });
    TextStyle st;
    st.size = i == 0 ? 21 : 17;
    st.bold = true;
    st.fill = solid(i == 0 ? rgb(150, 66, 8) : theme::kInk);
    draw_text(c, lines[i], 192, y0 + 16.0f, Align::centre, st);
  }
  return c;
}

Canvas hiscore_picture() {
  const char* words[3] = {"NEW BEST SCORE!", "NEW BEST COVER!", "NEW BEST BLOCKS!"};
  Canvas c(192, 96);
  for (int m = 0; m < 3; ++m) {
    float cy = m * 32 + 16.0f;
    auto ribbon = sd_convex(
        {{4, cy - 12}, {188, cy - 12}, {180, cy}, {188, cy + 12}, {4, cy + 12}, {12, cy}});
    c.fill(ribbon, [&](float, float y, float d) {
      if (d > -1.3f) return rgb(120, 70, 10);
      return mix(rgb(255, 232, 140), rgb(232, 160, 40), clamp01((y - cy + 12) / 24));
    });
    TextStyle st = label_style(13, theme::kInk);
    st.shadow = 0;
    draw_text(c, words[m], 96, cy, Align::centre, st);
  }
  return c;
}

void add(std::vector<Output>& out, const std::string& name, Canvas (*make)()) {
  out.push_back({"image/" + name + ".png", [make](const std::string& p) { write_png(p, make()); }});
}

}  // namespace

void add_screen_pictures(std::vector<Output>& out) {
  add(out, "menu", menu_picture);
  add(out, "title", title_picture);
  add(out, "arcade", arcade_picture);
  out.push_back(
      {"image/ascore.png", [](const std::string& p) {
         write_png(
             p, score_panel(0, 433, {{"LEVEL", 150, ""}, {"BLOCKS", 320, ""}, {"SCORE", 490, ""}}));
       }});
  out.push_back({"image/bscore.png", [](const std::string& p) {
                   write_png(p, score_panel(1, 432, {{"BLOCKS", 219, ""}, {"COVER", 421, "%"}}));
                 }});
  out.push_back({"image/cscore.png", [](const std::string& p) {
                   write_png(p, score_panel(2, 433, {{"LEVEL", 235, ""}, {"BLOCKS", 405, ""}}));
                 }});
  add(out, "asetting", setting_picture);
  add(out, "difficulty", difficulty_picture);
  add(out, "option", option_picture);
  add(out, "onoff", onoff_picture);
  add(out, "controls", controls_picture);
  for (int m = 0; m < 3; ++m) {
    std::string name = std::string(1, static_cast<char>('a' + m)) + "pause";
    out.push_back(
        {"image/" + name + ".png", [m](const std::string& p) { write_png(p, pause_picture(m)); }});
  }
  add(out, "gameover", gameover_picture);
  add(out, "gameclear", gameclear_picture);
  add(out, "hiscore", hiscore_picture);
}

}  // namespace assetgen
