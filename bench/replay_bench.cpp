// Verifying a recorded mode A game: a simple player (each piece steered
// over the lowest part of the well, a block of its own colour counting
// lower, then dropped) plays mode A at difficulty 0 until the game is over,
// or quits through the pause menu at 18,000 frames (10 minutes); the
// benchmark plays the recorded game back as --verify does and reports the
// seconds it takes, the frames verified per second, what 18,000 frames take
// at that rate, and the file's size. The simple player fills the well in
// about a minute and a half, so its game is shorter than 10 minutes; the
// full-well benchmark (FullWell) gives the rate at the other end, a well
// kept full.
//
// Run from the build directory, which holds the generated data/; nothing is
// stored (the save record is held in memory while the game is recorded):
//   cd build && ./bench/vertil_bench --benchmark_filter=VerifyRecorded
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

// The column (of the well's twelve) to drop the piece in: where the
// surface is lowest, counting a block of the piece's colour on the surface
// as two rows lower, since the piece would ignite it.
double target_x(Loop& scene, const Obj& piece) {
  constexpr int columns = 12;
  double surface[columns];
  int colour_on_top[columns];
  for (int c = 0; c < columns; ++c) {
    surface[c] = 448.0;
    colour_on_top[c] = -1;
  }
  for (int id = 0; id < scene.id(); ++id) {
    const Obj& o = scene.object(id);
    if (o.ended() || o.label() != "block") continue;
    const double top = o.y() - o.height() / 2;
    for (int c = 0; c < columns; ++c) {
      const double left = 32.0 + 32 * c;
      if (o.x() + o.width() / 2 <= left || o.x() - o.width() / 2 >= left + 32) continue;
      if (top < surface[c]) {
        surface[c] = top;
        colour_on_top[c] = o.cell();
      }
    }
  }
  int best = 0;
  double best_depth = -1e9;
  for (int c = 0; c < columns; ++c) {
    const double depth = surface[c] + (colour_on_top[c] == piece.cell() ? 64.0 : 0.0);
    if (depth > best_depth) {
      best_depth = depth;
      best = c;
    }
  }
  return 48.0 + 32 * best;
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
      steered_ = 0;
      dropped_ = false;
      target_ = target_x(game, *piece);
    }
    // Once dropped, the piece is left alone until the next one comes.
    if (dropped_) return 0;
    // Out of the roof's opening first: the walls beside it stop a sideways move.
    if (piece->y() < 100) return 0;
    // Taps, so that the piece does not slide past the column.
    if (++steered_ < 150 && std::abs(piece->x() - target_) > 12) {
      if (steered_ % 8 != 1) return 0;
      return piece->x() < target_ ? pad::right : pad::left;
    }
    dropped_ = true;
    return pad::up;
  }

 private:
  int piece_id_ = -1;
  int steered_ = 0;
  bool dropped_ = false;
  double target_ = 0;
};

// The recorded game, made once.
const Replay& recorded_game() {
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

void BM_VerifyRecordedGame(benchmark::State& state) {
  const Replay& replay = recorded_game();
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
  state.counters["frames_per_second"] = replay.result.frames * runs / seconds;
  state.counters["ten_minutes_seconds"] = 18000.0 * seconds / runs / replay.result.frames;
  state.counters["cpu_seconds"] = cpu / runs;
  state.counters["file_bytes"] = static_cast<double>(encode_replay(replay).size());
  state.counters["score"] = replay.result.score;
  state.counters["blocks"] = replay.result.block;
  state.counters["level"] = replay.result.level;
  state.counters["ending"] = static_cast<double>(replay.result.ending);
  state.counters["reproduced"] = reproduced ? 1 : 0;
}
BENCHMARK(BM_VerifyRecordedGame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vertil
