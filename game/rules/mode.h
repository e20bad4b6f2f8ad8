// The three play modes. Mode A is the scoring game, mode B stacks without
// explosions and is judged by the share of the well it covers, mode C plays
// like A without a score. The rule code is shared and takes the mode as a
// template parameter, so each mode's callbacks are plain functions.
#pragma once

namespace vertil {

enum class Mode : int { a = 0, b = 1, c = 2 };

}  // namespace vertil
