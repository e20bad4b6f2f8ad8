// How the cost of one mode A frame grows with the number of landed blocks:
// 30, 60 and 120 blocks resting in the well while the first piece falls
// untouched. The well is coloured so that nothing explodes, so the block
// count stays what the argument says.
//
// Each iteration builds the game and runs the countdown untimed, then times
// 64 frames by the processor time of this process (other processes on a
// busy machine stretch wall-clock time, not this). The reported time is the
// mean frame; "us_per_block" staying flat or falling from 30 to 120 blocks
// means the growth is no worse than linear. (The library's own complexity
// fit is not used: it fits the processor time of whole iterations, set-up
// included, not the manual time.)
//
// A second case times the frame in which one block slides along the top of
// a pile of 119, a pixel a frame: the blocks it passes over must notice it,
// the rest of the pile need not.
//
// Run from the build directory, which holds the generated data/:
//   cd build && ./bench/vertil_bench --benchmark_filter=FrameCost
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <optional>

#include "bench/well_setup.h"
#include "game/rules/landed_block.h"
#include "game/screens/data.h"
#include "game/screens/mode_scenes.h"
#include "platform/headless_kit.h"
#include "shell/loop.h"

namespace vertil {
namespace {

using bench::count_blocks;
using bench::cpu_seconds;
using bench::lay_blocks;

constexpr int countdown_frames = 97;
constexpr int timed_frames = 64;

void frame(HeadlessKit& kit, Loop& scene) {
  scene.flush();
  scene.sample_input();
  kit.kit_clear_screen();
  scene.draw_window();
  kit.kit_flip_screen();
  scene.step();
  scene.end_frame();
}

// The frames that are timed, under a name of their own, so that an
// instruction count can take them alone, without the countdown in which the
// laid blocks land and scan their neighbours once:
//   valgrind --tool=callgrind --toggle-collect='*timed_frame*'
//       ./bench/vertil_bench --benchmark_filter=FrameCostByBlocks/120/
[[gnu::noinline]] void timed_frame(HeadlessKit& kit, Loop& scene) {
  frame(kit, scene);
}

// A mode A game on the headless kit with `blocks` blocks laid in its well,
// before its countdown.
class RestingWell {
 public:
  explicit RestingWell(int blocks) {
    kit.kit_seed_rand(1);
    data.start_up();
    kit.set_recording(false);
    menu.emplace(&data, nullptr, nullptr);
    scene.emplace(&data, &*menu, mode_a_scene);
    scene->start();
    lay_blocks(*scene, data, blocks);
  }

  void run_countdown() {
    for (int f = 0; f < countdown_frames; ++f) frame(kit, *scene);
  }

  HeadlessKit kit;
  Data data{kit};
  std::optional<Loop> menu;
  std::optional<Loop> scene;
};

void BM_FrameCostByBlocks(benchmark::State& state) {
  const int blocks = static_cast<int>(state.range(0));
  double worst = 0;
  double sum = 0;
  int fewest = blocks;
  int most = 0;
  for (auto _ : state) {
    RestingWell well(blocks);
    well.run_countdown();
    HeadlessKit& kit = well.kit;
    Loop& scene = *well.scene;

    double total = 0;
    for (int f = 0; f < timed_frames; ++f) {
      const double start = cpu_seconds();
      timed_frame(kit, scene);
      const double spent = cpu_seconds() - start;
      total += spent;
      worst = std::max(worst, spent);
    }
    state.SetIterationTime(total / timed_frames);
    sum += total / timed_frames;
    const int left = count_blocks(scene);
    fewest = std::min(fewest, left);
    most = std::max(most, left);
  }
  // A block lost or gained would mean the count measured is not the one
  // asked for.
  if (fewest < blocks) state.SkipWithError("blocks exploded during the timed frames");
  state.counters["blocks"] = most;
  state.counters["worst_frame_ms"] = worst * 1000;
  const double mean = sum / static_cast<double>(state.iterations());
  state.counters["fps"] = 1.0 / mean;
  state.counters["us_per_block"] = mean * 1e6 / blocks;
}
BENCHMARK(BM_FrameCostByBlocks)
    ->Arg(30)
    ->Arg(60)
    ->Arg(120)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);

// 119 blocks at rest, the 120th resting on top of them pushed one pixel to
// the right before every timed frame; coloured apart from the row below, so
// nothing ignites.
void BM_FrameCostOneMovingAmong120(benchmark::State& state) {
  constexpr int resting = 119;
  double worst = 0;
  double sum = 0;
  double travelled = 0;
  int fewest = resting + 1;
  for (auto _ : state) {
    RestingWell well(resting);
    HeadlessKit& kit = well.kit;
    Data& data = well.data;
    Loop& scene = *well.scene;
    const int row = resting / bench::well_columns + 1;
    // Half a pixel above the pile, resting: blocks that share an edge
    // count as overlapping, so one laid flush could not slide.
    Obj slider(&scene, "block", "default", block_callback<Mode::a>, 32.0, 416.0 - 32 * row - 0.5,
               data.images().cell_width("square32x32", 0),
               data.images().cell_height("square32x32", 0), 0);
    slider.set_image("square32x32", 4);
    slider.set_int("action_fallFlag", 0);
    const int slider_id = scene.id();
    scene.window("stage")->add(slider);
    scene.flush();
    well.run_countdown();

    const double start_x = scene.object(slider_id).x();
    double total = 0;
    for (int f = 0; f < timed_frames; ++f) {
      scene.object(slider_id).set_real("action_moveCount", 1);
      const double start = cpu_seconds();
      timed_frame(kit, scene);
      const double spent = cpu_seconds() - start;
      total += spent;
      worst = std::max(worst, spent);
    }
    travelled = scene.object(slider_id).x() - start_x;
    state.SetIterationTime(total / timed_frames);
    sum += total / timed_frames;
    fewest = std::min(fewest, count_blocks(scene));
  }
  if (fewest < resting + 1) state.SkipWithError("blocks exploded during the timed frames");
  // A block that did not move would make this the resting case again.
  if (travelled < timed_frames / 2) state.SkipWithError("the sliding block did not slide");
  state.counters["travelled_px"] = travelled;

  state.counters["worst_frame_ms"] = worst * 1000;
  const double mean = sum / static_cast<double>(state.iterations());
  state.counters["fps"] = 1.0 / mean;
}
BENCHMARK(BM_FrameCostOneMovingAmong120)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vertil
