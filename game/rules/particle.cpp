/*
 * An explosion spark: each step moves it along its angle at its "speed" and sometimes advances its
 * picture cell, and each draw fades it.
 */
#include "game/rules/particle.h"

#include <algorithm>

#include "game/rules/rule_support.h"
#include "game/rules/rule_vars.h"

namespace vertil {

namespace {

// The effect pictures have 12 cells; the particle ends with the last.
constexpr int effect_cells = 12;

}  // namespace

void particle_callback(Obj& particle) {
  switch (particle.phase()) {
    case phase::draw:
      // Alpha is 128 at age 0 and 3 at age 25, then stays at 0.
      set_blend(particle, blend::alpha, std::max(0, 128 - 5 * particle.age()));
      particle.draw_image_rotated();
      reset_blend(particle);
      break;
    case phase::step:
      particle.move_along(particle.angle(), particle.get_real(var::speed));
      // The age test comes first, so a cell is added only at ages 2, 4, 6 and so on; the spark is
      // destroyed once add_cell returns 12 or more.
      if (particle.age() != 0 && particle.age() % 2 == 0 && particle.add_cell(1) >= effect_cells) {
        game_scene(particle).destroy_object(particle);
      }
      break;
    default:
      break;
  }
}

}  // namespace vertil
