// Costs of the motion code: copying an object (every probe does), one probe
// among the resting bodies of a full well, one frame of the motion step, and
// the longest drop.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "game/screens/data.h"
#include "platform/headless_kit.h"
#include "shell/loop.h"
#include "sim/actions.h"
#include "sim/simulate.h"

namespace vertil {
namespace {

void no_op(Obj&) {}

// The sixteen variables a landed block carries in play.
void give_block_variables(Obj& o) {
  o.set_real("action_moveCount", 0);
  o.set_real("action_moveDeceleration", 0.5);
  o.set_int("turnFlag", 0);
  o.set_int("action_fallFlag", 0);
  o.set_real("action_fallCount", 2.3);
  o.set_real("action_gravity", 0.557188);
  o.set_int("exploser_flag", 0);
  o.set_int("dead_count", 0);
  o.set_real("dead_dance", 0);
  o.set_int("rank", 0);
  o.set_int("rank_count", 0);
  o.set_int("player_timer", 0);
  o.set_int("block_no", 3);
  o.set_int("block_color", 2);
  o.set_real("turn_angle", 0);
  o.set_int("land_timer", 0);
}

// A scene with the stage window and walls along a shaft `rows` cells deep
// (15 is the play well with its roof); optionally 120 resting 30 x 30 bodies
// stacked on the floor, 12 columns by 10 rows, half a pixel apart vertically.
class Well {
 public:
  Well(int rows, bool pile) {
    stage_ = scene.open_window("stage", nullptr, 0, 0, 448, 32.0 * rows);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < 14; ++c) {
        const bool roof = rows == 15 && r == 1 && (c < 5 || c > 8);
        const bool side = r >= 1 && (c == 0 || c == 13);
        if (!(roof || side || r == rows - 1)) continue;
        Obj wall(&scene, "wall", "default", no_op, 32.0 * c, 32.0 * r, 32, 32, 0);
        wall.set_hittable(true);
        stage_->add(wall);
      }
    }
    floor_top_ = 32.0 * (rows - 1);
    if (pile) {
      for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 12; ++c) {
          Obj block(&scene, "block", "default", no_op, 0, 0, 30, 30, 0);
          block.set_position(Point(48 + 32.0 * c, floor_top_ - 0.5 - 15 - 30.5 * r));
          block.set_hittable(true);
          give_block_variables(block);
          if (r == 4 && c == 5) middle_ = scene.id();
          stage_->add(block);
        }
      }
    }
    scene.flush();
  }

  // A piece as it enters the well: centre (225, 32), 32 x 32, airborne.
  Obj spawn() {
    Obj o(&scene, "player", "default", no_op, 225.0, 32.0, nominal_size, nominal_size, 0);
    o.set_width(32);
    o.set_height(32);
    o.set_hittable(true);
    give_block_variables(o);
    o.set_int("action_fallFlag", 1);
    return o;
  }

  Obj& middle() { return scene.object(middle_); }
  double floor_top() const { return floor_top_; }

  HeadlessKit kit;
  Data data{kit};
  Loop scene{&data, nullptr, nullptr};

 private:
  Cwindow* stage_ = nullptr;
  int middle_ = -1;
  double floor_top_ = 0;
};

void BM_CopyObject16Variables(benchmark::State& state) {
  Well well(15, false);
  Obj o = well.spawn();
  for (auto _ : state) {
    Obj copy = o;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyObject16Variables);

// What a probe's try does with its body: assignment into kept buffers.
void BM_AssignObject16Variables(benchmark::State& state) {
  Well well(15, false);
  const Obj o = well.spawn();
  Obj target = o;
  for (auto _ : state) {
    target = o;
    benchmark::DoNotOptimize(target);
  }
}
BENCHMARK(BM_AssignObject16Variables);

// One probe of a resting body in the middle of the pile, one pixel down: it
// touches the body below and sees the neighbours beside it. The body does
// not age between the probes, as within one step, so the probes' memo never
// answers: this is the cost of the probe itself.
void BM_ProbeInFullWell(benchmark::State& state) {
  Well well(15, true);
  const Obj& body = well.middle();
  Simulate probe(body);
  int hits = 0;
  for (auto _ : state) {
    hits = probe.try_moved(body, 90, 1.0, any_label, 1);
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_ProbeInFullWell);

// The same through try_body with an explicitly moved copy.
void BM_ProbeInFullWellTryBody(benchmark::State& state) {
  Well well(15, true);
  const Obj moved = well.middle().moved_copy(90, 1.0);
  Simulate probe(moved);
  for (auto _ : state) benchmark::DoNotOptimize(probe.try_body(moved, any_label, 1));
}
BENCHMARK(BM_ProbeInFullWellTryBody);

// One frame of the motion step for a body resting in the full well; the
// body ages a step each time, as in play, so from the second frame on the
// probes' memo answers.
void BM_RunActionsRestingInFullWell(benchmark::State& state) {
  Well well(15, true);
  Obj& body = well.middle();
  for (auto _ : state) {
    body.add_age(1);
    run_actions(body);
  }
  if (body.get_int("action_fallFlag") != 0) state.SkipWithError("body did not rest");
}
BENCHMARK(BM_RunActionsRestingInFullWell);

// One frame of a piece moving 3 pixels sideways on top of the full pile:
// five tries, the glide search and the step per pixel.
void BM_RunActionsSidewaysOnPile(benchmark::State& state) {
  Well well(15, true);
  const double top = well.floor_top() - 0.5 - 30.5 * 10;
  Obj o = well.spawn();
  o.set_position(Point(150, top - 0.5 - 16));
  o.set_int("action_fallFlag", 0);
  const int id = well.scene.id();
  well.scene.window("stage")->add(o);
  well.scene.flush();
  Obj& body = well.scene.object(id);
  const Point start = body.position();
  for (auto _ : state) {
    body.set_position(start);
    body.set_real("action_moveCount", 3);
    run_actions(body);
  }
  if (body.x() - start.real() < 2.5) state.SkipWithError("body did not move");
}
BENCHMARK(BM_RunActionsSidewaysOnPile);

// The drop: a fall speed of 999 in a shaft deep enough to take all of it.
void BM_Drop999Pixels(benchmark::State& state) {
  Well well(40, false);
  Obj body = well.spawn();
  const Point start = body.position();
  for (auto _ : state) {
    body.set_position(start);
    body.set_int("action_fallFlag", 1);
    body.set_real("action_fallCount", 999);
    run_actions(body);
  }
  if (body.y() - start.imag() < 998.9) state.SkipWithError("drop was stopped");
  state.SetItemsProcessed(state.iterations() * 999);
}
BENCHMARK(BM_Drop999Pixels)->Unit(benchmark::kMicrosecond);

// The drop as played: from the entry point onto the full pile.
void BM_DropOntoFullPile(benchmark::State& state) {
  Well well(15, true);
  Obj body = well.spawn();
  const Point start = body.position();
  for (auto _ : state) {
    body.set_position(start);
    body.set_int("action_fallFlag", 1);
    body.set_real("action_fallCount", 999);
    run_actions(body);
  }
  if (body.get_int("action_fallFlag") != 0) state.SkipWithError("piece did not land");
  state.counters["pixels"] = body.y() - start.imag();
}
BENCHMARK(BM_DropOntoFullPile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vertil
