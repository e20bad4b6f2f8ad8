// Short-lived pictures the rules leave in the well: the fading trail of the
// piece and the points shown where a block exploded.
#pragma once

namespace vertil {

class Obj;

// Its own image, starting at alpha 64 and losing 4 per step: 17 steps.
void fade_effect(Obj& effect);
// "%d" of its "score" in white: opaque for 20 frames, then gone in 16.
void score_popup(Obj& popup);

}  // namespace vertil
