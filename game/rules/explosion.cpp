/*
 * Ends an ignited block in modes A and C. The scene counts the block, mode A adds its points and a
 * popup, the rank's effect plays and spreads as particles, and touching blocks of other colours
 * are heated. The block is destroyed last, because the particles, popup and heat all read its
 * position and rank.
 */
#include "game/rules/explosion.h"

#include "game/rules/landed_block.h"
#include "game/rules/mode_rules.h"
#include "game/rules/particle.h"
#include "game/rules/piece_control.h"
#include "game/rules/rule_support.h"
#include "game/rules/rule_vars.h"
#include "game/rules/scoring.h"
#include "game/rules/stage_effects.h"
#include "sim/simulate.h"

namespace vertil {

namespace {

constexpr int particle_count = 4;
constexpr int hittable_only = 1;
// Probed one direction at a time, so a neighbour touching on two sides is heated twice, which
// changes nothing.
constexpr double neighbour_directions[] = {0, 90, 180, 270};

void add_particles(Obj& block, const std::string& effect) {
  Kit& kit = game_kit(block);
  Cwindow& window = home_window(block);
  for (int i = 0; i < particle_count; ++i) {
    Obj particle(block.owner(), "", "front", particle_callback, block.x(), block.y(), nominal_size,
                 nominal_size, 0);
    particle.set_image(effect, 0);
    particle.set_hittable(false);
    particle.set_angle(kit.kit_get_rand(359));
    // Each particle gets its own random angle, a scale a little above 1.0 and a speed a little
    // above 0.5.
    particle.set_scale(kit.kit_get_rand(50) * 0.01 + 1.0);
    particle.set_real("speed", kit.kit_get_rand(50) * 0.01 + 0.5);
    window.add(particle);
  }
}

void add_score_popup(Obj& block, int points) {
  Obj popup(block.owner(), "", "front", score_popup, block.x(), block.y(), nominal_size,
            nominal_size, 0);
  popup.set_int("score", points);
  home_window(block).add(popup);
}

// Other-coloured alive neighbours take on at least this block's rank, and
// their heat starts again.
void heat_neighbours(Obj& block) {
  const int rank = block.get_int(var::rank);
  Simulate probe(block);
  for (const double a : neighbour_directions) {
    const int n = probe.try_geometry_moved(block, a, touch_distance, "block", hittable_only);
    for (int i = 0; i < n; ++i) {
      Obj& other = probe.hit_object(i);
      // Skips same-coloured blocks, which ignite instead, and already ignited ones, whose rank
      // drives their own explosion.
      if (other.ended() || other.cell() == block.cell() || other.get_int(var::dead_count) != 0) {
        continue;
      }
      // Rank only rises: a rank-2 explosion lifts a rank-1 neighbour to 2 and leaves a rank-3 one
      // at 3; either way its heat restarts.
      if (other.get_int(var::rank) < rank) other.set_int(var::rank, rank);
      other.set_int(var::rank_count, heat_count);
    }
  }
}

}  // namespace

// Ranks 1 and 2 have their own effect; 0, negative and above 2 share exploser3.
std::string explosion_effect(int rank) {
  if (rank == 1) return "exploser1";
  if (rank == 2) return "exploser2";
  return "exploser3";
}

template <Mode M>
void explode(Obj& block) {
  Loop& scene = game_scene(block);
  scene.add_int("block", 1);
  scene.add_int("block_for_level", 1);

  Cwindow& window = home_window(block);
  // The front layer must exist and be on top before the popup and particles are added to it.
  window.layers().add_layer("front");
  window.layers().bring_to_front("front");
  if constexpr (ModeRules<M>::scores) {
    const int points = explosion_points(scene.get_int("level"), scene.get_int("chain"),
                                        block.get_int(var::rank), scene.get_int("difficulty"));
    scene.add_int("score", points);
    add_score_popup(block, points);
  }

  const std::string effect = explosion_effect(block.get_int(var::rank));
  play_effect(block, effect);
  add_particles(block, effect);
  heat_neighbours(block);
  scene.destroy_object(block);
}

// Mode B never explodes, so only A and C are instantiated.
template void explode<Mode::a>(Obj&);
template void explode<Mode::c>(Obj&);

}  // namespace vertil
