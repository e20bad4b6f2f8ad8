// The pieces' look, shared by the piece pictures and the icon.
#pragma once

#include "canvas.h"

namespace assetgen {

enum class PieceShape { rect, circle, tri_up };

// One piece filling the box with its top-left at (ox, oy), w x h pixels, in
// the look of a cell of the piece pictures: 0-6 the seven colours, 7 the
// spare grey, 8 the darker overlay of a touched piece, 9 the mode B colour.
void draw_piece(Canvas& c, PieceShape shape, int cell, float ox, float oy, float w, float h);

// The body colour of a cell of the piece pictures (0-7 and 9, as above).
Rgba piece_colour(int cell);

}  // namespace assetgen
