// The fixed objects of the stage window: the invisible walls, the animated
// arrow and the next-piece preview.
#pragma once

#include "game/rules/mode.h"

namespace vertil {

class Obj;

// Hittable rectangle with no picture: the well is seen on the background.
void wall_object(Obj& wall);
// Cycles through the cells of "arrow", one every 8 frames.
void arrow_object(Obj& arrow);
// Shows the scene's next piece at the angle it will enter with.
template <Mode M>
void next_piece_object(Obj& preview);

}  // namespace vertil
