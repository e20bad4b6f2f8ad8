// The planning player's thinking for one piece, in processor time: imagined
// places, the best of them played ahead on copies of the game, and the next
// piece's best place after them. Measured on wells the planner itself built
// in real games (mode A early and later, mode B half full).
//
// Run from the build directory, which holds the generated data/:
//   cd build && ./bench/vertil_bench --benchmark_filter=PlannerThinking
#include <benchmark/benchmark.h>

#include <string>

#include "game/screens/data.h"
#include "game/screens/menu_scene.h"
#include "platform/headless_kit.h"
#include "runner/placement_search.h"
#include "runner/planner.h"
#include "runner/scene_kinds.h"
#include "shell/loop.h"

namespace vertil {
namespace {

// The planner plays from the title menu (mode A first, then B) until the
// game of `mode` shows a new piece with at least `blocks` landed blocks,
// then the thinking for that piece is measured.
void BM_PlannerThinking(benchmark::State& state, int mode, int blocks) {
  HeadlessKit kit;
  kit.set_recording(false);
  kit.kit_seed_rand(3);
  Data data(kit);
  if (data.start_up() != 0) {
    state.SkipWithError("no data/ here: run from the build directory");
    return;
  }
  Loop menu(&data, nullptr, menu_scene);
  Planner planner(3);
  bool measured = false;
  long long frames = 0;
  kit.set_flip_hook([&](HeadlessKit& k) {
    Loop& shown = innermost_scene(menu);
    if (screen_of(shown) == Screen::play && mode_of(shown.callback()) == mode) {
      Obj* piece = falling_piece(shown);
      if (piece != nullptr && piece->age() == 0 && shown.get_int("ready") == 0 &&
          shown.get_int("gameover_flag") == 0) {
        int landed = 0;
        for (int id = 0; id < shown.id(); ++id) {
          const Obj& o = shown.object(id);
          landed += !o.ended() && o.label() == "block" ? 1 : 0;
        }
        if (landed >= blocks) {
          for (auto _ : state) benchmark::DoNotOptimize(planner.plan_piece(shown).score);
          state.counters["blocks"] = landed;
          state.counters["level"] = shown.get_int("level");
          measured = true;
          k.request_close();
          return;
        }
      }
    }
    k.set_pad_bits(planner.next(menu));
    if (++frames > 200000) k.request_close();
  });
  menu.run();
  data.shut_down();
  if (!measured) state.SkipWithError("the planner never reached such a well");
}

BENCHMARK_CAPTURE(BM_PlannerThinking, ModeA_Early, 0, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlannerThinking, ModeA_Crowded, 0, 18)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlannerThinking, ModeB_HalfFull, 1, 24)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vertil
