// The end screens a mode scene starts as child scenes when its game is lost
// or won: the rising water, the clear message and the high-score picture.
#pragma once

#include "game/rules/mode.h"

namespace vertil {

class Obj;

template <Mode M>
void game_over_screen(Obj& scene);
void game_clear_screen(Obj& scene);

}  // namespace vertil
