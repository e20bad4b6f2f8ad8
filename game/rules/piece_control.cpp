#include "game/rules/piece_control.h"

#include "game/rules/landed_block.h"
#include "game/rules/mode_rules.h"
#include "game/rules/piece_set.h"
#include "game/rules/rule_support.h"
#include "game/rules/rule_vars.h"
#include "game/rules/stage_effects.h"
#include "geometry/geometry.h"
#include "sim/actions.h"
#include "sim/probe_cache.h"
#include "sim/simulate.h"

namespace vertil {

namespace {

constexpr int facing_right = 0;
constexpr int facing_left = 1;
constexpr double turn_step = 15.0;
constexpr double soft_drop_factor = 5.0;
constexpr int trail_every = 8;
constexpr int click_every = 3;
// Mode B tries a turn on every third frame a turn button is held.
constexpr int slow_turn_every = 3;
constexpr int hittable_only = 1;
constexpr double touch_directions[] = {0, 90, 180, 270};

void start_piece(Obj& piece) {
  Loop& scene = game_scene(piece);
  piece.set_hittable(true);
  piece.set_real("action_moveDeceleration", scene.get_real("move_deceleration"));
  piece.set_real("action_gravity", scene.get_real("gravity"));
  // A piece that enters on top of a landed block means the well is full.
  Simulate probe(piece);
  if (probe.find_hits("block", hittable_only) > 0) scene.set_int("gameover_flag", 1);
  scene.set_int(var::player_timer, 0);
}

template <Mode M>
double fall_speed(Obj& piece) {
  Loop& scene = game_scene(piece);
  const Pad& pad = scene.pad();
  const double normal = scene.get_real("player_fallCount");
  if constexpr (ModeRules<M>::accelerating_drop) {
    if (!pad.is_held(pad::down)) scene.set_real("fall_count", 0.0);
    if (pad.is_held(pad::up)) return drop_speed;
    if (pad.is_held(pad::down)) return normal + scene.add_real("fall_count", 1.0);
    return normal;
  } else {
    if (pad.is_held(pad::up)) return drop_speed;
    if (pad.is_held(pad::down)) return normal * soft_drop_factor;
    return normal;
  }
}

template <Mode M>
void steer_sideways(Obj& piece) {
  Loop& scene = game_scene(piece);
  const Pad& pad = scene.pad();
  if (!pad.is_held(pad::right) && !pad.is_held(pad::left)) return;
  const int direction = pad.is_held(pad::left) ? facing_left : facing_right;
  if (piece.get_real("action_moveCount") == 0) {
    piece.set_int("turnFlag", direction);
    if constexpr (ModeRules<M>::mirrors) piece.set_mirrored(direction == facing_left);
    piece.set_real("action_moveCount", scene.get_real("player_moveMin"));
  } else if (piece.get_int("turnFlag") == direction) {
    // The limit is compared with the truncated speed, so a speed half a
    // pixel above it survives and the speed alternates around the limit.
    const int speed = piece.add_real("action_moveCount", scene.get_real("player_moveDeceleration"));
    const double limit = scene.get_real("player_moveMax");
    if (limit < speed) piece.set_real("action_moveCount", limit);
  } else {
    // Pushing against the motion brakes; the facing changes once stopped.
    if (piece.add_real("action_moveCount", -scene.get_real("player_moveDeceleration")) < 0) {
      piece.set_real("action_moveCount", 0.0);
    }
  }
}

template <Mode M>
double turn_wanted(Obj& piece) {
  const Pad& pad = game_scene(piece).pad();
  const int buttons = pad::button1 | pad::button2;
  bool try_turn = true;
  if constexpr (ModeRules<M>::slow_turns) {
    if (pad.is_pressed(buttons)) piece.set_int("push_count", 0);
    if (pad.is_held(buttons)) {
      try_turn = piece.get_int("push_count") % slow_turn_every == 0;
      piece.add_int("push_count", 1);
    }
  }
  if (!try_turn) return 0;
  double turn = 0;
  if (pad.is_held(pad::button1)) turn = -turn_step;
  if (pad.is_held(pad::button2)) turn = turn_step;
  return turn;
}

template <Mode M>
void turn_piece(Obj& piece) {
  const double turn = turn_wanted<M>(piece);
  if (turn == 0) {
    piece.set_int("rota_count", 0);
    return;
  }
  Simulate probe(piece.turned_copy(turn));
  if (probe.find_hits("", hittable_only) != 0) return;  // refused silently
  Loop& scene = game_scene(piece);
  // The next piece enters at the angle this one has now.
  const int rota = scene.add_real("nextblock_rota", turn);
  scene.set_real("nextblock_rota", normalize_deg(rota));
  piece = probe.body();
  if (piece.get_int("rota_count") % click_every == 0) play_effect(piece, "ef_kon");
  piece.add_int("rota_count", 1);
}

void leave_trail(Obj& piece) {
  Cwindow& window = home_window(piece);
  window.layers().add_layer("back");
  window.layers().send_to_back("back");
  Obj trail(piece.owner(), "afterimage", "back", fade_effect, piece.left(), piece.top(),
            piece.width(), piece.height(), 0);
  trail.set_hittable(false);
  trail.set_image(piece.image(), piece.cell());
  trail.set_shape(piece.shape());
  trail.set_angle(piece.angle());
  window.add(trail);
}

template <Mode M>
void lock_down(Obj& piece) {
  Obj block(piece.owner(), "block", "default", block_callback<M>, piece.left(), piece.top(),
            piece.width(), piece.height(), 0);
  block.set_image(piece.image(), piece.cell());
  block.set_int(var::action_fallFlag, 1);
  block.set_shape(piece.shape());
  block.set_angle(piece.angle());
  home_window(piece).add(block);
  spawn_piece<M>(piece);
  game_scene(piece).destroy_object(piece);
  play_effect(piece, "ef_kpon");
}

// Stamps the landed blocks the piece touches, so that they show it.
void stamp_touched_blocks(Obj& piece) {
  Loop& scene = game_scene(piece);
  piece.set_int(var::touch_count, 0);
  const int timer = scene.add_int(var::player_timer, 1);
  // The probe of the piece's own motion step: the clearances it measured
  // this step and the last ones spare most of the outline tests against the
  // pile below, which the piece nears a pixel or two a frame.
  Simulate& probe = probe_cache(scene).motion_probe(piece);
  for (const double a : touch_directions) {
    const int n = probe.try_geometry_moved(piece, a, touch_distance, "block", hittable_only);
    for (int i = 0; i < n; ++i) {
      Obj& block = probe.hit_object(i);
      if (block.ended()) continue;
      block.set_int(var::player_timer, timer);
      piece.add_int(var::touch_count, 1);
    }
  }
}

template <Mode M>
void step_piece(Obj& piece) {
  const double fall = fall_speed<M>(piece);
  steer_sideways<M>(piece);
  turn_piece<M>(piece);
  if (piece.age() % trail_every == 0) leave_trail(piece);

  piece.set_real("action_fallCount", fall);
  const double prev_y = piece.y();
  piece.set_real("prev_y", prev_y);
  run_actions(piece);

  // Sideways motion does not count as moving: only falling resets the count.
  if (piece.get_int(var::action_fallFlag) == 0 && piece.y() == prev_y) {
    piece.add_int(var::dead_count, 1);
  } else {
    piece.set_int(var::dead_count, 0);
  }
  if (piece.get_int(var::dead_count) >= lock_frames) {
    lock_down<M>(piece);
    return;
  }
  stamp_touched_blocks(piece);
}

template <Mode M>
void draw_piece(Obj& piece) {
  piece.draw_image_rotated();
  if constexpr (ModeRules<M>::glaze) {
    Obj glaze = cell_overlay(piece, piece_cell::stacked);
    set_blend(piece, blend::alpha, 64);
    glaze.draw_image_rotated();
    reset_blend(piece);
  }
  if (piece.get_int(var::touch_count) != 0) {
    // Drawn a little darker while it touches landed blocks.
    set_blend(piece, blend::subtract, 32);
    piece.draw_image_rotated();
    reset_blend(piece);
  }
  // The lock-down gauge: cells 0 to 4 fill up as the piece rests.
  Obj gauge = image_object(piece, piece.x(), piece.y(), nominal_size, nominal_size, "target",
                           piece.get_int(var::dead_count) / 2, piece.angle());
  gauge.draw_image_rotated();
}

}  // namespace

template <Mode M>
void piece_callback(Obj& piece) {
  switch (piece.phase()) {
    case phase::init:
      start_piece(piece);
      break;
    case phase::draw:
      draw_piece<M>(piece);
      break;
    case phase::step:
      step_piece<M>(piece);
      break;
    default:
      break;
  }
}

template void piece_callback<Mode::a>(Obj&);
template void piece_callback<Mode::b>(Obj&);
template void piece_callback<Mode::c>(Obj&);

}  // namespace vertil
