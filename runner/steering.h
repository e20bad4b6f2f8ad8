// Steers the falling piece to a chosen place with the pad, as a person
// would: turn to the angle, move across to the column, drop, and then steer
// it along what it landed on to where it should lock. Each frame it looks at
// the piece as shown and answers the bits for the next frame; the bits
// already held for the frame being shown still act first, and it allows
// for them.
#pragma once

namespace vertil {

class Loop;
class Obj;

struct SteerTarget {
  double angle = 0;   // degrees in [0, 360), a multiple of the turn step
  double x = 0;       // the piece's centre when it drops
  double land_x = 0;  // its centre once it has landed and been steered across
  // Drop as soon as the angle is right, wherever the piece is: the quickest
  // way down, for places near where it falls.
  bool drop_first = false;
};

// The sideways rules of the piece, from its mode's stage variables.
struct SideMotion {
  double start = 3;         // "player_moveMin"
  double limit = 6;         // "player_moveMax"
  double accelerate = 1;    // "player_moveDeceleration"
  double decelerate = 0.5;  // "move_deceleration"
};
SideMotion side_motion_of(Loop& scene);

// The piece's own sideways state: speed ("action_moveCount") and the side
// it moves to ("turnFlag": 0 right, 1 left).
struct SideState {
  double x = 0;
  double speed = 0;
  int facing = 0;
};

// One frame of the sideways rules with these pad bits, on open ground.
SideState step_sideways(SideState s, int bits, const SideMotion& m);
// Where the piece stops when no sideways bit is held from now on.
double coast_to(SideState s, const SideMotion& m);

class Steering {
 public:
  // slow_turns: mode B, where a held turn button turns only every third
  // frame (a fresh press turns at once). drops: false for a patient
  // player, who lets the piece fall at its own speed once over its place
  // (and out of the chute) instead of dropping it.
  Steering(const SteerTarget& target, bool slow_turns, bool drops = true);

  // The pad bits for the frame after the one shown.
  int next(Loop& scene, Obj& piece);

 private:
  // Sets angle_done_ when the piece has its angle once the held bits act.
  int turn_bits(Loop& scene, Obj& piece, int held);
  int side_bits(Loop& scene, Obj& piece, int held, double x, bool& aligned);

  SteerTarget target_;
  bool slow_turns_;
  bool drops_;
  bool landed_ = false;
  int landed_frames_ = 0;
  bool angle_done_ = false;
  double last_x_ = 0;
  int still_frames_ = 0;
};

}  // namespace vertil
