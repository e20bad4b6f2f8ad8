// The falling piece: pad input to speeds and turns, the motion step, the
// trail, the rest count and lock-down into a landed block.
#pragma once

#include "game/rules/mode.h"

namespace vertil {

class Obj;

// Frames a piece must rest before it locks.
inline constexpr int lock_frames = 10;
// Fall speed while up is held: the piece drops to its resting place at once.
inline constexpr double drop_speed = 999.0;
// Distance of the probes that find touching neighbours: bodies rest up to
// (not including) one pixel apart.
inline constexpr double touch_distance = 1.5;

template <Mode M>
void piece_callback(Obj& piece);

}  // namespace vertil
