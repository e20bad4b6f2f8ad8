/*
 * The stage window's callback. On init it builds the stage's objects, arms the countdown and picks
 * the first next piece. On each step it runs the countdown and the level-up check; on draw it
 * paints the mode's background and, while counting, the ready picture with a fading count. The
 * countdown lives in the scene keys ready and ready_count, and spawn_piece runs on the one step
 * that takes ready to zero.
 */
#include "game/screens/stage_window.h"

#include "game/rules/mode_rules.h"
#include "game/rules/piece_set.h"
#include "game/rules/rule_support.h"
#include "game/rules/scoring.h"
#include "game/screens/stage_build.h"

namespace vertil {

namespace {

constexpr int transparent = 1;

void draw_picture(Obj& o, const std::string& image, int cell, int x, int y) {
  Kit& kit = game_kit(o);
  kit.kit_draw_image(x, y, game_hub(o).images().handle(image, cell), transparent);
}

template <Mode M>
void draw_background(Obj& window) {
  Loop& scene = game_scene(window);
  if constexpr (M == Mode::a) {
    draw_picture(window, "aback", 0, 0, 0);
    // Cells 4 to 7 of "difficulty" are the labels of difficulties 0 to 3.
    draw_picture(window, "difficulty", scene.get_int("difficulty") + 4, 144, 240);
  } else if constexpr (M == Mode::b) {
    draw_picture(window, "bback", 0, 0, 0);
  } else {
    // Mode C's background is shifted by back_x and back_y, and cback is drawn over it at alpha 64.
    draw_picture(window, "back", 0, -scene.get_int("back_x"), -scene.get_int("back_y"));
    set_blend(window, blend::alpha, 64);
    draw_picture(window, "cback", 0, 0, 0);
    reset_blend(window);
  }
}

template <Mode M>
void draw_stage(Obj& window) {
  draw_background<M>(window);
  Loop& scene = game_scene(window);
  const int ready = scene.get_int("ready");
  // ready is 0 once the countdown ends, so the ready picture shows only during it; the count cell
  // is the remaining count, 3 down to 1, faded by ready_count.
  if (ready == 0) return;
  draw_picture(window, "ready", 0, 160, 224);
  set_blend(window, blend::alpha, scene.get_int("ready_count"));
  draw_picture(window, "count", ready, 208, 256);
  reset_blend(window);
}

template <Mode M>
void start_stage(Obj& window) {
  build_stage_objects<M>(static_cast<Cwindow&>(window));
  Loop& scene = game_scene(window);
  scene.set_int("ready", ready_counts);
  scene.set_int("ready_count", ready_full);
  play_effect(window, "ready");
  choose_next_piece<M>(window);
}

// Each count lasts 32 steps; the first piece enters after the third.
template <Mode M>
void count_down(Obj& window) {
  Loop& scene = game_scene(window);
  if (scene.get_int("ready") == 0) return;
  // From 255, ready_count is 7 after 31 steps and -1 on the 32nd, which is when the count moves
  // on.
  if (scene.add_int("ready_count", -ready_fade) > 0) return;
  // Counts 2 and 1 replay the sound and refill ready_count; the step that takes ready to 0 clicks
  // and lets the first piece in.
  if (scene.add_int("ready", -1) > 0) {
    play_effect(window, "ready");
    scene.set_int("ready_count", ready_full);
    return;
  }
  play_effect(window, "ef_kpon");
  spawn_piece<M>(window);
}

}  // namespace

template <Mode M>
void stage_window(Obj& window) {
  switch (window.phase()) {
    case phase::init:
      start_stage<M>(window);
      break;
    case phase::draw:
      draw_stage<M>(window);
      break;
    case phase::step:
      count_down<M>(window);
      // The level-up check runs on every step, during the countdown too.
      check_level_up<M>(game_scene(window));
      break;
    default:
      break;
  }
}

template void stage_window<Mode::a>(Obj&);
template void stage_window<Mode::b>(Obj&);
template void stage_window<Mode::c>(Obj&);

}  // namespace vertil
