// Readable type for the pictures: DejaVu Sans through SDL2_ttf.
#pragma once

#include <string>

#include "canvas.h"

namespace assetgen {

struct TextStyle {
  int size = 16;  // pixels
  bool bold = true;
  Paint fill = solid({1, 1, 1, 1});
  float outline = 0;  // outline width in pixels, 0 for none
  Rgba outline_colour{0, 0, 0, 1};
  float shadow = 0;  // soft drop shadow radius, 0 for none
  Rgba shadow_colour{0, 0, 0, 0.6f};
  Vec2 shadow_offset{1.5f, 2.0f};
  float letter_spacing = 0;  // extra pixels between characters
  // When set, the fill runs from `top` at the ink's top to `bottom` at its foot.
  bool gradient = false;
  Rgba top{1, 1, 1, 1}, bottom{1, 1, 1, 1};
};

enum class Align { left, centre, right };

// Opens the fonts once; throws std::runtime_error when they are missing.
void text_init();
void text_quit();

// The glyphs' coverage as an alpha-only canvas, trimmed to the ink.
Canvas text_mask(const std::string& text, int size, bool bold, float letter_spacing = 0);

// Draws text so that its ink is aligned horizontally at x (by `align`) and
// centred vertically on y. Returns the ink width.
int draw_text(Canvas& c, const std::string& text, float x, float y, Align align,
              const TextStyle& style);

}  // namespace assetgen
