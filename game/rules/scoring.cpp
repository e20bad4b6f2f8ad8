/*
 * Turns the scene's level into a fall speed and handles level-ups. check_level_up spends
 * blocks_per_level from "block_for_level" for each level gained. It then refreshes
 * "player_fallCount" through update_fall_speed, except when a clearing mode reaches clear_level.
 */
#include "game/rules/scoring.h"

#include "game/rules/mode_rules.h"
#include "game/rules/rule_support.h"

namespace vertil {

template <Mode M>
void update_fall_speed(Obj& scene) {
  const int level = scene.get_int("level");
  double speed = 0;
  if constexpr (M == Mode::a) {
    switch (scene.get_int("difficulty")) {
      case 0:
        // The speed grows linearly with the level: level 1 gives 1.0, 2.0 or 3.0 by difficulty,
        // and level 10 at difficulty 1 gives 12.8.
        speed = (level - 1) * 0.8 + 1.0;
        break;
      case 1:
        speed = (level - 1) * 1.2 + 2.0;
        break;
      case 2:
        speed = (level - 1) * 1.5 + 3.0;
        break;
      default:
        // Any other difficulty falls at 999, the same speed as a held drop.
        speed = 999.0;
        break;
    }
  } else if constexpr (M == Mode::b) {
    speed = (level - 1) * 1.2 + 2.0;
  } else {
    speed = (level - 1) * 1.5 + 3.0;
  }
  scene.set_real("player_fallCount", speed);
}

template <Mode M>
void check_level_up(Obj& scene) {
  // Only one level is gained per call, so a surplus of 20 takes two calls.
  if (scene.get_int("block_for_level") < blocks_per_level) return;
  // Without the level effect the level rises silently, with no flash, sound or clear check.
  if constexpr (!ModeRules<M>::level_effect) {
    scene.add_int("level", 1);
    scene.add_int("block_for_level", -blocks_per_level);
    update_fall_speed<M>(scene);
    return;
  }
  scene.add_int("block_for_level", -blocks_per_level);
  scene.set_int("level_effect", 100);
  play_effect(scene, "levelup");
  const int level = scene.add_int("level", 1);
  // The level is tested after the increment, so going from 49 to 50 raises "gameclear_flag" and
  // leaves the speed as it was.
  if (ModeRules<M>::can_clear && level >= clear_level) {
    scene.set_int("gameclear_flag", 1);
  } else {
    update_fall_speed<M>(scene);
  }
}

template void update_fall_speed<Mode::a>(Obj&);
template void update_fall_speed<Mode::b>(Obj&);
template void update_fall_speed<Mode::c>(Obj&);
template void check_level_up<Mode::a>(Obj&);
template void check_level_up<Mode::b>(Obj&);
template void check_level_up<Mode::c>(Obj&);

}  // namespace vertil
