// Verifying a 10-minute mode A game: a simple player (each piece steered
// over the highest landed block of its colour, then dropped) plays 18,000
// frames of mode A at difficulty 0 and quits through the pause menu if the
// game is not over by then; the benchmark plays the recorded game back as
// --verify does and reports the seconds it takes and the file's size.
//
// Run from the build directory, which holds the generated data/; nothing is
// stored (the save record is held in memory while the game is recorded):
//   cd build && ./bench/vertil_bench --benchmark_filter=VerifyTenMinute
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "bench/well_setup.h"
#include "game/screens/data.h"
#include "game/screens/mode_scenes.h"
#include "game/screens/replay.h"
#include "game/screens/replay_feeds.h"
#include "game/screens/replay_games.h"
#include "platform/headless_kit.h"
#include "shell/loop.h"

namespace vertil {
namespace {

constexpr long long ten_minutes = 10 * 60 * 30;

// The piece in the well, or null.
Obj* falling_piece(Loop& scene) {
  for (int id = 0; id < scene.id(); ++id) {
    Obj& o = scene.object(id);
    if (!o.ended() && o.label() == "player") return &o;
  }
  return nullptr;
}

// Over the highest block of the piece's colour, else over a column that
// moves on with every piece.
double target_x(Loop& scene, const Obj& piece, int pieces) {
  double x = 64.0 + (pieces * 53) % 320;
  double top = 1e9;
  for (int id = 0; id < scene.id(); ++id) {
    const Obj& o = scene.object(id);
    if (o.ended() || o.label() != "block" || o.cell() != piece.cell()) continue;
    if (o.y() < top) {
      top = o.y();
      x = o.x();
    }
  }
  return x;
}

class Player {
 public:
  int bits(Loop& game, long long frame) {
    Loop* top = &game;
    while (top->child() != nullptr) top = top->child();
    if (top != &game) {
      // The end screens take button 1; past ten minutes the pause quits.
      const bool quitting = frame >= ten_minutes;
      if (frame % 4 != 0) return 0;
      if (quitting && top->get_int("select") == 0) return pad::down;
      return pad::button1;
    }
    if (frame >= ten_minutes) return frame % 4 == 0 ? pad::button9 : 0;
    Obj* piece = falling_piece(game);
    if (piece == nullptr) return 0;
    if (piece->id() != piece_id_) {
      piece_id_ = piece->id();
      ++pieces_;
      target_ = target_x(game, *piece, pieces_);
    }
    if (piece->x() < target_ - 4) return pad::right;
    if (piece->x() > target_ + 4) return pad::left;
    return frame % 2 == 0 ? pad::up : 0;
  }

 private:
  int piece_id_ = -1;
  int pieces_ = 0;
  double target_ = 0;
};

// The recorded game, made once.
const Replay& ten_minute_game() {
  static const Replay made = [] {
    HeadlessKit kit;
    kit.kit_seed_rand(5);
    kit.set_recording(false);
    Data data(kit);
    if (data.start_up() != 0) throw std::runtime_error("no data/ here");
    data.begin_replay_record(data.save_record());
    Loop menu(&data, nullptr, nullptr);
    Replay replay;
    replay.random_state = kit.kit_get_rand_state();
    replay.colour_bag = data.color_bag().state();
    replay.shape_bag = data.shape_bag().state();
    replay.start_record = data.save_record();
    long long frame = 0;
    Player player;
    kit.set_frame_hook([&](HeadlessKit& k, long long) {
      if (menu.child() != nullptr) k.set_pad_bits(player.bits(*menu.child(), frame));
      ++frame;
    });
    ReplayRecorder recorder;
    data.game_session().begin(false);
    menu.run_child(mode_a_scene, &recorder);
    replay.result = data.game_session().result;
    replay.result.frames = recorder.frames();
    replay.runs = recorder.runs();
    data.end_replay_record();
    data.shut_down();
    return replay;
  }();
  return made;
}

void BM_VerifyTenMinuteGame(benchmark::State& state) {
  const Replay& replay = ten_minute_game();
  HeadlessKit kit;
  kit.set_recording(false);
  Data data(kit);
  data.start_up();
  Loop host(&data, nullptr, nullptr);
  double seconds = 0;
  double cpu = 0;
  bool reproduced = true;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = bench::cpu_seconds();
    const ReplayOutcome outcome = play_replay(host, replay, ReplayPlayer::Audience::machine);
    cpu += bench::cpu_seconds() - cpu_start;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    reproduced = reproduced && replay_reproduced(replay, outcome);
  }
  data.shut_down();
  const double runs = static_cast<double>(state.iterations());
  state.counters["frames"] = replay.result.frames;
  state.counters["seconds"] = seconds / runs;
  state.counters["cpu_seconds"] = cpu / runs;
  state.counters["file_bytes"] = static_cast<double>(encode_replay(replay).size());
  state.counters["score"] = replay.result.score;
  state.counters["reproduced"] = reproduced ? 1 : 0;
}
BENCHMARK(BM_VerifyTenMinuteGame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vertil
