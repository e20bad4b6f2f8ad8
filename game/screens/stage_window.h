// The play field's window: the mode's background, the ready countdown that
// lets the first piece in, and the level-ups.
#pragma once

#include "game/rules/mode.h"

namespace vertil {

class Obj;

// Frames each count of the countdown is shown: "ready_count" falls from 255
// by 8 per step until it is 0 or less.
inline constexpr int ready_counts = 3;
inline constexpr int ready_full = 255;
inline constexpr int ready_fade = 8;

template <Mode M>
void stage_window(Obj& window);

}  // namespace vertil
