// What differs between the three modes' rules, as constants of the mode.
// Everything else is shared code.
#pragma once

#include "game/rules/mode.h"

namespace vertil {

template <Mode M>
struct ModeRules {
  // Sideways speed at the start of a move and its limit.
  static constexpr double move_min = M == Mode::b ? 2.0 : 3.0;
  static constexpr double move_max = M == Mode::b ? 4.0 : 6.0;
  // Mode B stacks without explosions; A and C explode and chain.
  static constexpr bool explodes = M != Mode::b;
  // Only mode A keeps a score and can be cleared.
  static constexpr bool scores = M == Mode::a;
  static constexpr bool can_clear = M == Mode::a;
  // Modes A and C flash the level and play a sound on a level-up.
  static constexpr bool level_effect = M != Mode::b;
  // Mode B pieces all have this one cell; the colour bag is not used.
  static constexpr bool one_colour = M == Mode::b;
  // Mode B keeps the facing when a move starts and turns every third frame.
  static constexpr bool mirrors = M != Mode::b;
  static constexpr bool slow_turns = M == Mode::b;
  // Mode B's soft drop accelerates by one pixel per frame held.
  static constexpr bool accelerating_drop = M == Mode::b;
  // Mode C lays a faint cell 9 over pieces and blocks.
  static constexpr bool glaze = M == Mode::c;
};

// Image cells with a fixed role in every piece image.
namespace piece_cell {
inline constexpr int touched = 8;
inline constexpr int stacked = 9;  // mode B's one colour; mode C's glaze
}  // namespace piece_cell

}  // namespace vertil
