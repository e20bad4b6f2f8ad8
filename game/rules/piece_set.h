// Which piece comes next and how it enters the well.
#pragma once

#include "game/rules/mode.h"

namespace vertil {

class Obj;

// Draws the next shape (and, except in mode B, the next colour) from the
// hub's bags into the scene's "nextblock_no" and "nextblock_color". Given
// any object of the game's scene.
template <Mode M>
void choose_next_piece(Obj& any);

// Puts the piece announced by "nextblock_no", "nextblock_color" and
// "nextblock_rota" at the top of the well, in the window of the calling
// object, then chooses the one after it.
template <Mode M>
void spawn_piece(Obj& caller);

// Where a piece's centre enters the well.
inline constexpr double spawn_x = 225.0;
inline constexpr double spawn_y = 32.0;

}  // namespace vertil
