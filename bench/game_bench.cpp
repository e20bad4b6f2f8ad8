// A mode A game played on the headless kit with the clock running free,
// from a well already holding 108 landed blocks until the well is full:
// frames per second and the slowest single frame.
//
// Run from the build directory, which holds the generated data/:
//   cd build && ./bench/vertil_bench --benchmark_filter=FullWell
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>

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

constexpr int columns = bench::well_columns;
// Nine rows of twelve columns gives the 108 blocks laid before play.
constexpr int rows = 9;
// Frames run before pieces are steered; they are also left out of every timing and count.
constexpr int countdown_frames = 97;
// Caps the run in case the well never fills.
constexpr int max_frames = 20000;

struct GameRun {
  long long frames = 0;
  double seconds = 0;
  double worst_seconds = 0;
  double cpu_seconds = 0;
  double worst_cpu_seconds = 0;
  // Starts at 2^30, 1,073,741,824, so the first sampled count always replaces it.
  int fewest_blocks = 1 << 30;
};

void fill_well(Loop& scene, Data& data) {
  bench::lay_blocks(scene, data, rows * columns);
}

// Steers each piece to one side for a while, then drops it.
int pad_bits(int piece, int age) {
  // Gives each piece its own side and duration. Piece 3 holds right for 21 frames, because 21 % 23
  // is 21. Piece 4 holds left for 5 frames, because 28 % 23 is 5.
  const int hold = (piece * 7) % 23;
  if (age < hold) return piece % 2 == 0 ? pad::left : pad::right;
  if (age < hold + 3) return pad::button2;
  return pad::up;
}

GameRun play(int seed) {
  HeadlessKit kit;
  kit.kit_seed_rand(static_cast<std::uint32_t>(seed));
  Data data(kit);
  data.start_up();
  kit.set_recording(false);
  Loop menu(&data, nullptr, nullptr);
  Loop scene(&data, &menu, mode_a_scene);
  // The end screen, when the well is full, ends the run.
  kit.set_frame_hook([&scene](HeadlessKit& k, long long) {
    if (scene.child() != nullptr) k.request_close();
  });
  scene.start();
  fill_well(scene, data);

  GameRun run;
  int piece_id = -1;
  int piece_count = 0;
  int piece_age = 0;
  // Stops at max_frames even when the scene has not ended.
  for (int f = 0; f < max_frames && !scene.ended(); ++f) {
    int bits = 0;
    if (f >= countdown_frames) {
      int current = -1;
      // The last live "player" object is taken as the current piece. A change of id counts as a
      // new piece and restarts its age at zero.
      for (int id = 0; id < scene.id(); ++id) {
        const Obj& o = scene.object(id);
        if (!o.ended() && o.label() == "player") current = id;
      }
      if (current != piece_id) {
        piece_id = current;
        ++piece_count;
        piece_age = 0;
      }
      bits = pad_bits(piece_count, piece_age++);
    }
    // Only the frame's own work is timed; choosing the pad bits happens before the clocks start.
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = cpu_seconds();
    kit.set_pad_bits(bits);
    scene.flush();
    scene.sample_input();
    kit.kit_clear_screen();
    scene.draw_window();
    kit.kit_flip_screen();
    scene.step();
    scene.end_frame();
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpu_seconds() - cpu_start;
    if (f < countdown_frames) continue;
    ++run.frames;
    run.seconds += s;
    run.worst_seconds = std::max(run.worst_seconds, s);
    run.cpu_seconds += cpu;
    run.worst_cpu_seconds = std::max(run.worst_cpu_seconds, cpu);
    // Blocks are counted only every 50 timed frames, because counting scans every object.
    if (run.frames % 50 == 0) run.fewest_blocks = std::min(run.fewest_blocks, count_blocks(scene));
  }
  return run;
}

void BM_FullWellGame(benchmark::State& state) {
  GameRun total;
  int seed = 1;
  for (auto _ : state) {
    // Each iteration plays a new seed, 1 to 5, so the five games differ.
    const GameRun run = play(seed++);
    total.frames += run.frames;
    total.seconds += run.seconds;
    total.worst_seconds = std::max(total.worst_seconds, run.worst_seconds);
    total.cpu_seconds += run.cpu_seconds;
    total.worst_cpu_seconds = std::max(total.worst_cpu_seconds, run.worst_cpu_seconds);
    total.fewest_blocks = std::min(total.fewest_blocks, run.fewest_blocks);
  }
  state.counters["frames"] = static_cast<double>(total.frames);
  // Frame rates divide total frames by summed time; worst values are the single slowest frame
  // across all runs.
  state.counters["fps"] = static_cast<double>(total.frames) / total.seconds;
  state.counters["worst_ms"] = total.worst_seconds * 1000;
  state.counters["cpu_fps"] = static_cast<double>(total.frames) / total.cpu_seconds;
  state.counters["worst_cpu_ms"] = total.worst_cpu_seconds * 1000;
  state.counters["fewest_blocks"] = total.fewest_blocks;
}
BENCHMARK(BM_FullWellGame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vertil
