// What the game benchmarks share: a well filled with resting blocks, a count
// of the blocks left, and the process's processor time.
#pragma once

#include <ctime>

#include "game/rules/landed_block.h"
#include "game/screens/data.h"
#include "shell/loop.h"

namespace vertil::bench {

inline constexpr int well_columns = 12;

// Lays `count` 32 x 32 blocks row by row from the floor of the stage window,
// coloured so that no two neighbours share a colour: nothing explodes until
// pieces arrive.
inline void lay_blocks(Loop& scene, Data& data, int count) {
  Cwindow* stage = scene.window("stage");
  for (int i = 0; i < count; ++i) {
    const int r = i / well_columns;
    const int c = i % well_columns;
    Obj o(&scene, "block", "default", block_callback<Mode::a>, 32.0 + 32 * c, 416.0 - 32 * r,
          data.images().cell_width("square32x32", 0), data.images().cell_height("square32x32", 0),
          0);
    o.set_image("square32x32", (3 * r + c) % 7);
    o.set_int("action_fallFlag", 1);
    stage->add(o);
  }
  scene.flush();
}

inline int count_blocks(Loop& scene) {
  int n = 0;
  for (int id = 0; id < scene.id(); ++id) {
    const Obj& o = scene.object(id);
    n += (!o.ended() && o.label() == "block") ? 1 : 0;
  }
  return n;
}

// Wall-clock time can be stretched by other processes on a busy machine;
// processor time of this process is what the game itself costs.
inline double cpu_seconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

}  // namespace vertil::bench
