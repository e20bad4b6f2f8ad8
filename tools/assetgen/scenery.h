// Painted backgrounds shared by several screens: the night sky over the city,
// the skyline with its lit windows, and the stage wall tiles.
#pragma once

#include <cstdint>

#include "canvas.h"

namespace assetgen {

void draw_night_sky(Canvas& c, int x0, int y0, int x1, int y1, std::uint64_t seed);
// Buildings standing on `base_y`, tallest near `top_y`.
void draw_skyline(Canvas& c, int x0, int x1, int base_y, int top_y, std::uint64_t seed, float haze);
// One bevelled wall tile of the well, 32 x 32 at (x, y).
void draw_wall_tile(Canvas& c, int x, int y, const Rgba& colour, std::uint64_t seed);

}  // namespace assetgen
