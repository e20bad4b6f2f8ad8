// The shared look: colours, plates, panels and type used by every screen.
#pragma once

#include <string>

#include "canvas.h"
#include "text.h"

namespace assetgen {

namespace theme {
// Night-city palette.
inline const Rgba kInk = rgb(18, 22, 40);         // darkest navy, text on light
inline const Rgba kNight = rgb(24, 30, 58);       // panels
inline const Rgba kNightLight = rgb(44, 54, 96);  // panel highlights
inline const Rgba kCream = rgb(232, 224, 208);    // wells for black numbers, below white
inline const Rgba kWhite = rgb(250, 250, 255);
inline const Rgba kAmber = rgb(255, 201, 143);  // mode A accent (matches the chain bar)
inline const Rgba kAmberDeep = rgb(207, 143, 79);
inline const Rgba kBlue = rgb(127, 159, 191);  // mode B accent
inline const Rgba kBlueDeep = rgb(63, 111, 159);
inline const Rgba kViolet = rgb(196, 150, 255);  // mode C accent
inline const Rgba kVioletDeep = rgb(112, 72, 184);
}  // namespace theme

// Accent colour of a play mode (0 A, 1 B, 2 C).
Rgba mode_accent(int mode);
Rgba mode_accent_deep(int mode);

// A menu plate: a rounded bar with soft shading and an accent border.
void draw_plate(Canvas& c, float x0, float y0, float x1, float y1, const Rgba& accent);
// A framed panel with a translucent body.
void draw_panel(Canvas& c, float x0, float y0, float x1, float y1, const Rgba& accent,
                float opacity = 0.92f);
// A light, inset well for numbers drawn in black by the game.
void draw_number_well(Canvas& c, float x0, float y0, float x1, float y1);

TextStyle label_style(int size, const Rgba& colour);
TextStyle title_style(int size, const Rgba& top, const Rgba& bottom);

// Rotates a canvas a quarter turn anticlockwise (for vertical tabs).
Canvas rotate_left(const Canvas& c);

}  // namespace assetgen
