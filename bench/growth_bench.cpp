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
// Run from the build directory, which holds the generated data/:
//   cd build && ./bench/vertil_bench --benchmark_filter=FrameCost
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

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

void BM_FrameCostByBlocks(benchmark::State& state) {
  const int blocks = static_cast<int>(state.range(0));
  double worst = 0;
  double sum = 0;
  int fewest = blocks;
  int most = 0;
  for (auto _ : state) {
    HeadlessKit kit;
    kit.kit_seed_rand(1);
    Data data(kit);
    data.start_up();
    kit.set_recording(false);
    Loop menu(&data, nullptr, nullptr);
    Loop scene(&data, &menu, mode_a_scene);
    scene.start();
    lay_blocks(scene, data, blocks);
    for (int f = 0; f < countdown_frames; ++f) frame(kit, scene);

    double total = 0;
    for (int f = 0; f < timed_frames; ++f) {
      const double start = cpu_seconds();
      frame(kit, scene);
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

}  // namespace
}  // namespace vertil
