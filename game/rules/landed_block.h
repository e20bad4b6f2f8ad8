// Landed blocks: settling, igniting same-coloured neighbours, trembling,
// exploding, heating other-coloured neighbours; and their drawing.
#pragma once

#include "game/rules/mode.h"

namespace vertil {

class Obj;

// An ignited block explodes when its count reaches this, 119 steps after the
// step that ignited it.
inline constexpr int explode_count = 120;
// Every ignition restarts the chain timer at this many frames.
inline constexpr int chain_frames = 240;
// A rank received from a neighbouring explosion decays by one every second
// frame from this value.
inline constexpr int heat_count = 100;

// The tag of the note (Values::note_unchanged) a block's step leaves when it
// found the block at rest with nothing to count: no sideways speed, not
// airborne, no scan pending, not ignited, not heated (where blocks explode)
// and not touched. While no variable of the block has been written since,
// its step is the support check alone and its draw the picture alone.
inline constexpr int quiet_block_note = 1;

template <Mode M>
void block_callback(Obj& block);

}  // namespace vertil
