#include "runner/steering.h"

#include <cmath>

#include "geometry/geometry.h"
#include "platform/kit.h"
#include "runner/well_view.h"
#include "shell/loop.h"

namespace vertil {

namespace {

constexpr double turn_step = 15.0;
constexpr int turn_buttons = pad::button1 | pad::button2;
constexpr int side_buttons = pad::left | pad::right;
// Mode B tries a held turn on every third frame.
constexpr int slow_turn_every = 3;
constexpr int facing_left = 1;
// Close enough: the piece moves in whole pixels from where it started.
constexpr double aligned_within = 1.5;
// Frames the piece may stand still against something before the steering
// gives up on the column and lets it fall where it is.
constexpr int stuck_frames = 3;
// A piece one frame from locking: the next frame's bits reach the next
// piece, so nothing is held.
constexpr int last_rest_frame = 9;
// Frames a landed piece is steered at most: a body that glides on a slope
// can keep moving (and so never lock) while the pad chases a column.
constexpr int landed_steering_frames = 12;
// Faster than this the chute is left quickly enough without help.
constexpr double slow_fall = 8.0;

bool same_angle(double a, double b) {
  const double d = normalize_deg(a - b);
  return d < 1e-6 || d > 360 - 1e-6;
}

}  // namespace

SideMotion side_motion_of(Loop& scene) {
  SideMotion m;
  m.start = scene.get_real("player_moveMin");
  m.limit = scene.get_real("player_moveMax");
  m.accelerate = scene.get_real("player_moveDeceleration");
  m.decelerate = scene.get_real("move_deceleration");
  return m;
}

SideState step_sideways(SideState s, int bits, const SideMotion& m) {
  if ((bits & side_buttons) != 0) {
    const int direction = (bits & pad::left) != 0 ? facing_left : 0;
    if (s.speed == 0) {
      s.facing = direction;
      s.speed = m.start;
    } else if (s.facing == direction) {
      s.speed += m.accelerate;
      if (m.limit < static_cast<int>(s.speed)) s.speed = m.limit;
    } else {
      s.speed -= m.accelerate;
      if (static_cast<int>(s.speed) < 0) s.speed = 0;
    }
  }
  if (s.speed != 0) {
    int steps = 0;
    while (s.speed > steps) ++steps;
    s.x += s.facing == facing_left ? -steps : steps;
    s.speed -= m.decelerate;
    if (static_cast<int>(s.speed) < 0) s.speed = 0;
  }
  return s;
}

double coast_to(SideState s, const SideMotion& m) {
  for (int i = 0; i < 64 && s.speed != 0; ++i) s = step_sideways(s, 0, m);
  return s.x;
}

Steering::Steering(const SteerTarget& target, bool slow_turns, bool drops)
    : target_(target), slow_turns_(slow_turns), drops_(drops) {}

int Steering::turn_bits(Loop& scene, Obj& piece, int held) {
  // The angle once this frame's held buttons have acted (a refused turn
  // shows next frame and is simply tried again).
  double angle = piece.angle();
  if ((held & turn_buttons) != 0) {
    bool tries = true;
    if (slow_turns_) {
      const int fresh = held & ~scene.pad().previous() & turn_buttons;
      const int count = fresh != 0 ? 0 : piece.get_int("push_count");
      tries = count % slow_turn_every == 0;
    }
    if (tries) angle = normalize_deg(angle + ((held & pad::button2) != 0 ? turn_step : -turn_step));
  }
  angle_done_ = same_angle(angle, target_.angle);
  if (angle_done_) return 0;
  const int button = normalize_deg(target_.angle - angle) <= 180 ? pad::button2 : pad::button1;
  // Mode B turns at once on a fresh press: tap rather than hold.
  if (slow_turns_ && (held & turn_buttons) != 0) return 0;
  return button;
}

int Steering::side_bits(Loop& scene, Obj& piece, int held, double x, bool& aligned) {
  const SideMotion m = side_motion_of(scene);
  SideState now{piece.x(), piece.get_real("action_moveCount"), piece.get_int("turnFlag")};
  const SideState after = step_sideways(now, held, m);
  const int toward = x > after.x ? pad::right : pad::left;
  const int away = toward == pad::right ? pad::left : pad::right;
  int best = 0;
  double best_error = std::abs(x - coast_to(step_sideways(after, 0, m), m));
  for (const int option : {toward, away}) {
    const double error = std::abs(x - coast_to(step_sideways(after, option, m), m));
    if (error < best_error) {
      best_error = error;
      best = option;
    }
  }
  aligned = best == 0 && best_error <= aligned_within && after.speed <= 0 &&
            std::abs(x - after.x) <= aligned_within;
  // Held against something below the lid: the column cannot be reached
  // from here (in the chute the walls only hold it until it is out).
  if (std::abs(piece.x() - last_x_) < 1e-9 && (held & side_buttons) != 0 && now.speed <= 0 &&
      piece.top() >= well_bounds().top) {
    if (++still_frames_ >= stuck_frames) aligned = true;
  } else {
    still_frames_ = 0;
  }
  last_x_ = piece.x();
  return aligned ? 0 : best;
}

int Steering::next(Loop& scene, Obj& piece) {
  const int held = scene.pad().current();
  const bool resting = piece.get_int("action_fallFlag") == 0;
  if (resting) landed_ = true;
  if (landed_ && (piece.get_int("dead_count") >= last_rest_frame ||
                  ++landed_frames_ > landed_steering_frames)) {
    return 0;
  }

  const int turn = turn_bits(scene, piece, held);
  bool aligned = false;
  const int side = side_bits(scene, piece, held, landed_ ? target_.land_x : target_.x, aligned);
  if (landed_) return turn | side;
  if (angle_done_ && (aligned || target_.drop_first)) {
    return (drops_ ? pad::up : 0) | (aligned ? 0 : side);
  }
  int fall = 0;
  if (drops_ && piece.top() < well_bounds().top && scene.get_real("player_fallCount") < slow_fall) {
    fall = pad::down;
  }
  return turn | side | fall;
}

}  // namespace vertil
