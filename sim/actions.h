// The per-frame motion step of every moving body: sideways first, then
// vertical, one pixel at a time, each pixel tested by a collision probe.
//
// State lives in the body's named variables:
//   "action_moveCount"        sideways speed in pixels per frame (0: none)
//   "action_moveDeceleration" taken off the speed after each frame of it
//   "turnFlag"                (int) facing and sideways direction: 0 right, 1 left
//   "action_fallFlag"         (int) 1 airborne, 0 resting
//   "action_fallCount"        downward speed in pixels per frame, never negative
//   "action_gravity"          added to the fall speed after each airborne frame
//
// A pixel is taken only when nothing hittable is in the way, so bodies come to
// rest less than one pixel from what stopped them.
#pragma once

namespace vertil {

class Obj;
class Simulate;

// Moves the object (the real scene object) in place and updates its motion
// variables.
void run_actions(Obj& object);
// run_actions for an object known to have no sideways speed
// ("action_moveCount" 0) and not to be airborne ("action_fallFlag" not 1),
// without reading them: the same effect.
void run_actions_at_rest(Obj& object);

// The direction in degrees along which the object can glide past the
// obstacle that stopped the probe (its first hit), or -1 when there is none.
// The probe holds the object moved along the try direction that hit.
double find_slide_angle(const Obj& object, Simulate& probe, bool leftward);

}  // namespace vertil
