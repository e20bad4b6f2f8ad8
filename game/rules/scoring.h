// Speeds, points and levels.
#pragma once

#include "game/rules/mode.h"

namespace vertil {

class Obj;

// Fall speed in pixels per frame for the scene's "difficulty" (mode A
// only) and "level", into "player_fallCount".
template <Mode M>
void update_fall_speed(Obj& scene);

// Points of one explosion.
inline int explosion_points(int level, int chain, int rank, int difficulty) {
  return (level + chain) * rank * (difficulty + 1);
}

// Blocks exploded per level.
inline constexpr int blocks_per_level = 10;
// Mode A is won on reaching this level.
inline constexpr int clear_level = 50;

// One level-up when "block_for_level" holds a level's worth: called on
// every step of the stage window. Mode A raises "gameclear_flag" on
// reaching the last level instead of speeding up.
template <Mode M>
void check_level_up(Obj& scene);

}  // namespace vertil
