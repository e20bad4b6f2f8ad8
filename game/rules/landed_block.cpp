#include "game/rules/landed_block.h"

#ifdef VERTIL_PROBE_CROSS_CHECK
#include <cstdio>
#include <cstdlib>
#endif

#include "game/rules/explosion.h"
#include "game/rules/mode_rules.h"
#include "game/rules/piece_control.h"
#include "game/rules/rule_support.h"
#include "game/rules/rule_vars.h"
#include "sim/actions.h"
#include "sim/simulate.h"

namespace vertil {

namespace {

constexpr int hittable_only = 1;
constexpr double neighbour_directions[] = {0, 90, 180, 270};

void start_block(Obj& block) {
  Loop& scene = game_scene(block);
  block.set_hittable(true);
  block.set_real("action_moveDeceleration", scene.get_real("move_deceleration"));
  block.set_real("action_gravity", scene.get_real("gravity"));
  block.set_int(var::exploser_flag, 1);
}

// The tremble grows as the explosion nears: +-0.2, +-0.5, then +-1.5 pixels.
double tremble(Kit& kit, int dead_count) {
  if (dead_count >= 90) return (kit.kit_get_rand(30) - 15) * 0.1;
  if (dead_count >= 60) return (kit.kit_get_rand(10) - 5) * 0.1;
  if (dead_count >= 30) return (kit.kit_get_rand(4) - 2) * 0.1;
  return 0;
}

// One more in the chain; the timer that ends the chain starts again.
void count_ignition(Obj& ignited) {
  Loop& scene = game_scene(ignited);
  scene.add_int("chain", 1);
  scene.set_int("chain_count", chain_frames);
  play_effect(ignited, "kati");
}

// Ignites the same-coloured blocks the block touches, and the block itself
// with the first of them. Returns the number of ignitions.
int ignite_neighbours(Obj& block) {
  int ignitions = 0;
  Simulate probe(block);
  for (const double a : neighbour_directions) {
    const int n = probe.try_geometry_moved(block, a, touch_distance, "block", hittable_only);
    for (int i = 0; i < n; ++i) {
      Obj& other = probe.hit_object(i);
      if (other.ended() || other.cell() != block.cell()) continue;
      if (other.get_int(var::dead_count) == 0) {
        count_ignition(other);
        other.add_int(var::rank, 1);
        other.set_int(var::dead_count, 1);
        other.set_int(var::exploser_flag, 1);
        ++ignitions;
      }
      if (block.get_int(var::dead_count) == 0) {
        Loop& scene = game_scene(block);
        scene.add_int("chain", 1);
        scene.set_int("chain_count", chain_frames);
        block.add_int(var::rank, 1);
        play_effect(block, "kati");
        block.set_int(var::dead_count, 1);
        ++ignitions;
      }
    }
  }
  return ignitions;
}

#ifdef VERTIL_PROBE_CROSS_CHECK
// What the note stands for, read without creating anything.
void check_quiet(const Obj& block, bool explodes) {
  const auto is_zero = [&block](const char* name) {
    const Value* v = block.find(name);
    return v != nullptr && v->get_int() == 0 && v->get_real() == 0;
  };
  const Value* fall = block.find("action_fallFlag");
  const bool quiet =
      is_zero("dead_count") && (!explodes || is_zero("rank")) && is_zero("exploser_flag") &&
      is_zero("player_timer") && block.find("action_moveCount") != nullptr &&
      block.find("action_moveCount")->get_real() == 0 && fall != nullptr && fall->get_int() != 1;
  if (quiet) return;
  std::fprintf(stderr, "quiet block %d is not quiet\n", block.id());
  std::abort();
}
#endif

template <Mode M>
bool quiet(const Obj& block) {
  if (!block.unchanged_since_note(quiet_block_note)) return false;
#ifdef VERTIL_PROBE_CROSS_CHECK
  check_quiet(block, ModeRules<M>::explodes);
#endif
  return true;
}

template <Mode M>
void step_block(Obj& block) {
  if (quiet<M>(block)) {
    run_actions_at_rest(block);
    return;
  }
  bool counting = false;
  if constexpr (ModeRules<M>::explodes) {
    const int dead_count = block.get_int(var::dead_count);
    if (dead_count != 0) {
      counting = true;
      block.set_real(var::dead_dance, tremble(game_kit(block), dead_count));
      if (block.add_int(var::dead_count, 1) >= explode_count) {
        explode<M>(block);
        return;
      }
    } else if (block.get_int(var::rank) != 0) {
      counting = true;
      if (block.age() % 2 == 0) {
        // The heat of a neighbour's explosion wears off; an ignited block
        // keeps its rank.
        if (block.add_int(var::rank_count, -1) <= 0) block.set_int(var::rank, 0);
      }
    }
  }

  const bool airborne = block.get_int(var::action_fallFlag) == 1;
  run_actions(block);

  // A settled block whose last scan ignited nothing does not scan again
  // until it falls: a full well costs one probe per block per frame.
  const bool scan =
      block.get_int(var::exploser_flag) != 0 || airborne || block.get_int(var::dead_count) != 0;
  if (scan) {
    if constexpr (ModeRules<M>::explodes) {
      if (ignite_neighbours(block) == 0) block.set_int(var::exploser_flag, 0);
    } else {
      block.set_int(var::exploser_flag, 0);
    }
  }

  const int stamp = block.get_int(var::player_timer);
  if (stamp != 0 && stamp != game_scene(block).get_int(var::player_timer)) {
    block.set_int(var::player_timer, 0);
  }

  // The scan's condition read the dead count (0 here) and the flags; the
  // motion variables are read as the motion step left them.
  if (!counting && !scan && stamp == 0 && block.get_real(var::action_moveCount) == 0 &&
      block.get_int(var::action_fallFlag) != 1) {
    block.note_unchanged(quiet_block_note);
    // While the note holds, the draw is the picture alone (draw_block):
    // nothing changed, nothing probed, so the placement may be left out.
    block.set_still_draw_note(quiet_block_note);
  }
}

// "rank" rings turning with the block's age, spread over half a turn.
void draw_rings(Obj& block, double scale) {
  const int rank = block.get_int(var::rank);
  for (int k = 0; k < rank; ++k) {
    const double t = k * 180.0 / rank;
    Obj ring = image_object(block, block.x(), block.y(), nominal_size, nominal_size, "ring",
                            block.cell(), (block.age() % 90) * 4 + t);
    ring.set_scale(scale);
    ring.draw_image_rotated();
  }
}

// A clock hand turning once over the 120 frames to the explosion.
void draw_clock(Obj& block) {
  Graphs& images = game_hub(block).images();
  Obj clock =
      image_object(block, block.x(), block.y(), images.cell_width("clock", 0),
                   images.cell_height("clock", 0), "clock", 0, block.get_int(var::dead_count) * 3);
  clock.draw_image_rotated();
}

void draw_touched(Obj& block) {
  if (block.get_int(var::player_timer) == 0) return;
  Obj touched = cell_overlay(block, piece_cell::touched);
  touched.draw_image_rotated();
}

template <Mode M>
void draw_block(Obj& block) {
  // Neither touched nor ignited nor heated.
  const bool plain = quiet<M>(block);
  if constexpr (M == Mode::b) {
    block.draw_shape(game_kit(block).kit_get_color(64, 64, 64), true);
    block.draw_image_rotated();
    if (!plain) draw_touched(block);
    return;
  }
  block.draw_image_rotated();
  if constexpr (ModeRules<M>::glaze) {
    Obj glaze = cell_overlay(block, piece_cell::stacked);
    set_blend(block, blend::alpha, 64);
    glaze.draw_image_rotated();
    reset_blend(block);
  }
  if (plain) return;
  if (block.get_int(var::dead_count) != 0) {
    // The overlays tremble; the block itself stays put.
    const Point place = block.position();
    const double dance = block.get_real(var::dead_dance);
    block.move(dance, dance);
    if constexpr (M == Mode::a) draw_rings(block, 1.0);
    draw_clock(block);
    block.set_position(place);
    return;
  }
  draw_touched(block);
  if constexpr (M == Mode::a) {
    if (block.get_int(var::rank) != 0) draw_rings(block, block.get_int(var::rank_count) * 0.01);
  }
}

}  // namespace

template <Mode M>
void block_callback(Obj& block) {
  switch (block.phase()) {
    case phase::init:
      start_block(block);
      break;
    case phase::draw:
      draw_block<M>(block);
      break;
    case phase::step:
      step_block<M>(block);
      break;
    default:
      break;
  }
}

template void block_callback<Mode::a>(Obj&);
template void block_callback<Mode::b>(Obj&);
template void block_callback<Mode::c>(Obj&);

}  // namespace vertil
